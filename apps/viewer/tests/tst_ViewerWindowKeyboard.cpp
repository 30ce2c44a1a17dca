// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

// The main window as a keyboard and mouse user meets it: the table has the
// keyboard after every open and reload, a click after Select All selects one
// row, the row menu says how many rows it hides, and the divider between the
// table and the details stays where the user left it.
#include "ViewerTestSupport.h"

#include "DetailsPane.h"
#include "FindBar.h"
#include "ShortcutsDialog.h"
#include "ViewerTranslations.h"
#include "ViewSettingsFile.h"

#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableWidget>
#include <QUndoStack>
#include <QSplitter>

// Drives a real main window with key clicks, mouse events and direct calls, then reads focus,
// selection, sizes and menu texts back from its widgets. Tests build a fresh folder and a
// TestWindow on its settings, open a document and act on it. The two helpers frame the focus test:
// one moves the keyboard away from the table beforehand, the other proves by a Down key that it
// came back. Menus block while open, so whatever reads or chooses from them is set up before the
// click. Several checks need an active or exposed window and wait for that first.
class tst_ViewerWindowKeyboard : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();

    void tableHasTheKeyboardAfterEveryOpen_data();
    void tableHasTheKeyboardAfterEveryOpen();
    void clickAfterSelectAllSelectsOneRow();
    void rowMenuSaysHowManyRowsItHides_data();
    void rowMenuSaysHowManyRowsItHides();
    void dividerStaysWhereTheUserLeftIt();
    void shortcutListFitsAndNamesActionsByName_data();
    void shortcutListFitsAndNamesActionsByName();
    void viewActionsHaveFreeKeys();
};

using namespace ViewerTest;

namespace {

// The window is shown, active and has the keyboard somewhere other than the table.
bool focusElsewhere(TestWindow& window)
{
    // A widget gets the keyboard only in an active window, so without this wait the focus calls
    // below could have no effect.
    if (!QTest::qWaitForWindowActive(&window))
        return false;
    window.detailsPane()->setFocus(Qt::OtherFocusReason);
    window.findBar()->activate();
    return !window.treeView()->hasFocus();
}

// The table has the keyboard, with a current cell the arrows move from.
bool tableHasKeyboard(TestWindow& window)
{
    QTreeView* view = window.treeView();
    // Asks the application as well as the view, so that both agree on who has the keyboard.
    // Without a current cell the arrow keys would have nowhere to start.
    if (!view->hasFocus() || QApplication::focusWidget() != view || !view->currentIndex().isValid())
        return false;
    const QModelIndex before = view->currentIndex();
    // Goes to whichever widget has the focus, as a real key press would. The check has a side
    // effect: the current cell moves down on success, and it reports false on the last row, where
    // there is nowhere to go.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    return view->currentIndex().isValid() && view->currentIndex() != before;
}

} // namespace

void tst_ViewerWindowKeyboard::initTestCase()
{
    // Stops the run early if the test document is not there, instead of failing in each test on
    // its own.
    QVERIFY(QFile::exists(QStringLiteral(KIVDRAVO_VIEWER_TEST_DOCUMENT)));
}

void tst_ViewerWindowKeyboard::tableHasTheKeyboardAfterEveryOpen_data()
{
    // The value picks the branch in the test below; a new row needs a matching branch there,
    // because an unmatched text ends up in the one for the changed file.
    QTest::addColumn<QString>("how");
    QTest::newRow("open") << "open";
    QTest::newRow("open a converted document") << "converted";
    QTest::newRow("reload") << "reload";
    QTest::newRow("F5") << "F5";
    QTest::newRow("reload from the changed-on-disk question") << "changed";
}

