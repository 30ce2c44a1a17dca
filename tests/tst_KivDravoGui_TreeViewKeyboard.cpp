// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

// The tree view's cell keyboard and the conveniences beside it: moves of the
// current cell, the editing keys, Tab between cells, double clicks, the
// frame of the current cell, copying rows and values, expanding a subtree,
// columns fitted to their contents and the delegate's size of a cell.
#include "support/TestSupport.h"

#include <KivDravoGui_ItemDelegate.h>
#include <KivDravoGui_TreeModel.h>
#include <KivDravoGui_TreeView.h>

#include <KivDravo/KivDravoXML.h>
#include <Tessel/TesselElement.h>

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QHeaderView>
#include <QItemDelegate>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QStyle>
#include <QVBoxLayout>
#include <QtTest>

using KivDravo::KivDravoXML;
using KivDravoGui::KivDravoGui_ItemDelegate;
using KivDravoGui::KivDravoGui_TreeModel;
using KivDravoTest::document;
using KivDravoTest::TestView;

// Drives the tree view with real key and mouse events in an active window and compares the current
// cell, the selection, the open editor, the clipboard and the document's values with what is
// expected. Most tests build a new Fixture, wait for ready(), put the current cell somewhere with
// start(), send keys with press() and then read the state back. The data functions name cells by
// set ID and logical column, so the tables stay valid when columns are hidden or moved. Effects
// that come through the event loop are awaited with the QTRY macros, and short waits guard the
// checks that something did not happen.
class tst_KivDravoGui_TreeViewKeyboard : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();

    void keysMoveTheCurrentCell_data();
    void keysMoveTheCurrentCell();
    void offTheKeysMoveBetweenRows();
    void tabWithModifiersIsNotTaken_data();
    void tabWithModifiersIsNotTaken();
    void editKeys_data();
    void editKeys();
    void tabFromAnEditor_data();
    void tabFromAnEditor();
    void doubleClickEditsOnlyWithTheCellKeyboard_data();
    void doubleClickEditsOnlyWithTheCellKeyboard();
    void dropDownListClosedWithoutChoiceEndsTheEdit();
    void currentCellIsFramed_data();
    void currentCellIsFramed();

    void selectedRowsAsTabSeparatedText_data();
    void selectedRowsAsTabSeparatedText();
    void cellTextOfAnyModel_data();
    void cellTextOfAnyModel();
    void copyCellValue_data();
    void copyCellValue();
    void expandSubtree_data();
    void expandSubtree();
    void columnsFitTheirContents_data();
    void columnsFitTheirContents();
    void dropDownTextIsNotCutByFitting_data();
    void dropDownTextIsNotCutByFitting();
};

namespace {

// Columns: Name 0, Mode 1 (drop-down), Text 2 (text box), On 3 (check box),
// Go 4 (button). "low" spells its view types in lower case; "off" is
// disabled; b holds b.1, which holds the leaf b.1.x.
const char* const kDocument = R"(<SET ID="root">
  <SET ID="a">
    <VARIABLE VIEWDISP="Name" VALUE="first"/>
    <VARIABLE VIEWDISP="Mode" VIEWTYPE="DROPDOWN" VALUE="read-write">
      <CHOICES><CHOICE NAME="read-write"/><CHOICE NAME="read"/></CHOICES>
    </VARIABLE>
    <VARIABLE VIEWDISP="Text" VIEWTYPE="TEXTBOX" VALUE="t"/>
    <VARIABLE VIEWDISP="On" VIEWTYPE="CHECKBOX" VALUE="FALSE"/>
  </SET>
  <SET ID="b">
    <VARIABLE VIEWDISP="Name" VALUE="second"/>
    <VARIABLE VIEWDISP="Text" VIEWTYPE="TEXTBOX" VALUE="u"/>
    <VARIABLE VIEWDISP="Go" VIEWTYPE="BUTTON" VALUE="Run"/>
    <SET ID="b.1">
      <VARIABLE VIEWDISP="Name" VALUE="inner"/>
      <SET ID="b.1.x"><VARIABLE VIEWDISP="Name" VALUE="leaf"/></SET>
    </SET>
  </SET>
  <SET ID="low">
    <VARIABLE VIEWDISP="Name" VALUE="lower"/>
    <VARIABLE VIEWDISP="Mode" VIEWTYPE="dropdown" VALUE="x">
      <CHOICES><CHOICE NAME="x"/><CHOICE NAME="y"/></CHOICES>
    </VARIABLE>
    <VARIABLE VIEWDISP="Text" VIEWTYPE="textbox" VALUE="v"/>
    <VARIABLE VIEWDISP="On" VIEWTYPE="checkbox" VALUE="FALSE"/>
  </SET>
  <SET ID="off" IS_ENABLE="FALSE">
    <VARIABLE VIEWDISP="Name" VALUE="disabled"/>
    <VARIABLE VIEWDISP="Text" VIEWTYPE="TEXTBOX" VALUE="w"/>
  </SET>
  <SET ID="c">
    <VARIABLE VIEWDISP="Name" VALUE="last&#9;one"/>
    <VARIABLE VIEWDISP="On" VIEWTYPE="CHECKBOX" VALUE="TRUE"/>
  </SET>
</SET>
)";

// The numbers are logical columns of the model and follow the first appearance of each VIEWDISP in
// kDocument: row a brings Name, Mode, Text and On, row b adds Go. Reordering variables in the
// document would shift them; initTestCase() checks that Go is still the fifth.
enum Column { Name, Mode, Text, On, Go };

