// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

#include "support/TestSupport.h"

#include "KivDravoGui_HeaderTexts_p.h"
#include "KivDravoGui_SelectionEntries_p.h"

#include <KivDravoGui_TreeItem.h>
#include <KivDravoGui_TreeModel.h>

#include <KivDravo/KivDravoXML.h>
#include <Tessel/TesselInterface.h>

#include <QAbstractItemModelTester>
#include <QItemSelectionModel>
#include <QMimeData>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QTreeView>
#include <QtTest>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using KivDravo::KivDravoXML;
using KivDravoGui::KivDravoGui_TreeItem;
using KivDravoGui::KivDravoGui_TreeModel;
using KivDravoTest::document;
// Shared ownership of a document's root element. Tests keep one when they need the document beside
// the model, and compare its raw pointer with what getDravoContents() returns.
typedef boost::shared_ptr<Tessel::TesselElement> Handle;

// Checks the tree model against small inline documents, the sample design and random documents.
// QtTest runs the private slots in declaration order; a slot ending in _data fills a table, and
// the slot of the same name then runs once per table row and reads it with QFETCH. Tests that use
// the model checker attach it before the contents are set, so it also watches the resets. The
// tests share no state: they build their own models and hand documents over through
// setDravoContents().
class tst_KivDravoGui_TreeModel : public QObject
{
    Q_OBJECT
private slots:
    void twoSetsMakeTwoRowsAndTwoColumns();
    void itemKeyIsWholeAddressInHex_data();
    void itemKeyIsWholeAddressInHex();
    void itemMapHoldsEveryRowUnderItsKey();
    void clearDropsRowsButKeepsContents();
    void setDravoContentsResetsOnceWithRowsInPlace();
    void proxyAttachedBeforeContentsShowsRows();
    void parentIsRowOfParentSet();
    void onlyColumnZeroHasChildren();
    void gapSlotsHaveIndexesOfNoRow_data();
    void gapSlotsHaveIndexesOfNoRow();
    void indexOutsideTheModelIsInvalid_data();
    void indexOutsideTheModelIsInvalid();
    void getColumnIndexIgnoresCase();
    void headerLookupsFollowHostEdits_data();
    void headerLookupsFollowHostEdits();
    void foldedHashKeepsTogetherWhatCompareCallsEqual();
    void variableAtIndexOnlyForDisplayAndEditRoles_data();
    void variableAtIndexOnlyForDisplayAndEditRoles();
    void indexOfRow();
    void contentsOtherThanSetsGiveNoRows_data();
    void contentsOtherThanSetsGiveNoRows();
    void negativeAndHugeRowIndexesAppend();
    void disabledSetDisablesRowsBelow();
    void utf8HeaderAndValueTexts();
    void deepDocumentDoesNotOverflowStack();
    void modelTesterOnSampleDocument();
    void modelTesterOnGeneratedDocuments_data();
    void modelTesterOnGeneratedDocuments();
};

namespace {

// Returns a null handle when the file can't be read, after printing the parser's message, so a
// caller has to QVERIFY the result before using it. The directory is a macro fixed at build time.
Handle sampleDocument()
{
    const QByteArray path = QByteArray(KIVDRAVO_EXAMPLES_DIR) + "/sample_design.xml";
    std::string error;
    Handle root = Tessel::TesselInterface::readFromFile(path.constData(), &error);
    if (!root)
        qWarning("%s: %s", path.constData(), error.c_str());
    return root;
}

// The model checker in its strictest mode.
QAbstractItemModelTester* checker(QAbstractItemModel* model)
{
    // The model is passed twice, as the model to watch and as the parent of the checker. The
    // checker therefore lives as long as the model, and callers can drop the returned pointer. In
    // Fatal mode a broken model rule aborts the whole test program instead of failing one test.
    return new QAbstractItemModelTester(model, QAbstractItemModelTester::FailureReportingMode::Fatal, model);
}

// Reads the tree item straight out of the index, so it accepts indexes of the tree model only; the
// internal pointer of a proxy's index is something else. An invalid index, or a gap whose item has
// no set element, gives a null string.
QString idOf(const QModelIndex& index)
{
    KivDravoGui_TreeItem* item = static_cast<KivDravoGui_TreeItem*>(index.internalPointer());
    if (!index.isValid() || !item || !item->getSetElement())
        return QString();
    return QString::fromUtf8(item->getSetElement()->getAttribute(KivDravoXML::ATTR_ID));
}

// IDs of the rows below \a parent, "-" for a gap.
QStringList childIds(const QAbstractItemModel& model, const QModelIndex& parent = QModelIndex())
{
    // The test is for a null string and not an empty one, so a row whose ID is present but empty
    // would still be listed as a row and not as "-".
    QStringList ids;
    for (int row = 0; row < model.rowCount(parent); ++row) {
        const QModelIndex index = model.index(row, 0, parent);
        const QString id = idOf(index);
        ids << (id.isNull() ? QStringLiteral("-") : id);
    }
    return ids;
}

// Number of TAG_SET elements below \a element that are reached through sets.
int setsBelow(Tessel::TesselElement* element)
{
    int count = 0;
    // An explicit stack replaces recursion, so nesting depth costs heap and not call stack. The
    // start element itself isn't counted, which matches the item map: it holds no entry for the
    // root set.
    std::vector<Tessel::TesselElement*> pending{element};
    while (!pending.empty()) {
        Tessel::TesselElement* set = pending.back();
        pending.pop_back();
        const Tessel::ElementList children = set->getChildren(KivDravoXML::TAG_SET);
        for (Tessel::TesselElement* child : *children) {
            ++count;
            pending.push_back(child);
        }
    }
    return count;
}

// A random contents document: siblings carry no ROW_INDEX, a permutation of
// 0..n-1, negative indexes (appended), every other index (gaps), or indexes
// drawn at random (gaps and displaced rows).
QByteArray generatedDocument(quint32 seed)
{
    // The seed fixes the sequence of draws, so a failing table row can be run again by its seed.
    // Adding, removing or moving a draw changes what comes after it in the documents of all seeds.
    QRandomGenerator random(seed);
    // "Value" and "value" differ in letter case alone and so have to share a column. The literal
    // is split after \x9f because the following "e" is a hex digit and would otherwise be read as
    // part of the escape.
    const char* const headers[] = {"Name", "Value", "value", "Unit", "Gr\xc3\xb6\xc3\x9f" "e", ""};
    const char* const viewTypes[] = {"TEXTBOX", "DROPDOWN", "CHECKBOX", "BUTTON", "HEADER"};
    int serial = 0;

    // A std::function is used because the lambda has to call itself by name for the nested sets.
    // It captures by reference, so the serial number and the random sequence run on through the
    // whole tree and no two generated rows get the same ID.
    std::function<QByteArray(int, const QByteArray&)> set = [&](int depth, const QByteArray& index) {
        QByteArray xml = "<SET ID=\"s" + QByteArray::number(serial++) + "\"" + index;
        if (random.bounded(8) == 0)
            xml += " IS_ENABLE=\"TRUE\"";
        xml += ">";
        for (int v = random.bounded(4); v > 0; --v) {
            const int header = random.bounded(6);
            xml += "<VARIABLE";
            // A draw of 5 leaves VIEWDISP out altogether, which makes a variable with no header
            // text; draws 0 to 4 pick one of the named headers.
            if (header < 5)
                xml += QByteArray(" VIEWDISP=\"") + headers[header] + "\"";
            xml += QByteArray(" VIEWTYPE=\"") + viewTypes[random.bounded(5)] + "\" VALUE=\""
                + (random.bounded(2) ? "TRUE" : "v") + "\"/>";
        }
        // The set inside the tool tip is bait: it sits below a tag other than SET, so it must
        // never turn up as a row.
        if (random.bounded(4) == 0)
            xml += "<TOOLTIP>not a row<SET ID=\"hidden\"/></TOOLTIP>";
        // The upper bound of bounded() is exclusive: the root gets 3 or 4 children, sets at depths
        // 1 to 4 get 1 to 4, and depth 5 ends the recursion. The root thus always has rows, which
        // the test using these documents relies on.
        const int children = depth >= 5 ? 0 : random.bounded(depth == 0 ? 3 : 1, 5);
        const int mode = random.bounded(5);
        QList<int> order;
        // Inserting each number at a random place builds a permutation. With three children and
        // the positions 0, 0 and 1 drawn, the list grows from [0] to [1, 0] to [1, 2, 0].
        for (int i = 0; i < children; ++i)
            order.insert(random.bounded(order.size() + 1), i);
        for (int i = 0; i < children; ++i) {
            QByteArray childIndex;
            // Mode 0 falls through and leaves the attribute out. With three children and the order
            // [1, 0, 2], mode 1 writes 1, 0, 2 and mode 3 writes 2, 0, 4, leaving slots 1 and 3 as
            // gaps. Mode 4 draws from 0 to 4 for them, so two siblings can claim the same slot.
            if (mode == 1)
                childIndex = " ROW_INDEX=\"" + QByteArray::number(order[i]) + "\"";
            else if (mode == 2)
                childIndex = " ROW_INDEX=\"-" + QByteArray::number(1 + random.bounded(5)) + "\"";
            else if (mode == 3)
                childIndex = " ROW_INDEX=\"" + QByteArray::number(2 * order[i]) + "\"";
            else if (mode == 4)
                childIndex = " ROW_INDEX=\"" + QByteArray::number(random.bounded(children + 2)) + "\"";
            xml += set(depth + 1, childIndex);
        }
        return xml + "</SET>";
    };
    // The outermost set gets an empty index text, since it becomes the root and takes no place
    // among rows.
    return set(0, QByteArray());
}

} // namespace

