// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

// Stress documents, generated here: a chain of 100,000 nested sets, 100,000
// sibling sets, far and negative row indexes, 10,000 columns in one set,
// attribute values of 1 MB, every control character XML allows, a byte order
// mark and UTF-16 files. Each is read, shown in the library's view, scrolled,
// expanded, has its arrangement recorded and applied again, and is
// destroyed. Run under the sanitizer build this shows that none of them
// crashes, overflows the stack or leaks; the structural checks show that the
// rows and slots they make stay in proportion to the document.

#include "support/TestSupport.h"

#include <KivDravoGui_ItemDelegate.h>
#include <KivDravoGui_TreeItem.h>
#include <KivDravoGui_TreeModel.h>
#include <KivDravoGui_TreeView.h>

#include <KivDravo/KivDravoXML.h>
#include <Tessel/TesselElement.h>
#include <Tessel/TesselInterface.h>

#include <QApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <string>

using KivDravo::KivDravoXML;
using KivDravoGui::KivDravoGui_TreeItem;
using KivDravoGui::KivDravoGui_TreeModel;
using KivDravoGui::KivDravoGui_TreeView;
typedef boost::shared_ptr<Tessel::TesselElement> Handle;

class tst_Stress : public QObject
{
    Q_OBJECT
private slots:
    void documentSurvivesTheView_data();
    void documentSurvivesTheView();
    void deepRowsStayClosed_data();
    void deepRowsStayClosed();
    void farRowIndexesStayBounded_data();
    void farRowIndexesStayBounded();
    void controlCharactersSurvive();
    void byteOrderMarkIsRead();
    void utf16IsReadOrRefused_data();
    void utf16IsReadOrRefused();
};

