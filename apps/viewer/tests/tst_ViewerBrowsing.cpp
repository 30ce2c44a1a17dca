// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

// Browsing a document in the viewer changes the view, never the document: what is saved after browsing
// is what was read, but for the user's edits; the arrangement, collapsed rows included, comes back from
// the sidecar.
#include "DetailsPane.h"
#include "FindBar.h"
#include "MainWindow.h"
#include "ViewSettingsFile.h"
#include "ViewerTestSupport.h"

#include <Tessel/TesselInterface.h>

#include <QTreeWidget>
#include <QUndoStack>
#include <QtTest>

using namespace ViewerTest;

// Drives a viewer window over a copy of the test document in a folder of its own and compares
// three things: the document in memory, the file on disk and the rows the view shows expanded. The
// two tests with a _data partner run once per row of its table, fetching the row's value by column
// name. The file's bytes are read or built before the window opens, so that what save() writes can
// be held against them. The other tests follow the expanded state through the sidecar into a
// second window, and into the details pane.
class tst_ViewerBrowsing : public QObject
{
    Q_OBJECT
private slots:
    void browsingLeavesTheDocumentAlone_data();
    void browsingLeavesTheDocumentAlone();
    void editUndoneAfterExpandAllSavesTheFileAsRead_data();
    void editUndoneAfterExpandAllSavesTheFileAsRead();
    void collapsedRowStaysCollapsedOnReopen();
    void detailsShowTheViewsMarkApart();
};

namespace {

enum class Browse { ExpandAll, CollapseAll, ExpandRow, CollapseRow, FindStepping, FilterOnAndOff };

QByteArray textOf(Tessel::TesselElement* document)
{
    // The returned array copies the characters, so it outlives the temporary string that c_str()
    // points into.
    return QByteArray(Tessel::TesselInterface::writeToBuffer(document).c_str());
}

// The test document with uart0's expanded mark spelled \a mark.
QByteArray designMarked(const char* mark)
{
    QByteArray text = readAll(QStringLiteral(KIVDRAVO_VIEWER_TEST_DOCUMENT));
    // Without an exact match replace() leaves the text as it is, so the attribute order and
    // spacing here must follow the test document.
    text.replace("ID=\"uart0\" INSTANCE=\"uart0\" IS_EXPANDED=\"TRUE\"",
                 QByteArray("ID=\"uart0\" INSTANCE=\"uart0\" IS_EXPANDED=\"") + mark + '"');
    return text;
}

// The rows of the test document with sub-rows that the view shows expanded.
QStringList expandedIds(MainWindow& window)
{
    QStringList ids;
    // Ids are collected in this fixed order, and the lists compared against must keep to it:
    // "uart0" before "clkgen", whatever the order of expanding.
    for (const char* id : {"uart0", "clkgen", "clkgen.pll", "spi1"})
        if (window.treeView()->isExpanded(rowOf(window, id)))
            ids << QString::fromLatin1(id);
    return ids;
}

} // namespace

// Lets QTest store a Browse in a data column and QFETCH read it back; it specialises a Qt
// template, so it stands outside the unnamed namespace.
Q_DECLARE_METATYPE(Browse)

void tst_ViewerBrowsing::browsingLeavesTheDocumentAlone_data()
{
    QTest::addColumn<Browse>("step");
    QTest::newRow("Expand All") << Browse::ExpandAll;
    QTest::newRow("Collapse All") << Browse::CollapseAll;
    QTest::newRow("expand a row") << Browse::ExpandRow;
    QTest::newRow("collapse a row") << Browse::CollapseRow;
    QTest::newRow("Find stepping into collapsed rows") << Browse::FindStepping;
    QTest::newRow("filter on and off") << Browse::FilterOnAndOff;
}

void tst_ViewerBrowsing::browsingLeavesTheDocumentAlone()
{
    QFETCH(Browse, step);
    Folder folder;
    const QByteArray original = readAll(folder.path);
    TestWindow window(folder.settings);
    QVERIFY(window.openFile(folder.path));
    // Taken from memory right after opening, so the later comparison shows changes made by
    // browsing alone, not differences between the writer's layout and the file's.
    const QByteArray before = textOf(window.document());
    ViewerTreeView* view = window.treeView();

    switch (step) {
    case Browse::ExpandAll:
        window.action(QStringLiteral("expandAllAction"))->trigger();
        // The list is in parentheses because the preprocessor would otherwise split the macro's
        // arguments at the commas between the braces.
        QCOMPARE(expandedIds(window), (QStringList{"uart0", "clkgen", "clkgen.pll", "spi1"}));
        break;
    case Browse::CollapseAll:
        window.action(QStringLiteral("collapseAllAction"))->trigger();
        // Empty means that uart0, which opens expanded by the document's mark, was closed too.
        QCOMPARE(expandedIds(window), QStringList());
        break;
    case Browse::ExpandRow:
        select(window, "clkgen");
        view->setFocus();
        // The key acts on the current row, so the row is selected and the view focused first;
        // clkgen is collapsed on opening.
        QTest::keyClick(view, Qt::Key_Right);
        QVERIFY(view->isExpanded(rowOf(window, "clkgen")));
        break;
    case Browse::CollapseRow:
        select(window, "uart0");
        view->setFocus();
        QTest::keyClick(view, Qt::Key_Left);
        QVERIFY(!view->isExpanded(rowOf(window, "uart0")));
        break;
    case Browse::FindStepping:
        window.findBar()->setText(QStringLiteral("PLL"));
        QVERIFY(window.findNext());
        QVERIFY(view->isExpanded(rowOf(window, "clkgen")));
        break;
    case Browse::FilterOnAndOff:
        window.findBar()->setText(QStringLiteral("PLL"));
        window.findBar()->setFiltering(true);
        // Filtering puts another model into the view; once it is off, the expanded rows must be
        // back as they were on opening, uart0 alone.
        QVERIFY(view->model() != window.model());
        window.findBar()->setFiltering(false);
        QCOMPARE(expandedIds(window), QStringList{"uart0"});
        break;
    }

    QVERIFY(!window.isModified());
    QCOMPARE(textOf(window.document()), before);
    QVERIFY(window.save());
    QCOMPARE(readAll(folder.path), original);
}

