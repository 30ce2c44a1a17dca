// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

// Recording and applying view settings on the generated documents (ten rows
// per module set): every module and group marked expanded, every tenth
// parameter hidden, 1,000 selected rows spread over the document; and the
// same document without marks, as a host first shows it. Then the
// same on a document whose first half of rows the second half displaces, and
// the header menu and header settings of documents with thousands of columns.
// Also the arrangement as bytes, its rows named by id and without, and a
// search through the search proxy, revealing and bringing the arrangement back.
#include "bench_support.h"

#include <KivDravoGui_SearchProxy.h>

#include <KivDravoGui_TreeItem.h>
#include <KivDravoGui_TreeModel.h>
#include <KivDravoGui_TreeView.h>

#include <KivDravo/KivDravoXML.h>
#include <KivOrlin/KivOrlinXML.h>
#include <Tessel/TesselInterface.h>

#include <QCoreApplication>
#include <QDataStream>
#include <QIODevice>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPixmap>
#include <QRegularExpression>
#include <QSortFilterProxyModel>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

using KivDravo::KivDravoXML;
using KivDravoGui::KivDravoGui_TreeItem;
using KivDravoGui::KivDravoGui_TreeModel;
using KivDravoGui::KivDravoGui_TreeView;
using KivOrlin::KivOrlinXML;

namespace {

const int kSelections = 1000;

// A shown view over the generated document of \a modules module sets,
// directly or behind a sort/filter proxy, with its marks or without any.
// Behind a proxy the selections name rows by instance, so every set then gets
// an instance variable.
class Scene
{
public:
    Scene(int modules, bool proxied, bool marked = true)
        : contents(KivDravoBench::readDocument(modules))
        , proxied(proxied)
    {
        std::vector<std::pair<Tessel::TesselElement*, int> > stack{{contents.get(), 0}};
        std::vector<Tessel::TesselElement*> all;
        int parameters = 0;
        while (!stack.empty()) {
            Tessel::TesselElement* set = stack.back().first;
            const int depth = stack.back().second;
            stack.pop_back();
            if (depth > 0)
                all.push_back(set);
            Tessel::ElementList children = set->getChildren(KivDravoXML::TAG_SET);
            if (depth > 0 && !children->empty())
                expandable.push_back(set);
            if (marked && depth > 0 && children->empty() && ++parameters % 10 == 0)
                set->setAttribute(KivDravoXML::ATTR_IS_VISIBLE, KivDravoXML::VALUE_FALSE);
            if (proxied && depth > 0) {
                Tessel::TesselElement* instance = set->addChild(KivDravoXML::TAG_VARIABLE);
                instance->setAttribute(KivDravoXML::ATTR_VIEWDISP, "Instance");
                instance->setAttribute(KivDravoXML::ATTR_NAME, KivOrlinXML::ATTR_INSTANCE);
                instance->setAttribute(KivDravoXML::ATTR_VALUE,
                                       (std::string(set->getAttribute(KivDravoXML::ATTR_ID)) + " 0").c_str());
            }
            for (auto child = children->rbegin(); child != children->rend(); ++child)
                stack.push_back({*child, depth + 1});
        }
        const std::size_t step = all.size() / kSelections;
        for (std::size_t i = 0; i < all.size() && selected.size() < std::size_t(kSelections); i += step)
            selected.push_back(all[i]);

        mark(marked);
        if (proxied) {
            proxy.setSourceModel(&model);
            view.setModel(&proxy);
        } else {
            view.setModel(&model);
        }
        // As a host shows a document: uniform rows and the library's delegate.
        view.setDravoContents(contents);
        view.resize(800, 600);
        view.show();
        QCoreApplication::processEvents();
        // The item map is made when first asked for, which has a case of its
        // own; here it would only weigh on the first timed run, and a run of
        // one iteration (a million rows) would count it whole.
        model.getAllTreeItemsMap();
    }

    void mark(bool expanded)
    {
        for (Tessel::TesselElement* set : expandable) {
            if (expanded)
                set->setAttribute(KivDravoXML::ATTR_IS_EXPANDED, KivDravoXML::VALUE_TRUE);
            else
                set->removeAttribute(KivDravoXML::ATTR_IS_EXPANDED);
        }
    }

    // Back to a view that shows nothing expanded or selected, over a document
    // marked as at the start.
    void reset()
    {
        view.collapseAll();
        view.clearSelection();
        mark(true);
    }