void tst_ViewerWindowKeyboard::tableHasTheKeyboardAfterEveryOpen()
{
    QFETCH(QString, how);
    Folder folder;
    TestWindow window(folder.settings);
    QString path = folder.path;
    // Rewrites the declared encoding and puts in the single byte F6, which is "ö" in ISO-8859-1
    // but not valid UTF-8 in this place. The file can thus be read correctly only by converting
    // it.
    if (how == QLatin1String("converted")) {
        QByteArray text = readAll(folder.path);
        text.replace("encoding=\"UTF-8\"", "encoding=\"ISO-8859-1\"");
        text.replace("Sensor board", "Sensor b\xf6rd");
        path = folder.write(QStringLiteral("latin1.xml"), text);
    }
    if (how == QLatin1String("open") || how == QLatin1String("converted")) {
        // Opening has to fetch the keyboard from the other widget, so the focus is moved away
        // before the file is opened. The reload cases move it away after the first open for the
        // same reason.
        QVERIFY(focusElsewhere(window));
        QVERIFY(window.openFile(path));
    } else {
        QVERIFY(window.openFile(path));
        // The column the user was in stays current, so that F2 edits there at once.
        window.treeView()->selectionModel()->setCurrentIndex(cellOf(window, "uart0.bits", "Value"),
                                                             QItemSelectionModel::ClearAndSelect
                                                                 | QItemSelectionModel::Rows);
        QVERIFY(focusElsewhere(window));
        if (how == QLatin1String("reload")) {
            QVERIFY(window.reload());
        } else if (how == QLatin1String("F5")) {
            // Sent to the focused widget, which is not the table, so the key has to work from
            // elsewhere in the window.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5);
            QTRY_VERIFY(!window.isBusyShown());
        } else {
            // The answer is queued before the file changes, so it is ready when the question comes
            // up. The waits then follow the sequence: first the question is recorded, then the new
            // value 7 appears in the table.
            window.answers << Answer::Reload;
            QVERIFY(writeBehind(path, designWithBits('7'), true));
            QTRY_COMPARE(window.questions.size(), 1);
            QCOMPARE(window.questions.first(), Question::ChangedOnDisk);
            QTRY_COMPARE(valueOf(window, "uart0.bits", "Value"), QStringLiteral("7"));
        }
        QTRY_COMPARE(window.treeView()->currentIndex().column(), window.model()->getColumnIndex(QStringLiteral("Value")));
    }
    QVERIFY(window.errors.isEmpty());
    // The helper presses Down whenever it is evaluated, and QTRY_VERIFY may evaluate it
    // repeatedly. The current cell therefore needs several rows below it.
    QTRY_VERIFY(tableHasKeyboard(window));
}

void tst_ViewerWindowKeyboard::clickAfterSelectAllSelectsOneRow()
{
    Folder folder;
    TestWindow window(folder.settings);
    QVERIFY(window.openFile(folder.path));
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // With the nested rows visible, Select All covers more than the top level, and the size check
    // below confirms that it took effect.
    window.expandAll();
    QTreeView* view = window.treeView();
    view->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier);
    QVERIFY(view->selectionModel()->selectedRows().size() > 3);

    const QModelIndex parity = rowOf(window, "uart0.parity");
    clickCell(window, parity);
    QTRY_COMPARE(view->selectionModel()->selectedRows().size(), 1);
    QCOMPARE(view->selectionModel()->selectedRows().first(), parity);
    QTest::qWait(QApplication::doubleClickInterval()); // the click's edit timer runs out
    QCOMPARE(view->selectionModel()->selectedRows().size(), 1);

    // Hiding from the menu now hides that row alone.
    MenuChooser chooser(window.treeView()->rowMenu(), QStringLiteral("hideRowAction"));
    // Opening the menu blocks, so the chooser was set up before this click; its flag tells whether
    // the action was really found and triggered.
    clickCell(window, parity, Qt::RightButton);
    QVERIFY(chooser.chosen);
    QVERIFY(view->isRowHidden(parity.row(), parity.parent()));
    // This row was part of Select All too, so it would be hidden if the old selection had survived
    // the click.
    QVERIFY(!view->isRowHidden(rowOf(window, "uart0.bits").row(), rowOf(window, "uart0.bits").parent()));
}

void tst_ViewerWindowKeyboard::rowMenuSaysHowManyRowsItHides_data()
{
    QTest::addColumn<QStringList>("selected");
    QTest::addColumn<QString>("clicked");
    QTest::addColumn<QString>("text");
    QTest::newRow("nothing selected") << QStringList() << "uart0.bits" << "&Hide Row";
    QTest::newRow("the row alone") << QStringList{"uart0.bits"} << "uart0.bits" << "&Hide Row";
    QTest::newRow("a row of three") << QStringList{"uart0.bits", "uart0.parity", "uart0.baud"} << "uart0.parity"
                                    << "&Hide 3 Rows";
    // The clicked row lies outside the two selected ones, so the menu speaks of that row alone and
    // not of the selection.
    QTest::newRow("a row beside the selection")
        << QStringList{"uart0.bits", "uart0.parity"} << "uart0.baud" << "&Hide Row";
}