// Counts the button presses that reach the model.
class ButtonModel : public KivDravoGui_TreeModel
{
public:
    // Mutable because the handler that counts is const. The override does not call the base class,
    // so a press has no effect beyond the count.
    mutable int pressed = 0;
    void handleButtonEvent(QModelIndex&, QWidget*, QStringList, QString) const override { ++pressed; }
};

// Ways a fixture's view is arranged before a case starts.
enum Arrangement {
    Plain = 0,
    ExpandAll = 1, // expandTreeNodes(true)
    ExpandB = 2, // b and b.1 expanded
    HideMode = 4, // the Mode column hidden
    NameMoved = 8, // the Name column moved to the third place
};

// The view over kDocument (through a proxy when asked) with the cell keyboard
// on, in an active window with a line edit after it in the focus chain.
struct Fixture
{
    // The contents are set after the tester was attached and before the view gets the model, so
    // the view starts with all columns present. Passing keyboard as false gives the view without
    // the cell keyboard, which the copy and expand tests use to show that those methods work
    // without it.
    explicit Fixture(bool keyboard = true, bool proxied = false, const char* xml = kDocument)
        : contents(document(xml))
        , tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal)
    {
        model.setDravoContents(contents);
        if (proxied) {
            proxy.setSourceModel(&model);
            view.setModel(&proxy);
        } else {
            view.setModel(&model);
        }
        view.setItemDelegate(new KivDravoGui_ItemDelegate(&view, nullptr));
        view.setCellKeyboard(keyboard);
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(&view);
        layout->addWidget(new QLineEdit(&window));
        window.resize(700, 400);
        window.show();
        window.activateWindow();
        view.setFocus();
    }

    // The order matters: the contents are checked first, then the window is awaited, and
    // hasFocus() comes last because a widget has no focus until its window is active. Tests call
    // this before sending keys, which would otherwise go astray.
    bool ready() { return contents && QTest::qWaitForWindowActive(&window) && view.hasFocus(); }

    void arrange(int arrangement)
    {
        if (arrangement & ExpandAll)
            view.expandTreeNodes(true);
        if (arrangement & ExpandB) {
            view.expand(cell("b", Name));
            view.expand(cell("b.1", Name));
        }
        if (arrangement & HideMode)
            view.setColumnHidden(Mode, true);
        // moveSection() takes visual positions, not logical ones. Moving Name from 0 to 2 gives
        // the order Mode, Text, Name, On, Go on screen, while the logical numbers in Column stay
        // as they are.
        if (arrangement & NameMoved)
            view.header()->moveSection(view.header()->visualIndex(Name), 2);
    }

    QModelIndex cell(const char* id, int column) { return KivDravoTest::viewCell(view, model, id, column); }

    // Compares first cells, so any column of a row gives its ID. A row added to kDocument has to
    // be added to this list too, or it comes back as a null string, just as an invalid index does.
    QString idOf(const QModelIndex& index)
    {
        for (const char* id : {"a", "b", "b.1", "b.1.x", "low", "off", "c"}) {
            if (cell(id, Name) == index.siblingAtColumn(Name))
                return QString::fromLatin1(id);
        }
        return QString();
    }

    // Reads the document's value through the tree model, not through the view or a proxy, so it
    // shows what was really committed. A cell without a variable and a variable without a value
    // both give a null string.
    QString value(const char* id, int column)
    {
        Tessel::TesselElement* variable =
            model.getVariableAtIndex(KivDravoTest::sourceCell(model, id, column), Qt::DisplayRole);
        const char* text = variable ? variable->getAttribute(KivDravoXML::ATTR_VALUE) : nullptr;
        return text ? QString::fromUtf8(text) : QString();
    }

    // Selects the whole row along with setting the current cell. The movement tests expect the
    // same state after a key, so start and end can be compared alike.
    void start(const char* id, int column)
    {
        view.selectionModel()->setCurrentIndex(cell(id, column),
                                               QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }

    void press(const QString& keys) { KivDravoTest::pressKeys(&view, keys); }

    // The open editors; a closed one may linger until the events are handled.
    QLineEdit* lineEditor() { return qobject_cast<QLineEdit*>(openEditor()); }
    QComboBox* comboEditor() { return qobject_cast<QComboBox*>(openEditor()); }
    // isEditing() is asked first because an editor that was closed may still be the index widget
    // until it is deleted. The editor is looked up at the current cell, so one open elsewhere
    // would not be found. The casts above give null when the editor is of the other kind.
    QWidget* openEditor() { return view.isEditing() ? view.indexWidget(view.currentIndex()) : nullptr; }

    boost::shared_ptr<Tessel::TesselElement> contents;
    ButtonModel model;
    QAbstractItemModelTester tester;
    QSortFilterProxyModel proxy;
    QWidget window;
    // Declared after window because the layout makes the view a child of it. Members are destroyed
    // in reverse order, so the view goes first and leaves its parent; the other way round the
    // window would delete a member that is destroyed again afterwards. The view also goes before
    // the models it shows.
    TestView view;
};

QColor pixelAt(const QImage& image, const QPoint& point)
{
    return image.pixelColor(point);
}

} // namespace

// Qt Test runs this before the test functions and skips them when it fails. A document that no
// longer matches Column or the expected nesting is thus reported once here and not as a failure in
// every case.
void tst_KivDravoGui_TreeViewKeyboard::initTestCase()
{
    Fixture fixture;
    QVERIFY(fixture.ready());
    QCOMPARE(fixture.model.headerData(Go, Qt::Horizontal).toString(), QStringLiteral("Go"));
    QVERIFY(fixture.cell("b.1.x", Name).isValid());
}

