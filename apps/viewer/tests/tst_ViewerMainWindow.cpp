// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

// The viewer's main window, driven in process: opening, editing through the
// real editors, undo and redo, saving, view settings, find, rows, copy, drops.
#include "ButtonDialog.h"
#include "DetailsPane.h"
#include "DocumentFileDialog.h"
#include "DocumentSession.h"
#include "DroppedTextsDock.h"
#include "EventLogDock.h"
#include "FindBar.h"
#include "MainWindow.h"
#include "RecoveryJournal.h"
#include "ViewerModel.h"
#include "ViewerOptions.h"
#include "ViewSettingsFile.h"
#include "ViewerTreeView.h"
#include "ViewerTestSupport.h"
#include "ViewerTranslations.h"

#include <KivDravoGui_ItemDelegate.h>
#include <KivDravoGui_TreeItem.h>

#include <KivDravo/KivDravoXML.h>
#include <Tessel/TesselElement.h>
#include <Tessel/TesselInterface.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDataStream>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMessageBox>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <QUndoStack>
#include <QtTest>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using KivDravo::KivDravoXML;
using namespace KivDravoViewer;
// Drives the viewer's main window in process: the test functions build a folder with a sample
// document, open a window on it, act through clicks, keys, actions or direct model calls, and
// compare the outcome. What they compare is the model, the view, the undo stack, the event log and
// the bytes on disk, together with the errors, notices and questions the test window counts. An
// answer to a question has to be set before the step that asks it. View settings, recent files and
// recovery data outlive a window, so several tests let one window go and open a second on the same
// settings. The metatype declaration lets SaveChoice be a column of a test table.
Q_DECLARE_METATYPE(KivDravoViewer::MainWindow::SaveChoice)

class tst_ViewerMainWindow : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();

    void openShowsDocument();
    // Qt Test pairs functions by name: the one ending in _data runs first and fills a table, then
    // the function of the same name without the suffix runs once for each row. Renaming one of the
    // two without the other breaks the pair.
    void openFailureReportsAndKeepsDocument_data();
    void openFailureReportsAndKeepsDocument();
    void openingAnotherFileLetsThePreviousGo();

    void textBoxEditUndoRedoSaveReload();
    void undoneEditSavesBytesNotUtf8Back();
    void checkBoxFlipIsOneUndoStep();
    void buttonCellOpensDialog_data();
    void buttonCellOpensDialog();
    void failedSaveKeepsOldFile_data();
    void failedSaveKeepsOldFile();
    void saveIntoMissingFolderNamesIt();
    void unsavedChangesAsk_data();
    void unsavedChangesAsk();

    void viewSettingsRoundTrip();
    void marksAreShownAtOpen_data();
    void marksAreShownAtOpen();
    void noViewSettingsNeitherReadsNorWrites();
    void damagedViewSettingsAreReportedAndIgnored();

    void findNextAndPrevious();
    void copyRowsAndValue();
    void hideRowThenShowHiddenRows();
    void hidingSelectedRowsIsOneUndoStep();
    void showingHiddenRowsIsOneUndoStep();
    void discardedHidingLeavesTheNextFileUnmodified();
    void saveKeepsTheViewSettings();
    void findWithoutCurrentRowStartsAtTheTop();
    void onlyMatchIsTheCurrentRow();
    void cellWithoutValue_data();
    void cellWithoutValue();
    void expandAllAndCollapseAll();
    void copyPutsShownRowsAsTabSeparatedText();
    void dropOnDockListsTexts_data();
    void dropOnDockListsTexts();
    void detailsFollowCurrentRow();
    void detailsFollowCtrlClickThatDeselects();
    void longValueIsShownCutAndKeptWhole_data();
    void longValueIsShownCutAndKeptWhole();
    void rowMenuCopiesAndFoldsItsRow_data();
    void rowMenuCopiesAndFoldsItsRow();
    void droppedFileOpensAfterAsking_data();
    void droppedFileOpensAfterAsking();
    void closeDocumentAsksThenShowsNone_data();
    void closeDocumentAsksThenShowsNone();
    void aboutTellsVersionsAndLicence();
    void fileDialogProposesANameAndHidesSidecars_data();
    void fileDialogProposesANameAndHidesSidecars();
    void recentFilesAreKeptNewestFirst();
    void recentFilesKeepTheirFullLength();
};

using namespace ViewerTest;

namespace {

// Marks as authors write them: upper, lower and mixed case, shown and hidden.
const char* const kMarksDocument = R"(<SET ID="root">
  <SET ID="a" IS_VISIBLE="True"><VARIABLE VIEWDISP="Name" VALUE="a"/><VARIABLE VIEWDISP="Note"/></SET>
  <SET ID="b"><VARIABLE VIEWDISP="Name" VALUE="b"/></SET>
  <SET ID="c" IS_VISIBLE="false"><VARIABLE VIEWDISP="Name" VALUE="c"/></SET>
  <SET ID="d" IS_VISIBLE="FALSE"><VARIABLE VIEWDISP="Name" VALUE="d"/></SET>
  <SET ID="e"><VARIABLE VIEWDISP="Name" VALUE="e"/></SET>
</SET>
)";

// The marks of the sets a to e as written; "-" where a set has none.
QStringList marksOf(MainWindow& window)
{
    // A mark is returned exactly as written, so "True" and "TRUE" differ here. Comparing two such
    // lists therefore shows whether an undo brought back the original spelling and not just the
    // same meaning.
    QStringList marks;
    for (const char* id : {"a", "b", "c", "d", "e"}) {
        // A row without a set gives "-" just as a set without the attribute does, so a mistyped id
        // shows up as a wrong list and not as a crash.
        Tessel::TesselElement* set = setOf(rowOf(window, id));
        const char* mark = set ? set->getAttribute(KivDravoXML::ATTR_IS_VISIBLE) : nullptr;
        marks << (mark ? QString::fromUtf8(mark) : QStringLiteral("-"));
    }
    return marks;
}

// The sets a to e the view hides.
QStringList hiddenOf(MainWindow& window)
{
    // Asks the view itself and not the document's marks, so together with marksOf a test can tell
    // a row that is marked from a row that is really hidden.
    QStringList hidden;
    for (const char* id : {"a", "b", "c", "d", "e"}) {
        // A tree view keeps its hidden rows by row number under a parent, so the index has to be
        // taken apart for the question below.
        const QModelIndex row = rowOf(window, id);
        if (window.treeView()->isRowHidden(row.row(), row.parent()))
            hidden << QLatin1String(id);
    }
    return hidden;
}

} // namespace

// Runs once before the first test function. A failure here keeps the test functions from running,
// so a sample document that is not there is reported once and not by each test that copies it.
void tst_ViewerMainWindow::initTestCase()
{
    // As the viewer does for an English user: the texts with a number read
    // in the singular or the plural.
    installTranslations(QLocale(QLocale::English));
    QVERIFY(QFile::exists(QStringLiteral(KIVDRAVO_VIEWER_TEST_DOCUMENT)));
}

// Opens the sample and checks what the user sees straight after: path, title, counts, load time,
// the marks the document carries, and that nothing was reported. Later tests rely on this starting
// state, for example on uart0 being expanded when its rows are clicked.
void tst_ViewerMainWindow::openShowsDocument()
{
    Folder folder;
    TestWindow window(folder.settings);
    QVERIFY(window.openFile(folder.path));

    QCOMPARE(window.filePath(), QFileInfo(folder.path).absoluteFilePath());
    // windowTitle() returns the text with Qt's "[*]" placeholder still in it; Qt replaces it by
    // the modified sign when the title is drawn. Without the placeholder the title could not show
    // unsaved changes.
    QVERIFY(window.windowTitle().startsWith(QLatin1String("design.xml[*]")));
    QVERIFY(!window.isWindowModified());
    QCOMPARE(window.countText(), QStringLiteral("14 rows, 5 columns"));
    // The time differs from run to run, so just its form is checked. The pattern is anchored at
    // both ends so that no further text slips in.
    QVERIFY(QRegularExpression(QStringLiteral("^loaded in \\d+ ms$")).match(window.loadTimeText()).hasMatch());
    QVERIFY(!window.isBusyShown());
    // The document's own marks: uart0 expanded, uart0.debug hidden.
    QVERIFY(window.treeView()->isExpanded(rowOf(window, "uart0")));
    // The index is fetched even though the row is hidden: hiding concerns the view, and the model
    // still has the row.
    const QModelIndex debug = rowOf(window, "uart0.debug");
    QVERIFY(window.treeView()->isRowHidden(debug.row(), debug.parent()));
    QVERIFY(window.errors.isEmpty());
    QVERIFY(window.notices.isEmpty());
    // Every action has an icon: the theme's, or our own drawing.
    for (const char* name : {"openAction", "saveAction", "saveAsAction", "quitAction", "undoAction", "redoAction",
                             "copyAction", "findAction", "findNextAction", "findPreviousAction", "expandAllAction",
                             "collapseAllAction", "showHiddenRowsAction"}) {
        // The name is passed as the failure message, so a failing loop tells which action has no
        // icon. The null check comes first because an unknown name gives no action to ask.
        QAction* action = window.action(QLatin1String(name));
        QVERIFY2(action && !action->icon().isNull(), name);
    }
}

// The error column holds what must follow the file's path at the start of the message. It is a
// prefix, so a row may stop early, as ":2:" does, where the wording after it is left open.
void tst_ViewerMainWindow::openFailureReportsAndKeepsDocument_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content"); // null: no such file
    QTest::addColumn<QString>("error");      // after the file name

    // A null byte array means that no file is written at all; the test then just forms the path.
    QTest::newRow("missing file") << "missing.xml" << QByteArray() << ": cannot open file";
    // The position counts lines and columns from 1: in the third line, "</SET ID>", the seventh
    // character is the I, which cannot stand in a closing tag.
    QTest::newRow("not well-formed") << "bad.xml" << QByteArray("<SET>\n  <SET ID=\"a\">\n</SET ID>\n") << ":3:7: ";
    QTest::newRow("not a contents document") << "other.xml" << QByteArray("<DOC/>") << ": not a contents document";
    // An empty but not null byte array, so the file is written with no bytes in it. QByteArray()
    // here would turn this into a second case of a file that does not exist.
    QTest::newRow("empty file") << "empty.xml" << QByteArray("") << ": the file is empty";
    // The first three bytes are the UTF-8 byte order mark. It must not count as content, so the
    // file is still called empty.
    QTest::newRow("only white space") << "blank.xml" << QByteArray("\xEF\xBB\xBF \n\t\n")
                                      << ": the file is empty: it holds only white space";
    // The quoted start leaves out the two leading spaces and ends with the first line, so "uart0:
    // 8 bits" does not appear in the message.
    QTest::newRow("text, not XML") << "notes.xml" << QByteArray("  Register notes\nuart0: 8 bits\n")
                                   << ": not XML: the file is text that begins with \u201cRegister notes\u201d";
    // The byte f6 followed by "r" is not valid UTF-8. The file still counts as text, and the byte
    // is shown as the replacement character U+FFFD.
    QTest::newRow("text, not UTF-8") << "latin1.txt" << QByteArray("Sensor b\xf6rd\n")
                                     << ": not XML: the file is text that begins with \u201cSensor b\ufffdrd\u201d";
    // Without a zero byte the data has to be recognised as binary by its other bytes. The row with
    // zero bytes below takes another way and gets a position.
    QTest::newRow("binary, no zero byte") << "junk.xml" << QByteArray("\x8f\xa1\x02\xc3\x1b\x07\xfe\x91")
                                          << ": not XML: the file holds binary data, not text";
    // The XML layer says what is wrong with these.
    QTest::newRow("zero bytes") << "binary.xml" << QByteArray("PK\x03\x04\0\0", 6) << ":1:5: zero byte";
    QTest::newRow("text after a space, then a tag") << "late.xml" << QByteArray(" \n<SET>") << ":2:";
}