void tst_KivDravoGui_TreeModel::twoSetsMakeTwoRowsAndTwoColumns()
{
    KivDravoGui_TreeModel model;
    checker(&model);
    // The handle is a temporary, so after this statement the test holds no reference to the
    // document. The model has to keep it alive itself, as the reads through getDravoContents()
    // below depend on it.
    model.setDravoContents(document("<SET ID=\"root\">"
                                    "<SET ID=\"one\"><VARIABLE VIEWDISP=\"A\" VALUE=\"1a\"/>"
                                    "<VARIABLE VIEWDISP=\"B\" VALUE=\"1b\"/></SET>"
                                    "<SET ID=\"two\"><VARIABLE VIEWDISP=\"A\" VALUE=\"2a\"/>"
                                    "<VARIABLE VIEWDISP=\"B\" VALUE=\"2b\"/></SET>"
                                    "</SET>"));
    QCOMPARE(model.rowCount(), 2);
    QCOMPARE(model.columnCount(), 2);
    QMap<int, QString> headers;
    headers.insert(0, QStringLiteral("A"));
    headers.insert(1, QStringLiteral("B"));
    QCOMPARE(model.getHeaderMap(), headers);
    // Two entries and not three: the root set has an item of its own, but that item is not listed
    // in the map.
    QCOMPARE(model.getAllTreeItemsMap().size(), std::size_t(2));
    QCOMPARE(childIds(model), (QStringList{"one", "two"}));
    QCOMPARE(model.index(1, 1).data().toString(), QStringLiteral("2b"));
    QCOMPARE(QString::fromUtf8(model.getDravoContents()->getAttribute(KivDravoXML::ATTR_ID)),
             QStringLiteral("root"));
    // The root item wraps the contents element itself, so the rows of the model are the sets
    // directly below it.
    QCOMPARE(model.getRootItem()->getSetElement(), model.getDravoContents());
}

void tst_KivDravoGui_TreeModel::itemKeyIsWholeAddressInHex_data()
{
    QTest::addColumn<quint64>("address");
    QTest::addColumn<QByteArray>("key");

    QTest::newRow("no leading zeros, upper case") << quint64(0x0012ABCD) << QByteArray("12ABCD");
    QTest::newRow("null") << quint64(0) << QByteArray("0");
    QTest::newRow("32 bits") << quint64(0xDEADBEEF) << QByteArray("DEADBEEF");
    // With 4-byte pointers these addresses would be cut by the cast to uintptr_t and could not
    // give the expected keys, so the rows are added only where a pointer has 8 bytes.
    if (sizeof(void*) == 8) {
        // A plain "%X" keeps only the low 32 bits: these two would share a key.
        QTest::newRow("high bits are kept") << quint64(0x00007F3A0012ABCDull) << QByteArray("7F3A0012ABCD");
        QTest::newRow("all 64 bits") << quint64(0xFFFF80001234ABCDull) << QByteArray("FFFF80001234ABCD");
    }
}

void tst_KivDravoGui_TreeModel::itemKeyIsWholeAddressInHex()
{
    QFETCH(quint64, address);
    QFETCH(QByteArray, key);
    // The pointer is made from a plain number and points to no element. The key function may
    // therefore only format the address; reading through the pointer would crash the test, and for
    // the null row too.
    const Tessel::TesselElement* element =
        reinterpret_cast<const Tessel::TesselElement*>(static_cast<std::uintptr_t>(address));
    QCOMPARE(QByteArray(KivDravoGui_TreeModel::itemKey(element).c_str()), key);
    // Selected rows are keyed by the same format, of the tree item's own address.
    const KivDravoGui::KivDravoGui_TreeItem* item =
        reinterpret_cast<const KivDravoGui::KivDravoGui_TreeItem*>(static_cast<std::uintptr_t>(address));
    QCOMPARE(QByteArray(KivDravoGui::selectedRowKey(item).c_str()), key);
}

void tst_KivDravoGui_TreeModel::itemMapHoldsEveryRowUnderItsKey()
{
    KivDravoGui_TreeModel model;
    Handle contents = sampleDocument();
    QVERIFY(contents);
    model.setDravoContents(contents);

    KivDravoGui_TreeModel::ItemMap& items = model.getAllTreeItemsMap();
    // The expected size comes from a separate walk over the document, not from the model. That
    // walk counts sets that lost their slot to a sibling as well, and these keep their map entry
    // too.
    QCOMPARE(items.size(), std::size_t(setsBelow(contents.get())));
    for (const auto& entry : items) {
        QVERIFY(entry.second);
        // The root item must not be in the map, or code that goes through the map would treat it
        // as a row.
        QVERIFY(entry.second != model.getRootItem());
        QCOMPARE(entry.first, KivDravoGui_TreeModel::itemKey(entry.second->getSetElement()));
        // A row's selected-row key names its item, never a set element of the map.
        QVERIFY(items.find(KivDravoGui::selectedRowKey(entry.second)) == items.end());
        const QByteArray key(entry.first.c_str());
        // Parsing the key below would accept lower case and leading zeros, so the exact spelling
        // is checked here. Lookups compare keys as text, and a second spelling of one address
        // would miss its entry.
        QVERIFY2(!key.startsWith('0') && key.toUpper() == key, key.constData());
        bool ok = false;
        // Read back as base 16, the key has to give the full address of the set element. This
        // catches a key that looks well formed but has lost its high bits.
        QCOMPARE(key.toULongLong(&ok, 16),
                 static_cast<qulonglong>(reinterpret_cast<std::uintptr_t>(entry.second->getSetElement())));
        QVERIFY(ok);
    }
}