    // Selection entries as recordViewStatus() writes them for the selected rows.
    boost::shared_ptr<Tessel::TesselElement> selectionSettings() const
    {
        boost::shared_ptr<Tessel::TesselElement> settings = Tessel::TesselInterface::createElement("VIEW");
        Tessel::TesselElement* selections =
            settings->addChild(KivDravoXML::TAG_STATUS)->addChild(KivDravoXML::TAG_SELECTIONS);
        for (Tessel::TesselElement* set : selected) {
            Tessel::TesselElement* entry = selections->addChild(KivDravoXML::TAG_VARIABLE);
            entry->setAttribute(KivDravoXML::ATTR_ID, set->getAttribute(KivDravoXML::ATTR_ID));
            if (proxied) {
                entry->setAttribute(KivOrlinXML::ATTR_INSTANCE,
                                    (std::string(set->getAttribute(KivDravoXML::ATTR_ID)) + " 0").c_str());
                continue;
            }
            Tessel::TesselElement* parent = set->getParent();
            if (!parent->getParent())
                continue; // a module
            entry->setAttribute(KivDravoXML::ATTR_PARENT, parent->getAttribute(KivDravoXML::ATTR_ID));
            if (parent->getParent()->getParent())
                entry->setAttribute(KivOrlinXML::ATTR_INSTANCE,
                                    parent->getParent()->getAttribute(KivDravoXML::ATTR_ID));
        }
        return settings;
    }