void tst_KivDravoGui_TreeViewKeyboard::keysMoveTheCurrentCell_data()
{
    QTest::addColumn<int>("arrangement");
    QTest::addColumn<QString>("startId");
    QTest::addColumn<int>("startColumn");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("id");
    QTest::addColumn<int>("column");

    QTest::newRow("right to the next cell") << int(Plain) << "a" << int(Name) << "Right" << "a" << int(Mode);
    QTest::newRow("right past a hidden column") << int(HideMode) << "a" << int(Name) << "Right" << "a" << int(Text);
    QTest::newRow("left past a hidden column") << int(HideMode) << "a" << int(Text) << "Left" << "a" << int(Name);
    // End alone would stop on Go, the last column. The Left after it lands on On, which shows that
    // End got to the end of the row with a hidden column in between.
    QTest::newRow("end past a hidden column") << int(HideMode) << "a" << int(Name) << "End Left" << "a" << int(On);
    QTest::newRow("home") << int(Plain) << "a" << int(On) << "Home" << "a" << int(Name);
    QTest::newRow("end") << int(Plain) << "a" << int(Mode) << "End" << "a" << int(Go);
    QTest::newRow("down keeps the column") << int(Plain) << "a" << int(Text) << "Down" << "b" << int(Text);
    QTest::newRow("down onto a disabled row") << int(Plain) << "low" << int(Text) << "Down" << "off" << int(Text);
    // On column 0 of a collapsed row, Right opens the row and does not change the cell. Down then
    // reaches b.1, which is visible only because b was opened.
    QTest::newRow("right on column 0 expands") << int(Plain) << "b" << int(Name) << "Right Down" << "b.1"
                                               << int(Name);
    QTest::newRow("left on a leaf after expand all") << int(ExpandAll) << "b.1.x" << int(Name) << "Left" << "b.1"
                                                     << int(Name);
    // The tree behaviour of Left belongs to logical column 0, wherever it is shown. From b.1.x it
    // goes to the parent b.1 although Mode and Text lie to the left on screen.
    QTest::newRow("left on column 0 moved to the third place")
        << int(ExpandB | NameMoved) << "b.1.x" << int(Name) << "Left" << "b.1" << int(Name);
    // With Name moved, the order on screen is Mode, Text, Name, so Left from Text goes to Mode.
    // Moves between cells follow the visual order.
    QTest::newRow("left beside the moved column 0") << int(NameMoved) << "a" << int(Text) << "Left" << "a"
                                                    << int(Mode);
    // The rows are collapsed and c is the last top-level row. The column is kept, although c has
    // no variable in Mode.
    QTest::newRow("ctrl+end to the last row") << int(Plain) << "a" << int(Mode) << "Ctrl+End" << "c" << int(Mode);
}

void tst_KivDravoGui_TreeViewKeyboard::keysMoveTheCurrentCell()
{
    QFETCH(int, arrangement);
    QFETCH(QString, startId);
    QFETCH(int, startColumn);
    QFETCH(QString, keys);
    QFETCH(QString, id);
    QFETCH(int, column);

    Fixture fixture;
    QVERIFY(fixture.ready());
    fixture.arrange(arrangement);
    fixture.start(startId.toLatin1().constData(), startColumn);
    fixture.press(keys);
    const QModelIndex current = fixture.view.currentIndex();
    QCOMPARE(fixture.idOf(current), id);
    QCOMPARE(current.column(), column);
    // Rows stay selected whole: the row's first cell is selected, and only that row.
    QItemSelectionModel* selection = fixture.view.selectionModel();
    // A disabled item can be the current one but cannot be selected. For "low" to "off" the
    // current cell therefore moves while low remains the one selected row.
    if (current.flags() & Qt::ItemIsEnabled) {
        QCOMPARE(selection->selectedRows(Name), QModelIndexList{current.siblingAtColumn(Name)});
        QVERIFY(selection->isRowSelected(current.row(), current.parent()));
    } else {
        // A disabled row is reached, and the row before keeps its selection.
        QCOMPARE(selection->selectedRows(Name), QModelIndexList{fixture.cell(qPrintable(startId), Name)});
    }
}

// With the cell keyboard off, Down still moves between rows. Only the row is compared after F2,
// not the column.
void tst_KivDravoGui_TreeViewKeyboard::offTheKeysMoveBetweenRows()
{
    Fixture fixture(false);
    QVERIFY(fixture.ready());
    QVERIFY(!fixture.view.cellKeyboard());
    fixture.start("a", Text);
    fixture.press(QStringLiteral("Down F2"));
    QCOMPARE(fixture.idOf(fixture.view.currentIndex()), QStringLiteral("b"));
    // Turned on and off again, the view is as before.
    fixture.view.setCellKeyboard(true);
    QVERIFY(fixture.view.cellKeyboard());
    fixture.view.setCellKeyboard(false);
    // Turning the cell keyboard off has to leave Tab to the focus chain again.
    QVERIFY(!fixture.view.tabKeyNavigation());
    fixture.start("a", Name);
    fixture.press(QStringLiteral("Space"));
    // Space was pressed on the Name cell, and the row's check box is read here to show that it was
    // not flipped from there.
    QCOMPARE(fixture.value("a", On), QStringLiteral("FALSE"));
}

void tst_KivDravoGui_TreeViewKeyboard::tabWithModifiersIsNotTaken_data()
{
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("taken");
    QTest::newRow("Tab") << int(Qt::NoModifier) << true;
    QTest::newRow("Alt+Tab") << int(Qt::AltModifier) << false;
    QTest::newRow("Ctrl+Tab") << int(Qt::ControlModifier) << false;
}