void tst_KivDravoGui_TreeModel::clearDropsRowsButKeepsContents()
{
    KivDravoGui_TreeModel model;
    checker(&model);
    Handle contents = sampleDocument();
    QVERIFY(contents);
    model.setDravoContents(contents);
    QVERIFY(model.rowCount() > 0);

    // The spies are made after the first fill, so their counts start at zero and cover the clear()
    // call alone.
    QSignalSpy aboutToReset(&model, &QAbstractItemModel::modelAboutToBeReset);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    QVERIFY(aboutToReset.isValid() && reset.isValid());
    model.clear();
    QCOMPARE(aboutToReset.count(), 1);
    QCOMPARE(reset.count(), 1);
    QCOMPARE(model.rowCount(), 0);
    QCOMPARE(model.columnCount(), 0);
    QVERIFY(model.getAllTreeItemsMap().empty());
    QVERIFY(model.getHeaderMap().isEmpty());
    QCOMPARE(model.getDravoContents(), contents.get());
    // Clearing leaves a root item in place, with no set element and no sub rows. Callers can go on
    // using getRootItem() without a null check after a clear.
    QVERIFY(model.getRootItem());
    QVERIFY(!model.getRootItem()->getSetElement());
    QCOMPARE(model.getRootItem()->getSubRowCount(), 0u);

    // Cleared twice, and filled again.
    model.clear();
    // The second clear() runs on a model that is already empty, and the refill uses the same
    // document. Both have to work, because clear() drops the rows but not the contents.
    model.setDravoContents(contents);
    QCOMPARE(model.rowCount(), 4);
}

void tst_KivDravoGui_TreeModel::setDravoContentsResetsOnceWithRowsInPlace()
{
    KivDravoGui_TreeModel model;
    checker(&model);
    // One old row against four in the sample document lets the counts taken in the signal handlers
    // tell the old state from the new one.
    model.setDravoContents(document("<SET><SET ID=\"old\"/></SET>"));

    QSignalSpy aboutToReset(&model, &QAbstractItemModel::modelAboutToBeReset);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QVERIFY(aboutToReset.isValid() && reset.isValid() && inserted.isValid());
    // The start value of -1 is no possible row count, so a handler that never ran can't be
    // mistaken for one that saw an empty model.
    int rowsBefore = -1;
    int rowsAfter = -1;
    connect(&model, &QAbstractItemModel::modelAboutToBeReset, this, [&] { rowsBefore = model.rowCount(); });
    connect(&model, &QAbstractItemModel::modelReset, this, [&] { rowsAfter = model.rowCount(); });

    Handle contents = sampleDocument();
    QVERIFY(contents);
    model.setDravoContents(contents);
    QCOMPARE(aboutToReset.count(), 1);
    QCOMPARE(reset.count(), 1);
    // A reset already tells views to read everything again. Rows announced as inserted on top of
    // it would be counted twice by a proxy or a view.
    QCOMPARE(inserted.count(), 0);
    QCOMPARE(rowsBefore, 1); // views still see the old rows until the reset begins
    QCOMPARE(rowsAfter, 4);  // and the new ones when it ends
}

void tst_KivDravoGui_TreeModel::proxyAttachedBeforeContentsShowsRows()
{
    KivDravoGui_TreeModel model;
    QSortFilterProxyModel proxy;
    // The proxy is connected while the model is still empty, so it can learn of the rows only
    // through the model's signals. If the reset were not announced, its row count would stay at
    // zero below.
    proxy.setSourceModel(&model);
    checker(&proxy);
    QCOMPARE(proxy.rowCount(), 0);

    Handle contents = sampleDocument();
    QVERIFY(contents);
    model.setDravoContents(contents);
    QCOMPARE(proxy.rowCount(), 4);
    QCOMPARE(proxy.columnCount(), 5);
    const QModelIndex uart = proxy.index(0, 0);
    QCOMPARE(proxy.rowCount(uart), 5);
    QCOMPARE(proxy.index(1, 0, uart).data().toString(), QStringLiteral("Data bits"));
    QCOMPARE(proxy.headerData(4, Qt::Horizontal).toString(), QStringLiteral("Action"));

    // A second document with fewer rows and columns replaces the first. The proxy has to forget
    // its mapping of five columns and four rows, or it would go on asking for cells that are gone.
    model.setDravoContents(document("<SET><SET><VARIABLE VIEWDISP=\"Only\" VALUE=\"x\"/></SET></SET>"));
    QCOMPARE(proxy.rowCount(), 1);
    QCOMPARE(proxy.columnCount(), 1);
    QCOMPARE(proxy.index(0, 0).data().toString(), QStringLiteral("x"));

    model.clear();
    QCOMPARE(proxy.rowCount(), 0);
}

void tst_KivDravoGui_TreeModel::parentIsRowOfParentSet()
{
    KivDravoGui_TreeModel model;
    checker(&model);
    // The children of t1 stand in the document as c2, c0, c1 but carry row indexes, so document
    // order and row order differ. A parent() that counted document positions would give c1 row 2
    // instead of row 1.
    model.setDravoContents(document("<SET>"
                                    "<SET ID=\"t0\"><VARIABLE VIEWDISP=\"A\"/><VARIABLE VIEWDISP=\"B\"/><VARIABLE VIEWDISP=\"C\"/></SET>"
                                    "<SET ID=\"t1\">"
                                    "<SET ID=\"c2\" ROW_INDEX=\"2\"/><SET ID=\"c0\" ROW_INDEX=\"0\"/>"
                                    "<SET ID=\"c1\" ROW_INDEX=\"1\"><SET ID=\"g0\"/><SET ID=\"g1\"/></SET>"
                                    "</SET>"
                                    "</SET>"));
    const QModelIndex t1 = model.index(1, 0);
    QCOMPARE(idOf(t1), QStringLiteral("t1"));
    QVERIFY(!model.parent(t1).isValid());
    QCOMPARE(childIds(model, t1), (QStringList{"c0", "c1", "c2"}));

    const QModelIndex c1 = model.index(1, 0, t1);
    QCOMPARE(model.parent(c1), t1);
    // Column 2 exists here although neither c1 nor g1 has a variable: the three headers come from
    // t0, and the columns are shared by the whole tree.
    const QModelIndex g1 = model.index(1, 2, c1);
    QVERIFY(g1.isValid());
    QCOMPARE(idOf(g1), QStringLiteral("g1"));
    // The parent index is the row its set sits in, in column 0, whatever
    // the column of the child and the document order.
    const QModelIndex parentOfG1 = model.parent(g1);
    QCOMPARE(parentOfG1, c1);
    QCOMPARE(parentOfG1.row(), 1);
    QCOMPARE(parentOfG1.column(), 0);
    // The set c2 has no children, so the inner call already gives an invalid index, and the parent
    // of an invalid index has to be invalid as well.
    QCOMPARE(model.parent(model.index(0, 0, model.index(2, 0, t1))), QModelIndex());
    QVERIFY(!model.parent(QModelIndex()).isValid());
}