namespace {

QByteArray variable(const QByteArray& header, const QByteArray& value)
{
    return "<VARIABLE VIEWDISP=\"" + header + "\" VALUE=\"" + value + "\"/>";
}

// Sets nested in one chain; \a expanded marks each of them expanded.
QByteArray chain(int depth, bool expanded)
{
    const QByteArray mark = expanded ? " IS_EXPANDED=\"TRUE\"" : "";
    QByteArray xml;
    xml.reserve(depth * 80);
    xml += "<SET ID=\"root\">";
    for (int level = 0; level < depth; ++level)
        xml += "<SET ID=\"c" + QByteArray::number(level) + "\"" + mark + ">"
            + variable("Name", "level " + QByteArray::number(level));
    for (int level = 0; level < depth; ++level)
        xml += "</SET>";
    return xml + "</SET>";
}

QByteArray siblings(int count)
{
    QByteArray xml;
    xml.reserve(count * 90);
    xml += "<SET ID=\"root\">";
    for (int i = 0; i < count; ++i)
        xml += "<SET ID=\"s" + QByteArray::number(i) + "\">" + variable("Name", QByteArray::number(i))
            + variable("Value", "v") + "</SET>";
    return xml + "</SET>";
}

QByteArray rowIndexes(const QByteArray& index)
{
    return "<SET ID=\"root\"><SET ID=\"first\">" + variable("Name", "first") + "</SET><SET ID=\"far\" ROW_INDEX=\""
        + index + "\" IS_EXPANDED=\"TRUE\">" + variable("Name", "far") + "<SET ID=\"inner\" ROW_INDEX=\"" + index
        + "\"/></SET><SET ID=\"last\">" + variable("Name", "last") + "</SET></SET>";
}

QByteArray wideSet(int columns)
{
    QByteArray xml = "<SET ID=\"root\"><SET ID=\"wide\">";
    for (int column = 0; column < columns; ++column)
        xml += variable("Column " + QByteArray::number(column), QByteArray::number(column));
    return xml + "</SET><SET ID=\"narrow\">" + variable("Column 9999", "last") + "</SET></SET>";
}

QByteArray hugeValues(int bytes)
{
    const QByteArray value(bytes, 'x');
    return "<SET ID=\"root\" RGB_BG=\"" + value + "\"><SET ID=\"big\" RGB_FG=\"" + value + "\">"
        + variable(value, value) + "<VARIABLE VIEWDISP=\"Tip\" VALUE=\"t\"><TOOLTIP>" + value
        + "</TOOLTIP></VARIABLE></SET></SET>";
}

// Every sub-row slot below \a item, gaps included.
qint64 slotCount(const KivDravoGui_TreeItem* item)
{
    qint64 count = 0;
    std::vector<const KivDravoGui_TreeItem*> pending{item};
    while (!pending.empty()) {
        const KivDravoGui_TreeItem* row = pending.back();
        pending.pop_back();
        count += row->getSubRowCount();
        for (unsigned i = 0; i < row->getSubRowCount(); ++i)
            if (const KivDravoGui_TreeItem* sub = row->getSubRow(static_cast<int>(i)))
                pending.push_back(sub);
    }
    return count;
}

// The last row the view shows, going down through expanded rows only: a
// scroll to a row expands every row above it.
QModelIndex lastShownRow(const QTreeView& view)
{
    const QAbstractItemModel* model = view.model();
    QModelIndex parent;
    for (;;) {
        int row = model->rowCount(parent) - 1;
        while (row >= 0 && model->index(row, 0, parent).flags() == Qt::NoItemFlags)
            --row; // a gap slot
        if (row < 0)
            return parent;
        const QModelIndex index = model->index(row, 0, parent);
        if (!view.isExpanded(index))
            return index;
        parent = index;
    }
}

// Shows \a document in a view and puts it through what a user and a host do
// with it: painting, scrolling, expanding, selecting, recording and applying
// the arrangement, replacing the contents. Returns the number of rows the
// model made.
int exercise(Handle document)
{
    std::unique_ptr<KivDravoGui_TreeView> view(new KivDravoGui_TreeView());
    view->resize(640, 480);
    view->setDravoContents(document);
    view->show();
    view->grab();

    KivDravoGui_TreeModel* model = qobject_cast<KivDravoGui_TreeModel*>(view->model());
    if (!model)
        return -1;
    const int rows = static_cast<int>(model->getAllTreeItemsMap().size());

    // The host's arrangement: marks into the view, then the deepest row selected.
    view->applyViewSettings();
    const QModelIndex last = lastShownRow(*view);
    if (last.isValid()) {
        view->selectionModel()->select(last, QItemSelectionModel::Select | QItemSelectionModel::Rows);
        view->scrollTo(last);
    }
    view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum());
    view->horizontalScrollBar()->setValue(view->horizontalScrollBar()->maximum());
    view->grab();

    Handle settings = Tessel::TesselInterface::createElement("VIEW");
    view->recordViewHeaders(settings.get());
    view->recordViewStates(settings.get());
    view->recordViewStatus(settings.get());
    Tessel::TesselInterface::writeToBuffer(settings);

    view->collapseAll();
    view->verticalScrollBar()->setValue(0);
    view->setViewHeaders(settings.get());
    view->setViewStates(settings.get());
    view->applyViewSettings(settings.get());
    view->grab();

    // Everything opened at once, by the host and by the "*" key.
    view->expandTreeNodes(true);
    view->grab();
    view->collapseAll();
    view->setCurrentIndex(view->model()->index(0, 0));
    QTest::keyClick(view.get(), Qt::Key_Asterisk);
    view->grab();

    view->expandTreeNodes(false);
    view->setDravoContents(Handle());
    view->grab();
    return rows;
}

} // namespace

void tst_Stress::documentSurvivesTheView_data()
{
    QTest::addColumn<QByteArray>("kind");
    QTest::addColumn<int>("rows");
    QTest::newRow("100,000 sets in one chain") << QByteArray("chain") << 100000;
    // The view lays out expanded rows recursively; it opens no row deeper
    // than its limit, whatever the marks say.
    QTest::newRow("30,000 expanded sets in one chain") << QByteArray("expanded chain") << 30000;
    QTest::newRow("100,000 sibling sets") << QByteArray("siblings") << 100000;
    QTest::newRow("10,000 columns in one set") << QByteArray("wide") << 2;
    QTest::newRow("attribute values of 1 MB") << QByteArray("huge") << 1;
}

