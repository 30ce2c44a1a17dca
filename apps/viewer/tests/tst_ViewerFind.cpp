// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

// The find bar of the viewer's window: every column by default, searching as
// the user types, the matching cell made current.
#include "DetailsPane.h"
#include "FindBar.h"
#include "RowFilter.h"
#include "ViewSettingsFile.h"
#include "ViewerTestSupport.h"

#include <QComboBox>
#include <QHeaderView>
#include <QSortFilterProxyModel>
#include <QToolButton>
#include <QLineEdit>
#include <QPointer>
#include <QUndoStack>

#include <KivDravoGui_SearchProxy.h>

using namespace ViewerTest;

class tst_ViewerFind : public QObject
{
    Q_OBJECT
private slots:
    void allColumnsAreSearchedByDefault();
    void searchesOnceTypingPauses();
    void chosenColumnIsTheOnlyOneSearched();
    void searchGoesBothWaysRoundTheEnds_data();
    void searchGoesBothWaysRoundTheEnds();
    void matchFarRightKeepsTheFirstColumnInSight();
    void filterShowsMatchesAndTheirAncestors();
    void filterOffBringsBackTheArrangement();
    void savingRecordsTheArrangementWithoutFilter();
    void filterInSlicesShowsWhatTheSynchronousFilterShows_data();
    void filterInSlicesShowsWhatTheSynchronousFilterShows();
    void cancelLeavesThePreviousRows();
    void editDuringFilteringIsNotLost();
    void closingOrOpeningDuringFilteringIsSafe();
};

namespace {

// The ID of the current row and the header of the current cell.
QString currentCell(TestWindow& window)
{
    const QModelIndex current = window.treeView()->currentIndex();
    return attribute(setOf(current), KivDravoXML::ATTR_ID) + QLatin1Char('/')
        + window.model()->headerData(current.column(), Qt::Horizontal).toString();
}

// The IDs of the rows the view shows, in display order, below open rows or not.
QStringList shownIds(TestWindow& window)
{
    QStringList ids;
    QTreeView* view = window.treeView();
    for (QModelIndex row = view->model()->index(0, 0); row.isValid(); row = view->indexBelow(row))
        ids << attribute(setOf(row.model() == window.model() ? row
                                   : static_cast<const QSortFilterProxyModel*>(row.model())->mapToSource(row)),
                         KivDravoXML::ATTR_ID);
    return ids;
}

// A document of nested rows with texts in two columns, some of them hidden, for the filter in slices.
const char* const kSliceDocument = R"(<SET ID="root">
  <SET ID="m1"><VARIABLE VIEWDISP="Name" VALUE="Module one"/><VARIABLE VIEWDISP="Note" VALUE="clock"/>
    <SET ID="m1.r1"><VARIABLE VIEWDISP="Name" VALUE="Register clock"/><VARIABLE VIEWDISP="Note" VALUE="x"/></SET>
    <SET ID="m1.r2"><VARIABLE VIEWDISP="Name" VALUE="Register data"/><VARIABLE VIEWDISP="Note" VALUE="Clock gate"/>
      <SET ID="m1.r2.b1"><VARIABLE VIEWDISP="Name" VALUE="bit CLK"/></SET>
      <SET ID="m1.r2.b2"><VARIABLE VIEWDISP="Name" VALUE="bit data"/></SET>
    </SET>
  </SET>
  <SET ID="m2"><VARIABLE VIEWDISP="Name" VALUE="Module two"/>
    <SET ID="m2.r1" IS_VISIBLE="FALSE"><VARIABLE VIEWDISP="Name" VALUE="Register clock, hidden"/>
      <SET ID="m2.r1.b1"><VARIABLE VIEWDISP="Name" VALUE="bit data"/></SET>
    </SET>
    <SET ID="m2.r2"><VARIABLE VIEWDISP="Name" VALUE="Register two"/><VARIABLE VIEWDISP="Note" VALUE="data"/></SET>
  </SET>
  <SET ID="m3"><VARIABLE VIEWDISP="Name" VALUE="Module three"/><VARIABLE VIEWDISP="Note" VALUE="none"/></SET>
</SET>
)";

KivDravoViewer::RowFilter* filterOf(TestWindow& window)
{
    return window.findChild<KivDravoViewer::RowFilter*>();
}