void tst_KivDravoGui_TreeModel::onlyColumnZeroHasChildren()
{
    KivDravoGui_TreeModel model;
    checker(&model);
    model.setDravoContents(document("<SET><SET ID=\"t\"><VARIABLE VIEWDISP=\"A\"/><VARIABLE VIEWDISP=\"B\"/>"
                                    "<SET ID=\"c\"/></SET></SET>"));
    QCOMPARE(model.rowCount(model.index(0, 0)), 1);
    QVERIFY(model.hasChildren(model.index(0, 0)));
    // The set has a child, yet the cell in column 1 of the same row reports none. If other columns
    // reported it too, the child could be reached through two different parents, while parent()
    // gives only the one in column 0.
    QCOMPARE(model.rowCount(model.index(0, 1)), 0);
    QVERIFY(!model.hasChildren(model.index(0, 1)));
    QVERIFY(!model.index(0, 0, model.index(0, 1)).isValid());
    QVERIFY(!model.hasChildren(model.index(0, 0, model.index(0, 0))));
}

void tst_KivDravoGui_TreeModel::gapSlotsHaveIndexesOfNoRow_data()
{
    // The ids of the rows below the root and below its first row, "-" for a gap.
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<QStringList>("top");
    QTest::addColumn<QStringList>("belowFirst");

    // The cells carry a tool tip, a check state, an icon and values, so a gap that wrongly took
    // data from a neighbouring row would show it in one of the roles tested.
    const QByteArray cells = "<VARIABLE VIEWDISP=\"A\" VALUE=\"a\"><TOOLTIP>tip</TOOLTIP></VARIABLE>"
                             "<VARIABLE VIEWDISP=\"B\" VIEWTYPE=\"CHECKBOX\" VALUE=\"TRUE\" VIEWICON=\"chip\"/>";
    QTest::newRow("between rows 0 and 2")
        << "<SET><SET ID=\"r0\" ROW_INDEX=\"0\">" + cells + "</SET><SET ID=\"r2\" ROW_INDEX=\"2\">" + cells
            + "<SET ID=\"c\"/></SET></SET>"
        << QStringList{"r0", "-", "r2"} << QStringList{};
    QTest::newRow("before the first row")
        << "<SET><SET ID=\"r3\" ROW_INDEX=\"3\">" + cells + "<SET ID=\"c\"/></SET></SET>"
        << QStringList{"-", "-", "-", "r3"}
        << QStringList{};
    // Trace: c1 names slot 1 and c4 names slot 4, so slots 0, 2 and 3 stay unfilled and the list
    // reads "-", c1, "-", "-", c4. That makes three gaps for the final count.
    QTest::newRow("below a row")
        << "<SET><SET ID=\"p\">" + cells + "<SET ID=\"c1\" ROW_INDEX=\"1\">" + cells
            + "</SET><SET ID=\"c4\" ROW_INDEX=\"4\"/></SET></SET>"
        << QStringList{"p"} << QStringList{"-", "c1", "-", "-", "c4"};
    // Both sets name slot 2 and the later one gets it. The displaced set has a child of its own,
    // which must not become reachable through the gaps next to it.
    QTest::newRow("beside a displaced row")
        << "<SET><SET ID=\"old\" ROW_INDEX=\"2\">" + cells + "<SET ID=\"c\"/></SET><SET ID=\"new\" ROW_INDEX=\"2\"/></SET>"
        << QStringList{"-", "-", "new"} << QStringList{};
}

void tst_KivDravoGui_TreeModel::gapSlotsHaveIndexesOfNoRow()
{
    QFETCH(QByteArray, xml);
    QFETCH(QStringList, top);
    QFETCH(QStringList, belowFirst);

    KivDravoGui_TreeModel model;
    checker(&model);
    model.setDravoContents(document(xml));
    QCOMPARE(childIds(model), top);
    QCOMPARE(childIds(model, model.index(0, 0)), belowFirst);

    int gaps = 0;
    // The walk starts at the invalid index, which stands for the root, and goes down through real
    // rows only. The gaps it meets are tested on the spot and not pushed, since they have no
    // children.
    std::vector<QModelIndex> pending{QModelIndex()};
    while (!pending.empty()) {
        const QModelIndex parent = pending.back();
        pending.pop_back();
        KivDravoGui_TreeItem* parentRow =
            parent.isValid() ? static_cast<KivDravoGui_TreeItem*>(parent.internalPointer()) : model.getRootItem();
        const void* placeholder = nullptr;
        for (int row = 0; row < model.rowCount(parent); ++row) {
            const QModelIndex index = model.index(row, 0, parent);
            QVERIFY(index.isValid());
            QCOMPARE(index.row(), row);
            QCOMPARE(model.parent(index), parent);
            // The item tree is the reference here: it gives null for an unfilled slot, while the
            // model still has to hand out a valid index for the same row number.
            if (parentRow->getSubRow(row)) {
                pending.push_back(index);
                continue;
            }
            ++gaps;
            // All gaps of one parent share one placeholder.
            if (placeholder)
                QCOMPARE(index.internalPointer(), placeholder);
            placeholder = index.internalPointer();
            QVERIFY(placeholder);
            // The placeholder serves several slots at once, so no single index could stand for it,
            // and looking it up must give the invalid index.
            QCOMPARE(model.indexOf(static_cast<KivDravoGui_TreeItem*>(index.internalPointer())), QModelIndex());
            for (int column = 0; column < model.columnCount(); ++column) {
                const QModelIndex cell = model.index(row, column, parent);
                QVERIFY(cell.isValid());
                QCOMPARE(model.parent(cell), parent);
                // Without any flags the cell is neither enabled nor selectable. The selection
                // check at the end of this test depends on this.
                QCOMPARE(model.flags(cell), Qt::ItemFlags(Qt::NoItemFlags));
                for (int role : {int(Qt::DisplayRole), int(Qt::EditRole), int(Qt::CheckStateRole),
                                 int(Qt::ToolTipRole), int(Qt::DecorationRole), int(Qt::BackgroundRole)})
                    QVERIFY2(!model.data(cell, role).isValid(), qPrintable(QString::number(role)));
                QVERIFY(!model.getVariableAtIndex(cell, Qt::DisplayRole));
                QCOMPARE(model.getToolTipAtIndex(cell), QString());
                QVERIFY(model.getIconAtIndex(cell).isNull());
                QVERIFY(!model.setData(cell, QStringLiteral("x"), Qt::EditRole));
                QCOMPARE(model.rowCount(cell), 0);
                QVERIFY(!model.hasChildren(cell));
                QVERIFY(!model.index(0, 0, cell).isValid());
            }
            // Nothing of a gap travels in a drag.
            const std::unique_ptr<QMimeData> mime(model.mimeData({index}));
            QVERIFY(mime->data(model.mimeTypes().front()).isEmpty());
        }
    }
    // The walk counts the gaps of the whole tree, but the table lists just two levels. A new table
    // row must therefore keep its gaps among the top rows or below the first row, or the totals
    // won't match.
    QCOMPARE(gaps, int(top.count(QStringLiteral("-")) + belowFirst.count(QStringLiteral("-"))));

    // Selecting everything selects rows only.
    QItemSelectionModel selection(&model);
    const QModelIndex last = model.index(model.rowCount() - 1, model.columnCount() - 1);
    // The selection is a rectangle over all top rows, gaps included. Qt leaves cells that aren't
    // both enabled and selectable out of selectedIndexes(), so what remains should be cells of
    // real rows.
    selection.select(QItemSelection(model.index(0, 0), last), QItemSelectionModel::Select);
    for (const QModelIndex& selected : selection.selectedIndexes())
        QVERIFY(!idOf(selected).isEmpty());
}

