// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

// The viewer's tree view from the keyboard: the current cell and its moves,
// disabled rows, editing keys, Tab between editable cells and drop-downs,
// with the viewer's model and its undo stack.
#include "ViewerModel.h"
#include "ViewerTreeView.h"
#include "support/TestSupport.h"

#include <KivDravoGui_TreeItem.h>

#include <KivDravo/KivDravoXML.h>
#include <Tessel/TesselElement.h>
#include <Tessel/TesselInterface.h>

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QUndoStack>
#include <QVBoxLayout>
#include <QtTest>

using KivDravo::KivDravoXML;
using namespace KivDravoViewer;

// Sends key presses to a ViewerTreeView over a ViewerModel and checks where the current cell, the
// selection, the editors and the focus end up. Each test after initTestCase() builds its own
// Fixture, waits for ready(), places the current cell with start(), sends keys with press() and
// reads the outcome back by SET ID and column. No state passes from one test to the next, so they
// can run alone or in another order. A slot with a _data twin runs once per table row, on a fresh
// Fixture each time.
class tst_ViewerKeyboard : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();

    void keysMoveTheCurrentCell_data();
    void keysMoveTheCurrentCell();
    void disabledRowIsReachedReadOnly();
    void emptySlotIsNoStop();
    void editKeys_data();
    void editKeys();
    void tabCommitsAndMovesToTheNextEditableCell();
    void tabWithoutEditorMovesBetweenEditableCells_data();
    void tabWithoutEditorMovesBetweenEditableCells();
    void dropDownListClosingReturnsFocusToTheView_data();
    void dropDownListClosingReturnsFocusToTheView();
};

namespace {

// Columns: Name 0, Mode 1 (drop-down), Text 2 (text box), On 3 (check box).
const char* const kDocument = R"(<SET ID="root">
  <SET ID="a">
    <VARIABLE VIEWDISP="Name" VALUE="first"/>
    <VARIABLE VIEWDISP="Mode" VIEWTYPE="DROPDOWN" VALUE="x">
      <CHOICES><CHOICE NAME="x"/><CHOICE NAME="y"/></CHOICES>
    </VARIABLE>
    <VARIABLE VIEWDISP="Text" VIEWTYPE="TEXTBOX" VALUE="t"/>
    <VARIABLE VIEWDISP="On" VIEWTYPE="CHECKBOX" VALUE="FALSE"/>
  </SET>
  <SET ID="b">
    <VARIABLE VIEWDISP="Name" VALUE="second"/>
    <VARIABLE VIEWDISP="Text" VIEWTYPE="TEXTBOX" VALUE="u"/>
    <SET ID="b.1">
      <VARIABLE VIEWDISP="Name" VALUE="inner"/>
      <VARIABLE VIEWDISP="Text" VIEWTYPE="TEXTBOX" VALUE="v"/>
    </SET>
  </SET>
  <SET ID="off" IS_ENABLE="FALSE">
    <VARIABLE VIEWDISP="Name" VALUE="disabled"/>
    <VARIABLE VIEWDISP="Text" VIEWTYPE="TEXTBOX" VALUE="w"/>
  </SET>
  <SET ID="c">
    <VARIABLE VIEWDISP="Name" VALUE="last"/>
    <VARIABLE VIEWDISP="On" VIEWTYPE="CHECKBOX" VALUE="TRUE"/>
  </SET>
</SET>
)";

// The values are the model's column numbers, so they must follow the order in which kDocument's
// row "a" lists its variables. The data tables wrap them in int() because a table column is
// declared as int and the stream operator takes the type from the value it is given.
enum Column { Name, Mode, Text, On };

// The view, telling whether an editor is open.
class TestView : public ViewerTreeView
{
public:
    // state() and EditingState are protected in QAbstractItemView, which is why a subclass is
    // needed to ask.
    bool editing() const { return state() == EditingState; }
};

// A null element and an absent attribute both give a null QString, so callers need not check for
// either.
QString attribute(Tessel::TesselElement* element, const char* name)
{
    const char* text = element ? element->getAttribute(name) : nullptr;
    return text ? QString::fromUtf8(text) : QString();
}