// Opens a good document first, then the bad one, and checks that the failure leaves the window as
// it was. The order matters: without a document open there would be nothing to keep.
void tst_ViewerMainWindow::openFailureReportsAndKeepsDocument()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(QString, error);
    Folder folder;
    // isNull() and not isEmpty() decides here, as the row with an empty file has content that is
    // empty but not null.
    const QString bad = content.isNull() ? folder.dir.filePath(name) : folder.write(name, content);
    TestWindow window(folder.settings);
    QVERIFY(window.openFile(folder.path));
    Tessel::TesselElement* document = window.document();
    // Taken after the good file was opened and before the bad one, so the comparison at the end
    // covers just what the failed open did to the folder.
    const QStringList before = folder.entries();

    QVERIFY(!window.openFile(bad));

    QCOMPARE(window.errors.size(), 1);
    QVERIFY2(window.errors.first().startsWith(bad + error), qPrintable(window.errors.first()));
    // Compares the pointers: the window must still hold the same document object, not one that was
    // loaded again from the file.
    QCOMPARE(window.document(), document);
    QCOMPARE(window.filePath(), QFileInfo(folder.path).absoluteFilePath());
    QCOMPARE(folder.entries(), before);
}

// Checks how a model goes when another file replaces it: indexes into it are invalid at once,
// while the model object itself may take a little longer to be destroyed.
void tst_ViewerMainWindow::openingAnotherFileLetsThePreviousGo()
{
    Folder folder;
    const QString other = folder.write(QStringLiteral("other.xml"), "<SET ID=\"root\"><SET ID=\"only\"><VARIABLE VIEWDISP=\"Name\"/></SET></SET>");
    TestWindow window(folder.settings);
    QVERIFY(window.openFile(folder.path));
    // A QPointer turns null by itself when its object is destroyed, so it can be asked later
    // without touching freed memory.
    QPointer<ViewerModel> previous = window.model();
    // As a closed dialog or a filter may still hold one.
    const QPersistentModelIndex kept = rowOf(window, "clkgen");
    // Makes sure the index was valid to begin with; otherwise the check after the second open
    // would pass without proving anything.
    QVERIFY(kept.isValid());

    QVERIFY(window.openFile(other));
    // Let go on this thread before the rows are freed on another.
    QVERIFY(!kept.isValid());
    // The new model is in place even though the old object may still exist at this point.
    QVERIFY(window.model() != previous);
    // The old model may be destroyed after openFile has returned. The macro runs the event loop
    // and asks again until the pointer is null or the time is up.
    QTRY_VERIFY(previous.isNull());
    // The outer SET is the document and is not counted: one row for "only" and one column for
    // "Name".
    QCOMPARE(window.countText(), QStringLiteral("1 row, 1 column"));
}

