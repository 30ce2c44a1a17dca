// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

// The model's fast build against the row-by-row rules: columns placed as
// KivDravoGui_TreeItem::addColumnVariables() places them, the item map
// filled on first use as the build would have filled it, and the cells of
// built rows changed afterwards; and the same rows from every kind of
// document, through the changes a host makes later.
#include "support/TestSupport.h"

#include <KivDravoGui_TreeItem.h>
#include <KivDravoGui_TreeModel.h>

#include <KivDravo/KivDravoXML.h>
#include <Tessel/TesselInterface.h>

#include <QAbstractItemModelTester>
#include <QBrush>
#include <QtTest>

#include <memory>
#include <utility>
#include <vector>

using KivDravo::KivDravoXML;
using KivDravoGui::KivDravoGui_TreeItem;
using KivDravoGui::KivDravoGui_TreeModel;
using KivDravoTest::document;
typedef boost::shared_ptr<Tessel::TesselElement> Handle;

class tst_KivDravoGui_TreeModelBuild : public QObject
{
    Q_OBJECT
private slots:
    void columnsAsRowByRow_data();
    void columnsAsRowByRow();
    void itemMapFilledOnFirstUseAsByTheBuild();
    void itemMapKeepsTheBuildsSetElements();
    void itemMapOfAnEmptiedModelIsEmpty();
    void builtRowsTakeMoreCells();
    void columnMapHandedOutIsTheRowsCells();
    void copyOfABuiltRowHasCellsOfItsOwn();
    void rowWithEveryColumnTakesCellsInAnyOrder();
    void everyKindOfDocumentBuildsAlike_data();
    void everyKindOfDocumentBuildsAlike();
    void gapsWithinTheBudgetPlaceAsRowByRow_data();
    void gapsWithinTheBudgetPlaceAsRowByRow();
    void gapsPastTheBudgetAppend_data();
    void gapsPastTheBudgetAppend();
    void farIndexUnderEveryParentKeepsTheSlotsBounded();
};