void tst_Stress::documentSurvivesTheView()
{
    QFETCH(QByteArray, kind);
    QFETCH(int, rows);

    QByteArray xml;
    if (kind == "chain" || kind == "expanded chain")
        xml = chain(rows, kind == "expanded chain");
    else if (kind == "siblings")
        xml = siblings(rows);
    else if (kind == "wide")
        xml = wideSet(10000);
    else
        xml = hugeValues(1024 * 1024);
    Handle document = KivDravoTest::document(xml);
    xml.clear();
    QVERIFY(document);

    {
        // The model alone: columns and rows as the document says.
        KivDravoGui_TreeModel model;
        model.setDravoContents(document);
        QCOMPARE(static_cast<int>(model.getAllTreeItemsMap().size()), rows);
        if (kind == "wide") {
            QCOMPARE(model.columnCount(), 10000);
            QCOMPARE(model.index(1, 9999).data().toString(), QStringLiteral("last"));
            QVERIFY(!model.index(1, 0).data().toString().isNull());
        } else if (kind == "huge") {
            QCOMPARE(model.index(0, 0).data().toString().size(), 1024 * 1024);
            QCOMPARE(model.index(0, 1).data(Qt::ToolTipRole).toString().size(), 1024 * 1024);
            QCOMPARE(model.headerData(0, Qt::Horizontal).toString().size(), 1024 * 1024);
        }
    }
    QCOMPARE(exercise(document), rows);

    // The document is whole afterwards and still writes and reads.
    const Sova::StringBase<char> written = Tessel::TesselInterface::writeToBuffer(document);
    Handle again = KivDravoTest::document(written.c_str());
    QVERIFY(again);
    KivDravoGui_TreeModel model;
    model.setDravoContents(again);
    QCOMPARE(static_cast<int>(model.getAllTreeItemsMap().size()), rows);
}

void tst_Stress::deepRowsStayClosed_data()
{
    QTest::addColumn<QByteArray>("how");
    QTest::newRow("marks applied") << QByteArray("marks");
    QTest::newRow("expand all") << QByteArray("all");
    QTest::newRow("star key") << QByteArray("star");
    QTest::newRow("scroll to the deepest row") << QByteArray("scroll");
    QTest::newRow("selection of the deepest row restored") << QByteArray("select");
}

void tst_Stress::deepRowsStayClosed()
{
    QFETCH(QByteArray, how);
    const int limit = KivDravoGui_TreeView::expandDepthLimit;
    Handle document = KivDravoTest::document(chain(limit + 100, how == "marks"));
    QVERIFY(document);
    KivDravoGui_TreeView view;
    view.resize(400, 300);
    view.setDravoContents(document);
    view.show();

    // The chain's rows by level; level 0 is the top-level row.
    std::vector<QModelIndex> rows;
    for (QModelIndex row = view.model()->index(0, 0); row.isValid(); row = view.model()->index(0, 0, row))
        rows.push_back(row);
    QCOMPARE(int(rows.size()), limit + 100);

    if (how == "marks") {
        view.applyViewSettings();
    } else if (how == "all") {
        view.expandTreeNodes(true);
    } else if (how == "star") {
        view.setCurrentIndex(rows[0]);
        QTest::keyClick(&view, Qt::Key_Asterisk);
    } else if (how == "select") {
        const QByteArray deepest = "c" + QByteArray::number(limit + 99);
        Handle settings = KivDravoTest::document("<VIEW><STATUS><SELECTIONS><VARIABLE ID=\"" + deepest
                                                 + "\"/></SELECTIONS></STATUS></VIEW>");
        QVERIFY(settings);
        view.applyViewSettings(settings.get());
        QVERIFY(view.selectionModel()->isSelected(rows.back()));
    } else {
        view.scrollTo(rows.back());
    }
    view.grab();

    QVERIFY(view.isExpanded(rows[std::size_t(limit) - 1]));
    QVERIFY(view.isExpanded(rows[std::size_t(limit)]));
    QVERIFY(!view.isExpanded(rows[std::size_t(limit) + 1]));
    QVERIFY(!view.isExpanded(rows[std::size_t(limit) + 50]));
}