// Follows one value through the whole chain: real editor, model, undo stack, event log, file and a
// second window. Each stage checks the modified flag too, since a save has to make the document
// count as unmodified.
void tst_ViewerMainWindow::textBoxEditUndoRedoSaveReload()
{
    Folder folder;
    TestWindow window(folder.settings);
    // Key presses and shortcuts need an active window, so the test waits for it before it goes on.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QVERIFY(window.openFile(folder.path));

    // Through the real editor: a click, the edit delay, the line edit.
    clickCell(window, cellOf(window, "uart0.bits", "Value"));
    QLineEdit* editor = nullptr;
    // The editor appears some time after the click, as a child of the viewport. The assignment
    // inside the macro stores it as soon as it is found.
    QTRY_VERIFY((editor = window.treeView()->viewport()->findChild<QLineEdit*>()) != nullptr);
    QCOMPARE(editor->text(), QStringLiteral("8"));
    // Selecting the text makes the typed 9 replace the 8; otherwise the new digit would be added
    // to it.
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("9"));
    QTest::keyClick(editor, Qt::Key_Return);

    // The delegate commits once the editor has seen the key.
    QTRY_COMPARE(valueOf(window, "uart0.bits", "Value"), QStringLiteral("9"));
    QVERIFY(window.isWindowModified());
    // A log line is made of the row's ID, the column's header, the old value and the new one.
    // Comparing the whole list also proves that the edit was logged once.
    QCOMPARE(window.eventLog()->lines(), QStringList{QStringLiteral("uart0.bits / Value: 8 \u2192 9")});

    // Sent to the tree view and not to a line edit, which has an undo of its own for typed text.
    // This way the window's shortcut is what is tested.
    QTest::keyClick(window.treeView(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(valueOf(window, "uart0.bits", "Value"), QStringLiteral("8"));
    QVERIFY(!window.isWindowModified());
    QTest::keyClick(window.treeView(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(valueOf(window, "uart0.bits", "Value"), QStringLiteral("9"));
    QVERIFY(window.isWindowModified());
    // The edit, its undo and its redo give one line each.
    QCOMPARE(window.eventLog()->lines().size(), 3);

    QVERIFY(window.save());
    QVERIFY(!window.isWindowModified());

    // The file keeps its comments and the order of every element's attributes.
    const QByteArray saved = readAll(folder.path);
    // Comments must come through loading and saving with their line break and indentation, so the
    // text is compared as it stands in the sample.
    QVERIFY(saved.contains("<!-- A small board design: three modules with their parameters, a separator\n"
                           "     and a module that is not in use. The viewer's tests rely on its rows. -->"));
    QVERIFY(saved.contains("<SET CLASS=\"MODULE\" ID=\"uart0\" INSTANCE=\"uart0\" IS_EXPANDED=\"TRUE\" RGB_BG=\"E8F0FF\">"));
    // Both ways to end an empty element are accepted, with a space before the slash and without.
    // What counts is the order of the attributes and the new value.
    QVERIFY(saved.contains("<VARIABLE VIEWDISP=\"Value\" VIEWTYPE=\"TEXTBOX\" VALUE=\"9\" />")
            || saved.contains("<VARIABLE VIEWDISP=\"Value\" VIEWTYPE=\"TEXTBOX\" VALUE=\"9\"/>"));

    // A second window reads the file from disk, so the value it shows cannot come from the first
    // window's model.
    TestWindow reopened(folder.settings);
    QVERIFY(reopened.openFile(folder.path));
    QCOMPARE(valueOf(reopened, "uart0.bits", "Value"), QStringLiteral("9"));
}

// Guards the bytes of a value that cannot be turned into text and back without loss. Undo has to
// restore the original bytes; restoring the text shown for them would change the file.
void tst_ViewerMainWindow::undoneEditSavesBytesNotUtf8Back()
{
    // A value that is no UTF-8, edited and undone, beside an edit that stays.
    Folder folder;
    QByteArray text = readAll(folder.path);
    const QByteArray bits("VALUE=\"8\"/>");
    // Makes sure that the replacement below hits exactly one place, the value of uart0.bits. A
    // second match in the sample would change another row unnoticed.
    QCOMPARE(text.count(bits), 1);
    // The literal is split before the 8 because a hexadecimal escape takes in each hexadecimal
    // digit that follows: "\xfe8" would be read as one number and not as the byte fe and the digit
    // 8.
    text.replace(bits, QByteArray("VALUE=\"\xff\xfe" "8\"/>"));
    const QString path = folder.write(QStringLiteral("bytes.xml"), text);
    TestWindow window(folder.settings);
    QVERIFY(window.openFile(path));

    // Set through the model, without an editor, as the test is about what the undo command keeps.
    QVERIFY(window.model()->setData(cellOf(window, "uart0.bits", "Value"), QStringLiteral("9")));
    window.undoStack()->undo();
    // The redo and the second undo show that the original bytes survive more than one trip through
    // the stack.
    window.undoStack()->redo();
    window.undoStack()->undo();
    // Pushing a new step drops the undone one from the stack. That is why the count below is 1 and
    // not 2.
    QVERIFY(window.model()->setData(cellOf(window, "uart0.baud", "Value"), QStringLiteral("9600")));
    QCOMPARE(window.undoStack()->count(), 1);
    QVERIFY(window.save());

    QByteArray expected = text;
    // Just the baud rate differs from the text written at the start. The whole file is compared,
    // so the two odd bytes and the layout have to match as well.
    expected.replace(QByteArray("VALUE=\"115200\""), QByteArray("VALUE=\"9600\""));
    QCOMPARE(readAll(path), expected);
}

void tst_ViewerMainWindow::checkBoxFlipIsOneUndoStep()
{
    Folder folder;
    TestWindow window(folder.settings);
    QVERIFY(window.openFile(folder.path));

    // A check box has no editor to open and close: the click itself changes the value.
    clickCell(window, cellOf(window, "uart0.flow", "Enabled"));
    // Polled, as the change need not be there when the click returns.
    QTRY_COMPARE(valueOf(window, "uart0.flow", "Enabled"), QStringLiteral("TRUE"));
    // One click must give one step. If press and release both changed the value, or it were
    // committed twice, the count would show it.
    QCOMPARE(window.undoStack()->count(), 1);
    QCOMPARE(window.eventLog()->lines().last(), QStringLiteral("uart0.flow / Enabled: FALSE \u2192 TRUE"));

    // Goes through the menu's action, where other tests use the shortcut or the undo stack
    // directly.
    window.action(QStringLiteral("undoAction"))->trigger();
    QCOMPARE(valueOf(window, "uart0.flow", "Enabled"), QStringLiteral("FALSE"));
    QVERIFY(!window.isModified());
}

// Two kinds of cell lead to the same dialog. The columns tell which cell to click, what the dialog
// must offer, what it starts with and what is then entered.
void tst_ViewerMainWindow::buttonCellOpensDialog_data()
{
    QTest::addColumn<QByteArray>("document"); // empty: the sample
    QTest::addColumn<QByteArray>("id");
    QTest::addColumn<QByteArray>("header");
    QTest::addColumn<QStringList>("choices");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("picked");

    // The entered value is not among the choices, so this row also shows that the dialog takes a
    // text of the user's own.
    QTest::newRow("button cell") << QByteArray() << QByteArray("clkgen") << QByteArray("Action")
                                 << QStringList{"Recalculate"} << "Recalculate" << "Recalculate now";
    // The range becomes a list of its values, 1 to 3. The cell starts at 3, so a dialog that
    // simply began with the first choice would fail.
    QTest::newRow("interrupt range") << QByteArray(kRangeDocument) << QByteArray("irq") << QByteArray("Value")
                                     << QStringList{"1", "2", "3"} << "3" << "2";
}

// Clicks the cell, compares the dialog's offer with the table, accepts another value and undoes
// it. Value and undo are read from the model, since the dialog's own state says nothing about the
// document.
void tst_ViewerMainWindow::buttonCellOpensDialog()
{
    QFETCH(QByteArray, document);
    QFETCH(QByteArray, id);
    QFETCH(QByteArray, header);
    QFETCH(QStringList, choices);
    QFETCH(QString, value);
    QFETCH(QString, picked);
    Folder folder;
    const QString path = document.isEmpty() ? folder.path : folder.write(QStringLiteral("range.xml"), document);
    TestWindow window(folder.settings);
    QVERIFY(window.openFile(path));

    clickCell(window, cellOf(window, id.constData(), header.constData()));
    // The dialog comes after the click. The pointer is checked before isVisible(), as it is null
    // until then.
    QTRY_VERIFY(window.buttonDialog() && window.buttonDialog()->isVisible());
    ButtonDialog* dialog = window.buttonDialog();
    QStringList offered;
    for (int i = 0; i < dialog->valueField()->count(); ++i)
        offered << dialog->valueField()->itemText(i);
    QCOMPARE(offered, choices);
    QCOMPARE(dialog->value(), value);

    dialog->setValue(picked);
    // Accepting writes the value before the call returns, so the model can be compared without
    // waiting.
    dialog->accept();
    QCOMPARE(valueOf(window, id.constData(), header.constData()), picked);
    QVERIFY(window.isModified());
    window.undoStack()->undo();
    QCOMPARE(valueOf(window, id.constData(), header.constData()), value);
    // The dialog goes after it was accepted, once the event loop has run; buttonDialog() then
    // gives null again.
    QTRY_VERIFY(!window.buttonDialog());
}

// Two ways for a save to fail: the folder takes no new file, or the write stops part way. In both
// the old file has to stay whole.
void tst_ViewerMainWindow::failedSaveKeepsOldFile_data()
{
    QTest::addColumn<bool>("readOnlyFolder");
    QTest::newRow("read-only folder") << true;
    QTest::newRow("write cut short") << false;
}

// The message has to name the folder that does not exist as well as the file, since the file's
// path alone would not tell the user what is wrong.
void tst_ViewerMainWindow::saveIntoMissingFolderNamesIt()
{
    Folder folder;
    TestWindow window(folder.settings);
    QVERIFY(window.openFile(folder.path));
    const QString missing = folder.dir.filePath(QStringLiteral("gone"));
    const QString target = missing + QStringLiteral("/copy.xml");

    // The save must not create the folder: it fails and says so.
    QVERIFY(!window.saveAs(target));
    QCOMPARE(window.errors.size(), 1);
    QVERIFY2(window.errors.first().startsWith(target + QStringLiteral(" was not saved: the folder ") + missing
                                              + QStringLiteral(" does not exist")),
             qPrintable(window.errors.first()));
    // The window moves to the new path just when the save succeeds; after this failure a plain
    // save still goes to the file that was opened.
    QCOMPARE(window.filePath(), QFileInfo(folder.path).absoluteFilePath());
}

// Makes an edit, lets the save fail in the way the row asks for, and compares the file and the
// folder with what they were. The result is kept in a variable and checked after the folder or the
// limit is restored, because a failing check leaves the function at once.
void tst_ViewerMainWindow::failedSaveKeepsOldFile()
{
    QFETCH(bool, readOnlyFolder);
    // Root may write whatever the permission bits say, so the save would succeed and the test
    // would report a failure that is none.
    if (readOnlyFolder && ::geteuid() == 0)
        QSKIP("folder permissions do not hold for root");
    Folder folder;
    const QByteArray original = readAll(folder.path);
    TestWindow window(folder.settings);
    QVERIFY(window.openFile(folder.path));
    window.model()->setData(cellOf(window, "uart0.bits", "Value"), QStringLiteral("9"));
    // The list of names is compared after the save too, so a temporary file left behind by the
    // failed write is noticed.
    const QStringList before = folder.entries();

    bool saved = false;
    if (readOnlyFolder) {
        // Mode 0555 lets files be read but none be created or renamed in the folder. The mode is
        // set back right after the save, as the folder could not be cleaned up otherwise.
        QVERIFY(::chmod(QFile::encodeName(folder.dir.path()).constData(), 0555) == 0);
        saved = window.save();
        ::chmod(QFile::encodeName(folder.dir.path()).constData(), 0755);
    } else {
        // Any write past 64 bytes fails, as on a full disk.
        struct rlimit old;
        // The limits in force are read first so that they can be put back afterwards.
        QVERIFY(::getrlimit(RLIMIT_FSIZE, &old) == 0);
        struct rlimit small = old;
        // Just the soft limit is lowered. The hard limit stays as it was, so the process can raise
        // the soft one again without special rights.
        small.rlim_cur = 64;
        // Going past the limit sends SIGXFSZ, which ends the process by default. With the signal
        // ignored the write returns an error instead, and that error is what the save has to
        // handle.
        void (*oldHandler)(int) = std::signal(SIGXFSZ, SIG_IGN);
        // From here on the limit holds for each file the process writes to, including a log of the
        // test's own output. The save is therefore the sole thing done before it is lifted.
        QVERIFY(::setrlimit(RLIMIT_FSIZE, &small) == 0);
        saved = window.save();
        ::setrlimit(RLIMIT_FSIZE, &old);
        // Put back so that the tests after this one run with the usual handling of the signal.
        std::signal(SIGXFSZ, oldHandler);
    }

    QVERIFY(!saved);
    QCOMPARE(window.errors.size(), 1);
    QVERIFY2(window.errors.first().contains(folder.path), qPrintable(window.errors.first()));
    // The file has its old bytes, and not the first 64 of the new ones: the save must not write
    // over the original before the new content is complete.
    QCOMPARE(readAll(folder.path), original);
    QCOMPARE(folder.entries(), before);
    // The edit is not lost: the document still counts as modified, so the user can save it
    // elsewhere.
    QVERIFY(window.isModified());
}

// Three answers for each of two occasions. The value on disk is 9 just where the answer was to
// save; after discard and cancel the file still has its 8.
void tst_ViewerMainWindow::unsavedChangesAsk_data()
{
    QTest::addColumn<bool>("closing"); // else opening another document
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("done");
    QTest::addColumn<QString>("valueOnDisk");

    // The answers are passed as plain numbers because the column is an int; the test turns them
    // back into the enumeration.
    const int save = int(MainWindow::SaveChoice::Save);
    const int discard = int(MainWindow::SaveChoice::Discard);
    const int cancel = int(MainWindow::SaveChoice::Cancel);
    QTest::newRow("close, save") << true << save << true << "9";
    QTest::newRow("close, discard") << true << discard << true << "8";
    QTest::newRow("close, cancel") << true << cancel << false << "8";
    QTest::newRow("open, save") << false << save << true << "9";
    QTest::newRow("open, discard") << false << discard << true << "8";
    QTest::newRow("open, cancel") << false << cancel << false << "8";
}

// The same edit and the same question, once by closing the window and once by opening another
// file. In both cases a refusal has to leave the window showing its document.
void tst_ViewerMainWindow::unsavedChangesAsk()
{
    QFETCH(bool, closing);
    QFETCH(int, answer);
    QFETCH(bool, done);
    QFETCH(QString, valueOnDisk);
    Folder folder;
    const QString other = folder.write(QStringLiteral("other.xml"), kFindDocument);
    TestWindow window(folder.settings);
    QVERIFY(window.openFile(folder.path));
    window.model()->setData(cellOf(window, "uart0.bits", "Value"), QStringLiteral("9"));
    window.answer = MainWindow::SaveChoice(answer);

    if (closing) {
        // close() returns false when the window refuses the close event, which is how a cancel
        // shows here.
        QCOMPARE(window.close(), done);
        QCOMPARE(window.isVisible(), !done);
    } else {
        // openFile returns false for a cancel as well, although nothing went wrong with the file.
        QCOMPARE(window.openFile(other), done);
        QCOMPARE(window.filePath(), QFileInfo(done ? other : folder.path).absoluteFilePath());
    }
    // The question comes exactly once. A save on the way out must not lead to a second one.
    QCOMPARE(window.asked, 1);

    // Read back through a window of its own, since the first may still hold the edited value after
    // a cancel.
    TestWindow check(folder.settings);
    QVERIFY(check.openFile(folder.path));
    QCOMPARE(valueOf(check, "uart0.bits", "Value"), valueOnDisk);
}

// Arranges columns, rows and the selection in one window, closes it, and expects a second window
// to show the same. The first window lives in a block of its own, so it is gone before the second
// one opens the file.
void tst_ViewerMainWindow::viewSettingsRoundTrip()
{
    Folder folder;
    // The column numbers are kept outside the block because the model they come from goes with the
    // window. They hold for the second window too, as the document is the same.
    int unit = -1;
    int actionColumn = -1;
    {
        TestWindow window(folder.settings);
        QVERIFY(window.openFile(folder.path));
        QHeaderView* header = window.treeView()->header();
        unit = window.model()->getColumnIndex(QStringLiteral("Unit"));
        actionColumn = window.model()->getColumnIndex(QStringLiteral("Action"));
        // moveSection works with positions on screen, not with the model's column numbers, so the
        // number is translated first. This puts Unit in front of the other columns.
        header->moveSection(header->visualIndex(unit), 0);
        QAction* hide = columnAction(window, QStringLiteral("Action"));
        QVERIFY(hide);
        hide->trigger(); // unchecks it and hides the column
        QVERIFY(header->isSectionHidden(actionColumn));
        window.treeView()->expand(rowOf(window, "clkgen"));
        window.treeView()->expand(rowOf(window, "clkgen.pll"));
        // A module set: rows are recorded by their sets' ID and CLASS.
        select(window, "clkgen");
        // Closing is what writes the arrangement here, so its result is checked before the file is
        // looked for.
        QVERIFY(window.close());
    }
    const QString sidecar = viewSettingsPath(folder.path);
    QVERIFY(QFile::exists(sidecar));
    // The settings have to be a document that the library itself can read, which a mere check for
    // the file would not show.
    QVERIFY(Tessel::TesselInterface::readFromFile(QFile::encodeName(sidecar).constData()));

    TestWindow window(folder.settings);
    QVERIFY(window.openFile(folder.path));
    QHeaderView* header = window.treeView()->header();
    // The column is asked for by its model number and has to stand at position 0, where it was
    // moved.
    QCOMPARE(header->visualIndex(unit), 0);
    QVERIFY(header->isSectionHidden(actionColumn));
    QVERIFY(!columnAction(window, QStringLiteral("Action"))->isChecked());
    QVERIFY(window.treeView()->isExpanded(rowOf(window, "clkgen")));
    QVERIFY(window.treeView()->isExpanded(rowOf(window, "clkgen.pll")));
    // A row that was not expanded stays collapsed, so restoring must not simply expand everything.
    QVERIFY(!window.treeView()->isExpanded(rowOf(window, "spi1")));
    const QModelIndexList selected = window.treeView()->selectionModel()->selectedRows();
    QCOMPARE(selected.size(), 1);
    QCOMPARE(selected.first(), rowOf(window, "clkgen"));
    // Restoring the selection has to reach the details pane as well, without a click from the
    // user.
    QCOMPARE(window.detailsPane()->shownSet(), setOf(rowOf(window, "clkgen")));
    QVERIFY(window.notices.isEmpty());
}

// The marks are pieces of a tag, with a leading space, put into the document's text. The last four
// columns tell how the window has to look after it is opened.
void tst_ViewerMainWindow::marksAreShownAtOpen_data()
{
    QTest::addColumn<QByteArray>("marksOfA");
    QTest::addColumn<QByteArray>("marksOfC");
    QTest::addColumn<bool>("recorded");
    QTest::addColumn<bool>("aExpanded");
    QTest::addColumn<bool>("bExpanded");
    QTest::addColumn<bool>("cHidden");
    QTest::addColumn<QString>("selected");
    // Without marks and settings the first row is selected, and nothing is expanded or hidden.
    QTest::newRow("no marks") << QByteArray() << QByteArray() << false << false << false << false << "a";
    QTest::newRow("an expanded mark") << QByteArray(" IS_EXPANDED=\"TRUE\"") << QByteArray() << false << true
                                      << false << false << "a";
    QTest::newRow("a visibility mark") << QByteArray() << QByteArray(" IS_VISIBLE=\"FALSE\"") << false << false
                                       << false << true << "a";
    // No marks in the file: only the view settings expand and select.
    QTest::newRow("recorded view settings") << QByteArray() << QByteArray() << true << false << true << false << "b1";
}

// Opens a document whose rows carry marks, or one that was arranged before, and checks that the
// view shows this at once. It also checks that showing the marks does not write to the file.
void tst_ViewerMainWindow::marksAreShownAtOpen()
{
    QFETCH(QByteArray, marksOfA);
    QFETCH(QByteArray, marksOfC);
    QFETCH(bool, recorded);
    QFETCH(bool, aExpanded);
    QFETCH(bool, bExpanded);
    QFETCH(bool, cHidden);
    QFETCH(QString, selected);
    Folder folder;
    const QString path = folder.write(
        QStringLiteral("marks.xml"),
        "<SET ID=\"root\">\n"
        "  <SET ID=\"a\" CLASS=\"MODULE\"" + marksOfA + "><VARIABLE VIEWDISP=\"Name\" VALUE=\"a\"/>\n"
        "    <SET ID=\"a1\" CLASS=\"PARAMETER\"><VARIABLE VIEWDISP=\"Name\" VALUE=\"a1\"/></SET>\n"
        "  </SET>\n"
        "  <SET ID=\"b\" CLASS=\"MODULE\"><VARIABLE VIEWDISP=\"Name\" VALUE=\"b\"/>\n"
        "    <SET ID=\"b1\" CLASS=\"PARAMETER\"><VARIABLE VIEWDISP=\"Name\" VALUE=\"b1\"/></SET>\n"
        "  </SET>\n"
        "  <SET ID=\"c\" CLASS=\"MODULE\"" + marksOfC + "><VARIABLE VIEWDISP=\"Name\" VALUE=\"c\"/></SET>\n"
        "</SET>\n");
    // A first window records an arrangement: b expanded and its child b1 selected. The second one
    // then has to select a row that does not exist on the top level.
    if (recorded) {
        TestWindow window(folder.settings);
        QVERIFY(window.openFile(path));
        window.treeView()->expand(rowOf(window, "b"));
        select(window, "b1");
        QVERIFY(window.close());
    }
    // Read after the recording window has closed and before the file is opened again, so the
    // comparison at the end covers the second open alone.
    const QByteArray onDisk = readAll(path);

    TestWindow window(folder.settings);
    QVERIFY(window.openFile(path));
    QCOMPARE(window.treeView()->isExpanded(rowOf(window, "a")), aExpanded);
    QCOMPARE(window.treeView()->isExpanded(rowOf(window, "b")), bExpanded);
    const QModelIndex c = rowOf(window, "c");
    QCOMPARE(window.treeView()->isRowHidden(c.row(), c.parent()), cHidden);
    const QModelIndexList rows = window.treeView()->selectionModel()->selectedRows();
    // Exactly one row: the selection from the settings replaces the default one on row a and is
    // not added to it.
    QCOMPARE(rows.size(), 1);
    QCOMPARE(attribute(setOf(rows.first()), KivDravoXML::ATTR_ID), selected);
    QCOMPARE(readAll(path), onDisk);
}

// With useViewSettings off, the window must neither apply the settings beside the document nor
// change or create them. The first block shows that the same settings do work when the option is
// on, so the later checks cannot pass because of a bad file.
void tst_ViewerMainWindow::noViewSettingsNeitherReadsNorWrites()
{
    Folder folder;
    const QString sidecar = viewSettingsPath(folder.path);
    const QByteArray recorded = "<VIEW_SETTINGS><VARIABLE VIEWTYPE=\"HEADER\" VIEWDISP=\"Unit\" IS_VISIBLE=\"FALSE\"/>"
                                "</VIEW_SETTINGS>";
    {
        // Kept settings are applied...
        TestWindow window(folder.settings);
        // Written before the document is opened, as opening is when the settings are read.
        folder.write(QFileInfo(sidecar).fileName(), recorded);
        QVERIFY(window.openFile(folder.path));
        QVERIFY(window.treeView()->header()->isSectionHidden(window.model()->getColumnIndex(QStringLiteral("Unit"))));
    }
    // Written once more, so that the bytes compared at the end are known whatever the first window
    // did with the file.
    folder.write(QFileInfo(sidecar).fileName(), recorded);
    WindowSettings settings = folder.settings;
    settings.useViewSettings = false;
    TestWindow window(settings);
    QVERIFY(window.openFile(folder.path));
    // ...but not here, and closing leaves the file alone.
    QVERIFY(!window.treeView()->header()->isSectionHidden(window.model()->getColumnIndex(QStringLiteral("Unit"))));
    QVERIFY(window.close());
    QCOMPARE(readAll(sidecar), recorded);

    // With the file gone, the last part checks the other half: opening and closing must not create
    // it.
    QFile::remove(sidecar);
    TestWindow fresh(settings);
    QVERIFY(fresh.openFile(folder.path));
    QVERIFY(fresh.close());
    QVERIFY(!QFile::exists(sidecar));
}

// Settings that cannot be read are a nuisance but no reason to refuse the document: it opens with
// its usual rows and columns, and the user gets a notice and no error.
void tst_ViewerMainWindow::damagedViewSettingsAreReportedAndIgnored()
{
    Folder folder;
    const QString sidecar = viewSettingsPath(folder.path);
    folder.write(QFileInfo(sidecar).fileName(), "<VIEW_SETTINGS>\n<VARIABLE VIEWDISP=\"Unit\"");
    TestWindow window(folder.settings);

    QVERIFY(window.openFile(folder.path));
    QCOMPARE(window.notices.size(), 1);
    QVERIFY2(window.notices.first().contains(sidecar + QStringLiteral(":2:")), qPrintable(window.notices.first()));
    QVERIFY(window.errors.isEmpty());
    // The same counts as for the sample without settings, so nothing from the damaged file was
    // half applied.
    QCOMPARE(window.countText(), QStringLiteral("14 rows, 5 columns"));

    // The next arrangement kept replaces the damaged file.
    QVERIFY(window.close());
    QVERIFY(Tessel::TesselInterface::readFromFile(QFile::encodeName(sidecar).constData()));
}

// Checks the two ways to copy: rows with their headers, and one cell's bare value. It starts with
// the case where nothing is selected and the clipboard has to stay as it is.
void tst_ViewerMainWindow::copyRowsAndValue()
{
    Folder folder;
    TestWindow window(folder.settings);
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QVERIFY(window.openFile(folder.path));
    // A known text, so that a copy that wrongly empties or overwrites the clipboard can be seen.
    QApplication::clipboard()->setText(QStringLiteral("before"));
    // clear() takes away the current index as well as the selection, so the action has no row to
    // fall back on.
    window.treeView()->selectionModel()->clear();
    window.action(QStringLiteral("copyAction"))->trigger();
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("before"));

    // Ctrl+C: the selected row under a line of the shown columns' headers.
    select(window, "uart0.bits");
    QTest::keyClick(window.treeView(), Qt::Key_C, Qt::ControlModifier);
    const QStringList lines = QApplication::clipboard()->text().split(QLatin1Char('\n'));
    // Three parts for two lines: the header, the row, and the empty rest after the final line
    // break.
    QCOMPARE(lines.size(), 3);
    QVERIFY(lines[0].startsWith(QStringLiteral("Name\tValue")));
    QVERIFY(lines[1].startsWith(QStringLiteral("Data bits\t8")));
    QCOMPARE(window.statusBar()->currentMessage(), QStringLiteral("Copied 1 row"));

    // Ctrl+Shift+C: the current cell's value alone.
    window.treeView()->setCurrentIndex(cellOf(window, "uart0.bits", "Value"));
    QTest::keyClick(window.treeView(), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    // The bare value, without a header and without a line break at its end, so that it can be
    // pasted into a field.
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("8"));
}

// Walks through the matches in both directions. In the Name column "alpha" is found in a and in
// b.1; the expected positions follow from these two and from where the search stands.
void tst_ViewerMainWindow::findNextAndPrevious()
{
    Folder folder;
    const QString path = folder.write(QStringLiteral("find.xml"), kFindDocument);
    TestWindow window(folder.settings);
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QVERIFY(window.openFile(path));
    ViewerTreeView* view = window.treeView();
    view->expand(rowOf(window, "c")); // the user's own expansion stays as it is
    // The search begins after the current row, so with a current the first hit is b.1 although a
    // matches too.
    select(window, "a");

    window.action(QStringLiteral("findAction"))->trigger();
    QVERIFY(window.findBar()->isVisible());
    window.findBar()->setColumn(QStringLiteral("Name"));
    window.findBar()->setText(QStringLiteral("alpha"));

    // Reads the ID anew at each call, as the current row changes with each search.
    auto current = [&]() { return attribute(setOf(view->currentIndex()), KivDravoXML::ATTR_ID); };
    QVERIFY(window.findNext());
    QCOMPARE(current(), QStringLiteral("b.1")); // case does not matter
    // The hit lies under b, which was collapsed; it has to be expanded for the row to be seen.
    QVERIFY(view->isExpanded(rowOf(window, "b")));
    QVERIFY(view->isExpanded(rowOf(window, "c")));
    // The hit replaces the selection, so a is no longer selected.
    QCOMPARE(view->selectionModel()->selectedRows().size(), 1);

    // F3: the hidden row d is no match, so the search wraps to a.
    QTest::keyClick(view, Qt::Key_F3);
    QCOMPARE(current(), QStringLiteral("a"));
    // The number is the match's place from the top and not the count of steps taken: a is the
    // first of the two although it was found second.
    QCOMPARE(window.findBar()->message(), QStringLiteral("1 of 2, search wrapped"));
    // Backwards from the first match the search wraps to the last one, b.1.
    QTest::keyClick(view, Qt::Key_F3, Qt::ShiftModifier);
    QCOMPARE(current(), QStringLiteral("b.1"));
    QVERIFY(window.findPrevious());
    QCOMPARE(current(), QStringLiteral("a"));

    // A new column takes effect with the next search; the text "alpha" is still in the bar.
    window.findBar()->setColumn(QStringLiteral("Note"));
    QVERIFY(window.findNext());
    QCOMPARE(current(), QStringLiteral("e"));

    window.findBar()->setText(QStringLiteral("zzz"));
    QVERIFY(!window.findNext());
    QCOMPARE(window.findBar()->message(), QStringLiteral("No match"));
    // A search without a hit leaves the current row where it was.
    QCOMPARE(current(), QStringLiteral("e"));
}

// Hides a row through its menu and shows it again through the window's action. Hiding is an edit
// of the document, not just a matter of the view: it sets the row's mark and makes the window
// modified.
void tst_ViewerMainWindow::hideRowThenShowHiddenRows()
{
    Folder folder;
    TestWindow window(folder.settings);
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(window.openFile(folder.path));
    ViewerTreeView* view = window.treeView();
    // Still good after the row is hidden and shown, since neither adds or removes rows in the
    // model.
    const QModelIndex parity = rowOf(window, "uart0.parity");

    // Set up before the click, since the menu opens as a result of it.
    MenuChooser chooser(view->rowMenu(), QStringLiteral("hideRowAction"));
    // The click goes to the second column: the menu acts on the row, whichever of its cells was
    // hit.
    clickCell(window, parity.siblingAtColumn(1), Qt::RightButton);
    QTRY_VERIFY(chooser.chosen);
    QVERIFY(view->isRowHidden(parity.row(), parity.parent()));
    QCOMPARE(attribute(setOf(parity), KivDravoXML::ATTR_IS_VISIBLE), QStringLiteral("FALSE"));
    QVERIFY(window.isWindowModified());

    window.action(QStringLiteral("showHiddenRowsAction"))->trigger();
    QVERIFY(!view->isRowHidden(parity.row(), parity.parent()));
    const QModelIndex debug = rowOf(window, "uart0.debug"); // hidden by the document itself
    QVERIFY(!view->isRowHidden(debug.row(), debug.parent()));
    // Showing a row removes the attribute altogether; it does not write TRUE. A row that had no
    // mark before is then as it was in the file.
    QVERIFY(!setOf(parity)->getAttribute(KivDravoXML::ATTR_IS_VISIBLE));
    QVERIFY(!setOf(debug)->getAttribute(KivDravoXML::ATTR_IS_VISIBLE));
}

// Hides two rows at once, undoes and redoes it, then hides a third one. The marks in the document,
// the rows the view hides, the stack and the log have to agree after each step.
void tst_ViewerMainWindow::hidingSelectedRowsIsOneUndoStep()
{
    Folder folder;
    const QString path = folder.write(QStringLiteral("marks.xml"), kMarksDocument);
    TestWindow window(folder.settings);
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QVERIFY(window.openFile(path));
    ViewerTreeView* view = window.treeView();
    const QStringList written = marksOf(window);
    // "false" and "FALSE" both hide a row, so the spelling does not matter when a mark is read.
    // The extra parentheses keep the macro from taking the comma in the list for one between its
    // arguments.
    QCOMPARE(hiddenOf(window), (QStringList{"c", "d"}));
    select(window, "a");
    view->selectionModel()->select(rowOf(window, "b"), QItemSelectionModel::Select | QItemSelectionModel::Rows);

    // The row menu of a selected row hides the whole selection.
    MenuChooser chooser(view->rowMenu(), QStringLiteral("hideRowAction"));
    clickCell(window, rowOf(window, "b"), Qt::RightButton);
    QTRY_VERIFY(chooser.chosen);
    QCOMPARE(hiddenOf(window), (QStringList{"a", "b", "c", "d"}));
    // Just a and b are written to. c keeps its lower case "false", as it was hidden already, and e
    // has no mark.
    QCOMPARE(marksOf(window), (QStringList{"FALSE", "FALSE", "false", "FALSE", "-"}));
    QCOMPARE(window.undoStack()->count(), 1);
    QVERIFY(window.isWindowModified());
    // The log has a line for each row although the stack has one step. b had no mark, so its old
    // value is empty and two spaces follow the colon.
    QCOMPARE(window.eventLog()->lines(),
             (QStringList{QStringLiteral("a / IS_VISIBLE: True \u2192 FALSE"),
                          QStringLiteral("b / IS_VISIBLE:  \u2192 FALSE")}));

    window.action(QStringLiteral("undoAction"))->trigger();
    // The undo brings back "True" as it was written and removes the mark that b did not have.
    QCOMPARE(marksOf(window), written);
    QCOMPARE(hiddenOf(window), (QStringList{"c", "d"}));
    QVERIFY(!window.isWindowModified());
    // Two lines for hiding and two more for the undo.
    QCOMPARE(window.eventLog()->lines().size(), 4);
    window.undoStack()->redo();
    QCOMPARE(hiddenOf(window), (QStringList{"a", "b", "c", "d"}));

    // Another row's menu hides that row alone.
    MenuChooser other(view->rowMenu(), QStringLiteral("hideRowAction"));
    clickCell(window, rowOf(window, "e"), Qt::RightButton);
    QTRY_VERIFY(other.chosen);
    QCOMPARE(hiddenOf(window), (QStringList{"a", "b", "c", "d", "e"}));
    // The third row is a step of its own and is not merged with the one before.
    QCOMPARE(window.undoStack()->count(), 2);
}

// The counterpart for showing: one step takes away the marks that hide c and d, and one undo puts
// both back in their own spelling.
void tst_ViewerMainWindow::showingHiddenRowsIsOneUndoStep()
{
    Folder folder;
    const QString path = folder.write(QStringLiteral("marks.xml"), kMarksDocument);
    TestWindow window(folder.settings);
    QVERIFY(window.openFile(path));
    const QStringList written = marksOf(window);

    // Marks in any case are taken away.
    window.action(QStringLiteral("showHiddenRowsAction"))->trigger();
    QCOMPARE(hiddenOf(window), QStringList());
    // The mark "True" on a stays, since it hides nothing. Just marks that hide a row are removed.
    QCOMPARE(marksOf(window), (QStringList{"True", "-", "-", "-", "-"}));
    QCOMPARE(window.undoStack()->count(), 1);
    QVERIFY(window.isWindowModified());
    QCOMPARE(window.eventLog()->lines(),
             (QStringList{QStringLiteral("c / IS_VISIBLE: false \u2192 "), QStringLiteral("d / IS_VISIBLE: FALSE \u2192 ")}));

    window.undoStack()->undo();
    QCOMPARE(marksOf(window), written);
    QCOMPARE(hiddenOf(window), (QStringList{"c", "d"}));
    QVERIFY(!window.isModified());

    // Nothing hidden: no step.
    window.undoStack()->redo();
    window.action(QStringLiteral("showHiddenRowsAction"))->trigger();
    QCOMPARE(window.undoStack()->count(), 1);
}

// Rows hidden in one document and then discarded must not make the next document count as
// modified, and its undo stack must be empty.
void tst_ViewerMainWindow::discardedHidingLeavesTheNextFileUnmodified()
{
    Folder folder;
    const QString other = folder.write(QStringLiteral("other.xml"), kFindDocument);
    TestWindow window(folder.settings);
    QVERIFY(window.openFile(folder.path));
    // Called directly, as the menu has tests of its own.
    window.hideRow(rowOf(window, "uart0.parity"));
    QVERIFY(window.isModified());
    window.answer = MainWindow::SaveChoice::Discard;

    QVERIFY(window.openFile(other));
    QCOMPARE(window.asked, 1);
    QVERIFY(!window.isModified());
    QVERIFY(!window.isWindowModified());
    // A step left over from the first document would act on rows that are no longer there.
    QCOMPARE(window.undoStack()->count(), 0);
    QVERIFY(!readAll(folder.path).contains("IS_VISIBLE=\"FALSE\" ROW_INDEX"));
}

// The arrangement is written at a save too, not just at closing. A window that goes without being
// closed then loses nothing that was arranged before the save.
void tst_ViewerMainWindow::saveKeepsTheViewSettings()
{
    Folder folder;
    const QString sidecar = viewSettingsPath(folder.path);
    int unit = -1;
    {
        TestWindow window(folder.settings);
        QVERIFY(window.openFile(folder.path));
        unit = window.model()->getColumnIndex(QStringLiteral("Unit"));
        columnAction(window, QStringLiteral("Unit"))->trigger();
        // The edit gives the save a change to write besides the hidden column.
        window.model()->setData(cellOf(window, "uart0.bits", "Value"), QStringLiteral("9"));
        QVERIFY(window.save());
        QVERIFY(QFile::exists(sidecar));
        // Gone without being closed: only the save kept the arrangement.
    }
    TestWindow window(folder.settings);
    QVERIFY(window.openFile(folder.path));
    QVERIFY(window.treeView()->header()->isSectionHidden(unit));
}

// Without a current row the first match may be the very first row. A search that began after row 0
// would miss a and stop at b.1.
void tst_ViewerMainWindow::findWithoutCurrentRowStartsAtTheTop()
{
    Folder folder;
    const QString path = folder.write(QStringLiteral("find.xml"), kFindDocument);
    TestWindow window(folder.settings);
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QVERIFY(window.openFile(path));
    window.treeView()->selectionModel()->clear();
    // Makes sure that the starting point is really unset, since otherwise the test would not reach
    // the case it is for.
    QVERIFY(!window.treeView()->currentIndex().isValid());
    window.findBar()->setColumn(QStringLiteral("Name"));
    window.findBar()->setText(QStringLiteral("alpha"));

    QTest::keyClick(window.treeView(), Qt::Key_F3);
    QCOMPARE(attribute(setOf(window.treeView()->currentIndex()), KivDravoXML::ATTR_ID), QStringLiteral("a"));
    // No word about wrapping, because the search ran from the top and did not pass the end.
    QCOMPARE(window.findBar()->message(), QStringLiteral("1 of 2"));
}

// When the current row is the one match, the search goes round once and comes back to it. It must
// report this hit and not "No match", in both directions.
void tst_ViewerMainWindow::onlyMatchIsTheCurrentRow()
{
    Folder folder;
    const QString path = folder.write(QStringLiteral("find.xml"), kFindDocument);
    TestWindow window(folder.settings);
    QVERIFY(window.openFile(path));
    window.findBar()->setColumn(QStringLiteral("Name"));
    window.findBar()->setText(QStringLiteral("gamma"));
    select(window, "c");

    for (const bool forward : {true, false}) {
        // Emptied in each round, so that the second direction cannot pass on the message the first
        // one left.
        window.findBar()->setMessage(QString());
        QVERIFY(window.findNext(forward));
        QCOMPARE(attribute(setOf(window.treeView()->currentIndex()), KivDravoXML::ATTR_ID), QStringLiteral("c"));
        QCOMPARE(window.findBar()->message(), QStringLiteral("1 of 1, search wrapped"));
    }
}

// The empty text is the harder row: it differs from "no value" just by being not null.
void tst_ViewerMainWindow::cellWithoutValue_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("a text") << "x";
    QTest::newRow("an empty text") << "";
}

// A cell may have no VALUE at all, or one that is empty. The model tells them apart by a null and
// an empty string, and edit, undo and save have to keep the difference.
void tst_ViewerMainWindow::cellWithoutValue()
{
    QFETCH(QString, text);
    Folder folder;
    const QString path = folder.write(QStringLiteral("marks.xml"), kMarksDocument);
    TestWindow window(folder.settings);
    QVERIFY(window.openFile(path));
    const QModelIndex note = cellOf(window, "a", "Note");
    // The sample's Note has no VALUE attribute, which the model gives as a null string.
    QVERIFY(valueOf(window, "a", "Note").isNull());

    // Writing an empty text where there was none is a change as well.
    QVERIFY(window.model()->setData(note, text));
    QCOMPARE(window.undoStack()->count(), 1);
    QVERIFY(window.isModified());
    QCOMPARE(valueOf(window, "a", "Note"), text);
    // Needed besides the comparison above, because Qt treats a null string and an empty one as
    // equal.
    QVERIFY(!valueOf(window, "a", "Note").isNull());

    window.undoStack()->undo();
    QVERIFY(valueOf(window, "a", "Note").isNull());
    // A later save writes no empty VALUE for it.
    window.undoStack()->redo();
    // Ends on an undo, so the cell is again without a value when the file is saved.
    window.undoStack()->undo();
    // An edit in another row, so that the save has something to write while the undone cell stays
    // as it was.
    window.model()->setData(cellOf(window, "b", "Name"), QStringLiteral("bee"));
    QVERIFY(window.save());
    const QByteArray saved = readAll(path);
    QVERIFY(saved.contains("VALUE=\"bee\""));
    QVERIFY2(!saved.contains("VALUE=\"\""), saved.constData());
}

// Works on the rows that have rows below them. clkgen.pll lies inside clkgen, so a version that
// reached just the top level would fail.
void tst_ViewerMainWindow::expandAllAndCollapseAll()
{
    Folder folder;
    TestWindow window(folder.settings);
    QVERIFY(window.openFile(folder.path));
    const char* const parents[] = {"uart0", "clkgen", "clkgen.pll", "spi1"};

    window.action(QStringLiteral("expandAllAction"))->trigger();
    for (const char* id : parents)
        QVERIFY2(window.treeView()->isExpanded(rowOf(window, id)), id);
    window.action(QStringLiteral("collapseAllAction"))->trigger();
    for (const char* id : parents)
        QVERIFY2(!window.treeView()->isExpanded(rowOf(window, id)), id);
}

// The copied text follows what is on screen: columns in the order shown and without the hidden
// one, rows from top to bottom whatever order they were selected in.
void tst_ViewerMainWindow::copyPutsShownRowsAsTabSeparatedText()
{
    Folder folder;
    TestWindow window(folder.settings);
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QVERIFY(window.openFile(folder.path));
    QHeaderView* header = window.treeView()->header();
    // Moves Unit to the second place, behind Name, so that the order on screen differs from the
    // model's.
    header->moveSection(header->visualIndex(window.model()->getColumnIndex(QStringLiteral("Unit"))), 1);
    columnAction(window, QStringLiteral("Action"))->trigger(); // hidden
    // Selected bottom first; copied in the order shown.
    select(window, "uart0.bits");
    window.treeView()->selectionModel()->select(rowOf(window, "uart0"),
                                                QItemSelectionModel::Select | QItemSelectionModel::Rows);

    QTest::keyClick(window.treeView(), Qt::Key_C, Qt::ControlModifier);
    // An empty cell still takes its place between two tabs: UART 0 has no unit, so two tabs follow
    // its name, and the data bits row ends in a tab for its empty Enabled cell. A check box with a
    // caption is written as "[x]" and the caption.
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("Name\tUnit\tValue\tEnabled\n"
                                                              "UART 0\t\t0x4000C000\t[x] in use\n"
                                                              "Data bits\tbits\t8\t\n"));
    QCOMPARE(window.statusBar()->currentMessage(), QStringLiteral("Copied 2 rows"));
}