void tst_KivDravoGui_TreeViewKeyboard::tabWithModifiersIsNotTaken()
{
    QFETCH(int, modifiers);
    QFETCH(bool, taken);

    Fixture fixture;
    QVERIFY(fixture.ready());
    fixture.start("a", Name);
    // The event is built and sent by hand because the test reads its accepted flag afterwards. A
    // new QKeyEvent starts out accepted, so a false flag shows that it was ignored on its way.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Tab, Qt::KeyboardModifiers(modifiers));
    QApplication::sendEvent(&fixture.view, &press);
    QCOMPARE(press.isAccepted(), taken);
    // An unmodified Tab moves from Name to Mode. With Alt or Ctrl the current cell stays, so the
    // key remains free for others.
    QCOMPARE(fixture.view.currentIndex(), fixture.cell("a", taken ? Mode : Name));
}

void tst_KivDravoGui_TreeViewKeyboard::editKeys_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("editor"); // "line", "list" (a drop-down with its list open) or ""
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("pressed");

    QTest::newRow("F2 edits a text box") << "a" << int(Text) << "F2" << "line" << "t" << 0;
    QTest::newRow("Enter edits a text box") << "a" << int(Text) << "Enter" << "line" << "t" << 0;
    QTest::newRow("Escape cancels") << "a" << int(Text) << "F2 Escape" << "" << "t" << 0;
    QTest::newRow("Space leaves a text box") << "a" << int(Text) << "Space" << "" << "t" << 0;
    QTest::newRow("F2 opens a drop-down's list") << "a" << int(Mode) << "F2" << "list" << "read-write" << 0;
    QTest::newRow("Space opens a drop-down's list") << "a" << int(Mode) << "Space" << "list" << "read-write" << 0;
    // The check box is changed at once without an editor: FALSE becomes TRUE for a, and in the
    // next row TRUE becomes FALSE for c. The value column holds the state after the keys.
    QTest::newRow("Space flips a check box") << "a" << int(On) << "Space" << "" << "TRUE" << 0;
    QTest::newRow("Enter flips it back") << "c" << int(On) << "Enter" << "" << "FALSE" << 0;
    // A button press is counted in the model, and its value "Run", the caption, is left alone. The
    // rows without a button expect a count of 0.
    QTest::newRow("Space presses a button") << "b" << int(Go) << "Space" << "" << "Run" << 1;
    QTest::newRow("F2 on a plain cell") << "a" << int(Name) << "F2" << "" << "first" << 0;
    QTest::newRow("F2 on a disabled row") << "off" << int(Text) << "F2" << "" << "w" << 0;
    // The three rows on "low" repeat earlier keys with view types spelled in lower case and expect
    // the same reactions.
    QTest::newRow("F2 on a lower-case text box") << "low" << int(Text) << "F2" << "line" << "v" << 0;
    QTest::newRow("Space on a lower-case drop-down") << "low" << int(Mode) << "Space" << "list" << "x" << 0;
    QTest::newRow("Space on a lower-case check box") << "low" << int(On) << "Space" << "" << "TRUE" << 0;
}

void tst_KivDravoGui_TreeViewKeyboard::editKeys()
{
    QFETCH(QString, id);
    QFETCH(int, column);
    QFETCH(QString, keys);
    QFETCH(QString, editor);
    QFETCH(QString, value);
    QFETCH(int, pressed);

    Fixture fixture;
    QVERIFY(fixture.ready());
    const QByteArray setId = id.toLatin1();
    fixture.start(setId.constData(), column);
    fixture.press(keys);
    if (editor == QLatin1String("line")) {
        QVERIFY(fixture.lineEditor());
        // The editor has to start with the cell's value and own the focus, so that typing goes
        // into it straight away.
        QCOMPARE(fixture.lineEditor()->text(), value);
        QCOMPARE(QApplication::focusWidget(), fixture.lineEditor());
    } else if (editor == QLatin1String("list")) {
        QVERIFY(fixture.comboEditor());
        // The list may open only after further events were handled, so its visibility is awaited.
        QTRY_VERIFY(fixture.comboEditor()->view()->isVisible());
    } else {
        QVERIFY(!fixture.view.isEditing());
    }
    // Opening an editor must not change the document. Only the check box rows expect a value other
    // than the one in kDocument.
    QCOMPARE(fixture.value(setId.constData(), column), value);
    QCOMPARE(fixture.model.pressed, pressed);
    QCOMPARE(fixture.view.currentIndex(), fixture.cell(setId.constData(), column));
}

void tst_KivDravoGui_TreeViewKeyboard::tabFromAnEditor_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("nextId");
    QTest::addColumn<int>("nextColumn");
    QTest::addColumn<QString>("editor"); // "line", "closed list" or ""

    QTest::newRow("text box to a check box") << "a" << int(Text) << "Tab" << "a" << int(On) << "";
    // Row b has no On variable, so Tab from Text passes that cell and lands on Go.
    QTest::newRow("text box to a button") << "b" << int(Text) << "Tab" << "b" << int(Go) << "";
    QTest::newRow("text box back to a drop-down") << "a" << int(Text) << "Backtab" << "a" << int(Mode)
                                                  << "closed list";
    // Going back from b's Text, Tab passes Mode, which has no variable, and Name, which is plain
    // text. In the row before it passes Go, which a lacks, and stops at On.
    QTest::newRow("text box back to the row before") << "b" << int(Text) << "Backtab" << "a" << int(On) << "";
    QTest::newRow("lower-case text box back to a drop-down")
        << "low" << int(Text) << "Backtab" << "low" << int(Mode) << "closed list";
}

