// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

// The tree model on random contents documents: the first byte chooses
// whether the rest is XML text as it comes, or drives a generator of
// documents with nesting, row indexes (far, negative, repeated, not numbers),
// duplicate and missing attributes and odd view types. Each document goes
// through setDravoContents (checked by QAbstractItemModelTester), data() for
// every role and cell, edits, a drag of every cell, clear() and destruction.

#include "FuzzSupport.h"

#include <KivDravoGui_TreeItem.h>
#include <KivDravoGui_TreeModel.h>

#include <Tessel/TesselElement.h>
#include <Tessel/TesselInterface.h>

#include <fuzzer/FuzzedDataProvider.h>

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QMimeData>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

using KivDravoGui::KivDravoGui_TreeItem;
using KivDravoGui::KivDravoGui_TreeModel;

namespace {

// The octal escapes stop after three digits, so the "e" after \237 stays a letter; a hex escape
// would take it in as another digit. The last entry is not valid UTF-8, and three entries differ
// only in case.
const char* const kHeaders[] = {"Name", "Value", "value", "VALUE", "", "Gr\303\266\303\237e", "\xff\xfe"};
const char* const kViewTypes[] = {"TEXTBOX", "DROPDOWN", "CHECKBOX", "BUTTON", "HEADER", "checkbox",
                                  "CHECKBOXBUTTON", "", "???"};
// The entries go into the document as they stand, so markup characters are written here already
// escaped: the last one reads back as "<&".
const char* const kValues[] = {"TRUE", "FALSE", "TRUEFALSE", "", "0x1F", "v", "&lt;&amp;"};
// Holds both ends of the 32-bit range, a number beyond it, and texts that number parsers disagree
// on: a leading space, a plus sign, hex and an exponent.
const char* const kRowIndexes[] = {"0", "1", "2", "3", "-1", "-5", "2147483647", "-2147483648",
                                   "99999999999", "4097", "abc", "", " 1", "+2", "0x3", "1e3"};

// Takes the table entry in about seven of eight draws. Count must be at least 1, or count - 1
// wraps around. Once the input is used up, each draw gives its lowest value, so the result is then
// the empty text and not a table entry.
std::string pick(FuzzedDataProvider& input, const char* const* table, std::size_t count)
{
    // Sometimes a text of the input's own instead, escaped for an attribute.
    if (input.ConsumeIntegralInRange(0, 7) == 0) {
        std::string text;
        // The limit of 12 counts characters before escaping; twelve quotes grow to 72 characters.
        // A zero byte is dropped because the document is later passed on as a C string and would
        // end there.
        for (char c : input.ConsumeRandomLengthString(12)) {
            switch (c) {
            case '\0': break;
            case '<': text += "&lt;"; break;
            case '&': text += "&amp;"; break;
            case '"': text += "&quot;"; break;
            default: text += c;
            }
        }
        return text;
    }
    return table[input.ConsumeIntegralInRange<std::size_t>(0, count - 1)];
}

// A macro because sizeof needs the array itself; in a function the table would have decayed to a
// pointer and the count would be wrong. For kHeaders it gives 7, so indexes 0 to 6.
#define PICK(input, table) pick(input, table, sizeof(table) / sizeof(table[0]))

// Writes the value unescaped, so the caller must pass text that is fit for a double-quoted
// attribute; pick() and the literals used below are.
void attribute(std::string& xml, const char* name, const std::string& value)
{
    xml += ' ';
    xml += name;
    xml += "=\"";
    xml += value;
    xml += '"';
}

// Builds one SET and, by recursion, the SETs below it. The budget is shared by reference across
// the whole recursion and counts nested sets: starting from 300, a document gets at most 301 sets
// from this function, the outermost included.
std::string generatedSet(FuzzedDataProvider& input, int depth, int& budget)
{
    std::string xml = "<SET";
    // There are only six names to draw from, so seven draws repeat at least one, which gives a tag
    // with a duplicate attribute.
    const int attributes = input.ConsumeIntegralInRange(0, 7);
    for (int i = 0; i < attributes; ++i) {
        switch (input.ConsumeIntegralInRange(0, 5)) {
        case 0: attribute(xml, "ROW_INDEX", PICK(input, kRowIndexes)); break;
        case 1: attribute(xml, "IS_ENABLE", PICK(input, kValues)); break;
        case 2: attribute(xml, "RGB_BG", input.ConsumeBool() ? "FF0000" : "zz"); break;
        case 3: attribute(xml, "RGB_FG", input.ConsumeBool() ? "0,0,255" : "-1"); break;
        case 4: attribute(xml, "CLASS", input.ConsumeBool() ? "SEPARATOR" : "MODULE"); break;
        default: attribute(xml, "IS_EXPANDED", PICK(input, kValues)); break;
        }
    }
    xml += '>';
    const int variables = input.ConsumeIntegralInRange(0, 5);
    for (int v = 0; v < variables; ++v) {
        xml += "<VARIABLE";
        const int count = input.ConsumeIntegralInRange(0, 6);
        for (int i = 0; i < count; ++i) {
            switch (input.ConsumeIntegralInRange(0, 5)) {
            case 0: attribute(xml, "VIEWDISP", PICK(input, kHeaders)); break;
            case 1: attribute(xml, "VIEWTYPE", PICK(input, kViewTypes)); break;
            case 2: attribute(xml, "VALUE", PICK(input, kValues)); break;
            case 3: attribute(xml, "IS_LABELED", PICK(input, kValues)); break;
            case 4: attribute(xml, "NAME", PICK(input, kValues)); break;
            default: attribute(xml, "VIEWICON", input.ConsumeBool() ? "chip" : "../../etc/passwd"); break;
            }
        }
        xml += '>';
        // Case 0 is escaped twice: after one XML decoding the text is still "a &lt;b&gt;". Case 1
        // has real child elements instead of text, and case 3 gives one variable two tooltips. The
        // two remaining draws write none.
        switch (input.ConsumeIntegralInRange(0, 5)) {
        case 0: xml += "<TOOLTIP>a &amp;lt;b&amp;gt;</TOOLTIP>"; break;
        case 1: xml += "<TOOLTIP><qt>rich <b>text</b></qt></TOOLTIP>"; break;
        case 2: xml += "<TOOLTIP><other/></TOOLTIP>"; break;
        case 3: xml += "<TOOLTIP>one</TOOLTIP><TOOLTIP>two</TOOLTIP>"; break;
        default: break;
        }
        xml += "</VARIABLE>";
    }
    // Puts a SET one level down, under a MODULE rather than directly under its parent SET. It does
    // not count against the budget.
    if (input.ConsumeIntegralInRange(0, 7) == 0)
        xml += "<MODULE><SET ID=\"not a row\"/></MODULE>";
    // Depth starts at 0, so sets nest at most 13 levels deep. A used-up input yields 0 here, which
    // also ends the recursion.
    const int children = depth >= 12 ? 0 : input.ConsumeIntegralInRange(0, 4);
    for (int c = 0; c < children && budget > 0; ++c) {
        // Paid before descending, so the child's own subtree sees the lower budget. An early child
        // can use up the rest and leave its later siblings out.
        --budget;
        xml += generatedSet(input, depth + 1, budget);
    }
    return xml + "</SET>";
}

// Every index reached from the root, gaps included; each is checked on the way.
QModelIndexList allIndexes(const KivDravoGui_TreeModel& model)
{
    QModelIndexList indexes;
    // A work list instead of recursion. The invalid index stands for the root, so the top-level
    // rows go through the same checks as nested ones.
    QModelIndexList parents{QModelIndex()};
    const int columns = model.columnCount();
    while (!parents.isEmpty()) {
        const QModelIndex parent = parents.takeLast();
        // An index carries its own row's item, not its parent's; the cast relies on this. The
        // invalid index has no item, hence the root item in its place.
        const KivDravoGui_TreeItem* parentRow = parent.isValid()
            ? static_cast<const KivDravoGui_TreeItem*>(parent.internalPointer())
            : model.getRootItem();
        const int rows = model.rowCount(parent);
        for (int row = 0; row < rows; ++row) {
            // rowCount() counts positions, and a position without an item is a gap. Its index must
            // still be valid and carry a pointer, yet show no data and have no rows below.
            const bool gap = !parentRow->getSubRow(row);
            for (int column = 0; column < columns; ++column) {
                const QModelIndex index = model.index(row, column, parent);
                FUZZ_CHECK(index.isValid());
                FUZZ_CHECK(index.internalPointer() != nullptr);
                // Index equality includes the column, so parent() must answer with a column 0
                // index, the only kind put on the work list.
                FUZZ_CHECK(model.parent(index) == parent);
                indexes.append(index);
                if (gap) {
                    // A gap is no row.
                    FUZZ_CHECK(model.flags(index) == Qt::NoItemFlags);
                    FUZZ_CHECK(!model.data(index, Qt::DisplayRole).isValid());
                    FUZZ_CHECK(!model.getVariableAtIndex(index, Qt::DisplayRole));
                    FUZZ_CHECK(model.rowCount(index) == 0);
                } else if (column == 0) {
                    // Added once per row, from column 0 only; adding it for each column would
                    // visit the same subtree several times.
                    parents.append(index);
                }
            }
        }
        // Indexes beyond the ends are invalid.
        FUZZ_CHECK(!model.index(rows, 0, parent).isValid());
        FUZZ_CHECK(!model.index(-1, 0, parent).isValid());
        FUZZ_CHECK(!model.index(0, columns, parent).isValid());
    }
    return indexes;
}

} // namespace