// The table holds both what the dock keeps and what it shows, since the two differ for null and
// empty texts and for long lists.
void tst_ViewerMainWindow::dropOnDockListsTexts_data()
{
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QStringList>("items"); // the first items the dock shows
    QTest::addColumn<int>("shown");
    QTest::addColumn<QString>("summary");

    const QByteArray type("kem/drag.drop.text.list");
    // A null and an empty text are kept apart, and the list shows them by different words. Both
    // count in the summary.
    QTest::newRow("texts") << type << payloadOf({QStringLiteral("Data bits"), QString(), QStringLiteral("")}) << true
                           << QStringList{QStringLiteral("Data bits"), QString(), QStringLiteral("")}
                           << QStringList{"Data bits", "(no text)", "(empty)"} << 3 << "3 texts received.";
    QByteArray cut = payloadOf({QStringLiteral("whole"), QStringLiteral("cut short")});
    // Three bytes less make the second text incomplete. It is dropped, and the first one stays.
    cut.chop(3);
    QTest::newRow("payload cut short") << type << cut << true << QStringList{QStringLiteral("whole")}
                                       << QStringList{"whole"} << 1 << "1 text received.";
    QByteArray huge;
    // The payload is just four bytes, a length of 2147483632 with no data behind it. The dock has
    // to notice that the text is not there and end up with none.
    QDataStream(&huge, QIODevice::WriteOnly) << quint32(0x7ffffff0);
    QTest::newRow("length beyond the data") << type << huge << true << QStringList() << QStringList() << 0
                                            << "0 texts received.";
    // Two texts more than the list shows. All 10002 are kept and the list stops at 10000, which
    // the summary has to say.
    QStringList many;
    for (int i = 0; i < 10002; ++i)
        many << QString::number(i);
    QTest::newRow("more than are shown") << type << payloadOf(many) << true << many << QStringList{"0", "1"}
                                         << 10000 << "10002 texts received; the first 10000 are shown.";
    // Data of another type is refused, so the dock still shows its invitation.
    QTest::newRow("another type") << QByteArray("text/plain") << QByteArray("x") << false << QStringList()
                                  << QStringList() << 0 << "Drag cells here.";
}