// The IDs the synchronous filter shows: the library's search proxy over the window's model, filtering
// as it always has, its rows walked in display order without those the document hides.
QStringList synchronousIds(TestWindow& window, const QString& text, const QString& header)
{
    KivDravoGui::KivDravoGui_SearchProxy proxy;
    proxy.setSourceModel(window.model());
    proxy.setSearchColumn(header.isEmpty() ? -1 : window.model()->getColumnIndex(header));
    proxy.setSearchText(text);
    QStringList ids;
    std::function<void(const QModelIndex&)> walk = [&](const QModelIndex& parent) {
        for (int row = 0; row < proxy.rowCount(parent); ++row) {
            const QModelIndex index = proxy.index(row, 0, parent);
            const QModelIndex source = proxy.mapToSource(index);
            if (KivDravoGui::KivDravoGui_SearchProxy::isRowHiddenByMarks(source))
                continue;
            ids << attribute(setOf(source), KivDravoXML::ATTR_ID);
            walk(index);
        }
    };
    walk(QModelIndex());
    return ids;
}

// Turns the filter on for \a text in \a header (empty: all columns), one row a slice, and waits for it.
void filterInSlices(TestWindow& window, const QString& text, const QString& header)
{
    KivDravoViewer::RowFilter* filter = filterOf(window);
    filter->setSliceMilliseconds(0);
    window.findBar()->setColumn(header);
    window.findBar()->setText(text);
    window.findBar()->setFiltering(true);
}

} // namespace

void tst_ViewerFind::allColumnsAreSearchedByDefault()
{
    Folder folder;
    TestWindow window(folder.settings);
    QVERIFY(window.openFile(folder.write(QStringLiteral("find.xml"), kFindDocument)));
    select(window, "a");
    FindBar* bar = window.findBar();
    QCOMPARE(bar->column(), QString());
    QCOMPARE(bar->columnChooser()->itemText(0), QStringLiteral("All columns"));
    QCOMPARE(bar->columnChooser()->count(), 3);

    bar->setText(QStringLiteral("alpha"));
    QVERIFY(window.findNext());
    QCOMPARE(currentCell(window), QStringLiteral("b.1/Name"));
    QCOMPARE(bar->message(), QStringLiteral("2 of 3"));
    // Row e matches in its note only; the hidden row d not at all.
    QVERIFY(window.findNext());
    QCOMPARE(currentCell(window), QStringLiteral("e/Note"));
    QCOMPARE(window.treeView()->selectionModel()->selectedRows(), QModelIndexList{rowOf(window, "e")});
    QVERIFY(window.findNext());
    QCOMPARE(currentCell(window), QStringLiteral("a/Name"));
    QCOMPARE(bar->message(), QStringLiteral("1 of 3, search wrapped"));

    // A column the user hid is left out.
    window.treeView()->setColumnHidden(window.model()->getColumnIndex(QStringLiteral("Note")), true);
    select(window, "b.1");
    QVERIFY(window.findNext());
    QCOMPARE(currentCell(window), QStringLiteral("a/Name"));
}

void tst_ViewerFind::searchesOnceTypingPauses()
{
    Folder folder;
    TestWindow window(folder.settings);
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QVERIFY(window.openFile(folder.write(QStringLiteral("find.xml"), kFindDocument)));
    select(window, "a");
    window.action(QStringLiteral("findAction"))->trigger();
    QLineEdit* field = window.findBar()->textField();
    QCOMPARE(QApplication::focusWidget(), field);

    QTest::keyClicks(field, QStringLiteral("ga"));
    QCOMPARE(currentCell(window), QStringLiteral("a/Name")); // not at every key
    QTRY_COMPARE(currentCell(window), QStringLiteral("c/Name"));
    QCOMPARE(QApplication::focusWidget(), field); // typing goes on in the field

    // A longer text that the current row still holds keeps it.
    QTest::keyClicks(field, QStringLiteral("mma"));
    QTest::qWait(500);
    QCOMPARE(currentCell(window), QStringLiteral("c/Name"));

    QTest::keyClicks(field, QStringLiteral("zz"));
    QTRY_COMPARE(window.findBar()->message(), QStringLiteral("No match"));
    QCOMPARE(currentCell(window), QStringLiteral("c/Name"));
}

