// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

#include "support/TestSupport.h"

#include <KivDravoGui_TreeItem.h>

#include <KivDravo/KivDravoXML.h>
#include <Sova/MsgManData.h>
#include <Tessel/TesselInterface.h>

#include <QtTest>

#include <algorithm>
#include <climits>
#include <memory>
#include <type_traits>
#include <vector>

using KivDravo::KivDravoXML;
using KivDravoGui::KivDravoGui_TreeItem;
using KivDravoTest::document;
// Owns the parsed document. The rows below work with plain pointers into it, so a handle has to
// stay alive as long as the rows made from it.
typedef boost::shared_ptr<Tessel::TesselElement> Handle;

class tst_KivDravoGui_TreeItem : public QObject
{
    Q_OBJECT
private slots:
    void cleanup();

    void headerTextsMatchIgnoringCase();
    void variablesWithoutHeaderShareTheEmptyColumn();
    void subRowPlacement_data();
    void subRowPlacement();
    void rowIndexText_data();
    void rowIndexText();
    void displacedRowsAnswerTheirSlot_data();
    void displacedRowsAnswerTheirSlot();
    void rowIndexChainCannotGrowSlotsWithoutBound();
    void subRowOutsideTheSlotsIsNull();
    void enableAttributeDisablesRowAndRowsBelow_data();
    void enableAttributeDisablesRowAndRowsBelow();
    void setDisabledHandsResultDown();
    void rootRowKeepsDisabledToItself();
    void cellTextAndCheckState_data();
    void cellTextAndCheckState();
    void editRoleRequestIsLogged();
    void variableInColumnIsReplaced();
    void rowIsDeletedThroughItsBase();

private:
    // Filled by the sink that editRoleRequestIsLogged() sets, and emptied by cleanup().
    QStringList m_messages;
};

namespace {

// Rows built from a document the way the tree model builds them: the
// constructor, addColumnVariables, then the parent's addSubRow.
struct Rows
{
    // Declared first and so destroyed last: the rows keep pointers to elements of this document.
    Handle contents;
    // Shared by all rows of the document, so a header text has the same column number in each of
    // them.
    QMap<int, QString> headers;
    KivDravoGui_TreeItem root;
    // Holds the rows depth first, a parent before its children. When the sets have no nested sets,
    // owned[i] is therefore sibling number i, which the placement tests use.
    std::vector<std::unique_ptr<KivDravoGui_TreeItem> > owned;

    // The building runs in the constructor body, when the members declared after contents exist as
    // well.
    explicit Rows(const QByteArray& xml) : contents(document(xml)) { build(&root, contents.get()); }

    void build(KivDravoGui_TreeItem* parent, Tessel::TesselElement* element)
    {
        // A document that could not be read gives a null element and leaves the root empty. The
        // tests therefore check contents before they look up a row.
        if (!element)
            return;
        const Tessel::ElementList children = element->getChildren(KivDravoXML::TAG_SET);
        // Announces the number of siblings before the first is added, because the highest
        // ROW_INDEX that is honoured depends on it. With 2 siblings the limit is 2 plus the slack.
        parent->reserveSubRows(static_cast<int>(children->size()));
        for (Tessel::TesselElement* child : *children) {
            owned.emplace_back(new KivDravoGui_TreeItem(parent, child));
            KivDravoGui_TreeItem* item = owned.back().get();
            // Comes before the recursion, so the headers of a row get their column numbers ahead
            // of new ones from the rows below it.
            item->addColumnVariables(headers, child);
            parent->addSubRow(item);
            build(item, child);
        }
    }

    // The row made for the set whose ID is \a id.
    KivDravoGui_TreeItem* row(const char* id) const
    {
        // qstrcmp() accepts null pointers, so a set without an ID is passed over. Without a match
        // the result is null, and the tests use it unchecked, so an id asked for must be in the
        // document.
        for (const auto& item : owned)
            if (qstrcmp(item->getSetElement()->getAttribute(KivDravoXML::ATTR_ID), id) == 0)
                return item.get();
        return nullptr;
    }
};

QString textOf(const QVariant& value)
{
    // An invalid variant gives an empty text here too. A test that has to tell invalid, null and
    // empty apart must look at the variant itself.
    return value.toString();
}

// One set with ROW_INDEX \a index (no attribute for a null text).
QByteArray setWithIndex(int number, const QByteArray& index)
{
    // The number becomes the ID and the index the ROW_INDEX: 2 and "5" give a set with ID 2 and
    // ROW_INDEX 5. An empty text that is not null still writes the attribute, with an empty value.
    QByteArray xml = "<SET ID=\"" + QByteArray::number(number) + "\"";
    if (!index.isNull())
        xml += " ROW_INDEX=\"" + index + "\"";
    return xml + "/>";
}

// Sibling number and ROW_INDEX of each addSubRow call.
typedef QList<QPair<int, int> > Adds;

// Counts its destructions in an int of the caller, so a test can see whether deleting through a
// base pointer reaches the derived destructor.
class CountedRow : public KivDravoGui_TreeItem
{
public:
    explicit CountedRow(int* destroyed) : m_destroyed(destroyed) {}
    ~CountedRow() override { ++*m_destroyed; }

private:
    // Not owned, and it must outlive the row, since the destructor writes to it.
    int* m_destroyed;
};

} // namespace