// Sends the events of a drag and a drop straight to the drop area and compares what the dock keeps
// with what it displays.
void tst_ViewerMainWindow::dropOnDockListsTexts()
{
    QFETCH(QByteArray, format);
    QFETCH(QByteArray, payload);
    QFETCH(bool, accepted);
    QFETCH(QStringList, texts);
    QFETCH(QStringList, items);
    QFETCH(int, shown);
    QFETCH(QString, summary);
    Folder folder;
    TestWindow window(folder.settings);
    QVERIFY(window.openFile(folder.path));
    DroppedTextsDock* dock = window.droppedTexts();
    QCOMPARE(dock->windowTitle(), QStringLiteral("Dropped texts"));

    QMimeData data;
    data.setData(QString::fromLatin1(format), payload);
    const QPoint at = dock->dropArea()->rect().center();
    // A drop is preceded by an enter event, where the widget tells whether it takes the data. Both
    // answers have to be the same.
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(dock->dropArea(), &enter);
    QCOMPARE(enter.isAccepted(), accepted);
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(dock->dropArea(), &drop);
    QCOMPARE(drop.isAccepted(), accepted);

    QCOMPARE(dock->texts(), texts);
    // Compared one by one because the list comparison above does not see the difference between a
    // null text and an empty one.
    for (int i = 0; i < texts.size(); ++i)
        QCOMPARE(dock->texts()[i].isNull(), texts[i].isNull());
    // What the user sees says the same.
    auto* list = dock->findChild<QListWidget*>(QStringLiteral("droppedTexts"));
    QVERIFY(list);
    QCOMPARE(list->count(), shown);
    // Just the first items are compared, as the table lists no more than a few; the count above
    // covers the rest.
    for (int i = 0; i < items.size(); ++i)
        QCOMPARE(list->item(i)->text(), items[i]);
    QCOMPARE(dock->findChild<QLabel*>(QStringLiteral("droppedSummary"))->text(), summary);
}