    void selectRows()
    {
        const std::unordered_set<Tessel::TesselElement*> wanted(selected.begin(), selected.end());
        QItemSelection selection;
        for (const auto& entry : model.getAllTreeItemsMap()) {
            if (!wanted.count(entry.second->getSetElement()))
                continue;
            QModelIndex index = model.indexOf(entry.second);
            if (proxied)
                index = proxy.mapFromSource(index);
            selection.select(index, index);
        }
        view.selectionModel()->select(selection, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    int selectedRows() const { return view.selectionModel()->selectedRows().size(); }

    boost::shared_ptr<Tessel::TesselElement> contents;
    bool proxied;
    std::vector<Tessel::TesselElement*> expandable; // modules and groups
    std::vector<Tessel::TesselElement*> selected;
    KivDravoGui_TreeModel model;
    QSortFilterProxyModel proxy;
    KivDravoGui_TreeView view;
};

void applyViewSettings(benchmark::State& state, int modules, bool proxied)
{
    Scene scene(modules, proxied);
    bool checked = false;
    for (auto _ : state) {
        state.PauseTiming();
        scene.reset();
        const boost::shared_ptr<Tessel::TesselElement> settings = scene.selectionSettings();
        state.ResumeTiming();

        scene.view.applyViewSettings(settings.get());

        if (!checked) {
            state.PauseTiming();
            checked = true;
            if (scene.selectedRows() != kSelections) {
                state.SkipWithError("the recorded rows were not selected");
                break;
            }
            state.ResumeTiming();
        }
    }
}

void applyViewSettingsDirect(benchmark::State& state, int modules)
{
    applyViewSettings(state, modules, false);
}
KIVDRAVO_BENCH_CASE("applyViewSettings_TreeView", applyViewSettingsDirect);

void applyViewSettingsProxied(benchmark::State& state, int modules)
{
    applyViewSettings(state, modules, true);
}
KIVDRAVO_BENCH_CASE("applyViewSettings_proxy", applyViewSettingsProxied);

void applyFilterSettings(benchmark::State& state, int modules)
{
    Scene scene(modules, false);
    for (auto _ : state)
        scene.view.applyFilterSettings();
}
KIVDRAVO_BENCH_CASE("applyFilterSettings_TreeView", applyFilterSettings);

// Showing rows as their marks say on a document that has none, on a view that
// hides and expands nothing: what a host's first applyViewSettings() does.
void applyViewSettingsUnmarked(benchmark::State& state, int modules)
{
    Scene scene(modules, false, false);
    for (auto _ : state)
        scene.view.applyViewSettings();
}
KIVDRAVO_BENCH_CASE("applyViewSettings_unmarked", applyViewSettingsUnmarked);

void applyFilterSettingsUnmarked(benchmark::State& state, int modules)
{
    Scene scene(modules, false, false);
    for (auto _ : state)
        scene.view.applyFilterSettings();
}
KIVDRAVO_BENCH_CASE("applyFilterSettings_unmarked", applyFilterSettingsUnmarked);

void setViewStates(benchmark::State& state, int modules)
{
    Scene scene(modules, false);
    const boost::shared_ptr<Tessel::TesselElement> settings = Tessel::TesselInterface::createElement("VIEW");
    scene.view.recordViewStates(settings.get());
    for (auto _ : state) {
        state.PauseTiming();
        scene.mark(false);
        state.ResumeTiming();
        scene.view.setViewStates(settings.get());
    }
}
KIVDRAVO_BENCH_CASE("setViewStates_TreeView", setViewStates);

void recordViewSettings(benchmark::State& state, int modules)
{
    Scene scene(modules, false);
    scene.view.applyViewSettings();
    scene.selectRows();
    for (auto _ : state) {
        const boost::shared_ptr<Tessel::TesselElement> settings = Tessel::TesselInterface::createElement("VIEW");
        scene.view.recordViewHeaders(settings.get());
        scene.view.recordViewStates(settings.get());
        scene.view.recordViewStatus(settings.get());
        benchmark::DoNotOptimize(settings.get());
    }
}
KIVDRAVO_BENCH_CASE("recordViewSettings_TreeView", recordViewSettings);

// With the marks read only: the expanded sets recorded from the view (the same rows as the marks
// above), and such a recording put back on a view that shows nothing expanded.
void recordViewStatesReadOnly(benchmark::State& state, int modules, bool readOnly)
{
    Scene scene(modules, false);
    scene.view.setExpandedMarksReadOnly(readOnly);
    scene.view.applyViewSettings();
    for (auto _ : state) {
        const boost::shared_ptr<Tessel::TesselElement> settings = Tessel::TesselInterface::createElement("VIEW");
        scene.view.recordViewStates(settings.get());
        benchmark::DoNotOptimize(settings.get());
    }
}

void recordViewStatesFromMarks(benchmark::State& state, int modules)
{
    recordViewStatesReadOnly(state, modules, false);
}
KIVDRAVO_BENCH_CASE("recordViewStates_marks", recordViewStatesFromMarks);

void recordViewStatesFromView(benchmark::State& state, int modules)
{
    recordViewStatesReadOnly(state, modules, true);
}
KIVDRAVO_BENCH_CASE("recordViewStates_readOnlyMarks", recordViewStatesFromView);

void restoreViewStates(benchmark::State& state, int modules, bool readOnly)
{
    Scene scene(modules, false);
    scene.view.setExpandedMarksReadOnly(readOnly);
    scene.view.applyViewSettings();
    const boost::shared_ptr<Tessel::TesselElement> settings = Tessel::TesselInterface::createElement("VIEW");
    scene.view.recordViewStates(settings.get());
    for (auto _ : state) {
        state.PauseTiming();
        scene.reset();
        if (!readOnly)
            scene.mark(false);
        state.ResumeTiming();
        scene.view.setViewStates(settings.get());
        scene.view.applyViewSettings(settings.get());
    }
}

void restoreViewStatesThroughMarks(benchmark::State& state, int modules)
{
    restoreViewStates(state, modules, false);
}
KIVDRAVO_BENCH_CASE("restoreViewStates_marks", restoreViewStatesThroughMarks);

void restoreViewStatesReadOnly(benchmark::State& state, int modules)
{
    restoreViewStates(state, modules, true);
}
KIVDRAVO_BENCH_CASE("restoreViewStates_readOnlyMarks", restoreViewStatesReadOnly);

// \a state without its rows by id, as the first version of the format wrote it.
QByteArray firstVersionOf(const QByteArray& state)
{
    QDataStream in(state);
    in.setVersion(QDataStream::Qt_5_15);
    quint32 magic = 0;
    quint32 version = 0;
    QByteArray xml;
    in >> magic >> version >> xml;
    xml = QString::fromUtf8(xml)
              .remove(QRegularExpression(QStringLiteral("<ROWS>.*</ROWS>|<ROWS/>"),
                                         QRegularExpression::DotMatchesEverythingOption))
              .toUtf8();
    QByteArray old;
    QDataStream out(&old, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_5_15);
    out << magic << quint32(1) << xml;
    return old;
}

// The arrangement with the 1,000 selected rows as bytes, behind a proxy and with read-only marks.
void saveState(benchmark::State& state, int modules)
{
    Scene scene(modules, true);
    scene.view.setExpandedMarksReadOnly(true);
    scene.view.applyViewSettings();
    scene.selectRows();
    for (auto _ : state)
        benchmark::DoNotOptimize(scene.view.saveState());
}
KIVDRAVO_BENCH_CASE("saveState_proxy", saveState);

// Those bytes put back on a view that shows nothing expanded or selected; the first version's bytes
// select the rows by their instance variables only, so the two differ by the rows found by id.
void restoreState(benchmark::State& state, int modules, bool byId)
{
    Scene scene(modules, true);
    scene.view.setExpandedMarksReadOnly(true);
    scene.view.applyViewSettings();
    scene.selectRows();
    const QByteArray saved = scene.view.saveState();
    const QByteArray bytes = byId ? saved : firstVersionOf(saved);
    bool checked = false;
    for (auto _ : state) {
        state.PauseTiming();
        scene.reset();
        state.ResumeTiming();
        scene.view.restoreState(bytes);
        if (!checked) {
            state.PauseTiming();
            checked = true;
            if (scene.selectedRows() != kSelections) {
                state.SkipWithError("the recorded rows were not selected");
                break;
            }
            state.ResumeTiming();
        }
    }
}

void restoreStateById(benchmark::State& state, int modules)
{
    restoreState(state, modules, true);
}
KIVDRAVO_BENCH_CASE("restoreState_rowsById", restoreStateById);

void restoreStateFirstVersion(benchmark::State& state, int modules)
{
    restoreState(state, modules, false);
}
KIVDRAVO_BENCH_CASE("restoreState_firstVersion", restoreStateFirstVersion);

// A search for a text in one row of ten, then cleared: with the reveal view, every row shown is opened
// and the arrangement put back; without it, the proxy only filters.
void search(benchmark::State& state, int modules, bool reveal)
{
    boost::shared_ptr<Tessel::TesselElement> contents = KivDravoBench::readDocument(modules);
    KivDravoGui_TreeModel model;
    KivDravoGui::KivDravoGui_SearchProxy proxy;
    KivDravoGui_TreeView view;
    proxy.setSourceModel(&model);
    view.setModel(&proxy);
    view.setDravoContents(contents);
    if (reveal)
        proxy.setRevealView(&view);
    view.resize(800, 600);
    view.show();
    QCoreApplication::processEvents();
    view.applyViewSettings();
    for (auto _ : state) {
        proxy.setSearchText(QStringLiteral("register 5"));
        proxy.setSearchText(QString());
    }
}

void searchOnly(benchmark::State& state, int modules)
{
    search(state, modules, false);
}
KIVDRAVO_BENCH_CASE("search_filterOnly", searchOnly);

void searchRevealing(benchmark::State& state, int modules)
{
    search(state, modules, true);
}
KIVDRAVO_BENCH_CASE("search_reveal", searchRevealing);

} // namespace

namespace {

// Half the rows displaced: the view over the document of as many rows whose
// first half later sets with the same row indexes displace. Applying view
// settings asks every row for its place.
void applyViewSettingsDisplaced(benchmark::State& state, int modules)
{
    const boost::shared_ptr<Tessel::TesselElement> contents =
        KivDravoBench::readText(KivDravoBench::displacedDocumentText(modules));
    KivDravoGui_TreeModel model;
    KivDravoGui_TreeView view;
    view.setModel(&model);
    view.setDravoContents(contents);
    view.resize(800, 600);
    view.show();
    QCoreApplication::processEvents();

    // A row that searches its siblings for its place makes this case grow
    // with the square of the rows; from the time of a sample of such
    // answers, a run that would take minutes is left out rather than hang.
    const KivDravoGui_TreeModel::ItemMap& items = model.getAllTreeItemsMap();
    const std::size_t sample = std::min<std::size_t>(items.size(), 500);
    const auto started = std::chrono::steady_clock::now();
    unsigned sum = 0;
    std::size_t asked = 0;
    for (auto entry = items.begin(); entry != items.end() && asked < sample; ++entry, ++asked)
        sum += entry->second->getRowIndex();
    benchmark::DoNotOptimize(sum);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    const double projected = sample ? seconds / static_cast<double>(sample) * static_cast<double>(items.size()) : 0;
    if (projected > 30) {
        char reason[96];
        std::snprintf(reason, sizeof reason, "rows search their siblings for their place: ~%.0f s a run", projected);
        KivDravoBench::skipCase(state, reason);
        return;
    }
    for (auto _ : state)
        view.applyViewSettings();
}
KIVDRAVO_BENCH_CASE("applyViewSettings_displaced", applyViewSettingsDisplaced);

// A document of \a columns header texts, each in every one of a few rows.
std::string wideDocument(int columns)
{
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<SET CLASS=\"DESIGN\" NAME=\"Wide\">\n";
    for (int row = 0; row < 20; ++row) {
        text += "  <SET ID=\"w" + std::to_string(row) + "\">\n";
        for (int column = 0; column < columns; ++column)
            text += "    <VARIABLE VIEWDISP=\"Column " + std::to_string(column) + "\" VALUE=\""
                + std::to_string(row * column) + "\"/>\n";
        text += "  </SET>\n";
    }
    return text + "</SET>\n";
}

// A shown view over the wide document, and header settings recorded from it
// twice: as it comes, and arranged as a user would (the last ten columns
// moved to the front, every column given its own width, every 50th hidden).
class WideScene
{
public:
    explicit WideScene(int columns)
        : contents(KivDravoBench::readText(wideDocument(columns)))
        , plain(Tessel::TesselInterface::createElement("VIEW"))
        , arranged(Tessel::TesselInterface::createElement("VIEW"))
    {
        model.setDravoContents(contents);
        view.setModel(&model);
        view.resize(800, 600);
        view.show();
        QCoreApplication::processEvents();
        view.recordViewHeaders(plain.get());
        QHeaderView* header = view.header();
        for (int moved = 0; moved < 10 && moved < columns; ++moved)
            header->moveSection(columns - 1, 0);
        for (int column = 0; column < columns; ++column) {
            header->resizeSection(column, 40 + column % 60);
            if (column % 50 == 49)
                view.setColumnHidden(column, true);
        }
        view.recordViewHeaders(arranged.get());
        view.setViewHeaders(plain.get());
    }