// The view showing kDocument in an active window, focused, with a text
// field after it in the focus chain.
struct Fixture
{
    explicit Fixture(const char* xml = kDocument)
        : model(&undo)
        , tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal)
        , document(Tessel::TesselInterface::readFromBuffer(xml))
    {
        // The tester already watches the model here, so filling it is checked like any later
        // change. In Fatal mode an inconsistency ends the whole test program, not just the running
        // test.
        model.setDravoContents(document);
        view.setModel(&model);
        auto* layout = new QVBoxLayout(&window);
        // Makes the window the parent of the view, although the view is a member of this struct;
        // see the order of the members below.
        layout->addWidget(&view);
        // Gives Tab somewhere to go outside the view: if a Tab escaped, the focus would land here
        // and the checks on the focus widget would notice.
        layout->addWidget(new QLineEdit(&window));
        window.resize(600, 400);
        window.show();
        window.activateWindow();
        // The window is not necessarily active yet. Qt then remembers the request and gives the
        // view the focus once the window becomes active, which ready() waits for.
        view.setFocus();
    }

    // The order matters: a document that could not be read fails at once without waiting, and the
    // focus is looked at only after the window has become active. Tests call this before sending
    // any key.
    bool ready() { return document && QTest::qWaitForWindowActive(&window) && view.hasFocus(); }

    // Searches all tree items for the first whose SET has this ID, at whatever depth, so IDs must
    // be unique within a test document. Rows need not be expanded to be found. An unknown ID gives
    // an invalid index.
    QModelIndex cell(const QString& id, int column)
    {
        for (const auto& entry : model.getAllTreeItemsMap()) {
            if (attribute(entry.second->getSetElement(), KivDravoXML::ATTR_ID) == id)
                return model.indexOf(entry.second).siblingAtColumn(column);
        }
        return QModelIndex();
    }

    // The reverse of cell(). The cast is unchecked and relies on the model keeping a tree item
    // pointer in its indexes, so pass only indexes of this model. An invalid index gives a null
    // string.
    QString idOf(const QModelIndex& index)
    {
        auto* item = index.isValid() ? static_cast<KivDravoGui::KivDravoGui_TreeItem*>(index.internalPointer())
                                     : nullptr;
        return item ? attribute(item->getSetElement(), KivDravoXML::ATTR_ID) : QString();
    }

    // Reads from the model, not from an editor: text typed into an open editor shows up here only
    // after it is committed.
    QString value(const QString& id, int column) { return model.valueAt(cell(id, column)); }

    // Sets the current cell through the selection model, without any key, and selects its whole
    // row, so each test begins with exactly that row highlighted.
    void start(const QString& id, int column)
    {
        view.selectionModel()->setCurrentIndex(cell(id, column),
                                               QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }

    // The tests write keys as names separated by spaces; a word with a leading ' is text to type,
    // as in "F2 'typed Escape".
    void press(const QString& keys) { KivDravoTest::pressKeys(&view, keys); }

    // Open editors are children of the viewport. A closed one stays a child until its deferred
    // deletion runs, so right after closing this can still return it; tests therefore wait with
    // QTRY or look at its visibility.
    QLineEdit* lineEditor() { return view.viewport()->findChild<QLineEdit*>(); }
    QComboBox* comboEditor() { return view.viewport()->findChild<QComboBox*>(); }

    // The order of the members matters. The model is built with the undo stack's address and the
    // tester with the model's, so each must come after what it uses. The view must come after the
    // window: it is destroyed first and leaves its parent, whereas a window destroyed first would
    // try to delete a member.
    QUndoStack undo;
    ViewerModel model;
    QAbstractItemModelTester tester;
    boost::shared_ptr<Tessel::TesselElement> document;
    QWidget window;
    TestView view;
};

} // namespace

// Qt Test runs this first and skips the other tests if it fails. It checks what they all lean on:
// the window gets the focus, cell() finds a row, and column 1 really is "Mode".
void tst_ViewerKeyboard::initTestCase()
{
    Fixture fixture;
    QVERIFY(fixture.ready());
    QVERIFY(fixture.cell(QStringLiteral("c"), On).isValid());
    QCOMPARE(fixture.model.headerData(Mode, Qt::Horizontal).toString(), QStringLiteral("Mode"));
}