void tst_KivDravoGui_TreeItem::cleanup()
{
    // QtTest calls this after each test function and each data row, also after a failed one. The
    // sink has to go because it refers to this object and would carry messages into the next test.
    Sova_MsgManData::setSink(Sova_MsgManData::Sink());
    m_messages.clear();
}

void tst_KivDravoGui_TreeItem::headerTextsMatchIgnoringCase()
{
    // Some literals are split after an escape because the letter that follows, e or E, is a
    // hexadecimal digit and would be read as part of the escape.
    const Rows rows("<SET>"
                    "<SET ID=\"r1\"><VARIABLE VIEWDISP=\"Name\" VALUE=\"first\"/>"
                    "<VARIABLE VIEWDISP=\"Unit\" VALUE=\"u1\"/>"
                    "<VARIABLE VIEWDISP=\"NAME\" VALUE=\"second\"/></SET>"
                    "<SET ID=\"r2\"><VARIABLE VIEWDISP=\"unit\" VALUE=\"u2\"/>"
                    "<VARIABLE VIEWDISP=\"name\" VALUE=\"n2\"/>"
                    "<VARIABLE VIEWDISP=\"Gr\xc3\xb6\xc3\x9f" "e\" VALUE=\"big\"/></SET>"
                    "<SET ID=\"r3\"><VARIABLE VIEWDISP=\"GR\xc3\x96\xc3\x9f" "E\" VALUE=\"BIG\"/></SET>"
                    "</SET>");
    QVERIFY(rows.contents);

    // The first spelling met in the whole document names the column.
    QMap<int, QString> expected;
    // Name and Unit come from r1 and Größe from r2. NAME, unit and name find these columns again,
    // and so does the upper-case spelling in r3, which needs case folding beyond ASCII.
    expected.insert(0, QStringLiteral("Name"));
    expected.insert(1, QStringLiteral("Unit"));
    expected.insert(2, QStringLiteral("Größe"));
    QCOMPARE(rows.headers, expected);

    KivDravoGui_TreeItem* r1 = rows.row("r1");
    // Three variables but two columns: Name and NAME both land in column 0.
    QCOMPARE(r1->getColumnVariablesMap().size(), 2);
    QCOMPARE(textOf(r1->getVariantInColumn(0)), QStringLiteral("second")); // the later one wins
    QCOMPARE(textOf(r1->getVariantInColumn(1)), QStringLiteral("u1"));
    QCOMPARE(textOf(rows.row("r2")->getVariantInColumn(0)), QStringLiteral("n2"));
    QCOMPARE(textOf(rows.row("r2")->getVariantInColumn(1)), QStringLiteral("u2"));
    QCOMPARE(textOf(rows.row("r3")->getVariantInColumn(2)), QStringLiteral("BIG"));

    QMap<int, QString> headers = rows.headers;
    QString name = QStringLiteral("uNiT");
    QCOMPARE(r1->getColumnIndexOf(name, headers), 1);
    // The whole header text has to match: Units begins with Unit but is still not found, and the
    // answer is -1.
    name = QStringLiteral("Units");
    QCOMPARE(r1->getColumnIndexOf(name, headers), -1);
}

void tst_KivDravoGui_TreeItem::variablesWithoutHeaderShareTheEmptyColumn()
{
    const Rows rows("<SET>"
                    "<SET ID=\"r1\"><VARIABLE VALUE=\"one\"/><VARIABLE VIEWDISP=\"Name\" VALUE=\"n\"/>"
                    "<VARIABLE VALUE=\"two\"/></SET>"
                    "<SET ID=\"r2\"><VARIABLE VIEWDISP=\"\" VALUE=\"three\"/></SET>"
                    "</SET>");
    QVERIFY(rows.contents);
    // The first variable of r1 has no VIEWDISP and opens column 0 under an empty header; Name then
    // gets column 1. The third variable falls into column 0 again and replaces "one". An empty
    // VIEWDISP in r2 counts the same as none.
    QCOMPARE(rows.headers.size(), 2);
    QCOMPARE(rows.headers.value(0), QStringLiteral(""));
    // Checked separately because QString compares a null and an empty text as equal.
    QVERIFY(!rows.headers.value(0).isNull());
    QCOMPARE(rows.headers.value(1), QStringLiteral("Name"));
    QCOMPARE(textOf(rows.row("r1")->getVariantInColumn(0)), QStringLiteral("two"));
    QCOMPARE(textOf(rows.row("r2")->getVariantInColumn(0)), QStringLiteral("three"));
}