namespace {

// Every set below \a root in the order of the model's walk (pre-order).
std::vector<Tessel::TesselElement*> setsInWalkOrder(Tessel::TesselElement* root)
{
    std::vector<Tessel::TesselElement*> order;
    std::vector<Tessel::TesselElement*> pending;
    const Tessel::ElementList top = root->getChildren(KivDravoXML::TAG_SET);
    pending.assign(top->rbegin(), top->rend());
    while (!pending.empty()) {
        Tessel::TesselElement* set = pending.back();
        pending.pop_back();
        order.push_back(set);
        const Tessel::ElementList children = set->getChildren(KivDravoXML::TAG_SET);
        pending.insert(pending.end(), children->rbegin(), children->rend());
    }
    return order;
}

KivDravoGui_TreeItem* rowOf(KivDravoGui_TreeModel& model, Tessel::TesselElement* set)
{
    const auto found = model.getAllTreeItemsMap().find(KivDravoGui_TreeModel::itemKey(set));
    return found == model.getAllTreeItemsMap().end() ? nullptr : found->second;
}

// An element to be written as text or made through the element interface.
struct Element
{
    const char* tag;
    std::vector<std::pair<const char*, const char*> > attributes;
    std::vector<Element> children;
};

QByteArray textOf(const Element& element)
{
    QByteArray text = QByteArray("<") + element.tag;
    for (const auto& attribute : element.attributes)
        text += QByteArray(" ") + attribute.first + "=\"" + attribute.second + "\"";
    text += ">";
    for (const Element& child : element.children)
        text += textOf(child);
    return text + "</" + element.tag + ">";
}

void make(const Element& element, Tessel::TesselElement* made)
{
    for (const auto& attribute : element.attributes)
        made->setAttribute(attribute.first, attribute.second);
    for (const Element& child : element.children)
        make(child, made->addChild(child.tag));
}

// Rows with what the build and data() read from the set elements and
// variables: classes, row indexes out of order, a disabled set, colours,
// check boxes, attributes in other orders, and a variable without a header.
Element rowsFixture()
{
    const char* const V = "VARIABLE";
    const char* const S = "SET";
    return Element{S, {{"CLASS", "DESIGN"}}, {
        Element{S, {{"ID", "m"}, {"CLASS", "MODULE"}, {"RGB_BG", "FF8000"}}, {
            Element{V, {{"VIEWDISP", "Name"}, {"VIEWTYPE", "HEADER"}, {"VALUE", "module"}}, {}},
            Element{V, {{"VALUE", "TRUE"}, {"VIEWTYPE", "CHECKBOX"}, {"VIEWDISP", "On"}}, {}},
            Element{S, {{"ID", "second"}, {"ROW_INDEX", "1"}}, {
                Element{V, {{"VIEWDISP", "name"}, {"VALUE", "two"}}, {}},
                Element{V, {{"VIEWDISP", "Unit"}, {"VALUE", "bits"}}, {}}}},
            Element{S, {{"ID", "first"}, {"ROW_INDEX", "0"}, {"IS_ENABLE", "FALSE"}}, {
                Element{V, {{"VALUE", "one"}, {"VIEWDISP", "NAME"}}, {}},
                Element{V, {{"VIEWTYPE", "CHECKBOX"}, {"VIEWDISP", "On"}, {"IS_LABELED", "TRUE"}, {"NAME", "lab"},
                            {"VALUE", "FALSE"}}, {}},
                Element{V, {{"VALUE", "no header"}}, {}}}}}},
        Element{S, {{"ID", "plain"}, {"RGB_FG", "102030"}}, {
            Element{V, {{"VIEWDISP", "Unit"}, {"VALUE", "s"}}, {}}}}}};
}

// The row of the model's row \a row at the top level.
KivDravoGui_TreeItem* topRow(KivDravoGui_TreeModel& model, int row)
{
    return static_cast<KivDravoGui_TreeItem*>(model.index(row, 0).internalPointer());
}

// A model of \a xml and its first two rows at the top level, built side by side.
struct TwoRows
{
    explicit TwoRows(const char* xml)
        : root(document(xml))
    {
        model.setDravoContents(root);
        first = topRow(model, 0);
        second = topRow(model, 1);
    }
    Handle root;
    KivDravoGui_TreeModel model;
    KivDravoGui_TreeItem* first = nullptr;
    KivDravoGui_TreeItem* second = nullptr;
};

// Each row as "ID [disabled] (background/foreground): cell, cell, ...", a
// cell being its text and check state, in the order of the view's rows.
QStringList rowsOf(KivDravoGui_TreeModel& model)
{
    QStringList rows;
    std::vector<QModelIndex> pending{QModelIndex()};
    while (!pending.empty()) {
        const QModelIndex parent = pending.back();
        pending.pop_back();
        for (int row = model.rowCount(parent) - 1; row >= 0; --row)
            pending.push_back(model.index(row, 0, parent));
        if (!parent.isValid())
            continue;
        const KivDravoGui_TreeItem* item = static_cast<KivDravoGui_TreeItem*>(parent.internalPointer());
        const QVariant background = model.data(parent, Qt::BackgroundRole);
        const QVariant foreground = model.data(parent, Qt::ForegroundRole);
        QString line = QString::fromUtf8(item->getSetElement()->getAttribute("ID"));
        if (!(model.flags(parent) & Qt::ItemIsEnabled))
            line += QStringLiteral(" disabled");
        line += QStringLiteral(" (%1/%2):")
                    .arg(background.isValid() ? background.value<QBrush>().color().name() : QStringLiteral("-"),
                         foreground.isValid() ? foreground.value<QBrush>().color().name() : QStringLiteral("-"));
        for (int column = 0; column < model.columnCount(); ++column) {
            const QModelIndex cell = parent.sibling(parent.row(), column);
            const QVariant check = model.data(cell, Qt::CheckStateRole);
            line += QStringLiteral(" %1%2").arg(model.data(cell).toString(),
                                                check.isValid() ? QStringLiteral("[%1]").arg(check.toInt()) : QString());
        }
        rows << line;
    }
    return rows;
}

// \a parents sets under the root, each holding \a unindexed sets without a
// ROW_INDEX and then one with ROW_INDEX \a index.
QByteArray parentsWithIndexedChild(int parents, int unindexed, int index)
{
    QByteArray xml = "<SET>";
    for (int p = 0; p < parents; ++p) {
        xml += "<SET ID=\"p" + QByteArray::number(p) + "\">";
        if (p == 0)
            xml += "<VARIABLE VIEWDISP=\"Name\"/>"; // a column, so that the model has indexes
        for (int c = 0; c < unindexed; ++c)
            xml += "<SET ID=\"p" + QByteArray::number(p) + "c" + QByteArray::number(c) + "\"/>";
        xml += "<SET ID=\"p" + QByteArray::number(p) + "x\" ROW_INDEX=\"" + QByteArray::number(index) + "\"/></SET>";
    }
    return xml + "</SET>";
}

// Every row's slots below \a parent as "ID:slot ID:slot ...", depth first, a gap as "-".
QString slotsOf(const KivDravoGui_TreeItem* parent)
{
    QStringList placed;
    std::vector<const KivDravoGui_TreeItem*> pending{parent};
    while (!pending.empty()) {
        const KivDravoGui_TreeItem* row = pending.back();
        pending.pop_back();
        int gaps = 0;
        for (int slot = 0; slot < int(row->getSubRowCount()); ++slot) {
            const KivDravoGui_TreeItem* sub = row->getSubRow(slot);
            if (!sub) {
                ++gaps;
                continue;
            }
            placed << QStringLiteral("%1:%2").arg(QString::fromUtf8(sub->getSetElement()->getAttribute("ID"))).arg(slot);
            pending.push_back(sub);
        }
        placed << QStringLiteral("-%1").arg(gaps);
    }
    return placed.join(QLatin1Char(' '));
}

// The sub-row slots of every row below \a parent, gaps included.
std::size_t slotsBelow(const KivDravoGui_TreeItem* parent)
{
    std::size_t count = 0;
    std::vector<const KivDravoGui_TreeItem*> pending{parent};
    while (!pending.empty()) {
        const KivDravoGui_TreeItem* row = pending.back();
        pending.pop_back();
        count += row->getSubRowCount();
        for (int slot = 0; slot < int(row->getSubRowCount()); ++slot)
            if (const KivDravoGui_TreeItem* sub = row->getSubRow(slot))
                pending.push_back(sub);
    }
    return count;
}

// Rows of \a root placed one by one with addSubRow(), each parent on its own.
struct RowByRow
{
    KivDravoGui_TreeItem root;
    std::vector<std::unique_ptr<KivDravoGui_TreeItem> > owned;

