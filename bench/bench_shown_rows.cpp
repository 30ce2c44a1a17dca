// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

// Cases per count of rows shown or selected in a tree view over the
// generated document, every row expanded: a screen reader asking for each
// shown row's first cell and its number, and hiding the selected rows as one
// undo step, as the viewer's Hide Rows does.
#include "bench_support.h"

#include <KivDravoGui_TreeModel.h>
#include <KivDravoGui_TreeView.h>
#include <KivDravoGui_UndoRecorder.h>

#include <QAccessible>
#include <QPixmap>
#include <QUndoStack>

#include <chrono>
#include <cstdio>

namespace {

using KivDravoGui::KivDravoGui_TreeModel;
using KivDravoGui::KivDravoGui_TreeView;

// A shown view of \a rows rows (the generated document has ten rows a module
// set) on its own model, every row expanded and laid out.
struct ShownRows
{
    explicit ShownRows(int rows)
    {
        view.setDravoContents(KivDravoBench::readDocument(rows / 10));
        model = qobject_cast<KivDravoGui_TreeModel*>(view.model());
        view.resize(800, 600);
        view.show();
        view.expandAll();
        view.doItemsLayout();
        view.grab();
    }

    KivDravoGui_TreeView view;
    KivDravoGui_TreeModel* model = nullptr;
};

void accessibleChildren(benchmark::State& state, int rows)
{
    KivDravoGui_TreeView::installAccessibility();
    ShownRows shown(rows);
    QAccessibleInterface* tree = QAccessible::queryAccessibleInterface(&shown.view);
    const int columns = shown.model->columnCount();
    const int count = tree->childCount() / columns - 1;

    // Walking from the top for each child would take minutes here.
    const auto started = std::chrono::steady_clock::now();
    const int sample = 2000;
    for (int row = count - sample; row < count; ++row)
        benchmark::DoNotOptimize(tree->child((row + 1) * columns));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    const double projected = seconds / sample * count;
    if (projected > 30) {
        char reason[96];
        std::snprintf(reason, sizeof reason, "each child walks the rows above it: ~%.0f s a run", projected);
        KivDravoBench::skipCase(state, reason);
        return;
    }
    for (auto _ : state) {
        for (int row = 0; row < count; ++row) {
            QAccessibleInterface* cell = tree->child((row + 1) * columns);
            benchmark::DoNotOptimize(tree->indexOfChild(cell));
        }
    }
    state.counters["rows"] = count;
}
KIVDRAVO_BENCH_ITEMS_CASE("accessibleChildren_rows", accessibleChildren);

void hideSelectedRows(benchmark::State& state, int rows)
{
    ShownRows shown(rows);
    QUndoStack stack;
    KivDravoGui::KivDravoGui_UndoRecorder* recorder = new KivDravoGui::KivDravoGui_UndoRecorder(shown.model, &stack);
    recorder->setView(&shown.view);
    for (auto _ : state) {
        state.PauseTiming();
        shown.view.selectAll();
        state.ResumeTiming();
        // What the viewer's Hide Rows hands the recorder for a selection.
        recorder->hideRows(shown.view.selectedRows());
        state.PauseTiming();
        stack.undo();
        state.ResumeTiming();
    }
}
KIVDRAVO_BENCH_ITEMS_CASE("hideSelected_rows", hideSelectedRows);

} // namespace