void tst_ViewerFind::chosenColumnIsTheOnlyOneSearched()
{
    Folder folder;
    TestWindow window(folder.settings);
    QVERIFY(window.openFile(folder.write(QStringLiteral("find.xml"), kFindDocument)));
    select(window, "a");
    window.findBar()->setColumn(QStringLiteral("note"));
    QCOMPARE(window.findBar()->column(), QStringLiteral("Note"));
    window.findBar()->setText(QStringLiteral("alpha"));
    QVERIFY(window.findNext());
    QCOMPARE(currentCell(window), QStringLiteral("e/Note"));
    QVERIFY(window.findNext());
    QCOMPARE(currentCell(window), QStringLiteral("e/Note"));
    QCOMPARE(window.findBar()->message(), QStringLiteral("1 of 1, search wrapped"));

    // The choice outlives a new document that has the column.
    QVERIFY(window.openFile(folder.write(QStringLiteral("again.xml"), kFindDocument)));
    QCOMPARE(window.findBar()->column(), QStringLiteral("Note"));
}

void tst_ViewerFind::searchGoesBothWaysRoundTheEnds_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<bool>("forward");
    QTest::addColumn<QString>("found");
    QTest::addColumn<bool>("wrapped");
    // Backwards a row comes after the last row below its previous sibling, and after its parent.
    QTest::newRow("back into the previous sibling's child") << "c" << false << "b.1/Name" << false;
    QTest::newRow("back past the hidden row") << "e" << false << "b.1/Name" << false;
    QTest::newRow("back from a child to the top") << "b.1" << false << "a/Name" << false;
    QTest::newRow("back round the start") << "a" << false << "e/Note" << true;
    QTest::newRow("on into a child") << "b" << true << "b.1/Name" << false;
    QTest::newRow("on from a child past its parent's siblings") << "c.1" << true << "e/Note" << false;
    QTest::newRow("on round the end") << "e" << true << "a/Name" << true;
}

void tst_ViewerFind::searchGoesBothWaysRoundTheEnds()
{
    QFETCH(QString, from);
    QFETCH(bool, forward);
    Folder folder;
    TestWindow window(folder.settings);
    QVERIFY(window.openFile(folder.write(QStringLiteral("find.xml"), kFindDocument)));
    select(window, from.toLatin1().constData());
    window.findBar()->setText(QStringLiteral("alpha"));
    QVERIFY(forward ? window.findNext() : window.findPrevious());
    QTEST(currentCell(window), "found");
    QTEST(window.findBar()->message().endsWith(QLatin1String(", search wrapped")), "wrapped");
}

void tst_ViewerFind::matchFarRightKeepsTheFirstColumnInSight()
{
    // Eight columns of a fifth of the view each; "needle" in the fourth (C3) of rows r2 and r4.
    QByteArray text = "<SET ID=\"root\">\n";
    for (int row = 1; row <= 4; ++row) {
        text += "  <SET ID=\"r" + QByteArray::number(row) + "\"><VARIABLE VIEWDISP=\"Name\" VALUE=\"row\"/>";
        for (int column = 1; column <= 7; ++column)
            text += "<VARIABLE VIEWDISP=\"C" + QByteArray::number(column) + "\" VALUE=\""
                + (column == 3 && row % 2 == 0 ? "needle" : "hay") + "\"/>";
        text += "</SET>\n";
    }
    text += "</SET>\n";
    Folder folder;
    TestWindow window(folder.settings);
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(window.openFile(folder.write(QStringLiteral("wide.xml"), text)));
    QTreeView* view = window.treeView();
    QCoreApplication::processEvents();
    const int fifth = view->viewport()->width() / 5;
    for (int column = 0; column < 8; ++column)
        view->header()->resizeSection(column, fifth);
    select(window, "r1");
    window.findBar()->setText(QStringLiteral("needle"));

    const QStringList cells{QStringLiteral("r2/C3"), QStringLiteral("r4/C3"), QStringLiteral("r2/C3")};
    const QStringList messages{QStringLiteral("1 of 2"), QStringLiteral("2 of 2"),
                               QStringLiteral("1 of 2, search wrapped")};
    for (int step = 0; step < cells.size(); ++step) {
        QVERIFY(window.findNext());
        QCOMPARE(currentCell(window), cells[step]);
        QCOMPARE(window.findBar()->message(), messages[step]);
        // The match is in sight, and the first column beside it.
        const QRect shown = view->viewport()->rect();
        const QRect cell = view->visualRect(view->currentIndex());
        QVERIFY2(shown.contains(cell.adjusted(0, 0, -1, -1)), qPrintable(QString::number(cell.x())));
        QVERIFY(view->header()->sectionViewportPosition(0) >= 0);
    }
}