void tst_KivDravoGui_TreeItem::subRowPlacement_data()
{
    // indexes: ROW_INDEX of each sibling, a null entry for none. slotRows: the
    // sibling number in each slot, -1 for a gap. rowIndexes: getRowIndex of
    // each sibling, -1 when no slot holds it.
    QTest::addColumn<QList<QByteArray> >("indexes");
    QTest::addColumn<QList<int> >("slotRows");
    QTest::addColumn<QList<int> >("rowIndexes");

    // A null byte array, for which setWithIndex() writes no ROW_INDEX at all.
    const QByteArray none;
    QTest::newRow("no indexes: document order") << QList<QByteArray>{none, none, none} << QList<int>{0, 1, 2}
                                                << QList<int>{0, 1, 2};
    // The two lists are inverse to each other: sibling 0 asks for slot 2, so slot 2 holds 0 and
    // sibling 0 answers 2.
    QTest::newRow("permuted") << QList<QByteArray>{"2", "0", "1"} << QList<int>{1, 2, 0} << QList<int>{2, 0, 1};
    QTest::newRow("0 and 2 leave a gap") << QList<QByteArray>{"0", "2"} << QList<int>{0, -1, 1}
                                         << QList<int>{0, 2};
    // The second row takes slot 1 from the first, which is then held nowhere. Slot 0 stays a gap,
    // as nobody asked for it.
    QTest::newRow("same index: the later one wins") << QList<QByteArray>{"1", "1"} << QList<int>{-1, 1}
                                                    << QList<int>{-1, 1};
    // Index 3 makes slots 0 to 3, so the row without an index goes to slot 4 and does not fill one
    // of the gaps.
    QTest::newRow("unindexed goes after the highest slot") << QList<QByteArray>{"3", none} << QList<int>{-1, -1, -1, 0, 1}
                                                           << QList<int>{3, 4};
    // The first row is appended to slot 0 and then loses it to the row that names 0. A place got
    // by appending is not protected.
    QTest::newRow("unindexed, then its slot taken") << QList<QByteArray>{none, "0"} << QList<int>{1}
                                                    << QList<int>{-1, 0};
    // Index 1 leaves slot 0 empty, -3 goes behind it to slot 2, and the row without an index
    // follows in slot 3.
    QTest::newRow("negative index appends") << QList<QByteArray>{"1", "-3", none} << QList<int>{-1, 0, 1, 2}
                                            << QList<int>{1, 2, 3};
    QTest::newRow("smallest index appends") << QList<QByteArray>{"0", "-2147483648"} << QList<int>{0, 1}
                                            << QList<int>{0, 1};
    // Honouring this index would need more than two thousand million slots for two rows, so it is
    // treated like a missing one and the row goes to slot 1.
    QTest::newRow("largest index appends") << QList<QByteArray>{"0", "2147483647"} << QList<int>{0, 1}
                                           << QList<int>{0, 1};
    QTest::newRow("out-of-range index appends") << QList<QByteArray>{"0", "99999999999999"} << QList<int>{0, 1}
                                                << QList<int>{0, 1};
    QTest::newRow("junk is no index") << QList<QByteArray>{"0", "junk"} << QList<int>{0, 1} << QList<int>{0, 1};
    QTest::newRow("sign") << QList<QByteArray>{"+1", "0"} << QList<int>{1, 0} << QList<int>{1, 0};

    // Taken from the class so that the two rows at the limit follow a change of the slack.
    const int slack = KivDravoGui_TreeItem::rowIndexSlack();
    QVERIFY(slack > 0);
    // Two siblings are expected, so an index up to 2 + slack is honoured.
    QList<int> withinSlots;
    for (int i = 0; i < slack + 2; ++i)
        withinSlots << -1;
    // Sibling 0 sits exactly at the limit, behind slack + 2 gaps, and sibling 1 is appended right
    // after it.
    withinSlots << 0 << 1;
    QTest::newRow("index at the slack is honoured")
        << QList<QByteArray>{QByteArray::number(slack + 2), none} << withinSlots
        << QList<int>{slack + 2, slack + 3};
    // Sibling 0 asks for one more than the limit and is appended to slot 0. Sibling 1 asks for
    // slack + 1, which is allowed, so the slots between them, 1 to slack, are gaps.
    QList<int> beyondSlots{0};
    for (int i = 0; i < slack; ++i)
        beyondSlots << -1;
    beyondSlots << 1;
    QTest::newRow("index beyond the slack appends")
        << QList<QByteArray>{QByteArray::number(slack + 3), QByteArray::number(slack + 1)} << beyondSlots
        << QList<int>{0, slack + 1};
}