void tst_KivDravoGui_TreeViewKeyboard::tabFromAnEditor()
{
    QFETCH(QString, id);
    QFETCH(int, column);
    QFETCH(QString, key);
    QFETCH(QString, nextId);
    QFETCH(int, nextColumn);
    QFETCH(QString, editor);

    Fixture fixture;
    QVERIFY(fixture.ready());
    const QByteArray setId = id.toLatin1();
    const QByteArray nextSetId = nextId.toLatin1();
    // Read before the keys are sent, since it is compared later to show that arriving at a check
    // box, button or drop-down leaves its value alone.
    const QString before = fixture.value(nextSetId.constData(), nextColumn);
    fixture.start(setId.constData(), column);
    fixture.press(QStringLiteral("F2"));
    QVERIFY(fixture.lineEditor());
    // The text is put in the editor only. It reaches the document when Tab commits it, which the
    // value "typed" below proves.
    fixture.lineEditor()->setText(QStringLiteral("typed"));
    fixture.press(key);

    // The editor was committed, and the next cell is current.
    QCOMPARE(fixture.value(setId.constData(), column), QStringLiteral("typed"));
    QCOMPARE(fixture.view.currentIndex(), fixture.cell(nextSetId.constData(), nextColumn));
    // The selection follows to the new row and includes its first cell, so rows stay selected
    // whole even when Tab changes the row.
    QVERIFY(fixture.view.selectionModel()->isSelected(fixture.cell(nextSetId.constData(), Name)));
    // Tab neither flips nor presses.
    QCOMPARE(fixture.value(nextSetId.constData(), nextColumn), before);
    QCOMPARE(fixture.model.pressed, 0);
    if (editor == QLatin1String("line")) {
        QVERIFY(fixture.lineEditor());
    } else if (editor == QLatin1String("closed list")) {
        QComboBox* combo = fixture.comboEditor();
        QVERIFY(combo);
        QTRY_COMPARE(QApplication::focusWidget(), combo);
        // A list that opened by a delayed event would not show yet. The wait gives it time to
        // appear, so the check below does not pass too early.
        QTest::qWait(20);
        QVERIFY(!combo->view()->isVisible());
        // And Tab from there opens the text box after it.
        fixture.press(QStringLiteral("Tab"));
        QCOMPARE(fixture.view.currentIndex(), fixture.cell(nextSetId.constData(), Text));
        QVERIFY(fixture.lineEditor());
        QTRY_COMPARE(QApplication::focusWidget(), fixture.lineEditor());
        // Leaving the drop-down by Tab without a choice must not alter its value.
        QCOMPARE(fixture.value(nextSetId.constData(), nextColumn), before);
    } else {
        // Check boxes and buttons need no editor, so the view itself has the focus again and takes
        // the next key.
        QVERIFY(!fixture.view.isEditing());
        QCOMPARE(QApplication::focusWidget(), &fixture.view);
    }
}

void tst_KivDravoGui_TreeViewKeyboard::doubleClickEditsOnlyWithTheCellKeyboard_data()
{
    QTest::addColumn<bool>("keyboard");
    QTest::newRow("on") << true;
    QTest::newRow("off") << false;
}

void tst_KivDravoGui_TreeViewKeyboard::doubleClickEditsOnlyWithTheCellKeyboard()
{
    QFETCH(bool, keyboard);

    Fixture fixture(keyboard);
    QVERIFY(fixture.ready());
    const QModelIndex cell = fixture.cell("a", Text);
    // visualRect() is in viewport coordinates, and the mouse events below are sent to the viewport
    // for that reason.
    const QPoint centre = fixture.view.visualRect(cell).center();
    QSignalSpy doubleClicked(&fixture.view, &QAbstractItemView::doubleClicked);
    // A user's double click arrives as press, release, double click, release. The first press can
    // start the delayed edit of a single click, so the whole sequence is sent and not just the
    // double click.
    QTest::mousePress(fixture.view.viewport(), Qt::LeftButton, Qt::NoModifier, centre);
    QTest::mouseRelease(fixture.view.viewport(), Qt::LeftButton, Qt::NoModifier, centre);
    QTest::mouseDClick(fixture.view.viewport(), Qt::LeftButton, Qt::NoModifier, centre);
    QTest::mouseRelease(fixture.view.viewport(), Qt::LeftButton, Qt::NoModifier, centre);
    QCOMPARE(doubleClicked.count(), 1);
    // Past the edit delay, which the double click stopped.
    QTest::qWait(QApplication::doubleClickInterval() / 2 + 200);
    QCOMPARE(fixture.view.isEditing(), keyboard);
    if (keyboard)
        QVERIFY(fixture.lineEditor());
}

void tst_KivDravoGui_TreeViewKeyboard::dropDownListClosedWithoutChoiceEndsTheEdit()
{
    Fixture fixture;
    QVERIFY(fixture.ready());
    fixture.start("a", Mode);
    fixture.press(QStringLiteral("F2"));
    QComboBox* combo = fixture.comboEditor();
    QVERIFY(combo);
    QTRY_VERIFY(combo->view()->isVisible());
    // The value alone would not tell a cancelled edit from a committed one, because without a
    // choice both leave "read-write". Listening to the delegate's commitData signal does.
    QSignalSpy committed(fixture.view.itemDelegate(), &QAbstractItemDelegate::commitData);
    // As a click beside the list closes it: no key reaches the editor.
    combo->hidePopup();
    // The edit ends through the event loop after the list is hidden, hence the awaited check.
    QTRY_VERIFY(!fixture.view.isEditing());
    // Closed as cancelled, not committed as when the editor loses the focus.
    QCOMPARE(committed.count(), 0);
    // Offscreen, the window may stay inactive after the list; its focus is what counts.
    QTRY_COMPARE(fixture.window.focusWidget(), &fixture.view);
    QCOMPARE(fixture.value("a", Mode), QStringLiteral("read-write"));
}