void tst_ViewerFind::filterShowsMatchesAndTheirAncestors()
{
    Folder folder;
    TestWindow window(folder.settings);
    QVERIFY(window.openFile(folder.write(QStringLiteral("find.xml"), kFindDocument)));
    ViewerTreeView* view = window.treeView();
    QVERIFY(view->model() == window.model());
    window.action(QStringLiteral("findAction"))->trigger();
    FindBar* bar = window.findBar();
    bar->setText(QStringLiteral("alpha"));
    bar->filterButton()->click();

    // b for its row b.1; d matches but the document hides it.
    QVERIFY(view->model() != window.model());
    QCOMPARE(shownIds(window), (QStringList{"a", "b", "b.1", "e"}));
    QVERIFY(window.countText().startsWith(QStringLiteral("4 of 7 rows shown")));
    // Rows opened to show the matches leave the document's marks alone.
    QCOMPARE(attribute(setOf(rowOf(window, "b")), KivDravoXML::ATTR_IS_EXPANDED), QString());

    // The filter follows the text once typing pauses, and the chosen column.
    bar->setText(QStringLiteral("note"));
    QTRY_COMPARE(shownIds(window), QStringList{"e"});
    bar->setColumn(QStringLiteral("Name"));
    bar->setText(QStringLiteral("alpha "));
    QTRY_COMPARE(shownIds(window), QStringList{"a"});

    // An edit behind the filter reaches the document, and Hide Row the row itself.
    bar->setText(QStringLiteral("alpha"));
    QTRY_COMPARE(shownIds(window), (QStringList{"a", "b", "b.1"}));
    QModelIndex inner = view->indexBelow(view->indexBelow(view->model()->index(0, 0)));
    QVERIFY(view->model()->setData(inner, QStringLiteral("inner alpha, edited"), Qt::EditRole));
    QCOMPARE(valueOf(window, "b.1", "Name"), QStringLiteral("inner alpha, edited"));
    window.hideRow(inner);
    QCOMPARE(attribute(setOf(rowOf(window, "b.1")), KivDravoXML::ATTR_IS_VISIBLE), QStringLiteral("FALSE"));
    QCOMPARE(shownIds(window), (QStringList{"a", "b"}));

    // Esc closes the bar, turns the filter off and gives the keyboard back to the rows.
    bar->textField()->setFocus();
    QTest::keyClick(bar->textField(), Qt::Key_Escape);
    QVERIFY(!bar->isVisible());
    QVERIFY(!bar->filtering());
    QVERIFY(view->model() == window.model());
    QCOMPARE(window.focusWidget(), view);
}

void tst_ViewerFind::filterOffBringsBackTheArrangement()
{
    Folder folder;
    TestWindow window(folder.settings);
    QVERIFY(window.openFile(folder.write(QStringLiteral("find.xml"), kFindDocument)));
    ViewerTreeView* view = window.treeView();
    view->expand(rowOf(window, "c"));
    view->header()->moveSection(1, 0);
    view->header()->resizeSection(1, 123); // now the first column, not stretched
    select(window, "c.1");
    const QStringList before = shownIds(window);

    window.findBar()->setText(QStringLiteral("alpha"));
    window.findBar()->setFiltering(true);
    QVERIFY(view->model() != window.model());
    view->collapse(view->model()->index(1, 0)); // b, behind the filter
    view->setCurrentIndex(view->model()->index(0, 0)); // a, behind the filter
    window.findBar()->setFiltering(false);

    QVERIFY(view->model() == window.model());
    QCOMPARE(shownIds(window), before);
    QVERIFY(view->isExpanded(rowOf(window, "c")));
    QVERIFY(!view->isExpanded(rowOf(window, "b")));
    QVERIFY(view->isRowHidden(rowOf(window, "d").row(), QModelIndex()));
    // Kept past the paint, where the columns of a new model are fitted.
    QTest::qWait(50);
    QCOMPARE(view->header()->sectionSize(1), 123);
    QCOMPARE(view->header()->logicalIndex(0), 1);
    QCOMPARE(view->selectionModel()->selectedRows(), QModelIndexList{rowOf(window, "c.1")});
    QCOMPARE(view->currentIndex(), rowOf(window, "c.1"));
    QVERIFY(window.countText().startsWith(QStringLiteral("7 rows")));
    // The details pane follows the view's new selection model again.
    select(window, "e");
    QCOMPARE(window.detailsPane()->shownSet(), setOf(rowOf(window, "e")));
}

