// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

#include "support/TestSupport.h"

#include <KivDravoGui_TreeModel.h>

#include <Tessel/TesselInterface.h>

#include <QAbstractItemModelTester>
#include <QDataStream>
#include <QMimeData>
#include <QPoint>
#include <QtTest>

#include <memory>

using KivDravoGui::KivDravoGui_TreeModel;
using KivDravoTest::document;

// Checks how the tree model turns dragged cells into bytes and turns such bytes back into texts.
// One half feeds indexes to mimeData() and compares the bytes with hand-written ones, so the
// format is fixed independently of the reader. The other half feeds hand-written payloads to
// dropMimeData() and looks at what reaches the overridden drop hook. The round trip joins both
// halves and also reads the bytes with QDataStream. Every model and payload is local to its test,
// so the tests can run in any order.
class tst_KivDravoGui_TreeModelDragDrop : public QObject
{
    Q_OBJECT
private slots:
    void mimeTypesHoldOnlyTheOwnType();
    void payloadBytes_data();
    void payloadBytes();
    void roundTripKeepsTextsInOrder();
    void drop_data();
    void drop();
    void emptyPayloadDropsEmptyList();
    void damagedPayloadHandsOnTextsBeforeTheFault_data();
    void damagedPayloadHandsOnTextsBeforeTheFault();
    void largePayloadIsReadCompletely();
};

namespace {

// Shared by the expectations and by the payloads built here, so a change of the model's type
// string shows up as failures on the writing and the reading side alike.
const char* const kType = "kem/drag.drop.text.list";

// Columns: Name (0), Check (1), Text (2). Row 1 has no Text.
const char* const kCells = R"(
<SET>
  <SET>
    <VARIABLE VIEWDISP="Name" VALUE="ab"/>
    <VARIABLE VIEWDISP="Check" VIEWTYPE="CHECKBOX" VALUE="TRUE"/>
    <VARIABLE VIEWDISP="Text" VALUE="&#xE9;&#x1D11E;"/>
  </SET>
  <SET>
    <VARIABLE VIEWDISP="Name" VALUE="cd"/>
    <VARIABLE VIEWDISP="Check" VIEWTYPE="CHECKBOX" VALUE="FALSE" IS_LABELED="TRUE" NAME="on"/>
  </SET>
</SET>)";

// Keeps every list handed to the drop hook.
class RecordingModel : public KivDravoGui_TreeModel
{
public:
    // One entry per call of the hook. The outer size therefore tells "not called" (0) from "called
    // with no texts" (1 entry, itself empty), a difference the bool from dropMimeData() cannot
    // show.
    QList<QStringList> drops;

protected:
    // Records the list and does not call the base class, so a test sees the decoded texts without
    // any further effect of the drop.
    void _handleDropEvent(QStringList texts) override { drops.append(texts); }
};

// Wraps raw bytes without checking them, which lets the tests pass payloads that mimeData() would
// not produce. The caller owns the result and puts it into a unique_ptr.
QMimeData* ownPayload(const QByteArray& bytes)
{
    QMimeData* mime = new QMimeData();
    mime->setData(QString::fromLatin1(kType), bytes);
    return mime;
}

} // namespace

void tst_KivDravoGui_TreeModelDragDrop::mimeTypesHoldOnlyTheOwnType()
{
    KivDravoGui_TreeModel model;
    QCOMPARE(model.mimeTypes(), QStringList{QString::fromLatin1(kType)});
}

