// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

// View settings on a fixed document: random view-settings elements (the
// first byte chooses between XML text as it comes and a generator of header,
// expanded-set and selection entries with odd numbers and names) are applied
// with setViewHeaders, setViewStates and applyViewSettings to a view of the
// sample document, shown directly or through a sort/filter proxy, inside a
// splitter or not, and the columns are moved and resized further as a user
// would. The arrangement is then recorded and applied once more,
// and a copy of the recording is applied to a fresh view of a copy of the
// document: recorded again, its columns and expanded sets are the same.

#include "FuzzSupport.h"

#include <KivDravoGui_TreeModel.h>
#include <KivDravoGui_TreeView.h>

#include <KivDravo/KivDravoXML.h>
#include <KivOrlin/KivOrlinXML.h>
#include <Tessel/TesselElement.h>
#include <Tessel/TesselInterface.h>

#include <fuzzer/FuzzedDataProvider.h>

#include <QApplication>
#include <QHeaderView>
#include <QSortFilterProxyModel>
#include <QSplitter>

#include <cstdint>
#include <cstdlib>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using KivDravo::KivDravoXML;
using KivDravoGui::KivDravoGui_TreeModel;
using KivDravoGui::KivDravoGui_TreeView;
typedef boost::shared_ptr<Tessel::TesselElement> Handle;

namespace {

std::string g_document;          // the sample document's text
std::vector<std::string> g_ids;  // ATTR_ID texts of its sets
const char* const kHeaders[] = {"Name", "Value", "value", "Unit", "Enabled", "Action", "", "none"};
const char* const kNumbers[] = {"0", "1", "2", "3", "7", "-1", "-100", "200", "65535", "2147483647",
                                "2147483648", "4294967295", "4294967296", "-2147483648", "x", "", " 5"};
const char* const kFlags[] = {"TRUE", "FALSE", "true", "", "TRUEFALSE"};

std::string pick(FuzzedDataProvider& input, const char* const* table, std::size_t count)
{
    return table[input.ConsumeIntegralInRange<std::size_t>(0, count - 1)];
}
#define PICK(input, table) pick(input, table, sizeof(table) / sizeof(table[0]))

std::string someId(FuzzedDataProvider& input)
{
    if (g_ids.empty() || input.ConsumeIntegralInRange(0, 9) == 0)
        return "unknown";
    return g_ids[input.ConsumeIntegralInRange<std::size_t>(0, g_ids.size() - 1)];
}

void attribute(std::string& xml, const char* name, const std::string& value)
{
    xml += std::string(" ") + name + "=\"" + value + "\"";
}

std::string expandedSets(FuzzedDataProvider& input, int depth)
{
    std::string xml;
    const int count = depth > 6 ? 0 : input.ConsumeIntegralInRange(0, 3);
    for (int i = 0; i < count; ++i) {
        xml += "<SET";
        if (input.ConsumeIntegralInRange(0, 7) != 0)
            attribute(xml, KivDravoXML::ATTR_ID, someId(input));
        if (input.ConsumeIntegralInRange(0, 7) != 0)
            attribute(xml, KivDravoXML::ATTR_IS_EXPANDED, PICK(input, kFlags));
        xml += ">" + expandedSets(input, depth + 1) + "</SET>";
    }
    return xml;
}

std::string generatedSettings(FuzzedDataProvider& input)
{
    std::string xml = "<VIEW";
    if (input.ConsumeBool())
        attribute(xml, KivDravoXML::ATTR_HSCROLL, PICK(input, kNumbers));
    if (input.ConsumeBool())
        attribute(xml, KivDravoXML::ATTR_VSCROLL, PICK(input, kNumbers));
    if (input.ConsumeBool())
        attribute(xml, KivDravoXML::ATTR_WIDTH, PICK(input, kNumbers));
    xml += ">";
    for (int headers = input.ConsumeIntegralInRange(0, 8); headers > 0; --headers) {
        xml += "<VARIABLE";
        if (input.ConsumeIntegralInRange(0, 7) != 0)
            attribute(xml, KivDravoXML::ATTR_VIEWTYPE, input.ConsumeBool() ? "HEADER" : "header");
        if (input.ConsumeIntegralInRange(0, 7) != 0)
            attribute(xml, KivDravoXML::ATTR_VIEWDISP, PICK(input, kHeaders));
        if (input.ConsumeBool())
            attribute(xml, KivDravoXML::ATTR_COL_INDEX, PICK(input, kNumbers));
        if (input.ConsumeBool())
            attribute(xml, KivDravoXML::ATTR_COL_WIDTH, PICK(input, kNumbers));
        if (input.ConsumeBool())
            attribute(xml, KivDravoXML::ATTR_IS_VISIBLE, PICK(input, kFlags));
        xml += "/>";
    }
    xml += expandedSets(input, 0);
    for (int statuses = input.ConsumeIntegralInRange(0, 2); statuses > 0; --statuses) {
        xml += "<STATUS>";
        for (int lists = input.ConsumeIntegralInRange(0, 2); lists > 0; --lists) {
            xml += "<SELECTIONS>";
            for (int entries = input.ConsumeIntegralInRange(0, 6); entries > 0; --entries) {
                xml += "<VARIABLE";
                if (input.ConsumeIntegralInRange(0, 7) != 0)
                    attribute(xml, KivDravoXML::ATTR_ID, someId(input));
                if (input.ConsumeBool())
                    attribute(xml, KivDravoXML::ATTR_PARENT, someId(input));
                if (input.ConsumeBool())
                    attribute(xml, KivOrlin::KivOrlinXML::ATTR_INSTANCE, someId(input));
                xml += input.ConsumeIntegralInRange(0, 7) == 0 ? "><VARIABLE ID=\"inner\"/></VARIABLE>" : "/>";
            }
            xml += "</SELECTIONS>";
        }
        xml += "</STATUS>";
    }
    return xml + "</VIEW>";
}

// A view of a fresh copy of the document \a text, set up as \a mode says.
struct Scene
{
    Scene(std::uint8_t mode, const std::string& text)
        : document(Tessel::TesselInterface::readFromBuffer(text.c_str()))
    {
        window.resize(900, 500);
        QSplitter* splitter = (mode & 4) != 0 ? new QSplitter(&window) : nullptr;
        QWidget* pane = splitter ? new QWidget(splitter) : &window;
        if (splitter) {
            splitter->resize(900, 500);
            for (int panes = (mode >> 3) % 3; panes > 0; --panes)
                new QWidget(splitter);
        }
        view = new KivDravoGui_TreeView(pane);
        view->resize(600, 300);
        if ((mode & 2) != 0) {
            model.setDravoContents(document);
            proxy.setSourceModel(&model);
            view->setModel(&proxy);
        } else {
            view->setDravoContents(document);
        }
        window.show();
    }
    ~Scene() { delete view; }