void tst_KivDravoGui_TreeItem::subRowPlacement()
{
    QFETCH(QList<QByteArray>, indexes);
    QFETCH(QList<int>, slotRows);
    QFETCH(QList<int>, rowIndexes);

    QByteArray xml = "<SET>";
    for (int i = 0; i < indexes.size(); ++i)
        xml += setWithIndex(i, indexes[i]);
    const Rows rows(xml + "</SET>");
    QVERIFY(rows.contents);
    // Sibling numbers are used as positions in owned below, which holds only if each set gave one
    // row.
    QCOMPARE(rows.owned.size(), std::size_t(indexes.size()));

    QCOMPARE(rows.root.getSubRowCount(), unsigned(slotRows.size()));
    for (int slot = 0; slot < slotRows.size(); ++slot) {
        // A gap must answer null, not some neighbouring row.
        KivDravoGui_TreeItem* expected = slotRows[slot] < 0 ? nullptr : rows.owned[slotRows[slot]].get();
        QVERIFY2(rows.root.getSubRow(slot) == expected, qPrintable(QStringLiteral("slot %1").arg(slot)));
    }
    // For a row that no slot holds, the expected -1 turns into the largest unsigned value, which
    // is what getRowIndex() answers then.
    for (int i = 0; i < rowIndexes.size(); ++i)
        QCOMPARE(rows.owned[i]->getRowIndex(), unsigned(rowIndexes[i]));
    // The root has no parent that could hold it in a slot, and it answers 0.
    QCOMPARE(rows.root.getRowIndex(), 0u);
}

void tst_KivDravoGui_TreeItem::rowIndexText_data()
{
    // The slot of a row whose ROW_INDEX is \a text, after one row in slot 0
    // and one in slot 5: a text that is no number appends (slot 6) and
    // leaves the row in slot 0 where it is.
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("slot");
    QTest::newRow("digits") << QByteArray("3") << 3;
    QTest::newRow("plus sign") << QByteArray("+3") << 3;
    // Slot 7 is the highest index used here. With three announced siblings it is honoured only
    // while the slack is at least 4.
    QTest::newRow("leading zeros") << QByteArray("007") << 7;
    QTest::newRow("zero") << QByteArray("0") << 0;
    QTest::newRow("minus zero") << QByteArray("-0") << 0;
    QTest::newRow("negative") << QByteArray("-1") << 6;
    QTest::newRow("largest") << QByteArray("2147483647") << 6;
    // One more than an int can hold. It must append and not wrap round to a negative or small
    // slot.
    QTest::newRow("past the largest") << QByteArray("2147483648") << 6;
    QTest::newRow("past the smallest") << QByteArray("-2147483649") << 6;
    // Leading zeros do not count towards the range: the text is longer than the largest int but
    // its value is 4.
    QTest::newRow("many digits") << QByteArray("000000000000000000004") << 4;
    QTest::newRow("letters") << QByteArray("abc") << 6;
    QTest::newRow("empty") << QByteArray("") << 6;
    QTest::newRow("hexadecimal") << QByteArray("0x1") << 6;
    QTest::newRow("exponent") << QByteArray("1e3") << 6;
    QTest::newRow("fraction") << QByteArray("1.0") << 6;
    QTest::newRow("space before") << QByteArray(" 3") << 6;
    QTest::newRow("space after") << QByteArray("3 ") << 6;
    QTest::newRow("sign alone") << QByteArray("-") << 6;
    QTest::newRow("two signs") << QByteArray("+-3") << 6;
    QTest::newRow("digit beyond ASCII") << QByteArray("\xd9\xa3") << 6;
}

void tst_KivDravoGui_TreeItem::rowIndexText()
{
    QFETCH(QByteArray, text);
    QFETCH(int, slot);
    const Rows rows("<SET>" + setWithIndex(0, "0") + setWithIndex(1, "5") + setWithIndex(2, text) + "</SET>");
    QVERIFY(rows.contents);
    QCOMPARE(rows.owned[2]->getRowIndex(), unsigned(slot));
    // Slot 5 is taken in each case, so there are at least 6 slots. An appended row makes 7, and
    // index 7 makes 8.
    QCOMPARE(rows.root.getSubRowCount(), unsigned(std::max(6, slot + 1)));
    // "0" and "-0" both take slot 0 from the first row, so it can be asked for its place only in
    // the other cases.
    if (slot != 0)
        QCOMPARE(rows.owned[0]->getRowIndex(), 0u);
    QCOMPARE(rows.owned[1]->getRowIndex(), 5u);
}