void tst_KivDravoGui_TreeModelDragDrop::payloadBytes_data()
{
    // Cells as (column, row) of top-level rows; (-1, -1) is an invalid index.
    QTest::addColumn<QList<QPoint>>("cells");
    // Each text is a 32-bit big-endian byte count followed by UTF-16 big-endian code units. "ab"
    // is two units of two bytes, hence 00000004 0061 0062. An empty text has count 0, and a null
    // string has the count ffffffff with no bytes after it. fromHex() skips the spaces, which
    // merely separate the fields for the reader.
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("value and empty cell") << QList<QPoint>{QPoint(0, 0), QPoint(2, 1)}
                                          << QByteArray::fromHex("00000004 00610062 00000000");
    QTest::newRow("unlabelled check box is a null string") << QList<QPoint>{QPoint(1, 0)}
                                                           << QByteArray::fromHex("ffffffff");
    QTest::newRow("labelled check box gives its name") << QList<QPoint>{QPoint(1, 1)}
                                                       << QByteArray::fromHex("00000004 006f006e");
    // The count is in bytes, not characters: U+00E9 takes one unit and U+1D11E takes two (d834
    // dd1e), so the two characters give 3 * 2 = 6.
    QTest::newRow("UTF-16 big-endian with a surrogate pair")
        << QList<QPoint>{QPoint(2, 0)} << QByteArray::fromHex("00000006 00e9 d834dd1e");
    QTest::newRow("order of the indexes") << QList<QPoint>{QPoint(0, 1), QPoint(0, 0)}
                                          << QByteArray::fromHex("00000004 00630064 00000004 00610062");
    QTest::newRow("invalid index is skipped") << QList<QPoint>{QPoint(-1, -1), QPoint(0, 0)}
                                              << QByteArray::fromHex("00000004 00610062");
    // Nothing to write still has to give a mime object of the own type with empty data, not a null
    // pointer; payloadBytes() checks the pointer and the format before the bytes.
    QTest::newRow("no valid index") << QList<QPoint>{QPoint(-1, -1)} << QByteArray();
    QTest::newRow("no index") << QList<QPoint>{} << QByteArray();
}

void tst_KivDravoGui_TreeModelDragDrop::payloadBytes()
{
    QFETCH(QList<QPoint>, cells);
    QFETCH(QByteArray, expected);

    KivDravoGui_TreeModel model;
    // Attached before the contents are set, so the model reset is watched as well. In Fatal mode a
    // broken model rule aborts the run at the place where it happens.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.setDravoContents(document(kCells));
    QModelIndexList indexes;
    // A point holds (column, row) while index() takes (row, column), so y() comes first. A
    // negative x stands for an invalid index.
    for (const QPoint& cell : cells)
        indexes << (cell.x() < 0 ? QModelIndex() : model.index(cell.y(), cell.x()));

    // mimeData() hands ownership to its caller, so the unique_ptr frees the object even when a
    // check below returns early.
    std::unique_ptr<QMimeData> mime(model.mimeData(indexes));
    QVERIFY(mime);
    QCOMPARE(mime->formats(), QStringList{QString::fromLatin1(kType)});
    // Compared as hex because the payloads contain zero bytes; a failure then prints readable
    // digits.
    QCOMPARE(mime->data(QString::fromLatin1(kType)).toHex(), expected.toHex());
}

void tst_KivDravoGui_TreeModelDragDrop::roundTripKeepsTextsInOrder()
{
    KivDravoGui_TreeModel source;
    QAbstractItemModelTester sourceTester(&source, QAbstractItemModelTester::FailureReportingMode::Fatal);
    source.setDravoContents(document(kCells));
    QModelIndexList indexes;
    // Row by row, all three columns, which gives six texts. They include a null one from the
    // unlabelled check box and an empty one from the missing Text cell of row 1.
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 3; ++column)
            indexes << source.index(row, column);
    std::unique_ptr<QMimeData> mime(source.mimeData(indexes));

    RecordingModel target;
    QAbstractItemModelTester targetTester(&target, QAbstractItemModelTester::FailureReportingMode::Fatal);
    boost::shared_ptr<Tessel::TesselElement> contents = document(kCells);
    target.setDravoContents(contents);
    // Serialised before the drop; the comparison at the end would prove nothing if this were taken
    // later.
    const Sova::StringBase<char> before = Tessel::TesselInterface::writeToBuffer(contents);

    // The position names row 1 below the first top-level row, in column 0. The texts arrive in the
    // hook whatever row is named, since placing them is not the model's task here.
    QVERIFY(target.dropMimeData(mime.get(), Qt::CopyAction, 1, 0, target.index(0, 0)));
    QCOMPARE(target.drops.size(), 1);
    const QStringList texts = target.drops.first();
    const QStringList expected{QStringLiteral("ab"), QString(), QStringLiteral("\u00e9\U0001D11E"),
                               QStringLiteral("cd"), QStringLiteral("on"), QStringLiteral("")};
    QCOMPARE(texts, expected);
    // QString treats a null and an empty string as equal, so the list comparison alone would
    // accept one in place of the other. Index 1 has to be null and index 5 empty but not null.
    for (int i = 0; i < expected.size(); ++i)
        QCOMPARE(texts[i].isNull(), expected[i].isNull());

    // Qt's own reader of the pinned stream version agrees.
    QDataStream stream(mime->data(QString::fromLatin1(kType)));
    // The version must be set before the first read, because it decides how the stream interprets
    // the bytes.
    stream.setVersion(QDataStream::Qt_4_8);
    QStringList read;
    while (!stream.atEnd()) {
        QString text;
        stream >> text;
        read << text;
    }
    QCOMPARE(stream.status(), QDataStream::Ok);
    QCOMPARE(read, expected);

    // A drop changes neither the rows nor the document.
    QCOMPARE(target.rowCount(), 2);
    QCOMPARE(Tessel::TesselInterface::writeToBuffer(contents).str(), before.str());
}