void tst_KivDravoGui_TreeViewKeyboard::currentCellIsFramed_data()
{
    QTest::addColumn<bool>("keyboard");
    QTest::addColumn<int>("column");
    QTest::newRow("plain") << true << int(Name);
    QTest::newRow("drop-down") << true << int(Mode);
    QTest::newRow("text box") << true << int(Text);
    QTest::newRow("button") << true << int(Go);
    QTest::newRow("off") << false << int(Text);
}

void tst_KivDravoGui_TreeViewKeyboard::currentCellIsFramed()
{
    QFETCH(bool, keyboard);
    QFETCH(int, column);

    Fixture fixture(keyboard);
    QVERIFY(fixture.ready());
    fixture.start("b", column);
    const QRect cell = fixture.view.visualRect(fixture.view.currentIndex());
    // The row is selected, so the cell's background is drawn in the highlight colour. The frame
    // takes the text colour that goes with it and stands out there.
    const QColor frame = fixture.view.palette().color(QPalette::Normal, QPalette::HighlightedText);
    // Along the cell's left edge, where no text or widget is drawn.
    const QPoint edge(cell.left() + 1, cell.center().y());
    // Compares the match itself with keyboard: one data row has it off and expects a pixel of
    // another colour. grab() renders the viewport anew, so the picture shows the present state.
    QCOMPARE(pixelAt(fixture.view.viewport()->grab().toImage(), edge) == frame, keyboard);

    // Only while the view has the focus.
    fixture.window.findChild<QLineEdit*>()->setFocus();
    QTRY_VERIFY(!fixture.view.hasFocus());
    QVERIFY(pixelAt(fixture.view.viewport()->grab().toImage(), edge) != frame);
}

void tst_KivDravoGui_TreeViewKeyboard::selectedRowsAsTabSeparatedText_data()
{
    QTest::addColumn<bool>("proxied");
    QTest::newRow("tree model") << false;
    QTest::newRow("behind a proxy") << true;
}

void tst_KivDravoGui_TreeViewKeyboard::selectedRowsAsTabSeparatedText()
{
    QFETCH(bool, proxied);

    Fixture fixture(false, proxied);
    QVERIFY(fixture.ready());
    // A known text marks the clipboard, so the checks can tell that copying an empty selection
    // left it alone and did not clear it.
    QApplication::clipboard()->setText(QStringLiteral("before"));
    QCOMPARE(fixture.view.selectedRowsText(), QString());
    QCOMPARE(fixture.view.copySelectedRows(), 0);
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("before"));

    // Selected from the last row up, one column hidden, two swapped.
    QItemSelectionModel* selection = fixture.view.selectionModel();
    // c is selected before a, yet the text lists a first: rows come in the order of the view, not
    // of selection.
    for (const char* id : {"c", "a"})
        selection->select(fixture.cell(id, Name), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    fixture.view.setColumnHidden(Go, true);
    // swapSections() takes visual positions. They equal the logical numbers here because no column
    // was moved before, and the text then has On in front of Text.
    fixture.view.header()->swapSections(Text, On);
    // The header line comes first and Go is absent because it is hidden. Row c has no Mode and no
    // Text, and its empty fields are kept so the columns stay aligned. The tab inside its name
    // becomes a space, since a raw tab would split the field in two.
    const QString expected = QStringLiteral("Name\tMode\tOn\tText\n"
                                            "first\tread-write\t[ ]\tt\n"
                                            "last one\t\t[x]\t\n");
    QCOMPARE(fixture.view.selectedRowsText(), expected);
    // The count covers the two rows and not the header line.
    QCOMPARE(fixture.view.copySelectedRows(), 2);
    QCOMPARE(QApplication::clipboard()->text(), expected);

    // With the cell keyboard, Ctrl+C copies them too.
    QApplication::clipboard()->setText(QStringLiteral("before"));
    fixture.view.setCellKeyboard(true);
    // NoUpdate moves the current cell without touching the selection. A selecting flag would leave
    // fewer than the two rows to copy.
    fixture.view.selectionModel()->setCurrentIndex(fixture.cell("a", Text), QItemSelectionModel::NoUpdate);
    QTest::keyClick(&fixture.view, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), expected);
}

void tst_KivDravoGui_TreeViewKeyboard::cellTextOfAnyModel_data()
{
    QTest::addColumn<QString>("text");
    // Qt::Unchecked is 0, so "no check box" needs a value outside the enum.
    QTest::addColumn<int>("check"); // -1: no check box
    QTest::addColumn<QString>("expected");

    QTest::newRow("plain") << QStringLiteral("baud") << -1 << QStringLiteral("baud");
    QTest::newRow("checked with a text") << QStringLiteral("on") << int(Qt::Checked) << QStringLiteral("[x] on");
    // Without a text there is no space after the box, whereas "on" gives "[x] on".
    QTest::newRow("unchecked alone") << QString() << int(Qt::Unchecked) << QStringLiteral("[ ]");
    // Each tab or line break character becomes one space, so the pair \r\n leaves two: "c\r\nd"
    // gives "c  d".
    QTest::newRow("tabs and line breaks") << QStringLiteral("a\tb\nc\r\nd") << -1 << QStringLiteral("a b c  d");
}