// The pane shows the set of the selected row, line by line, and has to be up to date after an edit
// without the row being selected again.
void tst_ViewerMainWindow::detailsFollowCurrentRow()
{
    Folder folder;
    TestWindow window(folder.settings);
    QVERIFY(window.openFile(folder.path));
    select(window, "uart0.baud");

    DetailsPane* details = window.detailsPane();
    QCOMPARE(details->shownSet(), setOf(rowOf(window, "uart0.baud")));
    QCOMPARE(details->editTriggers(), QAbstractItemView::NoEditTriggers);
    // Searches the second column of the top level alone. The flag for a recursive search is left
    // out, so the line for the variable is found and not a line below it.
    const QList<QTreeWidgetItem*> value = details->findItems(QStringLiteral("Value"), Qt::MatchExactly, 1);
    QCOMPARE(value.size(), 1);
    // Each child becomes "name=value", so that names, values and order are checked in one
    // comparison. The attributes come first as the file has them, then the lines on choices and
    // tool tip.
    QStringList lines;
    for (int i = 0; i < value.first()->childCount(); ++i)
        lines << value.first()->child(i)->text(0) + QLatin1Char('=') + value.first()->child(i)->text(1);
    QCOMPARE(lines, (QStringList{"VIEWDISP=Value", "VIEWTYPE=DROPDOWN", "VALUE=115200", "IS_EDITABLE=TRUE",
                                 "Choices=4", "Tool tip=Line speed in bits per second"}));

    // An edit of the row shows at once.
    window.model()->setData(cellOf(window, "uart0.baud", "Value"), QStringLiteral("9600"));
    // This time the search is recursive, since a variable's values stand below its line.
    QCOMPARE(details->findItems(QStringLiteral("9600"), Qt::MatchExactly | Qt::MatchRecursive, 1).size(), 2);
}