void tst_KivDravoGui_TreeModelDragDrop::drop_data()
{
    // The last two columns are separate results: "accepted" is what dropMimeData() returns,
    // "handled" is whether the hook was called. They differ for the ignore action, which returns
    // true without calling it.
    QTest::addColumn<QString>("payload"); // "own", "plain text" or "none"
    QTest::addColumn<int>("action");
    QTest::addColumn<int>("column");
    QTest::addColumn<bool>("onRow");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<bool>("handled");

    QTest::newRow("copy onto column 0") << "own" << int(Qt::CopyAction) << 0 << false << true << true;
    QTest::newRow("onto a row") << "own" << int(Qt::CopyAction) << 0 << true << true << true;
    QTest::newRow("outside the rows") << "own" << int(Qt::CopyAction) << -1 << false << true << true;
    QTest::newRow("move action") << "own" << int(Qt::MoveAction) << 0 << false << true << true;
    QTest::newRow("column 1") << "own" << int(Qt::CopyAction) << 1 << false << false << false;
    QTest::newRow("column 2 of a row") << "own" << int(Qt::CopyAction) << 2 << true << false << false;
    QTest::newRow("plain text only") << "plain text" << int(Qt::CopyAction) << 0 << false << false << false;
    QTest::newRow("no mime data") << "none" << int(Qt::CopyAction) << 0 << false << false << false;
    QTest::newRow("ignore action") << "own" << int(Qt::IgnoreAction) << 0 << false << true << false;
    // Both the payload and the column would be refused for a copy, yet the result is true. The
    // ignore action must therefore be answered before the other two are examined.
    QTest::newRow("ignore action, foreign payload, column 1")
        << "plain text" << int(Qt::IgnoreAction) << 1 << false << true << false;
}

void tst_KivDravoGui_TreeModelDragDrop::drop()
{
    QFETCH(QString, payload);
    QFETCH(int, action);
    QFETCH(int, column);
    QFETCH(bool, onRow);
    QFETCH(bool, accepted);
    QFETCH(bool, handled);

    RecordingModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.setDravoContents(document(kCells));

    // Stays null for "none", so dropMimeData() receives a null pointer in that case and has to
    // return false.
    std::unique_ptr<QMimeData> mime;
    if (payload == QLatin1String("own")) {
        mime.reset(ownPayload(QByteArray::fromHex("00000004 00780079")));
    } else if (payload == QLatin1String("plain text")) {
        mime.reset(new QMimeData());
        mime->setText(QStringLiteral("xy"));
    }
    const QModelIndex parent = onRow ? model.index(1, 0) : QModelIndex();

    // A drop on a row is given as child row 0 below row 1; otherwise the row is -1 and the parent
    // invalid, meaning the top level.
    QCOMPARE(model.dropMimeData(mime.get(), Qt::DropAction(action), onRow ? 0 : -1, column, parent), accepted);
    QCOMPARE(model.drops.size(), handled ? 1 : 0);
    if (handled)
        QCOMPARE(model.drops.first(), QStringList{QStringLiteral("xy")});
}