// libFuzzer calls this once before the first input. The application is not deleted, so it outlives
// the models of every run. An already set platform variable is kept, as setenv gets 0 for
// overwrite.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // The model draws its icons as pixmaps: a GUI application must exist.
    new QApplication(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    std::string xml;
    if (data[0] % 2 == 0) {
        xml.assign(reinterpret_cast<const char*>(data) + 1, size - 1);
    } else {
        FuzzedDataProvider input(data + 1, size - 1);
        int budget = 300;
        xml = generatedSet(input, 0, budget);
    }
    // The result goes to the models unchecked, so they also meet whatever the reader returns for
    // text it cannot parse.
    boost::shared_ptr<Tessel::TesselElement> contents = Tessel::TesselInterface::readFromBuffer(xml.c_str());

    {
        KivDravoGui_TreeModel checked;
        // Declared after the model, so it is destroyed first. Fatal mode ends the process at the
        // first broken model rule, which libFuzzer then reports. The block leaves the model
        // filled, so destruction without a clear() is covered here.
        QAbstractItemModelTester tester(&checked, QAbstractItemModelTester::FailureReportingMode::Fatal);
        checked.setDravoContents(contents);
        checked.clear();
        checked.setDravoContents(contents);
    }

    std::unique_ptr<KivDravoGui_TreeModel> model(new KivDravoGui_TreeModel);
    model->setDravoContents(contents);
    FUZZ_CHECK(model->getDravoContents() == contents.get());
    FUZZ_CHECK(model->columnCount() == model->getHeaderMap().size());

    const QModelIndexList indexes = allIndexes(*model);
    for (const QModelIndex& index : indexes) {
        // Runs through roles 0 to 30, then jumps to Qt::UserRole (256) and 257, instead of trying
        // the unused numbers between.
        for (int role = 0; role <= Qt::UserRole + 1; role = role == 30 ? Qt::UserRole : role + 1)
            model->data(index, role);
        model->flags(index);
        model->getVariableAtIndex(index, Qt::DisplayRole);
    }
    // Starts one before the first section and ends one past the last: with 3 columns, -1 to 3.
    for (int section = -1; section <= model->columnCount(); ++section)
        model->headerData(section, Qt::Horizontal, Qt::DisplayRole);
    for (const QString& header : model->getHeaderMap())
        FUZZ_CHECK(model->getColumnIndex(header) >= 0);

    // Every row of the item map leads back to itself.
    for (const auto& entry : model->getAllTreeItemsMap()) {
        // An item may have no index, but if it has one, the index must carry that same item.
        const QModelIndex index = model->indexOf(entry.second);
        FUZZ_CHECK(!index.isValid() || index.internalPointer() == entry.second);
    }

    // A drag of everything, then edits of a few cells.
    std::unique_ptr<QMimeData> mime(model->mimeData(indexes));
    // Demanded for an empty index list too, where Qt's default mimeData() returns null.
    FUZZ_CHECK(mime && mime->hasFormat(QStringLiteral("kem/drag.drop.text.list")));
    // Every seventh index, gaps included, so the result of setData() is not checked.
    for (int i = 0; i < indexes.size(); i += 7)
        model->setData(indexes[i], QStringLiteral("edited \u00e9"), Qt::EditRole);

    model->clear();
    FUZZ_CHECK(model->rowCount() == 0 && model->columnCount() == 0);
    // Destroys the model after a clear(), while contents is still held here.
    model.reset();
    return 0;
}