void tst_KivDravoGui_TreeModel::indexOutsideTheModelIsInvalid_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");

    // The model under test has two rows and two columns, so 2 is the first number out of range in
    // both directions.
    QTest::newRow("column at the header count") << 0 << 2;
    QTest::newRow("column far out") << 0 << 1000;
    QTest::newRow("negative column") << 0 << -1;
    QTest::newRow("row at the row count") << 2 << 0;
    QTest::newRow("negative row") << -1 << 0;
}

void tst_KivDravoGui_TreeModel::indexOutsideTheModelIsInvalid()
{
    QFETCH(int, row);
    QFETCH(int, column);
    KivDravoGui_TreeModel model;
    checker(&model);
    model.setDravoContents(document("<SET><SET><VARIABLE VIEWDISP=\"A\"/><VARIABLE VIEWDISP=\"B\"/></SET>"
                                    "<SET/></SET>"));
    QVERIFY(model.index(0, 1).isValid());
    QVERIFY(!model.index(row, column).isValid());
    // The first row has no children, so the same position below it has to be invalid as well,
    // whatever the column.
    QVERIFY(!model.index(row, column, model.index(0, 0)).isValid());

    KivDravoGui_TreeModel empty;
    QVERIFY(!empty.index(0, 0).isValid());
}

void tst_KivDravoGui_TreeModel::getColumnIndexIgnoresCase()
{
    KivDravoGui_TreeModel model;
    // Four variables give three columns: "value" joins "Value", and the variable without VIEWDISP
    // gets a column whose header is the empty text.
    model.setDravoContents(document("<SET><SET><VARIABLE VIEWDISP=\"A\"/><VARIABLE VIEWDISP=\"Value\"/>"
                                    "<VARIABLE VIEWDISP=\"value\"/><VARIABLE/></SET></SET>"));
    QCOMPARE(model.columnCount(), 3);
    QCOMPARE(model.getColumnIndex(QStringLiteral("a")), 0);
    QCOMPARE(model.getColumnIndex(QStringLiteral("VALUE")), 1);
    QCOMPARE(model.getColumnIndex(QStringLiteral("")), 2);
    // The whole text has to match; the beginning of a header is not enough.
    QCOMPARE(model.getColumnIndex(QStringLiteral("Val")), -1);
    // The column keeps the spelling that came first, although a later variable wrote it in lower
    // case.
    QCOMPARE(model.getHeaderMap().value(1), QStringLiteral("Value"));
}

namespace {

// Column numbers 0 to size - 1 in order, a missing one read as empty: the lookup every index must agree with.
int scannedColumn(const QString& text, const QMap<int, QString>& headers)
{
    // The loop goes by the size of the map and not by its keys. With keys 0 to 5 and 9 the size is
    // 7, so columns 0 to 6 are tried and the text at 9 is not found. With key 0 removed, keys 1 to
    // 5 remain, columns 0 to 4 are tried, and column 0 reads as empty.
    for (int column = 0; column < headers.size(); ++column)
        if (QString::compare(text, headers.value(column), Qt::CaseInsensitive) == 0)
            return column;
    return -1;
}

// The ways in which a test row changes the header map. Writing through an iterator is a case of
// its own because it alters a text without a call that names the column, and the number of entries
// stays the same.
enum class HeaderEdit { None, Insert, Rename, Remove, Clear, Assign, ThroughIterator };

} // namespace

// QtTest stores table cells as QVariant, so the enum has to be known to the meta type system
// before a column can hold it. The macro has to stand at global scope, after the unnamed namespace
// is closed.
Q_DECLARE_METATYPE(HeaderEdit)

void tst_KivDravoGui_TreeModel::headerLookupsFollowHostEdits_data()
{
    // The table gives no expected columns. The test works them out with scannedColumn() after the
    // edit, so a new row needs just the edit itself. Edits that have no use for the column or the
    // text leave them at 0 and empty.
    QTest::addColumn<HeaderEdit>("edit");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("text");

    // The document's columns: 0 "A", 1 "Value", 2 "Größe", 3 "𐐀x", 4 "σ" (also for "Σ"), 5 "".
    QTest::newRow("as built") << HeaderEdit::None << 0 << QString();
    QTest::newRow("insert a new text") << HeaderEdit::Insert << 6 << QStringLiteral("Fresh");
    QTest::newRow("insert an earlier column's text") << HeaderEdit::Insert << 6 << QStringLiteral("value");
    QTest::newRow("insert past the end") << HeaderEdit::Insert << 9 << QStringLiteral("Far");
    QTest::newRow("insert below zero") << HeaderEdit::Insert << -1 << QStringLiteral("Below");
    QTest::newRow("rename") << HeaderEdit::Rename << 0 << QStringLiteral("Zed");
    QTest::newRow("rename to a later column's text") << HeaderEdit::Rename << 0 << QStringLiteral("VALUE");
    QTest::newRow("rename to the empty text") << HeaderEdit::Rename << 1 << QString();
    QTest::newRow("letter case only") << HeaderEdit::Rename << 1 << QStringLiteral("vALUE");
    QTest::newRow("letter case only, not ASCII") << HeaderEdit::Rename << 2 << QStringLiteral("GRÖßE");
    // Column 4 already holds a sigma, and the final form folds to the same letter. After this edit
    // columns 0 and 4 compare equal, and the lower number has to win.
    QTest::newRow("final sigma") << HeaderEdit::Rename << 0 << QStringLiteral("ς");
    QTest::newRow("sharp s spelt out") << HeaderEdit::Rename << 0 << QStringLiteral("grösse");
    // U+10428 is the lower case of U+10400, so this text equals that of column 3 when case is
    // ignored. Each of the two is a surrogate pair in QString, so folding unit by unit would miss
    // the match.
    QTest::newRow("other case beyond the BMP") << HeaderEdit::Rename << 0 << QStringLiteral("\U00010428X");
    QTest::newRow("Kelvin sign") << HeaderEdit::Rename << 0 << QStringLiteral("\u212A");
    // Half of a surrogate pair is no character, but a QString can hold it, so folding a header
    // must cope with a high surrogate that nothing follows.
    QTest::newRow("lone surrogate") << HeaderEdit::Rename << 0 << QString(QChar(0xd801));
    QTest::newRow("remove the first") << HeaderEdit::Remove << 0 << QString();
    QTest::newRow("remove the last") << HeaderEdit::Remove << 5 << QString();
    QTest::newRow("clear") << HeaderEdit::Clear << 0 << QString();
    QTest::newRow("assign another map") << HeaderEdit::Assign << 0 << QString();
    QTest::newRow("write through an iterator") << HeaderEdit::ThroughIterator << 0 << QStringLiteral("value");
}