void tst_Stress::farRowIndexesStayBounded_data()
{
    QTest::addColumn<QByteArray>("index");
    QTest::newRow("2147483647") << QByteArray("2147483647");
    QTest::newRow("-5") << QByteArray("-5");
    QTest::newRow("past the 32-bit range") << QByteArray("99999999999");
    QTest::newRow("-2147483648") << QByteArray("-2147483648");
}

void tst_Stress::farRowIndexesStayBounded()
{
    QFETCH(QByteArray, index);
    Handle document = KivDravoTest::document(rowIndexes(index));
    QVERIFY(document);

    KivDravoGui_TreeModel model;
    model.setDravoContents(document);
    // Every row is there, none is placed at the far index: the slots stay
    // in proportion to the rows.
    QCOMPARE(model.getAllTreeItemsMap().size(), std::size_t(4));
    QCOMPARE(model.rowCount(), 3);
    QVERIFY(slotCount(model.getRootItem()) <= 4);
    QStringList names;
    for (int row = 0; row < model.rowCount(); ++row)
        names << model.index(row, 0).data().toString();
    QCOMPARE(names, (QStringList{"first", "far", "last"}));

    QCOMPARE(exercise(document), 4);
}

void tst_Stress::controlCharactersSurvive()
{
    // Tab, line feed and carriage return as references and raw; the C1 range
    // and DEL, which XML 1.0 allows, as UTF-8.
    const QByteArray raw = "\t\n\x7f\xc2\x80\xc2\x85\xc2\x9f";
    const QByteArray xml = "<SET ID=\"root\"><SET ID=\"c\">"
                           "<VARIABLE VIEWDISP=\"Name\" VALUE=\"a&#9;b&#10;c&#13;d" + raw + "\">"
                           "<TOOLTIP>x&#9;y&#10;z&#13;w" + raw + "</TOOLTIP></VARIABLE></SET></SET>";
    // Raw tabs and line feeds in a value read as spaces, as XML wants.
    const QString expected = QStringLiteral("a\tb\nc\rd  \x7f\u0080\u0085\u009f");
    const QString expectedTip = QStringLiteral("x\ty\nz\rw\t\n\x7f\u0080\u0085\u009f");

    Handle document = KivDravoTest::document(xml);
    QVERIFY(document);
    for (int round = 0; round < 2; ++round) {
        KivDravoGui_TreeModel model;
        model.setDravoContents(document);
        QCOMPARE(model.index(0, 0).data().toString(), expected);
        QCOMPARE(model.index(0, 0).data(Qt::ToolTipRole).toString(), expectedTip);
        QCOMPARE(exercise(document), 1);

        // Written to a file and read back, the same texts.
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("control.xml")));
        std::string error;
        QVERIFY2(Tessel::TesselInterface::writeToFile(document, path.constData(), &error), error.c_str());
        document = Tessel::TesselInterface::readFromFile(path.constData(), &error);
        QVERIFY2(document, error.c_str());
    }
}