void tst_ViewerFind::savingRecordsTheArrangementWithoutFilter()
{
    Folder folder;
    TestWindow window(folder.settings);
    QVERIFY(window.openFile(folder.path));
    select(window, "uart0.bits");
    QVERIFY(window.save());
    const QByteArray unfiltered = readAll(viewSettingsPath(folder.path));
    QVERIFY(!unfiltered.isEmpty());

    window.findBar()->setText(QStringLiteral("clock"));
    window.findBar()->setFiltering(true);
    QVERIFY(window.treeView()->model() != window.model());
    QVERIFY(window.save());
    // Saving turned the filter off first and recorded the view as it was.
    QVERIFY(!window.findBar()->filtering());
    QVERIFY(window.treeView()->model() == window.model());
    QCOMPARE(readAll(viewSettingsPath(folder.path)), unfiltered);
}

void tst_ViewerFind::filterInSlicesShowsWhatTheSynchronousFilterShows_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("header");
    QTest::newRow("every column") << "clock" << "";
    QTest::newRow("another case") << "CLOCK" << "";
    QTest::newRow("one column") << "clock" << "Note";
    QTest::newRow("below hidden rows") << "data" << "Name";
    QTest::newRow("a letter") << "t" << "";
    QTest::newRow("nothing") << "nowhere" << "";
}

void tst_ViewerFind::filterInSlicesShowsWhatTheSynchronousFilterShows()
{
    QFETCH(QString, text);
    QFETCH(QString, header);
    Folder folder;
    TestWindow window(folder.settings);
    QVERIFY(window.openFile(folder.write(QStringLiteral("slices.xml"), kSliceDocument)));
    ViewerTreeView* view = window.treeView();
    view->expand(rowOf(window, "m2"));
    select(window, "m2.r2");
    const QStringList before = shownIds(window);
    const QStringList expected = synchronousIds(window, text, header);

    filterInSlices(window, text, header);
    // Under way: the view still shows the document, and the window handles its events meanwhile.
    KivDravoViewer::RowFilter* filter = filterOf(window);
    QVERIFY(filter->isBusy());
    QVERIFY(view->model() == window.model());
    QTRY_VERIFY(!filter->isBusy());
    QVERIFY(view->model() != window.model());
    QCOMPARE(shownIds(window), expected);
    QVERIFY(window.countText().startsWith(QStringLiteral("%1 of 10 rows shown").arg(expected.size())));

    // Off in slices too, with the arrangement it covered.
    window.findBar()->setFiltering(false);
    QVERIFY(filter->isBusy());
    QTRY_VERIFY(!filter->isBusy());
    QVERIFY(view->model() == window.model());
    QCOMPARE(shownIds(window), before);
    QVERIFY(view->isRowHidden(rowOf(window, "m2.r1").row(), rowOf(window, "m2")));
    QCOMPARE(view->currentIndex(), rowOf(window, "m2.r2"));
    QVERIFY(window.countText().startsWith(QStringLiteral("10 rows")));
}