// The current row and the selected rows can differ. The pane follows the selection, and this test
// takes the two apart step by step until nothing is selected.
void tst_ViewerMainWindow::detailsFollowCtrlClickThatDeselects()
{
    Folder folder;
    TestWindow window(folder.settings);
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QVERIFY(window.openFile(folder.path));
    window.treeView()->expandTreeNodes(true);
    select(window, "uart0.baud");
    clickCell(window, rowOf(window, "uart0.bits"), Qt::LeftButton, Qt::ControlModifier);
    QCOMPARE(window.treeView()->selectionModel()->selectedRows().size(), 2);
    // With two rows selected the pane shows the current one, which is the row clicked last.
    QCOMPARE(window.detailsPane()->shownSet(), setOf(rowOf(window, "uart0.bits")));

    // What a Ctrl+click on the current row does: it is deselected and stays
    // current, so only the selection tells. The pane shows the row still selected.
    QItemSelectionModel* selection = window.treeView()->selectionModel();
    selection->select(rowOf(window, "uart0.bits"), QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
    // Deselecting a row does not change the current index, so no change of the current row is
    // announced. A pane that listened just to that would keep showing the old row.
    QCOMPARE(window.treeView()->currentIndex().siblingAtColumn(0), rowOf(window, "uart0.bits"));
    QCOMPARE(window.detailsPane()->shownSet(), setOf(rowOf(window, "uart0.baud")));
    selection->select(rowOf(window, "uart0.baud"), QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
    // Nothing is selected any more, so the pane is empty although a current row still exists.
    QCOMPARE(window.detailsPane()->shownSet(), nullptr);
}

// The clipboard column says "before" where nothing may be copied, either because the action is
// disabled or because it does not copy.
void tst_ViewerMainWindow::rowMenuCopiesAndFoldsItsRow_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("id");     // the row right-clicked
    QTest::addColumn<QString>("header"); // in this column
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QString>("clipboard");

    QTest::newRow("copy a value") << "copyCellValueAction" << "uart0.bits" << "Value" << true << "8";
    QTest::newRow("copy a cell without value") << "copyCellValueAction" << "uart0.bits" << "Enabled" << false
                                               << "before";
    // The row that was clicked is copied, not the selected uart0.baud. The expected text has no
    // tab at its end because the test trims what it reads.
    QTest::newRow("copy the row") << "copyRowsAction" << "uart0.bits" << "Unit" << true
                                  << "Name\tValue\tEnabled\tUnit\tAction\nData bits\t8\t\tbits";
    QTest::newRow("expand the subtree") << "expandSubtreeAction" << "clkgen" << "Name" << true << "before";
    QTest::newRow("collapse the subtree") << "collapseSubtreeAction" << "uart0" << "Name" << true << "before";
    QTest::newRow("a row without rows below") << "expandSubtreeAction" << "uart0.bits" << "Name" << false
                                              << "before";
}

// Opens the row menu by a right click and chooses one action. It checks the clipboard or the
// expansion, and that the document stays unmodified.
void tst_ViewerMainWindow::rowMenuCopiesAndFoldsItsRow()
{
    QFETCH(QString, action);
    QFETCH(QString, id);
    QFETCH(QString, header);
    QFETCH(bool, enabled);
    QFETCH(QString, clipboard);
    Folder folder;
    TestWindow window(folder.settings);
    QVERIFY(window.openFile(folder.path));
    ViewerTreeView* view = window.treeView();
    QApplication::clipboard()->setText(QStringLiteral("before"));
    // Another row is current and selected: the menu is for the row clicked.
    select(window, "uart0.baud");
    const QByteArray name = id.toLatin1();
    const QModelIndex row = rowOf(window, name.constData());
    // Remembered so that the collapse case can prove that there was something to collapse.
    const bool expandedBefore = view->isExpanded(row);

    MenuChooser chooser(view->rowMenu(), action);
    clickCell(window, cellOf(window, name.constData(), header.toLatin1().constData()), Qt::RightButton);
    // The action is looked for after the click and polled, since the menu need not have it before
    // it is opened.
    QTRY_VERIFY(view->rowMenu()->findChild<QAction*>(action));
    QTRY_COMPARE(chooser.chosen, enabled);
    // Where the action is disabled the check above passes at once. The wait gives a choice made by
    // mistake the time to take effect before the clipboard is read.
    QTest::qWait(50);

    // Carriage returns and the white space at both ends are removed, since they may depend on the
    // platform or on empty cells at the end of the row.
    QCOMPARE(QApplication::clipboard()->text().remove(QLatin1Char('\r')).trimmed(), clipboard);
    if (action == QLatin1String("expandSubtreeAction") && enabled) {
        // The row and every row below it that has rows.
        QVERIFY(view->isExpanded(row));
        // Looks at the rows directly below, and just at those with rows of their own, as expanding
        // a row without any has no visible result.
        for (int child = 0; child < window.model()->rowCount(row); ++child) {
            const QModelIndex below = window.model()->index(child, 0, row);
            if (window.model()->hasChildren(below))
                QVERIFY(view->isExpanded(below));
        }
    } else if (action == QLatin1String("collapseSubtreeAction")) {
        QVERIFY(expandedBefore);
        QVERIFY(!view->isExpanded(row));
    }
    // Browsing and copying change nothing in the document.
    QVERIFY(!window.isModified());
}

void tst_ViewerMainWindow::droppedFileOpensAfterAsking_data()
{
    QTest::addColumn<bool>("edited");
    QTest::addColumn<MainWindow::SaveChoice>("choice");
    QTest::addColumn<bool>("opened");

    // The answer is set to cancel although no question is expected: if the window did ask, the
    // file would not open and the row would fail.
    QTest::newRow("no edits") << false << MainWindow::SaveChoice::Cancel << true;
    QTest::newRow("edits, cancel") << true << MainWindow::SaveChoice::Cancel << false;
    QTest::newRow("edits, discard") << true << MainWindow::SaveChoice::Discard << true;
}

// Drops a list of addresses on the window. The file is opened by the same rules as elsewhere, so
// unsaved edits lead to the question first.
void tst_ViewerMainWindow::droppedFileOpensAfterAsking()
{
    QFETCH(bool, edited);
    QFETCH(MainWindow::SaveChoice, choice);
    QFETCH(bool, opened);
    Folder folder;
    const QString other = folder.write(QStringLiteral("other.xml"), kFindDocument);
    TestWindow window(folder.settings);
    QVERIFY(window.openFile(folder.path));
    if (edited)
        editBits(window, "9");
    window.answer = choice;

    QMimeData data;
    // The first address is not a local file and has to be passed over; the second one is the file
    // to open.
    data.setUrls({QUrl(QStringLiteral("http://host/a.xml")),
                  QUrl::fromLocalFile(other)});
    const QPoint at = window.rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &drop);
    // The drop counts as accepted even where the user then cancels, since the question is about
    // the document and not about the data.
    QVERIFY(drop.isAccepted());

    // The question may come after the drop event has returned, so the count is polled.
    QTRY_COMPARE(window.asked, edited ? 1 : 0);
    // Without edits the count is 0 from the start and the check above does not wait, so this gives
    // the file time to open.
    QTest::qWait(50);
    QCOMPARE(window.filePath(), QFileInfo(opened ? other : folder.path).absoluteFilePath());
    // Just the cancelled case keeps the edit; the others end with a document that was freshly
    // opened.
    QCOMPARE(window.isModified(), !opened);
    QVERIFY(window.errors.isEmpty());

    // Text dragged from a cell is no file.
    QMimeData text;
    text.setText(QStringLiteral("Data bits"));
    QDragEnterEvent textEnter(at, Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &textEnter);
    // Refused at the enter event, so the window does not offer to take a text as a file.
    QVERIFY(!textEnter.isAccepted());
}

void tst_ViewerMainWindow::closeDocumentAsksThenShowsNone_data()
{
    QTest::addColumn<bool>("edited");
    QTest::addColumn<MainWindow::SaveChoice>("choice");
    QTest::addColumn<bool>("closed");
    QTest::addColumn<QByteArray>("onDisk");

    // Again the answer is cancel where no question may come, so a needless question would keep the
    // document open and be noticed.
    QTest::newRow("unchanged") << false << MainWindow::SaveChoice::Cancel << true << QByteArray("8");
    QTest::newRow("edits, cancel") << true << MainWindow::SaveChoice::Cancel << false << QByteArray("8");
    QTest::newRow("edits, discard") << true << MainWindow::SaveChoice::Discard << true << QByteArray("8");
    QTest::newRow("edits, save") << true << MainWindow::SaveChoice::Save << true << QByteArray("9");
}

// Closes the document but not the window. The long list of checks covers each place that could
// still hold on to it: title, model, view, counts, actions, find bar, undo stack and recovery
// folder.
void tst_ViewerMainWindow::closeDocumentAsksThenShowsNone()
{
    QFETCH(bool, edited);
    QFETCH(MainWindow::SaveChoice, choice);
    QFETCH(bool, closed);
    QFETCH(QByteArray, onDisk);
    Folder folder;
    TestWindow window(folder.settings);
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QVERIFY(window.openFile(folder.path));
    if (edited) {
        editBits(window, "9");
        // Writes the journal to disk now, so that there really is one for the closing to remove.
        window.session()->journal()->flush();
    }
    window.answer = choice;
    // Shown before the document is closed, because the closing has to hide it.
    window.findBar()->activate();

    QTest::keyClick(window.treeView(), Qt::Key_W, Qt::ControlModifier);

    QCOMPARE(window.asked, edited ? 1 : 0);
    QCOMPARE(bitsOnDisk(folder.path), onDisk);
    QCOMPARE(window.document() == nullptr, closed);
    QVERIFY(window.errors.isEmpty());
    if (!closed) {
        QVERIFY(window.isModified());
        QCOMPARE(valueOf(window, "uart0.bits", "Value"), QStringLiteral("9"));
        // After a cancel the document is still there, so the checks for an empty window do not
        // apply.
        return;
    }
    QVERIFY(window.filePath().isEmpty());
    QVERIFY(!window.isModified());
    QVERIFY(window.windowTitle().startsWith(QLatin1String("No document")));
    QVERIFY(!window.model());
    // Checked besides the window's own model, as a view left with the old one would point to rows
    // that are gone.
    QVERIFY(!window.treeView()->model());
    QVERIFY(window.countText().isEmpty());
    QVERIFY(!window.action(QStringLiteral("saveAction"))->isEnabled());
    // Nothing offers to act on a document that is not there, until one opens again.
    const char* const onDocument[] = {"saveAction", "saveAsAction", "reloadAction", "closeDocumentAction",
                                       "copyAction", "copyValueAction", "findAction", "findNextAction",
                                       "findPreviousAction", "expandAllAction", "collapseAllAction",
                                       "showHiddenRowsAction"};
    for (const char* name : onDocument)
        QVERIFY2(!window.action(QLatin1String(name))->isEnabled(), name);
    QVERIFY(!window.findBar()->isVisible());
    // The shortcut must do nothing either: a disabled action is not reached by its key.
    QTest::keyClick(&window, Qt::Key_F, Qt::ControlModifier);
    QVERIFY(!window.findBar()->isVisible());
    QVERIFY(!window.undoStack()->canUndo());
    // Its arrangement is kept, and no journal is left to offer.
    QVERIFY(QFileInfo::exists(folder.path + QStringLiteral(".view.xml")));
    // Hidden files are listed too, so that a journal with a dot in front of its name would not be
    // overlooked.
    QVERIFY(QDir(folder.settings.recoveryFolder).entryList(QDir::Files | QDir::Hidden).isEmpty());
    // Closing the window then asks nothing; the file opens again as it is.
    QVERIFY(window.openFile(folder.path));
    QCOMPARE(valueOf(window, "uart0.bits", "Value"), QString::fromLatin1(onDisk));
    // Opening the file again must not offer to recover edits that were saved or discarded.
    QVERIFY(window.questions.isEmpty());
    QVERIFY(!window.isModified());
    // The same actions are enabled again, so the disabling does not outlast the moment without a
    // document.
    for (const char* name : onDocument)
        QVERIFY2(window.action(QLatin1String(name))->isEnabled(), name);
}