void tst_KivDravoGui_TreeModelDragDrop::emptyPayloadDropsEmptyList()
{
    // No contents are set, so decoding must not depend on the model having rows or columns. An
    // empty payload counts as a valid drop of no texts, and the hook is still called once.
    RecordingModel model;
    std::unique_ptr<QMimeData> mime(ownPayload(QByteArray()));
    QVERIFY(model.dropMimeData(mime.get(), Qt::CopyAction, -1, -1, QModelIndex()));
    QCOMPARE(model.drops, QList<QStringList>{QStringList()});
}

void tst_KivDravoGui_TreeModelDragDrop::damagedPayloadHandsOnTextsBeforeTheFault_data()
{
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<QStringList>("expected");

    // Expected where one whole record precedes the fault: 00000002 0061 is "a". The drop is
    // accepted in every case here, and the texts read up to the fault are kept.
    const QStringList a{QStringLiteral("a")};
    QTest::newRow("huge length") << QByteArray::fromHex("00000002 0061 fffffff0 0062") << a;
    QTest::newRow("length of 2 GiB") << QByteArray::fromHex("00000002 0061 80000000 0062") << a;
    // 7ffffffe is even and still fits a signed 32-bit integer, so neither a parity nor a sign test
    // rejects it. It has to be compared with the two bytes that are left.
    QTest::newRow("length just below 2 GiB") << QByteArray::fromHex("7ffffffe 0062") << QStringList();
    QTest::newRow("length beyond the end") << QByteArray::fromHex("00000008 0061") << QStringList();
    // The count 3 cannot be whole UTF-16 units. A well-formed record for "c" follows, but reading
    // stops at the fault, so it must not appear in the result.
    QTest::newRow("odd byte count") << QByteArray::fromHex("00000002 0061 00000003 006200 00000002 0063") << a;
    QTest::newRow("truncated length field") << QByteArray::fromHex("00000002 0061 0000") << a;
    QTest::newRow("single stray byte") << QByteArray::fromHex("00") << QStringList();
    // ffffffff is a complete record on its own and gives one null text; the two bytes after it are
    // too few for another count.
    QTest::newRow("null string then stray bytes") << QByteArray::fromHex("ffffffff 00 00")
                                                  << QStringList{QString()};
}

void tst_KivDravoGui_TreeModelDragDrop::damagedPayloadHandsOnTextsBeforeTheFault()
{
    QFETCH(QByteArray, payload);
    QFETCH(QStringList, expected);

    RecordingModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.setDravoContents(document(kCells));
    std::unique_ptr<QMimeData> mime(ownPayload(payload));
    QVERIFY(model.dropMimeData(mime.get(), Qt::CopyAction, -1, 0, QModelIndex()));
    QCOMPARE(model.drops.size(), 1);
    QCOMPARE(model.drops.first(), expected);
}

void tst_KivDravoGui_TreeModelDragDrop::largePayloadIsReadCompletely()
{
    // 4 MiB of records: 512 Ki texts of two code units each.
    const int count = 512 * 1024;
    QByteArray payload;
    // Each record takes 8 bytes, 4 for the count and 4 for "xy", so 524288 records need 4194304
    // bytes. Reserving them avoids repeated growth in the loop.
    payload.reserve(count * 8);
    const QByteArray record = QByteArray::fromHex("00000004 00780079");
    for (int i = 0; i < count; ++i)
        payload += record;

    RecordingModel model;
    std::unique_ptr<QMimeData> mime(ownPayload(payload));
    QVERIFY(model.dropMimeData(mime.get(), Qt::CopyAction, -1, 0, QModelIndex()));
    QCOMPARE(model.drops.size(), 1);
    // The count shows that no record was lost or read twice; the first and last texts show that
    // reading stayed aligned to the record borders.
    QCOMPARE(model.drops.first().size(), count);
    QCOMPARE(model.drops.first().first(), QStringLiteral("xy"));
    QCOMPARE(model.drops.first().last(), QStringLiteral("xy"));
}

QTEST_MAIN(tst_KivDravoGui_TreeModelDragDrop)
#include "tst_KivDravoGui_TreeModelDragDrop.moc"
