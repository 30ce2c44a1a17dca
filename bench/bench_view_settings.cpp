// Recording and applying view settings on the generated documents (ten rows
// per module set): every module and group marked expanded, every tenth
// parameter hidden, 1,000 selected rows spread over the document.
#include "bench_support.h"

#include <KivDravoGui_TreeItem.h>
#include <KivDravoGui_TreeModel.h>
#include <KivDravoGui_TreeView.h>

#include <KivDravo/KivDravoXML.h>
#include <KivOrlin/KivOrlinXML.h>
#include <Tessel/TesselInterface.h>

#include <QCoreApplication>
#include <QItemSelectionModel>
#include <QSortFilterProxyModel>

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
// directly or behind a sort/filter proxy. Behind a proxy the selections name
// rows by instance, so every set then gets an instance variable.
class Scene
{
public:
    Scene(int modules, bool proxied)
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
            if (depth > 0 && children->empty() && ++parameters % 10 == 0)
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

        mark(true);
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
            if (scene.selectedRows() != kSelections)
                state.SkipWithError("the recorded rows were not selected");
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

} // namespace