void tst_ViewerWindowKeyboard::rowMenuSaysHowManyRowsItHides()
{
    QFETCH(QStringList, selected);
    QFETCH(QString, clicked);
    QFETCH(QString, text);
    Folder folder;
    TestWindow window(folder.settings);
    QVERIFY(window.openFile(folder.path));
    QTreeView* view = window.treeView();
    // Clears whatever opening the file selected; otherwise the row with nothing selected would not
    // test that case.
    view->selectionModel()->clearSelection();
    for (const QString& id : selected)
        view->selectionModel()->select(rowOf(window, id.toLatin1().constData()),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QMenu* menu = window.treeView()->rowMenu();
    QString shown;
    QStringList keys; // each item's mnemonic, for the keyboard's menu key
    connect(menu, &QMenu::aboutToShow, this, [menu, &shown, &keys]() {
        // The signal comes before the menu is on screen. The zero timer puts the reading off until
        // the menu's event loop runs, after the other handlers of the signal have set their texts.
        QTimer::singleShot(0, menu, [menu, &shown, &keys]() {
            if (QAction* hide = menu->findChild<QAction*>(QStringLiteral("hideRowAction")))
                shown = hide->text();
            for (const QAction* item : menu->actions()) {
                // "&Hide Row" yields "h". An item without an ampersand is recorded as "none: "
                // with its text, which fails the check at the end and names the item.
                const int at = item->text().indexOf(QLatin1Char('&'));
                if (!item->isSeparator())
                    keys << (at >= 0 ? item->text().mid(at + 1, 1).toLower() : QStringLiteral("none: ") + item->text());
            }
            // Closing the menu ends its loop and lets the sendEvent call below return; the
            // captured locals are still alive until then.
            menu->close();
        });
    });
    const QModelIndex row = rowOf(window, clicked.toLatin1().constData());
    // The event is sent to a position in the viewport, so the row must be scrolled into view for
    // its rectangle to lie there.
    view->scrollTo(row);
    const QPoint at = view->visualRect(row).center();
    // The right button alone, as a context click: no press moves the selection first.
    QMouseEvent release(QEvent::MouseButtonRelease, at, view->viewport()->mapToGlobal(at), Qt::RightButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &release);
    QCOMPARE(shown, text);
    // Mnemonics are compared in lower case and must occur once each, or the menu key followed by a
    // letter would be ambiguous.
    for (const QString& key : keys)
        QVERIFY2(keys.count(key) == 1 && !key.startsWith(QLatin1String("none")), qPrintable(keys.join(" ")));
}

void tst_ViewerWindowKeyboard::dividerStaysWhereTheUserLeftIt()
{
    Folder folder;
    // Lives outside the inner block because the width is compared again after the first window is
    // gone.
    int placed = 0;
    {
        TestWindow window(folder.settings);
        QVERIFY(window.openFile(folder.path));
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QSplitter* splitter = window.splitter();
        const int all = splitter->sizes().value(0) + splitter->sizes().value(1);
        placed = all * 2 / 3;
        splitter->setSizes({placed, all - placed});
        // Read back because the splitter may adjust the requested sizes, for instance to minimum
        // widths. With 900 pixels in total the request is 600 and 300, but the width it really
        // took is what must last.
        placed = splitter->sizes().value(0);
        // Repeats reload and open so that a shift of a few pixels per round would add up and show.
        for (int again = 0; again < 3; ++again) {
            QVERIFY(window.reload());
            QCOMPARE(splitter->sizes().value(0), placed);
            QVERIFY(window.openFile(folder.path));
            QCOMPARE(splitter->sizes().value(0), placed);
        }
        window.close();
    }
    // The sidecar keeps the width, and the next window restores it.
    bool found = false;
    const auto settings = ViewSettingsFile::read(folder.path, &found, nullptr);
    QVERIFY(found);
    QCOMPARE(attribute(settings.get(), KivDravoXML::ATTR_WIDTH), QString::number(placed));
    TestWindow window(folder.settings);
    QVERIFY(window.openFile(folder.path));
    QCOMPARE(window.splitter()->sizes().value(0), placed);
}

void tst_ViewerWindowKeyboard::shortcutListFitsAndNamesActionsByName_data()
{
    QTest::addColumn<QLocale::Language>("language");
    QTest::addColumn<QString>("undo");
    QTest::newRow("English") << QLocale::English << "Undo";
    QTest::newRow("German") << QLocale::German << QString::fromUtf8("Rückgängig");
}

void tst_ViewerWindowKeyboard::shortcutListFitsAndNamesActionsByName()
{
    QFETCH(QLocale::Language, language);
    QFETCH(QString, undo);
    // Set before the window and dialog are made, so that both are created in this language.
    installTranslations(QLocale(language));
    Folder folder;
    TestWindow window(folder.settings);
    QVERIFY(window.openFile(folder.path));
    editBits(window, "7");
    window.undoStack()->undo(); // the redo action's text now names the edit
    // A bare "Redo" is shorter than this, so the length shows that the edit's name is part of the
    // text.
    QVERIFY(window.action(QStringLiteral("redoAction"))->text().size() > 8);

    ShortcutsDialog dialog(&window);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    const QString key = QKeySequence(Qt::CTRL | Qt::Key_Z).toString(QKeySequence::NativeText);
    QVERIFY2(dialog.lines().contains(undo + QLatin1Char('\t') + key), qPrintable(dialog.lines().join(" | ")));
    // The edit must have been undone by now: with nothing to redo, redoText would be empty, and an
    // empty text counts as contained in any line.
    for (const QString& line : dialog.lines())
        QVERIFY2(!line.contains(window.undoStack()->redoText()), qPrintable(line));

    auto* list = dialog.findChild<QTableWidget*>(QStringLiteral("shortcutList"));
    QVERIFY(list);
    // The keys whole, the actions whole or wrapped onto more lines, and nothing beyond the dialog.
    const QAbstractItemView* items = list;
    QHeaderView* header = list->horizontalHeader();
    // Called through the base class pointer because QTableView makes its size hint functions
    // protected.
    QVERIFY(header->sectionSize(1) >= items->sizeHintForColumn(1));
    QCOMPARE(list->horizontalScrollBar()->maximum(), 0);
    // The space an item's text loses at both sides: with a focus margin of 2 this is 2 * (2 + 1) =
    // 6 pixels.
    const int margins = 2 * (list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1);
    for (int row = 0; row < list->rowCount(); ++row) {
        const int needed = list->fontMetrics().horizontalAdvance(list->item(row, 0)->text());
        // Text too wide for its column must have wrapped, so the row has to be taller than one and
        // a half lines; at a line height of 16 that means more than 24 pixels.
        if (needed + margins > header->sectionSize(0))
            QVERIFY2(list->rowHeight(row) > 3 * list->fontMetrics().height() / 2, qPrintable(list->item(row, 0)->text()));
        // No taller than its texts need at the widths shown: measured with a key
        // column still narrow, "Ctrl+Shift+Z, Ctrl+Y" took two lines it no longer needs.
        QVERIFY2(list->rowHeight(row) <= qMax(items->sizeHintForRow(row), list->verticalHeader()->minimumSectionSize()),
                 qPrintable(list->item(row, 0)->text()));
    }
    // There is no cleanup slot in this class, so the language is put back here for the test that
    // follows.
    installTranslations(QLocale(QLocale::English));
}

void tst_ViewerWindowKeyboard::viewActionsHaveFreeKeys()
{
    Folder folder;
    TestWindow window(folder.settings);
    QVERIFY(window.openFile(folder.path));
    // No key of the window's actions is another action's, nor one the table takes itself.
    QList<QKeySequence> table;
    for (const QKeySequence& key : {QKeySequence(Qt::CTRL | Qt::Key_A), QKeySequence(Qt::CTRL | Qt::Key_Home),
                                    QKeySequence(Qt::CTRL | Qt::Key_End), QKeySequence(Qt::Key_F2),
                                    QKeySequence(Qt::Key_Space), QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Tab)})
        table << key;
    // Maps a key's text to the action that holds it, so that a clash can name the earlier owner in
    // the failure message. Alternative shortcuts of an action are entered as well as its first.
    QHash<QString, QString> owner;
    for (QAction* action : window.actions()) {
        for (const QKeySequence& key : action->shortcuts()) {
            QVERIFY2(!owner.contains(key.toString()), qPrintable(key.toString() + " " + owner.value(key.toString())));
            QVERIFY2(!table.contains(key), qPrintable(key.toString()));
            owner.insert(key.toString(), action->objectName());
        }
    }
    for (const char* name : {"expandAllAction", "collapseAllAction", "showHiddenRowsAction"})
        QVERIFY2(!window.action(QLatin1String(name))->shortcut().isEmpty(), name);

    QVERIFY(QTest::qWaitForWindowActive(&window));
    QTreeView* view = window.treeView();
    view->setFocus(Qt::OtherFocusReason);
    // The keys go to the table itself, which shows that the actions' shortcuts work while the
    // table has the keyboard. Expanding runs first so that the collapse after it has something to
    // undo.
    QTest::keyClick(view, Qt::Key_Asterisk, Qt::ControlModifier);
    QVERIFY(view->isExpanded(rowOf(window, "clkgen")));
    QTest::keyClick(view, Qt::Key_Slash, Qt::ControlModifier);
    QVERIFY(!view->isExpanded(rowOf(window, "uart0")));
    // A top-level row, which is why the checks around it pass an empty parent index.
    window.hideRow(rowOf(window, "spi1"));
    QVERIFY(view->isRowHidden(rowOf(window, "spi1").row(), QModelIndex()));
    QTest::keyClick(view, Qt::Key_H, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(!view->isRowHidden(rowOf(window, "spi1").row(), QModelIndex()));
}

QTEST_MAIN(tst_ViewerWindowKeyboard)
#include "tst_ViewerWindowKeyboard.moc"