void tst_ViewerBrowsing::editUndoneAfterExpandAllSavesTheFileAsRead_data()
{
    QTest::addColumn<QByteArray>("mark");
    QTest::newRow("TRUE") << QByteArray("TRUE");
    // Expanded on open and never touched: written back as the author spelled it.
    QTest::newRow("true") << QByteArray("true");
}

void tst_ViewerBrowsing::editUndoneAfterExpandAllSavesTheFileAsRead()
{
    QFETCH(QByteArray, mark);
    Folder folder;
    const QByteArray original = designMarked(mark.constData());
    const QString path = folder.write(QStringLiteral("marked.xml"), original);
    TestWindow window(folder.settings);
    QVERIFY(window.openFile(path));
    // Both spellings of the mark must open the row, or the "true" case would not test an untouched
    // expanded row.
    QVERIFY(window.treeView()->isExpanded(rowOf(window, "uart0")));

    // Expanding comes before the edit, so that the save below, which has a real change to write,
    // would also show any mark that expanding had left in the document.
    window.action(QStringLiteral("expandAllAction"))->trigger();
    QVERIFY(window.model()->setData(cellOf(window, "uart0.bits", "Value"), QStringLiteral("7")));
    QVERIFY(window.save());
    QByteArray edited = original;
    // Only the value may differ, 8 becoming 7. replace() changes every occurrence, so this pair of
    // attributes has to be unique in the test document.
    edited.replace("VIEWTYPE=\"TEXTBOX\" VALUE=\"8\"", "VIEWTYPE=\"TEXTBOX\" VALUE=\"7\"");
    QCOMPARE(readAll(path), edited);

    // Undoing reaches back past a save: the file now holds 7, and the second save must bring back
    // the original bytes, the mark's spelling included.
    window.undoStack()->undo();
    QCOMPARE(valueOf(window, "uart0.bits", "Value"), QStringLiteral("8"));
    QVERIFY(window.save());
    QCOMPARE(readAll(path), original);
}

void tst_ViewerBrowsing::collapsedRowStaysCollapsedOnReopen()
{
    Folder folder;
    const QByteArray original = readAll(folder.path);
    {
        // The first window lives only in this block, so it is gone before the second one opens the
        // same document.
        TestWindow window(folder.settings);
        QVERIFY(window.openFile(folder.path));
        QCOMPARE(expandedIds(window), QStringList{"uart0"}); // from the document's mark
        window.treeView()->collapse(rowOf(window, "uart0"));
        // One row is changed each way: uart0 against its mark, clkgen without being open at first.
        // Reopening must restore both.
        window.treeView()->expand(rowOf(window, "clkgen"));
        QVERIFY(window.close());
    }
    QVERIFY(QFile::exists(viewSettingsPath(folder.path)));
    QCOMPARE(readAll(folder.path), original);

    TestWindow window(folder.settings);
    QVERIFY(window.openFile(folder.path));
    QCOMPARE(expandedIds(window), QStringList{"clkgen"});
    // The row is collapsed in the view while the document still says TRUE: the sidecar overrides
    // the mark without rewriting it.
    QCOMPARE(attribute(setOf(rowOf(window, "uart0")), KivDravoXML::ATTR_IS_EXPANDED), QStringLiteral("TRUE"));
}

void tst_ViewerBrowsing::detailsShowTheViewsMarkApart()
{
    Folder folder;
    TestWindow window(folder.settings);
    QVERIFY(window.openFile(folder.path));
    select(window, "uart0");
    QTreeWidget* details = window.detailsPane();

    // The document's attribute under the set, the view's own mark under a heading of its own.
    auto lineOf = [details](const QString& heading) {
        // Without Qt::MatchRecursive only top-level items are searched, so a heading is not
        // confused with a line below it.
        const QList<QTreeWidgetItem*> found = details->findItems(heading, Qt::MatchExactly, 0);
        QTreeWidgetItem* top = found.isEmpty() ? nullptr : found.first();
        for (int child = 0; top && child < top->childCount(); ++child)
            if (top->child(child)->text(0) == QLatin1String(KivDravoXML::ATTR_IS_EXPANDED))
                return top->child(child)->text(1);
        // A missing heading or line gives an empty string, which fails the comparison with TRUE or
        // FALSE instead of dereferencing null.
        return QString();
    };
    QCOMPARE(lineOf(QStringLiteral("Set")), QStringLiteral("TRUE"));
    QCOMPARE(lineOf(QStringLiteral("View")), QStringLiteral("TRUE"));

    // The row is not selected again, so the pane has to follow the collapse by itself.
    window.treeView()->collapse(rowOf(window, "uart0"));
    QCOMPARE(lineOf(QStringLiteral("Set")), QStringLiteral("TRUE"));
    QCOMPARE(lineOf(QStringLiteral("View")), QStringLiteral("FALSE"));

    // A row without sub-rows cannot be expanded: no view's mark.
    select(window, "uart0.bits");
    QVERIFY(details->findItems(QStringLiteral("View"), Qt::MatchExactly, 0).isEmpty());
}

QTEST_MAIN(tst_ViewerBrowsing)
#include "tst_ViewerBrowsing.moc"