    explicit RowByRow(Tessel::TesselElement* element) { build(&root, element); }
    void build(KivDravoGui_TreeItem* parent, Tessel::TesselElement* element)
    {
        const Tessel::ElementList children = element->getChildren(KivDravoXML::TAG_SET);
        parent->reserveSubRows(static_cast<int>(children->size()));
        for (Tessel::TesselElement* child : *children) {
            owned.emplace_back(new KivDravoGui_TreeItem(parent, child));
            parent->addSubRow(owned.back().get());
            build(owned.back().get(), child);
        }
    }
};

} // namespace

void tst_KivDravoGui_TreeModelBuild::columnsAsRowByRow_data()
{
    QTest::addColumn<QByteArray>("xml");

    QTest::newRow("letter case")
        << QByteArray("<SET><SET><VARIABLE VIEWDISP=\"Value\"/><VARIABLE VIEWDISP=\"VALUE\"/></SET>"
                      "<SET><VARIABLE VIEWDISP=\"vAlUe\"/><VARIABLE VIEWDISP=\"Name\"/></SET></SET>");
    // The first and last letters fold; the characters just beside them do not.
    QTest::newRow("letter case at the ends of the alphabet")
        << QByteArray("<SET><SET><VARIABLE VIEWDISP=\"SIZE\"/><VARIABLE VIEWDISP=\"AZ\"/>"
                      "<VARIABLE VIEWDISP=\"za\"/><VARIABLE VIEWDISP=\"`{\"/><VARIABLE VIEWDISP=\"[@\"/></SET>"
                      "<SET><VARIABLE VIEWDISP=\"Size\"/><VARIABLE VIEWDISP=\"az\"/><VARIABLE VIEWDISP=\"ZA\"/>"
                      "<VARIABLE VIEWDISP=\"@[\"/><VARIABLE VIEWDISP=\"{`\"/></SET></SET>");
    QTest::newRow("new headers later in the row")
        << QByteArray("<SET><SET><VARIABLE VIEWDISP=\"A\"/><VARIABLE VIEWDISP=\"B\"/><VARIABLE VIEWDISP=\"b\"/>"
                      "<VARIABLE VIEWDISP=\"C\"/><VARIABLE VIEWDISP=\"a\"/></SET></SET>");
    QTest::newRow("absent and empty headers")
        << QByteArray("<SET><SET><VARIABLE/><VARIABLE VIEWDISP=\"\"/><VARIABLE VIEWDISP=\"X\"/></SET>"
                      "<SET><VARIABLE VIEWDISP=\"\"/></SET></SET>");
    // Qt folds these letters to ASCII ones: the Kelvin sign to k, the long s to s.
    QTest::newRow("letters that fold to ASCII")
        << QByteArray("<SET><SET><VARIABLE VIEWDISP=\"\xE2\x84\xAA\"/><VARIABLE VIEWDISP=\"k\"/>"
                      "<VARIABLE VIEWDISP=\"K\"/></SET><SET><VARIABLE VIEWDISP=\"s\"/>"
                      "<VARIABLE VIEWDISP=\"\xC5\xBF\"/></SET></SET>");
    QTest::newRow("letters beyond ASCII")
        << QByteArray("<SET><SET><VARIABLE VIEWDISP=\"Gr\xC3\xB6\xC3\x9F\x65\"/>"
                      "<VARIABLE VIEWDISP=\"GR\xC3\x96\xC3\x9F\x45\"/><VARIABLE VIEWDISP=\"GR\xC3\x96SSE\"/>"
                      "</SET></SET>");
    QTest::newRow("bytes that are not UTF-8")
        << QByteArray("<SET><SET><VARIABLE VIEWDISP=\"a\xFF\"/><VARIABLE VIEWDISP=\"A\xFF\"/>"
                      "<VARIABLE VIEWDISP=\"a\xFE\"/></SET></SET>");
    QTest::newRow("many columns, nested rows, other tags")
        << QByteArray("<SET><SET><VARIABLE VIEWDISP=\"c1\"/><OTHER VIEWDISP=\"no\"/>"
                      "<SET><VARIABLE VIEWDISP=\"c2\"/><VARIABLE VIEWDISP=\"C1\"/><VARIABLE VIEWDISP=\"c3\"/>"
                      "<VARIABLE VIEWDISP=\"c4\"/><VARIABLE VIEWDISP=\"c5\"/><VARIABLE VIEWDISP=\"c6\"/></SET>"
                      "<VARIABLE VIEWDISP=\"c7\"/></SET><SET><VARIABLE VIEWDISP=\"C7\"/>"
                      "<VARIABLE VIEWDISP=\"c2\"/></SET></SET>");
}

