// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

#include "RowMarks.h"

#include "ViewerTreeView.h"

#include <KivDravoGui_UndoRecorder.h>

namespace KivDravoViewer {

MarkChangeEvent::MarkChangeEvent(Tessel::TesselElement* set, const QString& oldMark, const QString& newMark)
    : ValueChangeEvent(MarkChangedEvent, set, oldMark, newMark)
{
}

#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
// Copies with the full type, so that a cloned event still has set().
MarkChangeEvent* MarkChangeEvent::clone() const
{
    return new MarkChangeEvent(*this);
}
#endif

void hideRows(ViewerTreeView& view, ViewerModel& model, const QModelIndex& index)
{
    if (!index.isValid())
        return;
    const QModelIndexList rows = view.rowsHiddenWith(index);
    // One undo step; the recorder shows just these rows as marked, without walking every row.
    if (KivDravoGui::KivDravoGui_UndoRecorder* recorder = model.undoRecorder())
        recorder->hideRows(rows);
}

void showHiddenRows(ViewerTreeView& view, ViewerModel& model)
{
    KivDravoGui::KivDravoGui_UndoRecorder* recorder = model.undoRecorder();
    if (!recorder || !recorder->showHiddenRows())
        view.applyFilterSettings();
}

} // namespace KivDravoViewer