void tst_KivDravoGui_TreeItem::displacedRowsAnswerTheirSlot_data()
{
    // adds: sibling and ROW_INDEX of each addSubRow, in order; a sibling may
    // be added again under another index. rowIndexes: getRowIndex of each
    // sibling afterwards, -1 when no slot holds it.
    QTest::addColumn<Adds>("adds");
    QTest::addColumn<QList<int> >("rowIndexes");

    QTest::newRow("pushed out by a later row") << Adds{{0, 0}, {1, 0}} << QList<int>{-1, 0};
    QTest::newRow("pushed out twice") << Adds{{0, 0}, {1, 0}, {2, 0}} << QList<int>{-1, -1, 0};
    QTest::newRow("pushed out, then placed again") << Adds{{0, 0}, {1, 0}, {0, 1}} << QList<int>{1, 0};
    QTest::newRow("pushed out, then back in its slot") << Adds{{0, 0}, {1, 0}, {0, 0}} << QList<int>{0, -1};
    // Sibling 0 is held by slots 2 and 0 at once. When sibling 1 takes slot 0, slot 2 still holds
    // it, so it must answer 2 and not count as pushed out.
    QTest::newRow("in two slots, the earlier taken") << Adds{{0, 2}, {0, 0}, {1, 0}} << QList<int>{2, 0};
    // Sibling 1 ends up in both slots and answers 0, the lower one, while sibling 0 has lost its
    // last slot.
    QTest::newRow("in two slots, both taken") << Adds{{0, 2}, {0, 0}, {1, 0}, {1, 2}} << QList<int>{-1, 0};
    // Adding a row again to the slot it already has must not count as a second place: one push
    // takes it out entirely.
    QTest::newRow("added twice to one slot, then taken") << Adds{{0, 0}, {0, 0}, {1, 0}} << QList<int>{-1, 0};
}

void tst_KivDravoGui_TreeItem::displacedRowsAnswerTheirSlot()
{
    QFETCH(Adds, adds);
    QFETCH(QList<int>, rowIndexes);

    QByteArray xml = "<SET>";
    // The sets start without ROW_INDEX; the loop over the adds writes it just before each call.
    for (int i = 0; i < rowIndexes.size(); ++i)
        xml += setWithIndex(i, QByteArray());
    xml += "</SET>";
    // Asked between the adds or only at the end, a row answers alike.
    for (const bool askBetween : {false, true}) {
        // Read anew for each round, because the adds change the attributes in the document.
        const Handle contents = document(xml);
        QVERIFY(contents);
        const Tessel::ElementList sets = contents->getChildren(KivDravoXML::TAG_SET);
        // Gets no announced number of siblings, so the indexes used here are honoured only through
        // the slack.
        KivDravoGui_TreeItem parent;
        std::vector<std::unique_ptr<KivDravoGui_TreeItem> > siblings;
        // Naming the parent does not put a row into a slot; only addSubRow() does.
        for (Tessel::TesselElement* set : *sets)
            siblings.emplace_back(new KivDravoGui_TreeItem(&parent, set));
        for (const QPair<int, int>& add : adds) {
            // addSubRow() takes no index, so the wanted slot is handed over through the element
            // and must be written first.
            siblings[add.first]->getSetElement()->setAttribute(KivDravoXML::ATTR_ROW_INDEX, add.second);
            parent.addSubRow(siblings[add.first].get());
            // The answers are dropped on purpose. A row that remembered its slot when asked would
            // show a stale one after a later add pushed it out.
            if (askBetween)
                for (const auto& sibling : siblings)
                    sibling->getRowIndex();
        }
        for (int i = 0; i < rowIndexes.size(); ++i)
            QVERIFY2(siblings[i]->getRowIndex() == unsigned(rowIndexes[i]),
                     qPrintable(QStringLiteral("sibling %1 answers %2, asked between: %3")
                                    .arg(i)
                                    .arg(int(siblings[i]->getRowIndex()))
                                    .arg(askBetween)));
        // A copy is held by no slot.
        const KivDravoGui_TreeItem copy(*siblings[adds.last().first]);
        // The row copied is the last one added, which holds a slot in each data row. The -1
        // therefore comes from the slots knowing the original row and not its copy.
        QCOMPARE(copy.getRowIndex(), unsigned(-1));
    }
}

void tst_KivDravoGui_TreeItem::rowIndexChainCannotGrowSlotsWithoutBound()
{
    // Each index lies just within the slack of the slots made so far; the
    // slots must still stay near the number of rows.
    const int slack = KivDravoGui_TreeItem::rowIndexSlack();
    // Sibling 0 asks for slack and sibling 1 for twice the slack. If the limit moved along with
    // the slots made so far, each index would be honoured and 300 rows would need about 300 times
    // the slack in slots.
    const int siblings = 300;
    QByteArray xml = "<SET>";
    for (int i = 0; i < siblings; ++i)
        xml += setWithIndex(i, QByteArray::number((i + 1) * slack));
    const Rows rows(xml + "</SET>");
    QVERIFY(rows.contents);
    // The highest index allowed is the number of siblings plus the slack, and slot numbers begin
    // at 0, hence the extra one.
    QVERIFY2(rows.root.getSubRowCount() <= unsigned(siblings + slack + 1),
             qPrintable(QString::number(rows.root.getSubRowCount())));
    // Also fails for a row held by no slot, as its answer is the largest unsigned value. So no row
    // may be lost when its index is refused.
    for (const auto& item : rows.owned)
        QVERIFY(item->getRowIndex() < rows.root.getSubRowCount());

    // Without an announced number the rows added so far count.
    KivDravoGui_TreeItem parent;
    // The second set of rows is made from the same elements, so it asks for the same indexes, but
    // reserveSubRows() is not called for this parent.
    std::vector<std::unique_ptr<KivDravoGui_TreeItem> > owned;
    for (const auto& item : rows.owned) {
        owned.emplace_back(new KivDravoGui_TreeItem(&parent, item->getSetElement()));
        parent.addSubRow(owned.back().get());
    }
    QVERIFY2(parent.getSubRowCount() <= unsigned(siblings + slack + 1),
             qPrintable(QString::number(parent.getSubRowCount())));
}