// The model's header map and every row's cells are what the row-by-row
// rule gives when it is applied to the sets in the order of the walk.
void tst_KivDravoGui_TreeModelBuild::columnsAsRowByRow()
{
    QFETCH(QByteArray, xml);
    Handle root = document(xml);
    QVERIFY(root);
    KivDravoGui_TreeModel model;
    model.setDravoContents(root);

    QMap<int, QString> expectedHeaders;
    std::vector<Tessel::TesselElement*> sets = setsInWalkOrder(root.get());
    std::vector<KivDravoGui_TreeItem> expectedRows(sets.size());
    for (std::size_t i = 0; i < sets.size(); ++i)
        expectedRows[i].addColumnVariables(expectedHeaders, sets[i]);

    QCOMPARE(model.getHeaderMap(), expectedHeaders);
    QCOMPARE(model.columnCount(), expectedHeaders.size());
    for (std::size_t i = 0; i < sets.size(); ++i) {
        KivDravoGui_TreeItem* row = rowOf(model, sets[i]);
        QVERIFY(row);
        for (int column = 0; column <= expectedHeaders.size(); ++column)
            QCOMPARE(row->getVariableInColumn(unsigned(column)),
                     expectedRows[i].getVariableInColumn(unsigned(column)));
        QCOMPARE(row->getColumnVariablesMap(), expectedRows[i].getColumnVariablesMap());
    }
}

void tst_KivDravoGui_TreeModelBuild::itemMapFilledOnFirstUseAsByTheBuild()
{
    // Two rows of one set element cannot happen, so the map has one entry
    // per row, each under its own set element.
    Handle root = document("<SET><SET ID=\"a\"><SET ID=\"a1\"/><SET ID=\"a2\" ROW_INDEX=\"0\"/></SET>"
                           "<SET ID=\"b\"/></SET>");
    QVERIFY(root);
    KivDravoGui_TreeModel model;
    model.setDravoContents(root);
    const std::vector<Tessel::TesselElement*> sets = setsInWalkOrder(root.get());
    KivDravoGui_TreeModel::ItemMap& items = model.getAllTreeItemsMap();
    QCOMPARE(items.size(), sets.size());
    for (Tessel::TesselElement* set : sets) {
        const auto found = items.find(KivDravoGui_TreeModel::itemKey(set));
        QVERIFY(found != items.end());
        QCOMPARE(found->second->getSetElement(), set);
    }
    // The row replaced in its slot by a later one is still in the map.
    KivDravoGui_TreeItem* a1 = rowOf(model, sets[1]);
    QVERIFY(a1);
    QCOMPARE(a1->getRowIndex(), unsigned(-1));
    // Asked again, the map is the same map with what the host put in.
    items.erase(KivDravoGui_TreeModel::itemKey(sets.back()));
    QCOMPARE(&model.getAllTreeItemsMap(), &items);
    QCOMPARE(model.getAllTreeItemsMap().size(), sets.size() - 1);
}

