// The find bar of the viewer's window: every column by default, searching as
// the user types, the matching cell made current.
#include "FindBar.h"
#include "ViewerTestSupport.h"

#include <QComboBox>
#include <QLineEdit>

using namespace ViewerTest;

class tst_ViewerFind : public QObject
{
    Q_OBJECT
private slots:
    void allColumnsAreSearchedByDefault();
    void searchesOnceTypingPauses();
    void chosenColumnIsTheOnlyOneSearched();
};

namespace {

// The ID of the current row and the header of the current cell.
QString currentCell(TestWindow& window)
{
    const QModelIndex current = window.treeView()->currentIndex();
    return attribute(setOf(current), KivDravoXML::ATTR_ID) + QLatin1Char('/')
        + window.model()->headerData(current.column(), Qt::Horizontal).toString();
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
    // Row e matches in its note only; the hidden row d not at all.
    QVERIFY(window.findNext());
    QCOMPARE(currentCell(window), QStringLiteral("e/Note"));
    QCOMPARE(window.treeView()->selectionModel()->selectedRows(), QModelIndexList{rowOf(window, "e")});
    QVERIFY(window.findNext());
    QCOMPARE(currentCell(window), QStringLiteral("a/Name"));
    QCOMPARE(bar->message(), QStringLiteral("Search wrapped"));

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
    QCOMPARE(window.findBar()->message(), QStringLiteral("Search wrapped"));

    // The choice outlives a new document that has the column.
    QVERIFY(window.openFile(folder.write(QStringLiteral("again.xml"), kFindDocument)));
    QCOMPARE(window.findBar()->column(), QStringLiteral("Note"));
}

QTEST_MAIN(tst_ViewerFind)
#include "tst_ViewerFind.moc"