// A host's edit of the header map, through the reference getHeaderMap() gives,
// is followed by every lookup, and by a row added with the map afterwards.
void tst_KivDravoGui_TreeModel::headerLookupsFollowHostEdits()
{
    QFETCH(HeaderEdit, edit);
    QFETCH(int, column);
    QFETCH(QString, text);

    KivDravoGui_TreeModel model;
    model.setDravoContents(document(QStringLiteral("<SET><SET><VARIABLE VIEWDISP=\"A\"/><VARIABLE VIEWDISP=\"Value\"/>"
                                                   "<VARIABLE VIEWDISP=\"Größe\"/><VARIABLE VIEWDISP=\"\U00010400x\"/>"
                                                   "<VARIABLE VIEWDISP=\"σ\"/><VARIABLE VIEWDISP=\"Σ\"/><VARIABLE/>"
                                                   "</SET></SET>")));
    // This has to stay a reference. With a copy, the edits below would change the copy, and the
    // model would rightly go on answering from its own map.
    QMap<int, QString>& headers = model.getHeaderMap();
    // Seven variables make six columns, because the two sigmas differ in letter case alone.
    QCOMPARE(headers.size(), 6);
    KivDravoGui_TreeItem* row = static_cast<KivDravoGui_TreeItem*>(model.index(0, 0).internalPointer());
    QVERIFY(row);
    // Looked up once before the edit.
    QCOMPARE(model.getColumnIndex(QStringLiteral("a")), 0);

    switch (edit) {
    case HeaderEdit::None:
        break;
    case HeaderEdit::Insert:
    case HeaderEdit::Rename:
        // The subscript operator adds a missing key and overwrites an existing one, so both kinds
        // of edit come down to the same statement.
        headers[column] = text;
        break;
    case HeaderEdit::Remove:
        headers.remove(column);
        break;
    case HeaderEdit::Clear:
        headers.clear();
        break;
    case HeaderEdit::Assign: {
        QMap<int, QString> other;
        other.insert(0, QStringLiteral("Other"));
        other.insert(1, QStringLiteral("a"));
        // The whole map is replaced while the model keeps its reference to it. The text "a" moves
        // from column 0 to column 1, so an answer remembered from before the edit would be wrong.
        headers = other;
        break;
    }
    case HeaderEdit::ThroughIterator:
        *headers.begin() = text;
        break;
    }

    const auto probe = [&](const char* when) {
        QStringList probes{QString(), QStringLiteral("a"), QStringLiteral("VALUE"), QStringLiteral("σ"),
                           QStringLiteral("ς"), QStringLiteral("GRÖSSE"), QStringLiteral("größe"),
                           QStringLiteral("k"), QStringLiteral("\U00010428x"), QStringLiteral("Fresh"),
                           QStringLiteral("New")};
        // Besides the fixed texts, the headers as they now stand are tried as written and in both
        // letter cases, so texts brought in by the edit are covered too.
        for (const QString& header : qAsConst(headers))
            probes << header << header.toUpper() << header.toLower();
        for (QString wanted : qAsConst(probes)) {
            const int expected = scannedColumn(wanted, headers);
            // The first lookup after an edit scans; once the model indexed the map anew, its index answers.
            QVERIFY2(row->getColumnIndexOf(wanted, headers) == expected, qPrintable(when + (": " + wanted)));
            QVERIFY2(model.getColumnIndex(wanted) == expected, qPrintable(when + (": " + wanted)));
            QVERIFY2(row->getColumnIndexOf(wanted, headers) == expected, qPrintable(when + (": " + wanted)));
        }
    };
    probe("after the edit");

    // A row added with the model's map places its variables as it would with a copy of the map.
    Handle added = document(QStringLiteral("<SET><VARIABLE VIEWDISP=\"Fresh\"/><VARIABLE VIEWDISP=\"a\"/>"
                                           "<VARIABLE VIEWDISP=\"New\"/><VARIABLE VIEWDISP=\"fresh\"/></SET>"));
    // The entries are copied one at a time so that this map is built up separately. Assigning the
    // map would share its data with the model's map, and the two rows below could then be treated
    // alike for that reason alone.
    QMap<int, QString> plain;
    for (auto it = headers.constBegin(); it != headers.constEnd(); ++it)
        plain.insert(it.key(), it.value());
    KivDravoGui_TreeItem withModelMap(nullptr, added.get());
    KivDravoGui_TreeItem withPlainMap(nullptr, added.get());
    // The two rows read the same element, one with the model's map and one with the plain copy.
    // Adding variables can extend the map it is given, so the maps have to end up equal, as do the
    // variables placed in the columns.
    withModelMap.addColumnVariables(headers, added.get());
    withPlainMap.addColumnVariables(plain, added.get());
    QCOMPARE(headers, plain);
    QCOMPARE(withModelMap.getColumnVariablesMap(), withPlainMap.getColumnVariablesMap());
    probe("after a row was added");
}

// The index groups header texts by a hash of their folded code units: two texts
// that QString::compare() calls equal ignoring case must never hash apart.
// Sorted by that comparison, equal texts stand next to each other.
void tst_KivDravoGui_TreeModel::foldedHashKeepsTogetherWhatCompareCallsEqual()
{
    // The first loop adds 0x10000 texts of one code unit; the rest is room for eight blocks of
    // 1024 characters. The reserved size is just a hint and limits nothing.
    std::vector<QString> texts;
    texts.reserve(0x10000 + 8 * 1024);
    for (char32_t unit = 0; unit < 0x10000; ++unit)
        texts.push_back(QString(QChar(static_cast<char16_t>(unit))));
    // Beyond the BMP, every block of a high surrogate where a letter has another case.
    for (char32_t block = 0x10000; block < 0x110000; block += 0x400) {
        bool cased = false;
        // The inner loop stops at the first character that has another case. A block is then added
        // whole or not at all, because one cased character is enough to bring in all 1024 of the
        // block.
        for (char32_t c = block; c < block + 0x400 && !cased; ++c)
            cased = QChar::toCaseFolded(c) != c || QChar::toUpper(c) != c || QChar::toLower(c) != c;
        for (char32_t c = block; cased && c < block + 0x400; ++c)
            texts.push_back(QString::fromUcs4(&c, 1));
    }
    const auto before = [](const QString& a, const QString& b) {
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    };
    std::sort(texts.begin(), texts.end(), before);
    int equalPairs = 0;
    // Looking at neighbours is enough. If the sorted texts hold a run of three equal ones, the
    // pairs first-second and second-third are compared, and equal hashes in both mean equal hashes
    // across the run.
    for (std::size_t i = 1; i < texts.size(); ++i) {
        if (QString::compare(texts[i - 1], texts[i], Qt::CaseInsensitive) != 0)
            continue;
        ++equalPairs;
        QVERIFY2(KivDravoGui::HeaderTexts::foldedHash(texts[i - 1]) == KivDravoGui::HeaderTexts::foldedHash(texts[i]),
                 qPrintable(QString::number(texts[i - 1].toUcs4().value(0), 16) + QLatin1Char(' ')
                            + QString::number(texts[i].toUcs4().value(0), 16)));
    }
    // Letters in both cases beyond the BMP too.
    QVERIFY(equalPairs > 1000);
    QVERIFY(QString::compare(QStringLiteral("\U00010400"), QStringLiteral("\U00010428"), Qt::CaseInsensitive) == 0);
}

void tst_KivDravoGui_TreeModel::variableAtIndexOnlyForDisplayAndEditRoles_data()
{
    QTest::addColumn<int>("role");
    QTest::addColumn<bool>("found");

    QTest::newRow("display") << int(Qt::DisplayRole) << true;
    QTest::newRow("edit") << int(Qt::EditRole) << true;
    QTest::newRow("decoration") << int(Qt::DecorationRole) << false;
    QTest::newRow("tool tip") << int(Qt::ToolTipRole) << false;
    QTest::newRow("check state") << int(Qt::CheckStateRole) << false;
    QTest::newRow("user") << int(Qt::UserRole) << false;
}