void tst_KivDravoGui_TreeModelBuild::itemMapKeepsTheBuildsSetElements()
{
    Handle root = document("<SET><SET ID=\"a\"/><SET ID=\"b\"/></SET>");
    QVERIFY(root);
    KivDravoGui_TreeModel model;
    model.setDravoContents(root);
    Tessel::TesselElement* a = root->getChild(0);
    Tessel::TesselElement* b = root->getChild(1);
    KivDravoGui_TreeItem* rowA = model.getRootItem()->getSubRow(0);
    QVERIFY(rowA);
    // A host that points a row at another set before it first asks for the
    // map finds the row under the set it was built for.
    rowA->setSetElement(b);
    KivDravoGui_TreeModel::ItemMap& items = model.getAllTreeItemsMap();
    QCOMPARE(items.size(), std::size_t(2));
    QCOMPARE(items[KivDravoGui_TreeModel::itemKey(a)], rowA);
    QVERIFY(items[KivDravoGui_TreeModel::itemKey(b)] != rowA);
}

void tst_KivDravoGui_TreeModelBuild::itemMapOfAnEmptiedModelIsEmpty()
{
    Handle root = document("<SET><SET/><SET/></SET>");
    KivDravoGui_TreeModel model;
    model.setDravoContents(root);
    model.clear();
    QVERIFY(model.getAllTreeItemsMap().empty());

    model.setDravoContents(root);
    model.setDravoContents(document("<SET><SET/></SET>"));
    QCOMPARE(model.getAllTreeItemsMap().size(), std::size_t(1));
    model.setDravoContents(Handle());
    QVERIFY(model.getAllTreeItemsMap().empty());
}

void tst_KivDravoGui_TreeModelBuild::builtRowsTakeMoreCells()
{
    TwoRows built("<SET><SET><VARIABLE VIEWDISP=\"A\" VALUE=\"a\"/><VARIABLE VIEWDISP=\"C\"/></SET>"
                  "<SET><VARIABLE VIEWDISP=\"B\" VALUE=\"b\"/></SET></SET>");
    QVERIFY(built.second);
    KivDravoGui_TreeItem* first = built.first;
    KivDravoGui_TreeItem* second = built.second;
    Tessel::TesselElement* a = first->getVariableInColumn(0);
    Tessel::TesselElement* c = first->getVariableInColumn(1);
    Tessel::TesselElement* b = second->getVariableInColumn(2);
    QVERIFY(a && c && b);

    // Cells before, between and after the built ones, more than were built.
    for (unsigned column : {7u, 5u, 3u, 6u})
        first->setVariableInColumn(column, b);
    first->setVariableInColumn(1, a);
    const std::vector<Tessel::TesselElement*> expected{a, a, nullptr, b, nullptr, b, b, b, nullptr};
    for (unsigned column = 0; column < expected.size(); ++column)
        QCOMPARE(first->getVariableInColumn(column), expected[column]);
    // The neighbouring row built next to it is untouched.
    QCOMPARE(second->getVariableInColumn(2), b);
    QVERIFY(!second->getVariableInColumn(0));
    QCOMPARE(second->getColumnVariablesMap().size(), 1);
    QCOMPARE(built.model.data(built.model.index(1, 2)).toString(), QStringLiteral("b"));
}

void tst_KivDravoGui_TreeModelBuild::columnMapHandedOutIsTheRowsCells()
{
    Handle root = document("<SET><SET><VARIABLE VIEWDISP=\"A\" VALUE=\"a\"/><VARIABLE VIEWDISP=\"B\" VALUE=\"b\"/>"
                           "</SET></SET>");
    QVERIFY(root);
    KivDravoGui_TreeModel model;
    model.setDravoContents(root);
    KivDravoGui_TreeItem* row = topRow(model, 0);
    Tessel::TesselElement* a = row->getVariableInColumn(0);
    QMap<int, Tessel::TesselElement*>& cells = row->getColumnVariablesMap();
    QCOMPARE(cells.size(), 2);
    cells.remove(1);
    cells.insert(4, a);
    QVERIFY(!row->getVariableInColumn(1));
    QCOMPARE(row->getVariableInColumn(4), a);
    QCOMPARE(model.data(model.index(0, 1)).toString(), QStringLiteral(""));
    row->setVariableInColumn(2, a);
    QCOMPARE(cells.value(2), a);
    QCOMPARE(&row->getColumnVariablesMap(), &cells);
}