void tst_ViewerKeyboard::keysMoveTheCurrentCell_data()
{
    QTest::addColumn<QString>("startId");
    QTest::addColumn<int>("startColumn");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("id");
    QTest::addColumn<int>("column");
    QTest::addColumn<bool>("expanded"); // whether row "b" is expanded afterwards

    QTest::newRow("right to the next cell") << "a" << int(Name) << "Right" << "a" << int(Mode) << false;
    QTest::newRow("left to the previous cell") << "a" << int(Text) << "Left" << "a" << int(Mode) << false;
    QTest::newRow("right stops at the last cell") << "a" << int(On) << "Right" << "a" << int(On) << false;
    QTest::newRow("end and home within the row") << "a" << int(Mode) << "End" << "a" << int(On) << false;
    QTest::newRow("home") << "a" << int(Text) << "Home" << "a" << int(Name) << false;
    QTest::newRow("down keeps the column") << "a" << int(Text) << "Down" << "b" << int(Text) << false;
    // The first Up lands on the disabled row "off", the second on "b". Row "b" has no On variable,
    // yet the cell there is still a stop for the arrow keys.
    QTest::newRow("up keeps the column") << "c" << int(On) << "Up Up" << "b" << int(On) << false;
    QTest::newRow("right on column 0 expands") << "b" << int(Name) << "Right" << "b" << int(Name) << true;
    QTest::newRow("then down into the child") << "b" << int(Name) << "Right Down" << "b.1" << int(Name) << true;
    // The first Right only expands the row; with the row open, the second moves from column 0 to
    // column 1.
    QTest::newRow("right on an open row moves on") << "b" << int(Name) << "Right Right" << "b" << int(Mode)
                                                   << true;
    QTest::newRow("left on column 0 collapses") << "b" << int(Name) << "Right Left" << "b" << int(Name) << false;
    // Right opens "b", Down goes to "b.1", and Left in column 0 goes up to "b". The row stays
    // open; it would take another Left to collapse it.
    QTest::newRow("left on a child goes to its parent") << "b" << int(Name) << "Right Down Left" << "b"
                                                        << int(Name) << true;
    QTest::newRow("ctrl+end to the last row") << "a" << int(Mode) << "Ctrl+End" << "c" << int(Mode) << false;
    QTest::newRow("ctrl+home to the first row") << "c" << int(On) << "Ctrl+Home" << "a" << int(On) << false;
    // The four collapsed rows fit into the window's height, so one page reaches the end.
    QTest::newRow("page down to the last row") << "a" << int(Text) << "PgDown" << "c" << int(Text) << false;
    QTest::newRow("page up to the first row") << "c" << int(Name) << "PgUp" << "a" << int(Name) << false;
}

void tst_ViewerKeyboard::keysMoveTheCurrentCell()
{
    QFETCH(QString, startId);
    QFETCH(int, startColumn);
    QFETCH(QString, keys);
    QFETCH(QString, id);
    QFETCH(int, column);
    QFETCH(bool, expanded);

    Fixture fixture;
    QVERIFY(fixture.ready());
    fixture.start(startId, startColumn);
    fixture.press(keys);
    const QModelIndex current = fixture.view.currentIndex();
    QCOMPARE(fixture.idOf(current), id);
    QCOMPARE(current.column(), column);
    QCOMPARE(fixture.view.isExpanded(fixture.cell(QStringLiteral("b"), Name)), expanded);
    // Rows stay selected whole, so that the first cell stands for the row.
    if (current.flags() & Qt::ItemIsEnabled) {
        QVERIFY(fixture.view.selectionModel()->isSelected(current.siblingAtColumn(Name)));
        // selectedRows() lists rows whose every column is selected, so a count of 1 also shows
        // that the row left behind was deselected.
        QCOMPARE(fixture.view.selectionModel()->selectedRows(Name).size(), 1);
    }
}