void tst_KivDravoGui_TreeItem::subRowOutsideTheSlotsIsNull()
{
    const Rows rows("<SET><SET ROW_INDEX=\"0\"/><SET ROW_INDEX=\"2\"/></SET>");
    QVERIFY(rows.contents);
    QCOMPARE(rows.root.getSubRowCount(), 3u);
    // Null has two meanings for a caller walking the slots: a gap such as slot 1, or a number
    // outside the slots. Only getSubRowCount() tells them apart.
    QVERIFY(rows.root.getSubRow(0));
    QVERIFY(!rows.root.getSubRow(1));
    QVERIFY(rows.root.getSubRow(2));
    QVERIFY(!rows.root.getSubRow(3));
    QVERIFY(!rows.root.getSubRow(-1));
    QVERIFY(!rows.root.getSubRow(INT_MAX));
    QVERIFY(!rows.root.getSubRow(INT_MIN));

    // A null row is ignored and leaves no empty slot behind.
    rows.root.getSubRow(0)->addSubRow(nullptr);
    QCOMPARE(rows.root.getSubRow(0)->getSubRowCount(), 0u);
}

void tst_KivDravoGui_TreeItem::enableAttributeDisablesRowAndRowsBelow_data()
{
    QTest::addColumn<QByteArray>("attribute");
    QTest::addColumn<bool>("disabled");

    // The presence of the attribute decides and not its value: TRUE, FALSE and an empty text all
    // disable the row.
    QTest::newRow("absent") << QByteArray() << false;
    QTest::newRow("TRUE") << QByteArray(" IS_ENABLE=\"TRUE\"") << true;
    QTest::newRow("FALSE") << QByteArray(" IS_ENABLE=\"FALSE\"") << true;
    QTest::newRow("empty") << QByteArray(" IS_ENABLE=\"\"") << true;
}

void tst_KivDravoGui_TreeItem::enableAttributeDisablesRowAndRowsBelow()
{
    QFETCH(QByteArray, attribute);
    QFETCH(bool, disabled);

    const Rows rows("<SET><SET ID=\"top\"" + attribute
                    + "><SET ID=\"child\"><SET ID=\"grandchild\"/></SET></SET><SET ID=\"sibling\"/></SET>");
    QVERIFY(rows.contents);
    QCOMPARE(rows.row("top")->isDisabled(), disabled);
    // The rows below carry no attribute and have the state from above, down to the second level.
    // The sibling and the root show that it goes neither sideways nor up.
    QCOMPARE(rows.row("child")->isDisabled(), disabled);
    QCOMPARE(rows.row("grandchild")->isDisabled(), disabled);
    QVERIFY(!rows.row("sibling")->isDisabled());
    QVERIFY(!rows.root.isDisabled());
}

void tst_KivDravoGui_TreeItem::setDisabledHandsResultDown()
{
    // The attribute on "deep" disables it and the row below it from the start. The gap between a
    // and b makes the walk over the sub-rows meet a null slot, which it must step over to reach b.
    const Rows rows("<SET>"
                    "<SET ID=\"top\">"
                    "<SET ID=\"a\" ROW_INDEX=\"0\"><SET ID=\"deep\" IS_ENABLE=\"TRUE\"><SET ID=\"deeper\"/></SET></SET>"
                    "<SET ID=\"b\" ROW_INDEX=\"2\"/>" // slot 1 is a gap
                    "</SET>"
                    "<SET ID=\"other\"/>"
                    "</SET>");
    QVERIFY(rows.contents);
    QVERIFY(rows.row("deep")->isDisabled());
    QVERIFY(rows.row("deeper")->isDisabled());

    rows.row("top")->setDisabled(true);
    // Row b lies behind the gap, so it is disabled only if the walk went on past the null slot.
    for (const char* id : {"top", "a", "deep", "deeper", "b"})
        QVERIFY2(rows.row(id)->isDisabled(), id);
    QVERIFY(!rows.row("other")->isDisabled());

    // A disabled parent keeps the row disabled, whatever it is told.
    rows.row("a")->setDisabled(false);
    // The parent "top" is still disabled, and the rows below get the resulting state, not the
    // value passed in.
    QVERIFY(rows.row("a")->isDisabled());
    QVERIFY(rows.row("deeper")->isDisabled());

    // Enabling under an enabled parent enables everything below, the
    // attributes of the rows below are not read again.
    rows.row("top")->setDisabled(false);
    // "deep" is enabled as well, although its attribute is still there: the attribute counts when
    // the row is made, and setDisabled() overrides it later.
    for (const char* id : {"top", "a", "deep", "deeper", "b"})
        QVERIFY2(!rows.row(id)->isDisabled(), id);
}