void tst_KivDravoGui_TreeModelBuild::copyOfABuiltRowHasCellsOfItsOwn()
{
    Handle root = document("<SET><SET><VARIABLE VIEWDISP=\"A\"/><VARIABLE VIEWDISP=\"B\"/></SET></SET>");
    QVERIFY(root);
    KivDravoGui_TreeModel model;
    model.setDravoContents(root);
    KivDravoGui_TreeItem* row = topRow(model, 0);
    Tessel::TesselElement* a = row->getVariableInColumn(0);
    Tessel::TesselElement* b = row->getVariableInColumn(1);

    KivDravoGui_TreeItem copy(*row);
    copy.setVariableInColumn(0, b);
    QCOMPARE(row->getVariableInColumn(0), a);
    QCOMPARE(copy.getVariableInColumn(0), b);
    QCOMPARE(copy.getVariableInColumn(1), b);

    KivDravoGui_TreeItem assigned;
    assigned = *row;
    model.clear(); // the built rows and their cells go
    QCOMPARE(assigned.getVariableInColumn(0), a);
    QCOMPARE(assigned.getVariableInColumn(1), b);
    const KivDravoGui_TreeItem& same = assigned;
    assigned = same;
    QCOMPARE(assigned.getVariableInColumn(1), b);
}

// A built row with a cell in every column from the first keeps no column
// numbers. Cells set later, in its room and beyond, land in their columns,
// and the row built right after it keeps its own.
void tst_KivDravoGui_TreeModelBuild::rowWithEveryColumnTakesCellsInAnyOrder()
{
    // Three variables, two cells: room for one more.
    TwoRows built("<SET><SET><VARIABLE VIEWDISP=\"A\" VALUE=\"a\"/><VARIABLE VIEWDISP=\"a\" VALUE=\"a2\"/>"
                  "<VARIABLE VIEWDISP=\"B\" VALUE=\"b\"/></SET>"
                  "<SET><VARIABLE VIEWDISP=\"B\" VALUE=\"b2\"/><VARIABLE VIEWDISP=\"C\" VALUE=\"c\"/></SET></SET>");
    QVERIFY(built.second);
    KivDravoGui_TreeItem* first = built.first;
    KivDravoGui_TreeItem* second = built.second;
    Tessel::TesselElement* a2 = first->getVariableInColumn(0);
    Tessel::TesselElement* b = first->getVariableInColumn(1);
    Tessel::TesselElement* b2 = second->getVariableInColumn(1);
    Tessel::TesselElement* c = second->getVariableInColumn(2);
    QVERIFY(a2 && b && b2 && c);
    QCOMPARE(built.model.data(built.model.index(0, 0)).toString(), QStringLiteral("a2"));
    QVERIFY(!first->getVariableInColumn(2));

    const auto cellsOf = [](const KivDravoGui_TreeItem* row) {
        std::vector<Tessel::TesselElement*> cells;
        for (unsigned column = 0; column < 6; ++column)
            cells.push_back(row->getVariableInColumn(column));
        return cells;
    };
    const std::vector<Tessel::TesselElement*> secondCells{nullptr, b2, c, nullptr, nullptr, nullptr};
    first->setVariableInColumn(0, b);
    first->setVariableInColumn(2, c); // in the room left
    QCOMPARE(cellsOf(first), (std::vector<Tessel::TesselElement*>{b, b, c, nullptr, nullptr, nullptr}));
    QCOMPARE(cellsOf(second), secondCells);
    first->setVariableInColumn(3, a2); // just beyond it
    QCOMPARE(cellsOf(second), secondCells);
    first->setVariableInColumn(5, b2);
    first->setVariableInColumn(1, nullptr);
    const std::vector<Tessel::TesselElement*> firstCells{b, nullptr, c, a2, nullptr, b2};
    QCOMPARE(cellsOf(first), firstCells);
    QCOMPARE(cellsOf(second), secondCells);
    const KivDravoGui_TreeItem copy(*first);
    QCOMPARE(cellsOf(&copy), firstCells);
    QCOMPARE(first->getColumnVariablesMap().keys(), (QList<int>{0, 1, 2, 3, 5}));
}