void tst_ViewerKeyboard::disabledRowIsReachedReadOnly()
{
    Fixture fixture;
    QVERIFY(fixture.ready());
    // This plain index is kept across the key presses below, which is allowed because none of them
    // adds or removes rows.
    const QModelIndex disabled = fixture.cell(QStringLiteral("off"), Text);
    QVERIFY(!(disabled.flags() & Qt::ItemIsEnabled));

    // "b" is collapsed, so the next row down is "off" and not the child "b.1".
    fixture.start(QStringLiteral("b"), Text);
    fixture.press(QStringLiteral("Down"));
    QCOMPARE(fixture.view.currentIndex(), disabled);
    // Not selected, and no other row stays highlighted beside the current cell's frame.
    QItemSelectionModel* selection = fixture.view.selectionModel();
    QVERIFY(!selection->isSelected(disabled.siblingAtColumn(Name)));
    QVERIFY(!selection->hasSelection());

    fixture.press(QStringLiteral("F2"));
    QVERIFY(!fixture.lineEditor());
    QCOMPARE(fixture.view.currentIndex(), disabled);
    fixture.press(QStringLiteral("Left Right"));
    QCOMPARE(fixture.view.currentIndex(), disabled);
    QVERIFY(!(disabled.flags() & Qt::ItemIsEnabled));

    fixture.press(QStringLiteral("Down"));
    QCOMPARE(fixture.idOf(fixture.view.currentIndex()), QStringLiteral("c"));
    QCOMPARE(selection->selectedRows(Name), QModelIndexList{fixture.cell(QStringLiteral("c"), Name)});
}

void tst_ViewerKeyboard::emptySlotIsNoStop()
{
    // Row indexes 0 and 2: the slot between them holds no row.
    Fixture fixture(R"(<SET ID="root">
      <SET ID="first" ROW_INDEX="0"><VARIABLE VIEWDISP="Name" VALUE="one"/></SET>
      <SET ID="third" ROW_INDEX="2"><VARIABLE VIEWDISP="Name" VALUE="three"/></SET>
    </SET>)");
    QVERIFY(fixture.ready());
    // The highest ROW_INDEX is 2, so the model has rows 0, 1 and 2. The empty row 1 counts here,
    // but Down and Up must pass over it.
    QCOMPARE(fixture.model.rowCount(), 3);
    fixture.start(QStringLiteral("first"), Name);
    fixture.press(QStringLiteral("Down"));
    QCOMPARE(fixture.idOf(fixture.view.currentIndex()), QStringLiteral("third"));
    fixture.press(QStringLiteral("Up"));
    QCOMPARE(fixture.idOf(fixture.view.currentIndex()), QStringLiteral("first"));
}

void tst_ViewerKeyboard::editKeys_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<bool>("lineEditorOpen");
    // The value the model holds after the keys; where an editor stays open, its text must be the
    // same.
    QTest::addColumn<QString>("value");

    QTest::newRow("F2 edits a text box") << "a" << int(Text) << "F2" << true << "t";
    QTest::newRow("Enter edits a text box") << "a" << int(Text) << "Enter" << true << "t";
    QTest::newRow("Escape cancels") << "a" << int(Text) << "F2 'typed Escape" << false << "t";
    QTest::newRow("Space leaves a text box") << "a" << int(Text) << "Space" << false << "t";
    QTest::newRow("Space flips a check box") << "a" << int(On) << "Space" << false << "TRUE";
    QTest::newRow("Enter flips a check box") << "c" << int(On) << "Enter" << false << "FALSE";
    // "c" starts as TRUE: the first F2 makes it FALSE, the second TRUE again.
    QTest::newRow("F2 flips it back") << "c" << int(On) << "F2 F2" << false << "TRUE";
    QTest::newRow("F2 on a plain cell") << "a" << int(Name) << "F2" << false << "first";
}