void tst_KivDravoGui_TreeItem::rootRowKeepsDisabledToItself()
{
    Rows rows("<SET><SET ID=\"top\"><SET ID=\"child\"/></SET></SET>");
    QVERIFY(rows.contents);
    // Unlike the other rows, the root does not hand the state down, so setting it is no way to
    // disable a whole tree.
    rows.root.setDisabled(true);
    QVERIFY(rows.root.isDisabled());
    QVERIFY(!rows.row("top")->isDisabled());
    QVERIFY(!rows.row("child")->isDisabled());
    rows.root.setDisabled(false);
    QVERIFY(!rows.root.isDisabled());
}

void tst_KivDravoGui_TreeItem::cellTextAndCheckState_data()
{
    // variable: the attributes of the cell's variable; null for no variable.
    // text: the expected cell text, "<invalid>" for an invalid variant and
    // "<null>" for a null string. check: -1 for no check state.
    QTest::addColumn<QByteArray>("variable");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("check");

    // A cell without a variable has a valid but empty text, while a variable without VALUE, as in
    // the "absent value" case, gives a null one.
    QTest::newRow("no variable") << QByteArray() << "" << -1;
    QTest::newRow("text") << QByteArray("VALUE=\"abc\"") << "abc" << -1;
    QTest::newRow("absent value") << QByteArray("NAME=\"n\"") << "<null>" << -1;
    QTest::newRow("UTF-8 value") << QByteArray("VALUE=\"\xc2\xb5s \xe2\x86\x92 \xc3\xbc\"") << "µs → ü" << -1;
    QTest::newRow("text type with TRUE value") << QByteArray("VIEWTYPE=\"TEXTBOX\" VALUE=\"TRUE\"") << "TRUE" << -1;
    // The check numbers are Qt::Checked, 2, and Qt::Unchecked, 0. Without a label the cell has no
    // text even if the variable has a name.
    QTest::newRow("unlabelled check box, checked")
        << QByteArray("VIEWTYPE=\"CHECKBOX\" VALUE=\"TRUE\" NAME=\"n\"") << "<invalid>" << 2;
    QTest::newRow("unlabelled check box, unchecked")
        << QByteArray("VIEWTYPE=\"CHECKBOX\" VALUE=\"FALSE\"") << "<invalid>" << 0;
    // With a label the text comes from NAME, and VALUE is used for the check state alone.
    QTest::newRow("labelled check box")
        << QByteArray("VIEWTYPE=\"CHECKBOX\" IS_LABELED=\"TRUE\" NAME=\"in use\" VALUE=\"FALSE\"") << "in use" << 0;
    QTest::newRow("labelled in lower case")
        << QByteArray("VIEWTYPE=\"CHECKBOX\" IS_LABELED=\"true\" NAME=\"on\" VALUE=\"true\"") << "on" << 2;
    QTest::newRow("not labelled by FALSE")
        << QByteArray("VIEWTYPE=\"CHECKBOX\" IS_LABELED=\"FALSE\" NAME=\"on\" VALUE=\"TRUE\"") << "<invalid>" << 2;
    QTest::newRow("labelled without name")
        << QByteArray("VIEWTYPE=\"CHECKBOX\" IS_LABELED=\"TRUE\" VALUE=\"TRUE\"") << "<null>" << 2;
    // The view type is searched for the word in either case, so a longer type name makes a check
    // box too.
    QTest::newRow("view type containing the check box word")
        << QByteArray("VIEWTYPE=\"small_checkbox\" VALUE=\"FALSE\"") << "<invalid>" << 0;
    // TRUE takes precedence over FALSE when the value contains both.
    QTest::newRow("value holding both words is checked")
        << QByteArray("VIEWTYPE=\"CHECKBOX\" VALUE=\"FALSE/TRUE\"") << "<invalid>" << 2;
    // The type alone gives no check state: with a missing or unknown value the cell shows neither
    // a box nor a text.
    QTest::newRow("check box without value")
        << QByteArray("VIEWTYPE=\"CHECKBOX\"") << "<invalid>" << -1;
    QTest::newRow("check box with another value")
        << QByteArray("VIEWTYPE=\"CHECKBOX\" VALUE=\"maybe\"") << "<invalid>" << -1;
}