void tst_KivDravoGui_TreeViewKeyboard::cellTextOfAnyModel()
{
    QFETCH(QString, text);
    QFETCH(int, check);
    QFETCH(QString, expected);

    QStandardItemModel model(1, 1);
    auto* item = new QStandardItem(text);
    // Without data for CheckStateRole the item has no check box at all, which is not the same as
    // an unchecked one.
    if (check >= 0)
        item->setData(check, Qt::CheckStateRole);
    // The model takes ownership of the item, so it is not deleted here.
    model.setItem(0, 0, item);
    QCOMPARE(KivDravoGui::KivDravoGui_TreeView::cellText(model.index(0, 0)), expected);
    QCOMPARE(KivDravoGui::KivDravoGui_TreeView::cellText(QModelIndex()), QString());
}

void tst_KivDravoGui_TreeViewKeyboard::copyCellValue_data()
{
    QTest::addColumn<bool>("proxied");
    QTest::addColumn<bool>("sourceIndex");
    QTest::newRow("tree model") << false << false;
    QTest::newRow("view index behind a proxy") << true << false;
    QTest::newRow("tree-model index behind a proxy") << true << true;
}

void tst_KivDravoGui_TreeViewKeyboard::copyCellValue()
{
    QFETCH(bool, proxied);
    QFETCH(bool, sourceIndex);

    Fixture fixture(false, proxied);
    QVERIFY(fixture.ready());
    QApplication::clipboard()->setText(QStringLiteral("before"));
    // A cell without a variable copies nothing.
    QVERIFY(!fixture.view.copyCellValue(fixture.cell("b", Mode)));
    QVERIFY(!fixture.view.copyCellValue(QModelIndex()));
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("before"));

    // Behind a proxy the method has to accept an index of the proxy as well as one of the tree
    // model, so both are tried.
    const QModelIndex cell = sourceIndex ? KivDravoTest::sourceCell(fixture.model, "c", Name) : fixture.cell("c", Name);
    QVERIFY(fixture.view.copyCellValue(cell));
    // The value as it is, its tab included.
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("last\tone"));
}

void tst_KivDravoGui_TreeViewKeyboard::expandSubtree_data()
{
    QTest::addColumn<bool>("proxied");
    QTest::newRow("tree model") << false;
    QTest::newRow("behind a proxy") << true;
}

void tst_KivDravoGui_TreeViewKeyboard::expandSubtree()
{
    QFETCH(bool, proxied);

    Fixture fixture(false, proxied);
    QVERIFY(fixture.ready());
    // Tells whether the set carries the expanded attribute, whatever its value. findSet() is used
    // without a null check, so the ID has to exist in kDocument.
    auto marked = [&](const char* id) {
        return KivDravoTest::findSet(fixture.contents.get(), id)->getAttribute(KivDravoXML::ATTR_IS_EXPANDED)
            != nullptr;
    };
    // A cell in the Text column is passed on purpose: the whole row counts, while the view keeps
    // its expanded state on the first column.
    fixture.view.expandSubtree(fixture.cell("b", Text), true);
    QVERIFY(fixture.view.isExpanded(fixture.cell("b", Name)));
    QVERIFY(fixture.view.isExpanded(fixture.cell("b.1", Name)));
    QVERIFY(marked("b"));
    QVERIFY(marked("b.1"));
    // A row without rows below it is not expanded, nor marked.
    QVERIFY(!fixture.view.isExpanded(fixture.cell("b.1.x", Name)));
    QVERIFY(!marked("b.1.x"));

    // Collapsing reaches the rows below too, and the marks go.
    fixture.view.expandSubtree(KivDravoTest::sourceCell(fixture.model, "b", Name), false);
    QVERIFY(!fixture.view.isExpanded(fixture.cell("b", Name)));
    QVERIFY(!fixture.view.isExpanded(fixture.cell("b.1", Name)));
    QVERIFY(!marked("b"));
    QVERIFY(!marked("b.1"));

    // expandChildNodes() still opens the one row.
    fixture.view.expandChildNodes(fixture.cell("b", Name), true);
    QVERIFY(fixture.view.isExpanded(fixture.cell("b", Name)));
    QVERIFY(!fixture.view.isExpanded(fixture.cell("b.1", Name)));
}

void tst_KivDravoGui_TreeViewKeyboard::columnsFitTheirContents_data()
{
    QTest::addColumn<bool>("fit");
    QTest::addColumn<bool>("restored");
    QTest::addColumn<QString>("longName");
    // A name wider than a column's default width; one wider than half the view.
    const QString wide = QStringLiteral("a name much wider than one hundred pixels");
    QTest::newRow("fitted") << true << false << wide;
    // Eight times the text is meant to exceed half the view, so the limit decides the width and
    // not the text.
    QTest::newRow("fitted, half the view at most") << true << false << wide.repeated(8);
    QTest::newRow("restored widths kept") << true << true << wide;
    QTest::newRow("off") << false << false << wide;
}