    boost::shared_ptr<Tessel::TesselElement> contents;
    boost::shared_ptr<Tessel::TesselElement> plain;
    boost::shared_ptr<Tessel::TesselElement> arranged;
    KivDravoGui_TreeModel model;
    KivDravoGui_TreeView view;
};

// The header menu's actions for every column: made when a view is given the
// model, then found again when it is given the model once more.
void headerMenu(benchmark::State& state, int columns)
{
    WideScene scene(columns);
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<KivDravoGui_TreeView> view(new KivDravoGui_TreeView);
        view->resize(800, 600);
        state.ResumeTiming();
        view->setModel(&scene.model);
        view->setModel(&scene.model);
        state.PauseTiming();
        view.reset();
        state.ResumeTiming();
    }
}
KIVDRAVO_BENCH_COLUMNS_CASE("headerMenu_TreeView", headerMenu);

// Read, build and the first paint of the wide document in a view whose columns
// fit their contents, as the viewer opens a file.
void firstPaintWide(benchmark::State& state, int columns)
{
    const std::string text = wideDocument(columns);
    for (auto _ : state) {
        boost::shared_ptr<Tessel::TesselElement> contents = Tessel::TesselInterface::readFromBuffer(text.c_str());
        std::unique_ptr<KivDravoGui_TreeView> view(new KivDravoGui_TreeView);
        view->setColumnsFitContents(true);
        view->resize(800, 600);
        view->setDravoContents(contents);
        const QPixmap picture = view->grab();
        benchmark::DoNotOptimize(picture.cacheKey());
        state.PauseTiming();
        view.reset();
        contents.reset();
        state.ResumeTiming();
    }
}
KIVDRAVO_BENCH_COLUMNS_CASE("firstPaint_wide_TreeView", firstPaintWide);

// Restoring the arranged headers on a view that shows them as they come.
void setViewHeaders(benchmark::State& state, int columns)
{
    WideScene scene(columns);
    bool checked = false;
    for (auto _ : state) {
        state.PauseTiming();
        scene.view.setViewHeaders(scene.plain.get());
        state.ResumeTiming();
        scene.view.setViewHeaders(scene.arranged.get());
        if (!checked) {
            state.PauseTiming();
            checked = true;
            if (scene.view.header()->logicalIndex(0) != columns - 10 || !scene.view.isColumnHidden(49)) {
                state.SkipWithError("the arranged headers did not come back");
                break;
            }
            state.ResumeTiming();
        }
    }
}
KIVDRAVO_BENCH_COLUMNS_CASE("setViewHeaders_TreeView", setViewHeaders);

} // namespace