void tst_KivDravoGui_TreeItem::cellTextAndCheckState()
{
    QFETCH(QByteArray, variable);
    QFETCH(QString, text);
    QFETCH(int, check);

    // Column 0 holds the variable under test; a second row gives column 1
    // for the case without variable.
    QByteArray xml = "<SET><SET ID=\"row\">";
    if (!variable.isNull())
        xml += "<VARIABLE VIEWDISP=\"Cell\" " + variable + "/>";
    // The other row has a variable with the same header, so the document has a column 0 even when
    // the row under test has no variable.
    xml += "</SET><SET ID=\"other\"><VARIABLE VIEWDISP=\"Cell\"/></SET></SET>";
    const Rows rows(xml);
    QVERIFY(rows.contents);
    const KivDravoGui_TreeItem* row = rows.row("row");

    // The call without a role, the display role and the tool tip role must agree.
    for (const QVariant& shown : {row->getVariantInColumn(0), row->getVariantInColumn(0, Qt::DisplayRole),
                                  row->getVariantInColumn(0, Qt::ToolTipRole)}) {
        if (text == QLatin1String("<invalid>")) {
            QVERIFY(!shown.isValid());
        } else {
            QVERIFY(shown.isValid());
            // Compared by isNull() because a plain comparison takes a null text and an empty one
            // as equal.
            QCOMPARE(shown.toString().isNull(), text == QLatin1String("<null>"));
            if (text != QLatin1String("<null>"))
                QCOMPARE(shown.toString(), text);
        }
    }
    // Both ways to the check state must agree. An invalid variant means no check box, which is not
    // the same as unchecked.
    for (const QVariant& state : {row->checkStateInColumn(0), row->getVariantInColumn(0, Qt::CheckStateRole)}) {
        QCOMPARE(state.isValid(), check >= 0);
        if (check >= 0)
            QCOMPARE(state.toInt(), check);
    }
    // A column beyond the row's variables.
    QVERIFY(row->getVariantInColumn(7).isValid());
    QCOMPARE(row->getVariantInColumn(7).toString(), QStringLiteral(""));
    QVERIFY(!row->checkStateInColumn(7).isValid());
}

void tst_KivDravoGui_TreeItem::editRoleRequestIsLogged()
{
    // Set before the rows are built, so that a message written while building would show up in the
    // isEmpty() check below.
    Sova_MsgManData::setSink([this](const char* text) { m_messages << QString::fromUtf8(text); });
    const Rows rows("<SET><SET ID=\"row\"><VARIABLE VIEWDISP=\"A\" VALUE=\"v\"/></SET></SET>");
    QVERIFY(rows.contents);
    const KivDravoGui_TreeItem* row = rows.row("row");

    QCOMPARE(row->getVariantInColumn(0, Qt::DisplayRole).toString(), QStringLiteral("v"));
    QVERIFY(m_messages.isEmpty());
    QCOMPARE(row->getVariantInColumn(0, Qt::EditRole).toString(), QStringLiteral("v"));
    // One message in all: the edit role gives the same text as the display role but is reported,
    // and the display request added nothing.
    QCOMPARE(m_messages, QStringList{QStringLiteral("TreeItem got Edit Role Request\n")});
}

void tst_KivDravoGui_TreeItem::variableInColumnIsReplaced()
{
    Rows rows("<SET><SET ID=\"row\"><VARIABLE VIEWDISP=\"A\" VALUE=\"a\"/>"
              "<VARIABLE VIEWDISP=\"B\" VALUE=\"b\"/></SET></SET>");
    QVERIFY(rows.contents);
    KivDravoGui_TreeItem* row = rows.row("row");
    // The element belongs to the document, and the row only points to it. That is why it can stand
    // in two columns of the row afterwards.
    Tessel::TesselElement* b = row->getVariableInColumn(1);
    QVERIFY(b);

    row->setVariableInColumn(0, b);
    QCOMPARE(row->getVariableInColumn(0), b);
    QCOMPARE(row->getVariantInColumn(0).toString(), QStringLiteral("b"));
    QCOMPARE(rows.headers.size(), 2); // the header map is not touched
    // The columns need not follow each other: the map now has the keys 0, 1 and 5, which makes
    // three entries, and column 4 stays without a variable.
    row->setVariableInColumn(5, b);
    QCOMPARE(row->getColumnVariablesMap().size(), 3);
    QVERIFY(!row->getVariableInColumn(4));
    // Column numbers too large for an int find nothing. Turned into an int, this one and the next
    // would be negative.
    QVERIFY(!row->getVariableInColumn(0x80000000u));
    QVERIFY(!row->getVariableInColumn(~0u));
}

void tst_KivDravoGui_TreeItem::rowIsDeletedThroughItsBase()
{
    // Checked at compile time, because deleting a derived row through a base without a virtual
    // destructor is undefined and a test at run time might still pass.
    static_assert(std::has_virtual_destructor<KivDravoGui_TreeItem>::value,
                  "the model deletes rows through the base class");
    int destroyed = 0;
    // The pointer has the base type on purpose. The count reaches 1 only if the delete runs the
    // destructor of CountedRow, and runs it once.
    KivDravoGui_TreeItem* row = new CountedRow(&destroyed);
    delete row;
    QCOMPARE(destroyed, 1);
}

QTEST_MAIN(tst_KivDravoGui_TreeItem)
#include "tst_KivDravoGui_TreeItem.moc"