void tst_KivDravoGui_TreeViewKeyboard::columnsFitTheirContents()
{
    QFETCH(bool, fit);
    QFETCH(bool, restored);
    QFETCH(QString, longName);

    // A state with widths recorded.
    const QByteArray xml = QByteArray(R"(<SET ID="root"><SET ID="a"><VARIABLE VIEWDISP="Name" VALUE=")")
        + longName.toUtf8() + R"("/><VARIABLE VIEWDISP="Unit" VALUE="Hz"/></SET></SET>)";
    QByteArray state;
    {
        KivDravoGui_TreeModel model;
        model.setDravoContents(document(xml));
        TestView view;
        view.setModel(&model);
        // A width that neither fitting nor the default gives, so finding 77 later shows that it
        // came from the saved state. The model and view that made it are gone by then.
        view.header()->resizeSection(0, 77);
        state = view.saveState();
    }

    KivDravoGui_TreeModel model;
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    // Declared after model and window, so it is destroyed before both. The window has become its
    // parent and would otherwise delete an object on the stack.
    TestView view;
    layout->addWidget(&view);
    window.resize(900, 300);
    // Fitting is switched on before the view gets a model, and the contents arrive last, so the
    // columns appear under a view that already wants to fit them.
    view.setColumnsFitContents(fit);
    view.setModel(&model);
    model.setDravoContents(document(xml));
    if (restored)
        QVERIFY(view.restoreState(state));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const int defaultWidth = view.header()->defaultSectionSize();
    const int textWidth = view.fontMetrics().horizontalAdvance(longName);
    if (!fit) {
        // Nothing should happen here, so the test waits for a possible late fitting before it
        // compares the width.
        QTest::qWait(20);
        QCOMPARE(view.header()->sectionSize(0), defaultWidth);
    } else if (restored) {
        QTest::qWait(20);
        QCOMPARE(view.header()->sectionSize(0), 77);
    } else {
        // A fitted column gets at most half the viewport, but no less than the default width is
        // allowed. With a viewport of 880 and a default of 100 the limit is 440.
        const int widest = qMax(defaultWidth, view.viewport()->width() / 2);
        // A text at or above the limit gives exactly the limit. A shorter one has to fit with some
        // room to spare, so the width must be larger than the text alone.
        if (textWidth >= widest)
            QTRY_COMPARE(view.header()->sectionSize(0), widest);
        else
            QTRY_VERIFY(view.header()->sectionSize(0) > textWidth);
        QVERIFY(view.header()->sectionSize(0) <= widest);
        // Once: a column the user narrows afterwards stays so until a reset.
        view.header()->resizeSection(0, 60);
        QTest::qWait(20);
        QCOMPARE(view.header()->sectionSize(0), 60);
        // Setting the contents again resets the model, which allows one more fitting and ends the
        // width of 60.
        model.setDravoContents(document(xml));
        // Covers both data rows: a short text must fit again, and for a long one the limit must be
        // reached. With a limit of 440 and a text of 2000, the width has to exceed 439.
        QTRY_VERIFY(view.header()->sectionSize(0) > qMin(textWidth, widest - 1));
    }
}

void tst_KivDravoGui_TreeViewKeyboard::dropDownTextIsNotCutByFitting_data()
{
    QTest::addColumn<bool>("keyboard");
    QTest::addColumn<bool>("interruptRange"); // the drop-down is drawn as a button with a caption
    QTest::newRow("cell keyboard") << true << false;
    QTest::newRow("interrupt range") << true << true;
    QTest::newRow("default") << false << false;
}

void tst_KivDravoGui_TreeViewKeyboard::dropDownTextIsNotCutByFitting()
{
    QFETCH(bool, keyboard);
    QFETCH(bool, interruptRange);

    // Row a's drop-down as an interrupt range, its value as long as the other's; not
    // the last column, which the header stretches.
    const char* const rangeDocument = R"(<SET ID="root"><SET ID="a">
      <VARIABLE VIEWDISP="Name" VALUE="first"/>
      <VARIABLE VIEWDISP="Mode" VIEWTYPE="DROPDOWN" IS_INTERRUPT="TRUE" IS_RANGE="TRUE" VALUE="read-write"/>
      <VARIABLE VIEWDISP="Text" VALUE="after"/>
    </SET></SET>)";
    Fixture fixture(keyboard, false, interruptRange ? rangeDocument : kDocument);
    QVERIFY(fixture.ready());
    const QModelIndex cell = fixture.cell("a", Mode);
    QStyleOptionViewItem option;
    option.initFrom(&fixture.view);
    // A plain QItemDelegate measures the same cell with the same option and serves as the
    // reference size.
    const QSize base = QItemDelegate().sizeHint(option, cell);
    const QSize hint = fixture.view.itemDelegate()->sizeHint(option, cell);
    if (!keyboard) {
        // The library's delegate keeps QItemDelegate's size.
        QCOMPARE(hint, base);
        return;
    }
    // The extra room for a drop-down goes into the width, so row heights stay as they were.
    QCOMPARE(hint.height(), base.height());
    // As the header divider's double click does.
    fixture.view.resizeColumnToContents(Mode);
    // The room the painted box leaves its text: the cell less the arrow and the text's margins.
    const int margin = fixture.view.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &fixture.view) + 1;
    const QString value = QStringLiteral("read-write");
    const QString shown = interruptRange ? QStringLiteral("L to H: ") + value : value;
    // With a column of 100 and a margin of 3, a drop-down leaves 100 - 16 - 6 = 78 for its text.
    // The interrupt range is drawn as a button without an arrow and leaves 94, but its caption is
    // longer by "L to H: ".
    const int room = fixture.view.header()->sectionSize(Mode) - (interruptRange ? 0 : 16) - 2 * margin;
    // elidedText() returns the text unchanged when it fits, so equality means that nothing was
    // cut.
    QCOMPARE(fixture.view.fontMetrics().elidedText(shown, Qt::ElideRight, room), shown);
    // Plain cells keep QItemDelegate's size.
    QCOMPARE(fixture.view.itemDelegate()->sizeHint(option, fixture.cell("a", Name)),
             QItemDelegate().sizeHint(option, fixture.cell("a", Name)));
}

QTEST_MAIN(tst_KivDravoGui_TreeViewKeyboard)
#include "tst_KivDravoGui_TreeViewKeyboard.moc"