void tst_ViewerKeyboard::editKeys()
{
    QFETCH(QString, id);
    QFETCH(int, column);
    QFETCH(QString, keys);
    QFETCH(bool, lineEditorOpen);
    QFETCH(QString, value);

    Fixture fixture;
    QVERIFY(fixture.ready());
    fixture.start(id, column);
    fixture.press(keys);
    // A cancelled editor may still exist while it awaits deletion, so being visible is what counts
    // as open.
    QCOMPARE(fixture.lineEditor() != nullptr && fixture.lineEditor()->isVisible(), lineEditorOpen);
    if (lineEditorOpen) {
        QCOMPARE(fixture.lineEditor()->text(), value);
        QCOMPARE(QApplication::focusWidget(), fixture.lineEditor());
    } else {
        // The focus may come back only after pending events are handled, hence the wait.
        QTRY_COMPARE(QApplication::focusWidget(), &fixture.view);
        QVERIFY(!fixture.view.editing());
    }
    QCOMPARE(fixture.value(id, column), value);
    QCOMPARE(fixture.view.currentIndex(), fixture.cell(id, column));
}

void tst_ViewerKeyboard::tabCommitsAndMovesToTheNextEditableCell()
{
    Fixture fixture;
    QVERIFY(fixture.ready());
    fixture.start(QStringLiteral("a"), Text);
    fixture.press(QStringLiteral("F2"));
    QLineEdit* editor = fixture.lineEditor();
    QVERIFY(editor);
    // Makes the typing replace the old "t" instead of adding to it.
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("typed"));
    fixture.press(QStringLiteral("Tab"));

    QCOMPARE(fixture.value(QStringLiteral("a"), Text), QStringLiteral("typed"));
    QCOMPARE(fixture.view.currentIndex(), fixture.cell(QStringLiteral("a"), On));
    // Tab moves on to a check box without flipping it.
    QTRY_VERIFY(!fixture.lineEditor());
    QVERIFY(!fixture.view.editing());
    QCOMPARE(QApplication::focusWidget(), &fixture.view);
    QCOMPARE(fixture.value(QStringLiteral("a"), On), QStringLiteral("FALSE"));

    // Shift+Tab from an editor goes back, committing too.
    fixture.start(QStringLiteral("b"), Text);
    fixture.press(QStringLiteral("Enter"));
    QVERIFY(fixture.lineEditor());
    fixture.lineEditor()->setText(QStringLiteral("back"));
    fixture.press(QStringLiteral("Backtab"));
    QCOMPARE(fixture.value(QStringLiteral("b"), Text), QStringLiteral("back"));
    // Going back from "b", Mode has no variable and Name is plain, so the previous editable cell
    // is the check box at the end of row "a".
    QCOMPARE(fixture.view.currentIndex(), fixture.cell(QStringLiteral("a"), On));
    // One undo step per committed text, "typed" and "back". Passing over the check box twice added
    // none.
    QCOMPARE(fixture.undo.count(), 2);

    // Shift+Tab to a drop-down opens it with its list closed; Tab from
    // there opens the text box after it, and the typing goes into it.
    fixture.start(QStringLiteral("a"), Text);
    fixture.press(QStringLiteral("F2"));
    QVERIFY(fixture.lineEditor());
    fixture.press(QStringLiteral("Backtab"));
    QCOMPARE(fixture.view.currentIndex(), fixture.cell(QStringLiteral("a"), Mode));
    QVERIFY(fixture.view.editing());
    QComboBox* combo = fixture.comboEditor();
    QVERIFY(combo);
    QTRY_COMPARE(QApplication::focusWidget(), combo);
    QVERIFY(!combo->view()->isVisible());
    fixture.press(QStringLiteral("Tab"));
    QCOMPARE(fixture.view.currentIndex(), fixture.cell(QStringLiteral("a"), Text));
    // The closed editors go later: the open one is the focused one.
    QLineEdit* next = nullptr;
    // The cast gives null while the drop-down or the view has the focus, so this waits for the new
    // text box. The window's own text field would pass the cast too; the text compared next tells
    // them apart.
    QTRY_VERIFY((next = qobject_cast<QLineEdit*>(QApplication::focusWidget())));
    QCOMPARE(next->text(), QStringLiteral("typed"));
    next->selectAll();
    fixture.press(QStringLiteral("'again Enter"));
    // Enter commits once the events are handled.
    QTRY_COMPARE(fixture.value(QStringLiteral("a"), Text), QStringLiteral("again"));
    // Tabbing through the drop-down without choosing leaves its value alone.
    QCOMPARE(fixture.value(QStringLiteral("a"), Mode), QStringLiteral("x"));
}