// Works without a document. The texts are checked in parts, so that their layout and the later
// digits of the version can change freely.
void tst_ViewerMainWindow::aboutTellsVersionsAndLicence()
{
    Folder folder;
    TestWindow window(folder.settings);
    window.action(QStringLiteral("aboutAction"))->trigger();
    QMessageBox* box = nullptr;
    // The box is found by its object name as a child of the window, and polled because it may
    // appear after the action has returned.
    QTRY_VERIFY((box = window.findChild<QMessageBox*>(QStringLiteral("aboutBox"))) != nullptr);
    const QString text = box->text();
    // qVersion() gives the version of Qt that is running, so the box has to name that one.
    for (const QString& part : {QStringLiteral("KivDravo Viewer 0."), QStringLiteral("Qt ") + QLatin1String(qVersion()),
                                QStringLiteral("The KivDravoGui developers"), QStringLiteral("MIT licence")})
        QVERIFY2(text.contains(part), qPrintable(text));
    // The full licence stands in the box's expandable part, which is a text of its own and not
    // part of text().
    const QString licence = box->detailedText();
    for (const QString& part : {QStringLiteral("Copyright (c) 2026 The KivDravoGui developers"),
                                QStringLiteral("Permission is hereby granted, free of charge"),
                                QStringLiteral("THE SOFTWARE IS PROVIDED \"AS IS\"")})
        QVERIFY2(licence.contains(part), qPrintable(licence));
    box->close();
}

void tst_ViewerMainWindow::fileDialogProposesANameAndHidesSidecars_data()
{
    QTest::addColumn<bool>("save");
    QTest::addColumn<bool>("asCopy");
    QTest::addColumn<QString>("proposed");

    QTest::newRow("open") << false << false << "";
    QTest::newRow("save as") << true << false << "design.xml";
    // The proposed name differs from the original, so that accepting it as it is does not write
    // over the file on disk.
    QTest::newRow("save a recovered copy") << true << true << "design (copy).xml";
}

// Looks into the dialog's own list and name field. It covers a filter that hides settings files
// and other types, and the name proposed for a document with a path and for a recovered copy
// without one.
void tst_ViewerMainWindow::fileDialogProposesANameAndHidesSidecars()
{
    QFETCH(bool, save);
    QFETCH(bool, asCopy);
    QFETCH(QString, proposed);
    Folder folder;
    // Beside the document lie its settings, a text file and a folder; just the document and the
    // folders may be listed.
    folder.write(QStringLiteral("design.xml.view.xml"), "<VIEW_SETTINGS/>");
    folder.write(QStringLiteral("notes.txt"), "text");
    QDir(folder.dir.path()).mkdir(QStringLiteral("older"));
    if (asCopy) {
        // A window that went without closing leaves its edits.
        auto* before = new TestWindow(folder.settings);
        // The window is created with new so that it can be deleted without being closed, as if the
        // program had ended. The journal is written out first, since it is what the next window
        // finds.
        QVERIFY(before->openFile(folder.path));
        editBits(*before, "9");
        before->session()->journal()->flush();
        delete before;
    }
    TestWindow window(folder.settings);
    // The answer is queued before the file is opened, because the question about recovered edits
    // comes during the opening. Where no journal exists it is not used.
    window.answers << Answer::OpenCopy;
    QVERIFY(window.openFile(folder.path));
    // A recovered copy has no file of its own yet, so its path is empty; in the other rows the
    // path is set.
    QCOMPARE(window.filePath().isEmpty(), asCopy);
    const QString start = save ? window.session()->proposedSavePath() : folder.dir.path();
    DocumentFileDialog dialog(&window, save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen, start);
    dialog.show();
    // The list and the name field are widgets inside Qt's own file dialog, found by the names Qt
    // gives them. A native dialog of the platform would not have them.
    auto* list = dialog.findChild<QListView*>(QStringLiteral("listView"));
    QVERIFY(list);
    QStringList shown;
    QTRY_VERIFY_WITH_TIMEOUT(
        [&]() {
            // The dialog reads the folder in the background, so the names are collected afresh at
            // each try. Without the clearing, names from earlier tries would pile up.
            shown.clear();
            const QModelIndex root = list->rootIndex();
            for (int row = 0; row < list->model()->rowCount(root); ++row)
                shown << list->model()->index(row, 0, root).data().toString();
            shown.sort();
            // Waits for at least three names and not for exactly three. An entry that should be
            // hidden then ends the wait, and the comparison below shows its name.
            return shown.size() >= 3;
        }(),
        5000);
    // The sidecar is no document; folders stay to go into.
    QCOMPARE(shown, (QStringList{"design.xml", "older", "recovery"}));
    auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    QVERIFY(name);
    QCOMPARE(name->text(), proposed);
    // The dialog is in the document's folder in each row, also where the starting path included a
    // file name.
    QCOMPARE(dialog.directory().absolutePath(), QDir(folder.dir.path()).absolutePath());
}

// A file that is opened again moves to the front and is not listed twice. The list has to survive
// the window, and its menu has to open the right file.
void tst_ViewerMainWindow::recentFilesAreKeptNewestFirst()
{
    Folder folder;
    // Absolute paths, as these are what the list gives back.
    const QString other = QFileInfo(folder.write(QStringLiteral("other.xml"), kFindDocument)).absoluteFilePath();
    const QString design = QFileInfo(folder.path).absoluteFilePath();
    {
        TestWindow window(folder.settings);
        QVERIFY(window.openFile(design));
        QVERIFY(window.openFile(other));
        QVERIFY(window.openFile(design));
        QCOMPARE(window.recentFiles(), (QStringList{design, other}));
    }
    // The second window has opened nothing yet, so its list can come just from the stored
    // settings.
    TestWindow window(folder.settings);
    QCOMPARE(window.recentFiles(), (QStringList{design, other}));
    QMenu* recent = window.findChild<QMenu*>(QStringLiteral("recentMenu"));
    QVERIFY(recent);
    QCOMPARE(recent->actions().size(), 2);
    // The second entry is chosen because it differs from the newest one, so a menu that opened its
    // first entry each time would fail.
    recent->actions().at(1)->trigger();
    QCOMPARE(window.filePath(), other);
}

// Ten files are opened and eight are kept: doc9 down to doc2, while doc0 and doc1 fall out. The
// stored list has to come back at that full length.
void tst_ViewerMainWindow::recentFilesKeepTheirFullLength()
{
    Folder folder;
    QStringList opened;
    {
        TestWindow window(folder.settings);
        for (int i = 0; i < 10; ++i) {
            const QString path = folder.write(QStringLiteral("doc%1.xml").arg(i), kFindDocument);
            QVERIFY(window.openFile(path));
            // Put in front, so that this list has the same order as the window's, newest first.
            opened.prepend(QFileInfo(path).absoluteFilePath());
        }
        QCOMPARE(window.recentFiles(), opened.mid(0, 8));
    }
    TestWindow window(folder.settings);
    QCOMPARE(window.recentFiles(), opened.mid(0, 8));
    QCOMPARE(window.findChild<QMenu*>(QStringLiteral("recentMenu"))->actions().size(), 8);
}

// Three ways to leave the editor. Each of them can make it write its text back, so each has to be
// tried.
void tst_ViewerMainWindow::longValueIsShownCutAndKeptWhole_data()
{
    QTest::addColumn<int>("leaving"); // 0 Enter, 1 Tab, 2 focus out
    QTest::newRow("Enter") << 0;
    QTest::newRow("Tab") << 1;
    QTest::newRow("focus out") << 2;
}

// A text box of a megabyte: the table and the details pane show its start,
// and its editor, left untouched, writes nothing back: the document keeps
// the whole value and is not modified.
void tst_ViewerMainWindow::longValueIsShownCutAndKeptWhole()
{
    QFETCH(int, leaving);
    QString value;
    // Counting numbers make a text without a repeating pattern, so a cut or a shift at any place
    // changes it. The loop ends once a million characters are reached.
    for (int i = 0; value.size() < 1000 * 1000; ++i)
        value += QString::number(i) + QLatin1Char(' ');
    Folder folder;
    const QString path = folder.write(
        QStringLiteral("long.xml"),
        QStringLiteral("<SET ID=\"root\">"
                       "<SET ID=\"long\"><VARIABLE VIEWDISP=\"Name\" VALUE=\"long\"/>"
                       "<VARIABLE VIEWDISP=\"Value\" VIEWTYPE=\"TEXTBOX\" VALUE=\"%1\"/></SET>"
                       "<SET ID=\"short\"><VARIABLE VIEWDISP=\"Name\" VALUE=\"short\"/></SET>"
                       "</SET>")
            .arg(value)
            .toUtf8());
    TestWindow window(folder.settings);
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QVERIFY(window.openFile(path));
    select(window, "long");

    // The expected text comes from the same function the item delegate offers for cutting long
    // values.
    const QString shown = KivDravoGui::KivDravoGui_ItemDelegate::shownText(value);
    // One character more than the limit is allowed, so the cut text may be longer than the limit
    // by that much.
    QVERIFY(shown.size() <= KivDravoGui::KivDravoGui_ItemDelegate::kShownValueBytes + 1);
    const QList<QTreeWidgetItem*> lines =
        window.detailsPane()->findItems(shown, Qt::MatchExactly | Qt::MatchRecursive, 1);
    QCOMPARE(lines.size(), 1);
    QCOMPARE(lines.first()->text(0), QStringLiteral("VALUE"));
    // The tool tip is cut as well; it must not bring up the whole megabyte.
    QCOMPARE(lines.first()->toolTip(1), shown);

    clickCell(window, cellOf(window, "long", "Value"));
    QLineEdit* editor = nullptr;
    QTRY_VERIFY((editor = window.treeView()->viewport()->findChild<QLineEdit*>()) != nullptr);
    // The keys below act on the editor, and the focus can be lost just when it was there before,
    // so the test waits for it.
    QTRY_VERIFY(editor->hasFocus());
    // The line edit holds no more than its maximum length, so its text is just the start of the
    // value. Writing it back would lose the rest, which is the danger this test guards against.
    QCOMPARE(editor->text(), value.left(editor->maxLength()));
    // Tells when the editor has been destroyed, as the plain pointer cannot be used for that.
    const QPointer<QLineEdit> open(editor);
    if (leaving == 0)
        QTest::keyClick(editor, Qt::Key_Return);
    else if (leaving == 1)
        QTest::keyClick(editor, Qt::Key_Tab);
    else
        window.detailsPane()->setFocus(Qt::MouseFocusReason);
    // The editor is gone after this, so a commit, if there were one, has already happened when the
    // value is compared.
    QTRY_VERIFY(!open);

    QCOMPARE(valueOf(window, "long", "Value"), value);
    QVERIFY(!window.isWindowModified());
    // An empty stack shows that the untouched editor pushed no step, not even one that sets the
    // same value.
    QCOMPARE(window.undoStack()->count(), 0);
}

// Creates the application object the widgets need and runs the test functions. The moc file is
// included below because the class with Q_OBJECT is defined in this source file and not in a
// header.
QTEST_MAIN(tst_ViewerMainWindow)
#include "tst_ViewerMainWindow.moc"