void tst_Stress::byteOrderMarkIsRead()
{
    const QByteArray xml = "\xef\xbb\xbf<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<SET ID=\"root\"><SET ID=\"a\">"
        + variable("Name", "\xc3\xa9t\xc3\xa9") + "</SET></SET>";
    Handle document = KivDravoTest::document(xml);
    QVERIFY(document);
    QCOMPARE(QByteArray(document->getTag()), QByteArray("SET"));
    KivDravoGui_TreeModel model;
    model.setDravoContents(document);
    QCOMPARE(model.index(0, 0).data().toString(), QStringLiteral("\u00e9t\u00e9"));
    QCOMPARE(exercise(document), 1);
    // The mark is not taken into the texts written.
    QVERIFY(!QByteArray(Tessel::TesselInterface::writeToBuffer(document).c_str()).contains("\xef\xbb\xbf"));
}

void tst_Stress::utf16IsReadOrRefused_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("whole"); // every character can be read back
    const QString text = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n"
                                        "<SET ID=\"root\"><SET ID=\"a\"><VARIABLE VIEWDISP=\"Name\" "
                                        "VALUE=\"\u00e9t\u00e9 \u2192 \U0001F600\"/></SET></SET>");
    QByteArray little;
    QByteArray big;
    for (const QChar unit : text) {
        const ushort code = unit.unicode();
        little += char(code & 0xff);
        little += char(code >> 8);
        big += char(code >> 8);
        big += char(code & 0xff);
    }
    QTest::newRow("little-endian with mark") << (QByteArray("\xff\xfe") + little) << true;
    QTest::newRow("big-endian with mark") << (QByteArray("\xfe\xff") + big) << true;
    QTest::newRow("little-endian without mark") << little << true;
    QTest::newRow("big-endian without mark") << big << true;
    QTest::newRow("cut in the middle of a unit") << (QByteArray("\xff\xfe") + little.left(little.size() - 1))
                                                 << true;
    // A high surrogate with no low one, right after the last character of the value.
    QTest::newRow("lone surrogate") << (QByteArray("\xff\xfe") + little.left(little.size() - 30)
                                        + QByteArray("\x00\xd8", 2) + little.right(30))
                                    << false;
}

void tst_Stress::utf16IsReadOrRefused()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, whole);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("utf16.xml"));
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(bytes), qint64(bytes.size()));
    }
    std::string error;
    Handle document = Tessel::TesselInterface::readFromFile(QFile::encodeName(path).constData(), &error);
    if (!document) {
        qInfo("refused: %s", error.c_str());
        // Refused: with a position and a reason.
        QVERIFY2(QRegularExpression(QStringLiteral("^\\d+:\\d+: .+")).match(QString::fromStdString(error)).hasMatch(),
                 error.c_str());
        return;
    }
    // Read: the texts are the ones written, never bytes taken as characters.
    KivDravoGui_TreeModel model;
    model.setDravoContents(document);
    QCOMPARE(model.rowCount(), 1);
    const QString value = model.index(0, 0).data().toString();
    QVERIFY2(value.startsWith(QStringLiteral("\u00e9t\u00e9 \u2192 ")), qPrintable(value));
    if (whole)
        QCOMPARE(value, QStringLiteral("\u00e9t\u00e9 \u2192 \U0001F600"));
    QCOMPARE(exercise(document), 1);
    // And it is written back in its own encoding when it was read whole in
    // it, as UTF-8 when it was read otherwise; either way it reads again the same.
    QVERIFY2(Tessel::TesselInterface::writeToFile(document, QFile::encodeName(path).constData(), &error), error.c_str());
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray written = file.readAll();
    if (written != bytes) {
        QVERIFY(written.contains("encoding=\"UTF-8\""));
        QVERIFY(written.contains(whole ? "\xc3\xa9t\xc3\xa9 \xe2\x86\x92 \xf0\x9f\x98\x80" : "\xc3\xa9t\xc3\xa9 \xe2\x86\x92 "));
    }
    Handle again = Tessel::TesselInterface::readFromFile(QFile::encodeName(path).constData(), &error);
    QVERIFY2(again, error.c_str());
    KivDravoGui_TreeModel reread;
    reread.setDravoContents(again);
    QCOMPARE(reread.index(0, 0).data().toString(), value);
}

QTEST_MAIN(tst_Stress)
#include "tst_Stress.moc"