void tst_KivDravoGui_TreeModelBuild::everyKindOfDocumentBuildsAlike_data()
{
    QTest::addColumn<int>("origin");
    QTest::newRow("read by the one-pass reader") << 0;
    QTest::newRow("read by pugixml") << 1;
    QTest::newRow("made with createElement") << 2;
}

void tst_KivDravoGui_TreeModelBuild::everyKindOfDocumentBuildsAlike()
{
    QFETCH(int, origin);
    const Element fixture = rowsFixture();
    Handle root;
    if (origin == 2) {
        root = Tessel::TesselInterface::createElement(fixture.tag);
        make(fixture, root.get());
    } else {
        QByteArray text = textOf(fixture);
        if (origin == 1)
            text.prepend("<!DOCTYPE SET>"); // left to pugixml
        root = document(text);
    }
    QVERIFY(root);
    KivDravoGui_TreeModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.setDravoContents(root);

    QCOMPARE(model.getHeaderMap().values(), (QList<QString>{"Name", "On", "Unit", ""}));
    QCOMPARE(rowsOf(model), (QStringList{"m (#ff8000/-): module [2]  ",
                                         "first disabled (-/-): one lab[0]  no header",
                                         "second (-/-): two  bits ",
                                         "plain (-/#102030):   s "}));

    // What a host writes afterwards, names no element had when they were
    // resolved among them, is read the same way.
    Tessel::TesselElement* plain = root->getChild(1);
    plain->setAttribute("RGB_BG", "000010");
    plain->removeAttribute("RGB_FG");
    Tessel::TesselElement* unit = plain->getChild(0);
    unit->setAttribute("VIEWTYPE", "CHECKBOX");
    unit->setAttribute("IS_LABELED", "TRUE");
    unit->setAttribute("NAME", "seconds");
    unit->setAttribute("VALUE", "TRUE");
    Tessel::TesselElement* first = root->getChild(0)->getChild(3);
    first->getChild(0)->removeAttribute("VALUE");
    first->getChild(1)->setAttribute("IS_LABELED", "FALSE");
    QCOMPARE(rowsOf(model).mid(1), (QStringList{"first disabled (-/-):  [0]  no header",
                                                "second (-/-): two  bits ",
                                                "plain (#000010/-):   seconds[2] "}));
}

void tst_KivDravoGui_TreeModelBuild::gapsWithinTheBudgetPlaceAsRowByRow_data()
{
    const int slack = KivDravoGui_TreeItem::rowIndexSlack();
    QTest::addColumn<QByteArray>("xml");
    QTest::newRow("one far index") << parentsWithIndexedChild(1, 0, slack);
    QTest::newRow("indexes out of order, a gap, a tie")
        << QByteArray("<SET><SET ID=\"a\" ROW_INDEX=\"2\"><VARIABLE VIEWDISP=\"Name\"/><SET ID=\"a1\" ROW_INDEX=\"1\"/><SET ID=\"a2\"/></SET>"
                      "<SET ID=\"b\" ROW_INDEX=\"0\"/><SET ID=\"c\" ROW_INDEX=\"4\"/><SET ID=\"d\" ROW_INDEX=\"4\"/>"
                      "<SET ID=\"e\"/></SET>");
    // The gaps pass the slack, so the rows are counted: 10,100 of them allow 14,000 gaps.
    QTest::newRow("gaps of many parents, up to the rows") << parentsWithIndexedChild(100, 99, 239);
    // 4 rows: gaps of 4,096 and 4 make the budget exactly.
    QTest::newRow("gaps up to the budget")
        << QByteArray("<SET><SET ID=\"a\"><VARIABLE VIEWDISP=\"Name\"/><SET ID=\"a1\" ROW_INDEX=\""
                      + QByteArray::number(slack) + "\"/></SET><SET ID=\"b\"><SET ID=\"b1\" ROW_INDEX=\"4\"/></SET></SET>");
}