void tst_KivDravoGui_TreeModel::variableAtIndexOnlyForDisplayAndEditRoles()
{
    QFETCH(int, role);
    QFETCH(bool, found);
    KivDravoGui_TreeModel model;
    // The two sets have different headers, so each row has a variable in one of the two columns.
    // Cell (0, 1) is thus valid but holds no variable.
    model.setDravoContents(document("<SET><SET><VARIABLE VIEWDISP=\"A\" VALUE=\"a\"/></SET>"
                                    "<SET><VARIABLE VIEWDISP=\"B\"/></SET></SET>"));
    Tessel::TesselElement* variable = model.getVariableAtIndex(model.index(0, 0), role);
    QCOMPARE(variable != nullptr, found);
    // For the roles that give no variable the pointer is null, so the value is read only where the
    // table expects one.
    if (found)
        QCOMPARE(variable->getAttribute(KivDravoXML::ATTR_VALUE), "a");
    QVERIFY(!model.getVariableAtIndex(model.index(0, 1), role)); // no variable in that cell
    QVERIFY(!model.getVariableAtIndex(QModelIndex(), role));
}

void tst_KivDravoGui_TreeModel::indexOfRow()
{
    KivDravoGui_TreeModel model;
    // The sets "lost" and "won" both name slot 0, and the later one keeps it. "next" names no slot
    // and is appended after them as row 1.
    model.setDravoContents(document("<SET><SET ID=\"a\"><VARIABLE VIEWDISP=\"A\"/><SET ID=\"lost\" ROW_INDEX=\"0\"/>"
                                    "<SET ID=\"won\" ROW_INDEX=\"0\"/><SET ID=\"next\"/></SET></SET>"));
    QVERIFY(!model.indexOf(nullptr).isValid());
    for (const auto& entry : model.getAllTreeItemsMap()) {
        const QModelIndex index = model.indexOf(entry.second);
        const QString id = QString::fromUtf8(entry.second->getSetElement()->getAttribute(KivDravoXML::ATTR_ID));
        if (id == QLatin1String("lost")) {
            // Its slot went to a later sibling: it is no row of the model.
            QVERIFY(!index.isValid());
            continue;
        }
        QVERIFY(index.isValid());
        QCOMPARE(index.column(), 0);
        // Round trip: asking the model for the same row under the same parent has to give an equal
        // index, so indexOf() and index() agree on position and item.
        QCOMPARE(index, model.index(index.row(), 0, model.parent(index)));
        QCOMPARE(idOf(index), id);
    }
    QCOMPARE(childIds(model, model.index(0, 0)), (QStringList{"won", "next"}));
}

void tst_KivDravoGui_TreeModel::contentsOtherThanSetsGiveNoRows_data()
{
    QTest::addColumn<QByteArray>("xml"); // empty: a null handle
    QTest::addColumn<QStringList>("rows");

    QTest::newRow("null contents") << QByteArray() << QStringList();
    // The set below the variable would make a row if the model looked at children alone, so the
    // tag of the root has to be checked first.
    QTest::newRow("root is a variable") << QByteArray("<VARIABLE><SET ID=\"x\"/></VARIABLE>") << QStringList();
    // Letter case matters in one place and not in the other: a root written in lower case is
    // accepted, while a child set in lower case makes no row. So x is listed and y is not.
    QTest::newRow("root tag in other letter case") << QByteArray("<set><SET ID=\"x\"><VARIABLE VIEWDISP=\"A\"/></SET><set ID=\"y\"/></set>")
                                                   << QStringList{"x"};
    QTest::newRow("sets below other tags are no rows")
        << QByteArray("<SET><GROUP><SET ID=\"hidden\"/></GROUP><SET ID=\"shown\"><VARIABLE VIEWDISP=\"A\"/></SET></SET>") << QStringList{"shown"};
}

void tst_KivDravoGui_TreeModel::contentsOtherThanSetsGiveNoRows()
{
    QFETCH(QByteArray, xml);
    QFETCH(QStringList, rows);
    KivDravoGui_TreeModel model;
    checker(&model);
    Handle contents = xml.isEmpty() ? Handle() : document(xml);
    model.setDravoContents(contents);
    QCOMPARE(childIds(model), rows);
    QCOMPARE(model.getAllTreeItemsMap().size(), std::size_t(rows.size()));
    // The contents are kept even when they give no rows, and a null handle reads back as a null
    // pointer.
    QCOMPARE(model.getDravoContents(), contents.get());
}

void tst_KivDravoGui_TreeModel::negativeAndHugeRowIndexesAppend()
{
    KivDravoGui_TreeModel model;
    checker(&model);
    // In document order, "zero" takes slot 0, then "negative", "huge" and "beyond" are appended as
    // 1, 2 and 3. The number 2147483647 is the largest 32-bit int; taken as a slot it would mean
    // billions of gaps. The 20-digit one doesn't fit into 64 bits.
    model.setDravoContents(document("<SET><SET ID=\"zero\" ROW_INDEX=\"0\"><VARIABLE VIEWDISP=\"A\"/></SET><SET ID=\"negative\" ROW_INDEX=\"-1\"/>"
                                    "<SET ID=\"huge\" ROW_INDEX=\"2147483647\"/>"
                                    "<SET ID=\"beyond\" ROW_INDEX=\"99999999999999999999\"/>"
                                    "<SET ID=\"two\" ROW_INDEX=\"2\"/></SET>"));
    // "two" takes slot 2 from "huge", which was appended there.
    QCOMPARE(childIds(model), (QStringList{"zero", "negative", "two", "beyond"}));
}

void tst_KivDravoGui_TreeModel::disabledSetDisablesRowsBelow()
{
    KivDravoGui_TreeModel model;
    Handle contents = sampleDocument();
    QVERIFY(contents);
    model.setDravoContents(contents);
    const QModelIndex clkgen = model.index(1, 0);
    QCOMPARE(idOf(clkgen), QStringLiteral("clkgen"));
    const QModelIndex pll = model.index(2, 0, clkgen);
    QCOMPARE(idOf(pll), QStringLiteral("clkgen.pll"));
    const QModelIndex spread = model.index(0, 0, pll);
    QCOMPARE(idOf(spread), QStringLiteral("clkgen.pll.spread"));

    // Reads the item behind an index without checks, so it is meant for the valid indexes of real
    // rows that the ID comparisons above have confirmed.
    auto rowOf = [](const QModelIndex& index) { return static_cast<KivDravoGui_TreeItem*>(index.internalPointer()); };
    QVERIFY(!rowOf(clkgen)->isDisabled());
    QVERIFY(rowOf(pll)->isDisabled());
    QVERIFY(rowOf(spread)->isDisabled());
    // A disabled set reaches down to its own rows and no further: its parent and this sibling row
    // stay enabled.
    QVERIFY(!rowOf(model.index(1, 0, clkgen))->isDisabled());
}