void tst_ViewerKeyboard::tabWithoutEditorMovesBetweenEditableCells_data()
{
    QTest::addColumn<QString>("startId");
    QTest::addColumn<int>("startColumn");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("id");
    QTest::addColumn<int>("column");

    QTest::newRow("along the row") << "a" << int(Name) << "Tab Tab" << "a" << int(Text);
    QTest::newRow("on to the next row") << "a" << int(On) << "Tab" << "b" << int(Text);
    // Row "b" has no On variable, its child is hidden while it is collapsed, "off" is disabled and
    // the Name of "c" is plain, which leaves the check box of "c".
    QTest::newRow("past a disabled row") << "b" << int(Text) << "Tab" << "c" << int(On);
    // Right expands "b" first, so the Tabs go to Text in "b" and then to Text in its child.
    QTest::newRow("into an open row") << "b" << int(Name) << "Right Tab Tab" << "b.1" << int(Text);
    QTest::newRow("back along the row") << "a" << int(On) << "Backtab Backtab" << "a" << int(Mode);
    QTest::newRow("back to the row before") << "b" << int(Text) << "Backtab" << "a" << int(On);
    QTest::newRow("stays on the last one") << "c" << int(On) << "Tab" << "c" << int(On);
}

void tst_ViewerKeyboard::tabWithoutEditorMovesBetweenEditableCells()
{
    QFETCH(QString, startId);
    QFETCH(int, startColumn);
    QFETCH(QString, keys);
    QFETCH(QString, id);
    QFETCH(int, column);

    Fixture fixture;
    QVERIFY(fixture.ready());
    fixture.start(startId, startColumn);
    fixture.press(keys);
    QCOMPARE(fixture.idOf(fixture.view.currentIndex()), id);
    QCOMPARE(fixture.view.currentIndex().column(), column);
    // When no editor was open before, Tab opens none, even on a text box or drop-down; compare Tab
    // out of an open editor above.
    QVERIFY(!fixture.view.editing());
}

void tst_ViewerKeyboard::dropDownListClosingReturnsFocusToTheView_data()
{
    QTest::addColumn<QString>("listKeys");
    QTest::addColumn<QString>("value");

    QTest::newRow("Escape") << "Escape" << "x";
    // The list starts on "x", so one Down reaches "y" and Enter takes it.
    QTest::newRow("a choice") << "Down Enter" << "y";
}

void tst_ViewerKeyboard::dropDownListClosingReturnsFocusToTheView()
{
    QFETCH(QString, listKeys);
    QFETCH(QString, value);

    Fixture fixture;
    QVERIFY(fixture.ready());
    fixture.start(QStringLiteral("a"), Mode);
    // Space opens the drop-down with its list showing, unlike Shift+Tab, which leaves the list
    // closed.
    fixture.press(QStringLiteral("Space"));
    QComboBox* combo = fixture.comboEditor();
    QVERIFY(combo);
    QTRY_VERIFY(combo->view()->isVisible());
    // The list is a popup of its own, so the keys are sent straight to it and not through press().
    // Any word other than Down and Enter is sent as Escape.
    for (const QString& key : listKeys.split(QLatin1Char(' ')))
        QTest::keyClick(combo->view(), key == QLatin1String("Down") ? Qt::Key_Down
                                       : key == QLatin1String("Enter") ? Qt::Key_Return
                                                                      : Qt::Key_Escape);
    // From here on combo may point to a deleted editor and must not be used.
    QTRY_VERIFY(!fixture.comboEditor());
    QVERIFY(!fixture.view.editing());
    // Offscreen, the window may stay inactive after the list; its focus is what counts.
    QTRY_COMPARE(fixture.window.focusWidget(), &fixture.view);
    QCOMPARE(fixture.value(QStringLiteral("a"), Mode), value);
    QCOMPARE(fixture.view.currentIndex(), fixture.cell(QStringLiteral("a"), Mode));
}

// Supplies a main() with the QApplication that widgets need. The moc file has to be included after
// it because the Q_OBJECT class is declared in this source file, not in a header.
QTEST_MAIN(tst_ViewerKeyboard)
#include "tst_ViewerKeyboard.moc"