// A document whose gaps stay within the budget gets the slots that
// addSubRow() gives one row at a time, and the model's rows answer by them.
void tst_KivDravoGui_TreeModelBuild::gapsWithinTheBudgetPlaceAsRowByRow()
{
    QFETCH(QByteArray, xml);
    Handle root = document(xml);
    QVERIFY(root);
    const RowByRow expected(root.get());
    KivDravoGui_TreeModel model;
    model.setDravoContents(root);
    QCOMPARE(slotsOf(model.getRootItem()), slotsOf(&expected.root));

    // The model's rows and gaps, two levels deep: a gap is a placeholder
    // without set element, a row the set placed in that slot.
    QCOMPARE(model.rowCount(), int(expected.root.getSubRowCount()));
    for (int top = 0; top < model.rowCount(); ++top) {
        const QModelIndex parent = model.index(top, 0);
        const KivDravoGui_TreeItem* parentRow = expected.root.getSubRow(top);
        QVERIFY(parent.isValid());
        QCOMPARE(static_cast<KivDravoGui_TreeItem*>(parent.internalPointer())->getSetElement(),
                 parentRow ? parentRow->getSetElement() : nullptr);
        if (!parentRow)
            continue;
        QCOMPARE(model.rowCount(parent), int(parentRow->getSubRowCount()));
        for (int slot = 0; slot < model.rowCount(parent); ++slot) {
            const QModelIndex row = model.index(slot, 0, parent);
            QVERIFY(row.isValid());
            const KivDravoGui_TreeItem* placed = parentRow->getSubRow(slot);
            QCOMPARE(static_cast<KivDravoGui_TreeItem*>(row.internalPointer())->getSetElement(),
                     placed ? placed->getSetElement() : nullptr);
            QCOMPARE(row.parent(), parent);
        }
    }
}

void tst_KivDravoGui_TreeModelBuild::gapsPastTheBudgetAppend_data()
{
    const int slack = KivDravoGui_TreeItem::rowIndexSlack();
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<QString>("placed");
    // 4 rows allow 4,100 gaps: the second parent's index 5 would make 4,101.
    QTest::newRow("one gap past the budget")
        << QByteArray("<SET><SET ID=\"a\"><SET ID=\"a1\" ROW_INDEX=\"" + QByteArray::number(slack)
                      + "\"/></SET><SET ID=\"b\"><SET ID=\"b1\" ROW_INDEX=\"5\"/></SET></SET>")
        << QStringLiteral("a:0 b:1 -0 b1:0 -0 -0 a1:%1 -%1 -0").arg(slack);
    // The rows after an appended one are placed by their own indexes.
    QTest::newRow("later indexes within the budget still count")
        << QByteArray("<SET><SET ID=\"a\"><SET ID=\"a1\" ROW_INDEX=\"" + QByteArray::number(slack)
                      + "\"/></SET><SET ID=\"b\"><SET ID=\"b1\" ROW_INDEX=\"9\"/><SET ID=\"b2\" ROW_INDEX=\"3\"/>"
                        "<SET ID=\"b3\" ROW_INDEX=\"1\"/></SET></SET>")
        << QStringLiteral("a:0 b:1 -0 b1:0 b3:1 b2:3 -1 -0 -0 -0 a1:%1 -%1 -0").arg(slack);
}

void tst_KivDravoGui_TreeModelBuild::gapsPastTheBudgetAppend()
{
    QFETCH(QByteArray, xml);
    QFETCH(QString, placed);
    Handle root = document(xml);
    QVERIFY(root);
    KivDravoGui_TreeModel model;
    model.setDravoContents(root);
    QCOMPARE(slotsOf(model.getRootItem()), placed);
}

void tst_KivDravoGui_TreeModelBuild::farIndexUnderEveryParentKeepsTheSlotsBounded()
{
    // 5,000 parents, each with one row at the far end of its slack: one
    // parent at a time that is 20 million slots.
    const int parents = 5000;
    const int slack = KivDravoGui_TreeItem::rowIndexSlack();
    Handle root = document(parentsWithIndexedChild(parents, 0, slack));
    QVERIFY(root);
    KivDravoGui_TreeModel model;
    model.setDravoContents(root);

    const std::size_t rows = 2 * parents;
    const KivDravoGui_TreeItem* top = model.getRootItem();
    const std::size_t slotCount = slotsBelow(top);
    // Every row takes a slot, and the gaps stay within the rows plus one slack.
    QVERIFY2(slotCount <= rows + rows + std::size_t(slack), qPrintable(QString::number(slotCount)));
    QCOMPARE(model.getAllTreeItemsMap().size(), rows);
    // The first parents keep their far rows; every parent still shows its row.
    QCOMPARE(model.rowCount(model.index(0, 0)), slack + 1);
    const QModelIndex last = model.index(parents - 1, 0);
    QCOMPARE(model.rowCount(last), 1);
    QCOMPARE(static_cast<KivDravoGui_TreeItem*>(model.index(0, 0, last).internalPointer())->getSetElement(),
             root->getChild(parents - 1)->getChild(0));
}

QTEST_MAIN(tst_KivDravoGui_TreeModelBuild)
#include "tst_KivDravoGui_TreeModelBuild.moc"