void tst_KivDravoGui_TreeModel::utf8HeaderAndValueTexts()
{
    KivDravoGui_TreeModel model;
    checker(&model);
    // The header and the value are written as UTF-8 bytes, so the comparisons below show that the
    // model decodes them as UTF-8 and not as a local encoding.
    Handle contents = document("<SET><SET><VARIABLE VIEWDISP=\"Gr\xc3\xb6\xc3\x9f" "e\" "
                               "VALUE=\"\xc2\xb5s \xe2\x86\x92 \xc3\xbc\"/></SET></SET>");
    QVERIFY(contents);
    model.setDravoContents(contents);
    QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Größe"));
    QCOMPARE(model.getColumnIndex(QStringLiteral("GRÖßE")), 0);
    QCOMPARE(model.index(0, 0).data().toString(), QStringLiteral("µs → ü"));

    QVERIFY(model.setData(model.index(0, 0), QStringLiteral("café ✓"), Qt::EditRole));
    Tessel::TesselElement* variable = model.getVariableAtIndex(model.index(0, 0), Qt::DisplayRole);
    // The edit has to arrive in the document element as UTF-8 bytes. Reading the cell back through
    // the model alone would not show a wrong encoding that is undone again on reading.
    QCOMPARE(variable->getAttribute(KivDravoXML::ATTR_VALUE), "caf\xc3\xa9 \xe2\x9c\x93");
    QCOMPARE(model.index(0, 0).data().toString(), QStringLiteral("café ✓"));
}

void tst_KivDravoGui_TreeModel::deepDocumentDoesNotOverflowStack()
{
    // Deep enough that a function calling itself once per level would be likely to run out of
    // stack. Parsing, filling, walking up, clearing and destroying all have to cope with it.
    const int depth = 100000;
    QByteArray xml;
    xml.reserve(depth * 60);
    for (int i = 0; i < depth; ++i)
        xml += "<SET ID=\"" + QByteArray::number(i) + "\"><VARIABLE VIEWDISP=\"Name\" VALUE=\"level\"/>";
    for (int i = 0; i < depth; ++i)
        xml += "</SET>";
    Handle contents = document(xml);
    QVERIFY(contents);

    // Created with new so that the test decides when the model is destroyed: after the view is
    // gone and before the document is let go.
    KivDravoGui_TreeModel* model = new KivDravoGui_TreeModel;
    model->setDravoContents(contents);
    QCOMPARE(model->rowCount(), 1);
    // One less than the depth, because the outermost set is the root and not a row.
    QCOMPARE(model->getAllTreeItemsMap().size(), std::size_t(depth - 1));

    // Walk from the deepest row up to the top through parent().
    Tessel::TesselElement* deepest = contents.get();
    // Each level holds its variable first and the next set second.
    while (Tessel::TesselElement* child = deepest->getChild(1)) {
        if (qstrcmp(child->getTag(), KivDravoXML::TAG_SET) != 0)
            break;
        deepest = child;
    }
    const auto found = model->getAllTreeItemsMap().find(KivDravoGui_TreeModel::itemKey(deepest));
    QVERIFY(found != model->getAllTreeItemsMap().end());
    QModelIndex index = model->indexOf(found->second);
    QVERIFY(index.isValid());
    // The count starts at 1 for the deepest row itself and grows with each step up. The sets are
    // numbered from 0 at the root, so the walk ends at the row with ID 1 after 99999 levels.
    int levels = 1;
    while (model->parent(index).isValid()) {
        index = model->parent(index);
        ++levels;
    }
    QCOMPARE(levels, depth - 1);
    QCOMPARE(idOf(index), QStringLiteral("1"));

    {
        QTreeView view;
        view.setModel(model);
        view.resize(400, 300);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        // One level is opened, not the whole tree; the view still has to ask the model about rows
        // and parents in order to lay out and paint.
        view.expand(model->index(0, 0));
        view.scrollToBottom();
        view.grab();
        // The view is detached before the model is cleared and deleted below, so those steps are
        // tested on the model alone.
        view.setModel(nullptr);
    }
    // The long chain of items is torn down twice, once by clear() and once by the destructor after
    // a refill, since the two can take different paths.
    model->clear();
    model->setDravoContents(contents);
    delete model;
    contents.reset();
}

void tst_KivDravoGui_TreeModel::modelTesterOnSampleDocument()
{
    Handle contents = sampleDocument();
    QVERIFY(contents);
    KivDravoGui_TreeModel model;
    checker(&model);
    model.setDravoContents(contents);

    QCOMPARE(childIds(model), (QStringList{"uart0", "clkgen", "Unused modules", "spi1"}));
    QCOMPARE(childIds(model, model.index(0, 0)),
             (QStringList{"uart0.baud", "uart0.bits", "uart0.parity", "uart0.flow", "uart0.debug"}));
    // A QMap gives its values in the order of its keys, so this list is the headers from column 0
    // to column 4.
    QCOMPARE(QStringList(model.getHeaderMap().values()),
             (QStringList{"Name", "Value", "Enabled", "Unit", "Action"}));

    QTreeView view;
    view.setModel(&model);
    view.expandAll();
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // The same document is set again while an expanded view is showing it, and then the rows are
    // dropped. The view holds indexes of the old items at both points and must be told to give
    // them up.
    model.setDravoContents(contents);
    model.clear();
}

void tst_KivDravoGui_TreeModel::modelTesterOnGeneratedDocuments_data()
{
    // Each seed becomes a table row of its own, so a failure names the seed, and that one document
    // can be run alone.
    QTest::addColumn<quint32>("seed");
    for (quint32 seed = 1; seed <= 12; ++seed)
        QTest::addRow("seed %u", seed) << seed;
}

void tst_KivDravoGui_TreeModel::modelTesterOnGeneratedDocuments()
{
    QFETCH(quint32, seed);
    Handle contents = document(generatedDocument(seed));
    QVERIFY(contents);

    KivDravoGui_TreeModel model;
    QSortFilterProxyModel proxy;
    // The proxy is attached first and both models get a checker, so a wrong signal order in the
    // model shows up either directly or through the proxy built on it.
    proxy.setSourceModel(&model);
    checker(&model);
    checker(&proxy);
    model.setDravoContents(contents);
    QVERIFY(model.rowCount() > 0);

    // Every row reachable through indexes is a row of the item map.
    int reachable = 0;
    std::vector<QModelIndex> pending{QModelIndex()};
    while (!pending.empty()) {
        const QModelIndex parent = pending.back();
        pending.pop_back();
        for (int row = 0; row < model.rowCount(parent); ++row) {
            const QModelIndex index = model.index(row, 0, parent);
            QVERIFY(index.isValid());
            QCOMPARE(model.parent(index), parent);
            // Generated sets all carry an ID, so an empty one here can only mean a gap. Gaps have
            // no rows below them and are not followed.
            if (idOf(index).isEmpty())
                continue; // a gap
            ++reachable;
            pending.push_back(index);
        }
    }
    // The counts may differ, because a set whose slot went to a later sibling stays in the item
    // map without being reachable, and so do the sets below it.
    QVERIFY(reachable <= int(model.getAllTreeItemsMap().size()));

    // Edits announce one cell; the checkers watch.
    const QModelIndex cell = model.index(0, 0);
    // The first top row can be a gap, or a row with no variable in column 0. The edit is tried
    // only where there is a variable to write to.
    if (model.getVariableAtIndex(cell, Qt::EditRole))
        QVERIFY(model.setData(cell, QStringLiteral("edited"), Qt::EditRole));

    // Adding 1000 gives a seed outside the table's range of 1 to 12. The model changes to another
    // document, is cleared and gets the first one back, edits included, with proxy and checkers
    // attached throughout.
    model.setDravoContents(document(generatedDocument(seed + 1000)));
    model.clear();
    model.setDravoContents(contents);
}

// The main function made here sets up the application object that the QTreeView tests need. The
// moc file is included after it because the Q_OBJECT class is declared in this source file and not
// in a header.
QTEST_MAIN(tst_KivDravoGui_TreeModel)
#include "tst_KivDravoGui_TreeModel.moc"