    Handle document;
    QWidget window;
    KivDravoGui_TreeModel model;
    QSortFilterProxyModel proxy;
    KivDravoGui_TreeView* view = nullptr;
};

// What a recording says of the columns and the expanded sets: its text
// without the scroll positions and the selection entries.
std::string arrangementOf(Tessel::TesselElement* recorded, bool lastStretches)
{
    Handle copy = Tessel::TesselInterface::readFromBuffer(Tessel::TesselInterface::writeToBuffer(recorded).c_str());
    copy->removeAttribute(KivDravoXML::ATTR_HSCROLL);
    copy->removeAttribute(KivDravoXML::ATTR_VSCROLL);
    copy->removeChildren(KivDravoXML::TAG_STATUS);
    if (lastStretches) {
        // The last shown column of a stretching header takes the room the view leaves it: its width
        // is the view's, which a section moved there keeps from before until the view is resized.
        Tessel::TesselElement* last = nullptr;
        int lastIndex = -1;
        const Tessel::ElementList variables = copy->getChildren(KivDravoXML::TAG_VARIABLE);
        for (Tessel::TesselElement* variable : *variables) {
            const char* visible = variable->getAttribute(KivDravoXML::ATTR_IS_VISIBLE);
            const char* index = variable->getAttribute(KivDravoXML::ATTR_COL_INDEX);
            if (!visible || std::strcmp(visible, "TRUE") != 0 || !index)
                continue;
            const int at = std::atoi(index);
            if (at > lastIndex) {
                lastIndex = at;
                last = variable;
            }
        }
        if (last)
            last->removeAttribute(KivDravoXML::ATTR_COL_WIDTH);
    }
    return Tessel::TesselInterface::writeToBuffer(copy.get()).str();
}

int visibleColumns(KivDravoGui_TreeView& view)
{
    int visible = 0;
    for (int column = 0; column < view.header()->count(); ++column)
        if (!view.isColumnHidden(column))
            ++visible;
    return visible;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    new QApplication(*argc, *argv);
    std::ifstream in(KIVDRAVO_EXAMPLES_DIR "/sample_design.xml", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    g_document = text.str();
    Handle document = Tessel::TesselInterface::readFromBuffer(g_document.c_str());
    FUZZ_CHECK(document, "the sample document does not read");
    std::vector<Tessel::TesselElement*> pending{document.get()};
    while (!pending.empty()) {
        Tessel::TesselElement* set = pending.back();
        pending.pop_back();
        if (const char* id = set->getAttribute(KivDravoXML::ATTR_ID))
            g_ids.push_back(id);
        Tessel::ElementList children = set->getChildren(KivDravoXML::TAG_SET);
        pending.insert(pending.end(), children->begin(), children->end());
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::uint8_t mode = data[0];
    FuzzedDataProvider input(data + 1, size - 1);
    std::string settingsText;
    if (mode % 2 == 0)
        settingsText.assign(reinterpret_cast<const char*>(data) + 1, size - 1);
    else
        settingsText = generatedSettings(input);
    Handle settings = Tessel::TesselInterface::readFromBuffer(settingsText.c_str());
    if (!settings)
        settings = Tessel::TesselInterface::createElement("VIEW");

    Scene scene(mode, g_document);
    KivDravoGui_TreeView* view = scene.view;

    view->setViewHeaders(settings.get());
    view->setViewStates(settings.get());
    view->applyViewSettings(settings.get());
    FUZZ_CHECK(view->header()->count() == 0 || visibleColumns(*view) > 0, "every column is hidden");
    QApplication::processEvents();

    // The user arranges the columns further.
    QHeaderView* header = view->header();
    for (int steps = input.ConsumeIntegralInRange(0, 6); steps > 0 && header->count() > 1; --steps) {
        const int last = header->count() - 1;
        if (input.ConsumeBool())
            header->moveSection(input.ConsumeIntegralInRange(0, last), input.ConsumeIntegralInRange(0, last));
        else
            header->resizeSection(input.ConsumeIntegralInRange(0, last), input.ConsumeIntegralInRange(1, 400));
    }

    // What is recorded now is applied again.
    Handle recorded = Tessel::TesselInterface::createElement("VIEW");
    view->recordViewHeaders(recorded.get());
    view->recordViewStates(recorded.get());
    view->recordViewStatus(recorded.get());
    const std::string recordedText = Tessel::TesselInterface::writeToBuffer(recorded.get()).str();
    // The expanded marks are the document's: the fresh view gets the document as it stands.
    const std::string documentText = Tessel::TesselInterface::writeToBuffer(scene.document.get()).str();
    view->setViewHeaders(recorded.get());
    view->setViewStates(recorded.get());
    view->applyViewSettings(recorded.get());
    view->applyViewSettings();
    FUZZ_CHECK(view->header()->count() == 0 || visibleColumns(*view) > 0, "every column is hidden");

    // A copy of the recording restores the same arrangement on a fresh view.
    Scene fresh(mode, documentText);
    Handle copy = Tessel::TesselInterface::readFromBuffer(recordedText.c_str());
    FUZZ_CHECK(copy, "a recording does not read back");
    fresh.view->setViewHeaders(copy.get());
    fresh.view->setViewStates(copy.get());
    fresh.view->applyViewSettings(copy.get());
    QApplication::processEvents();
    Handle again = Tessel::TesselInterface::createElement("VIEW");
    fresh.view->recordViewHeaders(again.get());
    fresh.view->recordViewStates(again.get());
    fresh.view->recordViewStatus(again.get());
    const bool lastStretches = fresh.view->header()->stretchLastSection();
    const std::string before =
        arrangementOf(Tessel::TesselInterface::readFromBuffer(recordedText.c_str()).get(), lastStretches);
    const std::string after = arrangementOf(again.get(), lastStretches);
    FUZZ_CHECK(before == after, "restored on a fresh view:\n%s\nrecorded again:\n%s", before.c_str(), after.c_str());
    return 0;
}