void tst_ViewerFind::cancelLeavesThePreviousRows()
{
    Folder folder;
    TestWindow window(folder.settings);
    QVERIFY(window.openFile(folder.write(QStringLiteral("slices.xml"), kSliceDocument)));
    ViewerTreeView* view = window.treeView();
    KivDravoViewer::RowFilter* filter = filterOf(window);
    const QStringList before = shownIds(window);

    // Cancelled from off: the view and the toggle as they were.
    filterInSlices(window, QStringLiteral("clock"), QString());
    QVERIFY(filter->isBusy());
    filter->cancel();
    QVERIFY(!filter->isBusy());
    QVERIFY(!filter->isOn());
    QVERIFY(view->model() == window.model());
    QCOMPARE(shownIds(window), before);
    QVERIFY(!window.findBar()->filtering());

    // Cancelled while the rows of another text are shown: those stay.
    filterInSlices(window, QStringLiteral("clock"), QString());
    QTRY_VERIFY(!filter->isBusy());
    const QStringList clock = shownIds(window);
    filter->setFilter(QStringLiteral("data"), -1);
    QVERIFY(filter->isBusy());
    filter->cancel();
    QCOMPARE(shownIds(window), clock);
    QVERIFY(filter->isOn());
    QVERIFY(window.findBar()->filtering());
    // And turning it off brings back the document's rows.
    window.findBar()->setFiltering(false);
    QTRY_VERIFY(!filter->isBusy());
    QCOMPARE(shownIds(window), before);
}

void tst_ViewerFind::editDuringFilteringIsNotLost()
{
    Folder folder;
    TestWindow window(folder.settings);
    QVERIFY(window.openFile(folder.write(QStringLiteral("slices.xml"), kSliceDocument)));
    KivDravoViewer::RowFilter* filter = filterOf(window);
    filterInSlices(window, QStringLiteral("clock"), QStringLiteral("Name"));
    QVERIFY(filter->isBusy());
    // The first row is matched already, the last one not yet: both edits count.
    ViewerModel* model = window.model();
    QVERIFY(model->setData(rowOf(window, "m1.r1").siblingAtColumn(model->getColumnIndex(QStringLiteral("Name"))),
                           QStringLiteral("Register plain"), Qt::EditRole));
    QVERIFY(model->setData(rowOf(window, "m3").siblingAtColumn(model->getColumnIndex(QStringLiteral("Name"))),
                           QStringLiteral("Module clock"), Qt::EditRole));
    QTRY_VERIFY(!filter->isBusy());
    QCOMPARE(valueOf(window, "m1.r1", "Name"), QStringLiteral("Register plain"));
    QCOMPARE(valueOf(window, "m3", "Name"), QStringLiteral("Module clock"));
    QCOMPARE(shownIds(window), synchronousIds(window, QStringLiteral("clock"), QStringLiteral("Name")));
    // m2 for its hidden row, which the edit of m1.r1 leaves alone.
    QCOMPARE(shownIds(window), (QStringList{"m2", "m3"}));
    // Undone, the edits are the document's as any other.
    window.undoStack()->undo();
    QCOMPARE(valueOf(window, "m3", "Name"), QStringLiteral("Module three"));
}

void tst_ViewerFind::closingOrOpeningDuringFilteringIsSafe()
{
    Folder folder;
    const QString first = folder.write(QStringLiteral("slices.xml"), kSliceDocument);
    const QString second = folder.write(QStringLiteral("find.xml"), kFindDocument);
    {
        TestWindow window(folder.settings);
        QVERIFY(window.openFile(first));
        KivDravoViewer::RowFilter* filter = filterOf(window);
        // Another file opened while the rows are matched, and while they are being shown.
        filterInSlices(window, QStringLiteral("clock"), QString());
        QVERIFY(filter->isBusy());
        QVERIFY(window.openFile(second));
        QVERIFY(!filter->isBusy());
        QVERIFY(window.treeView()->model() == window.model());
        QCOMPARE(shownIds(window), (QStringList{"a", "b", "c", "e"}));
        filterInSlices(window, QStringLiteral("alpha"), QString());
        QTRY_VERIFY(window.treeView()->model() != window.model());
        QVERIFY(window.openFile(first));
        QVERIFY(window.treeView()->model() == window.model());
        QCOMPARE(shownIds(window), (QStringList{"m1", "m2", "m3"}));
        // Closed during a filtering.
        filterInSlices(window, QStringLiteral("clock"), QString());
        QVERIFY(filter->isBusy());
        QVERIFY(window.close());
        QVERIFY(!filter->isBusy());
    }
    // Gone during a filtering, without a close.
    auto* window = new TestWindow(folder.settings);
    QVERIFY(window->openFile(first));
    filterInSlices(*window, QStringLiteral("clock"), QString());
    QVERIFY(filterOf(*window)->isBusy());
    QTest::qWait(1);
    delete window;
    QTest::qWait(20);
}

QTEST_MAIN(tst_ViewerFind)
#include "tst_ViewerFind.moc"
