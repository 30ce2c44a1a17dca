// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

// The undo recorder: values, expanded marks and hidden marks recorded as
// steps of the host's stack and written back as the bytes they were.
#include <KivDravoGui_DisplayPanel.h>
#include <KivDravoGui_ItemDelegate.h>
#include <KivDravoGui_TreeModel.h>
#include <KivDravoGui_TreeView.h>
#include <KivDravoGui_UndoRecorder.h>

#include "support/TestSupport.h"

#include <KivDravo/KivDravoXML.h>
#include <Tessel/TesselElement.h>

#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QUndoCommand>
#include <QUndoStack>
#include <QtTest>

#include <memory>

using KivDravo::KivDravoXML;
using KivDravoGui::KivDravoGui_TreeModel;
using KivDravoGui::KivDravoGui_TreeView;
using KivDravoGui::KivDravoGui_UndoRecorder;
using KivDravoTest::findSet;

namespace {

// Columns: Name (0), Value (1), Flag (2). m1.a has no VALUE, m1.b is hidden by a lower-case mark, m2 is
// marked expanded in lower case, m2.c carries a mark that hides nothing.
const char* const kDesign = R"(
<SET CLASS="DESIGN" ID="root">
  <SET CLASS="MODULE" ID="m1">
    <VARIABLE VIEWDISP="Name" VALUE="m1"/>
    <VARIABLE VIEWDISP="Value" VIEWTYPE="TEXTBOX" VALUE="plain"/>
    <SET ID="m1.a">
      <VARIABLE VIEWDISP="Name" VALUE="a"/>
      <VARIABLE VIEWDISP="Value" VIEWTYPE="TEXTBOX"/>
      <VARIABLE VIEWDISP="Flag" VIEWTYPE="CHECKBOX" VALUE="FALSE"/>
      <SET ID="m1.a.x">
        <VARIABLE VIEWDISP="Name" VALUE="x"/>
      </SET>
    </SET>
    <SET ID="m1.b" IS_VISIBLE="false">
      <VARIABLE VIEWDISP="Name" VALUE="b"/>
      <VARIABLE VIEWDISP="Value" VIEWTYPE="TEXTBOX" VALUE="raw"/>
    </SET>
  </SET>
  <SET CLASS="MODULE" ID="m2" IS_EXPANDED="true">
    <VARIABLE VIEWDISP="Name" VALUE="m2"/>
    <SET ID="m2.c" IS_VISIBLE="maybe">
      <VARIABLE VIEWDISP="Name" VALUE="c"/>
    </SET>
  </SET>
</SET>)";

// Bytes that are no UTF-8: a QString would turn them into replacement characters.
const char kNotUtf8[] = "\xff\xfe-\xc3";

// An attribute's bytes; "<absent>" when there is none.
QByteArray bytesOf(Tessel::TesselElement* element, const char* name)
{
    // A null pointer from getAttribute() means the attribute is missing. It gets a marker text
    // because QByteArray() and QByteArray("") compare equal: without the marker, a VALUE that is
    // missing and a VALUE that is empty would look the same to the tests.
    const char* text = element->getAttribute(name);
    return text ? QByteArray(text) : QByteArray("<absent>");
}

// A model over the design, optionally behind a proxy that sorts its rows backwards, shown in a view,
// with a recorder on a stack.
struct Fixture
{
    // The recorder is created last, after the contents are set and the view has its model, so
    // whatever the set-up writes is over before a recorder exists and the stack starts empty.
    explicit Fixture(bool proxied = false)
        : contents(KivDravoTest::document(kDesign))
    {
        model.setDravoContents(contents);
        proxy.setSourceModel(&model);
        // Descending by name puts m2 above m1: m1 is row 0 of the tree model but row 1 of the
        // proxy. An index or a row number passed on without mapping would therefore hit the wrong
        // row.
        proxy.sort(0, Qt::DescendingOrder);
        // The two pointers have different types, so one of them is cast to the common base; the
        // conditional operator would not compile otherwise.
        view.setModel(proxied ? static_cast<QAbstractItemModel*>(&proxy) : &model);
        view.resize(400, 300);
        recorder = new KivDravoGui_UndoRecorder(&model, &stack);
    }
    Tessel::TesselElement* set(const char* id) { return findSet(contents.get(), id); }
    // An index from source() belongs to the tree model, one from shown() to whatever model the
    // view has. Views and the recorder are handed shown() indexes while signals are compared with
    // source() ones, so one test body serves both with and without the proxy.
    QModelIndex source(const char* id, int column = 0) { return KivDravoTest::sourceCell(model, id, column); }
    QModelIndex shown(const char* id, int column = 0) { return KivDravoTest::viewCell(view, model, id, column); }
    QByteArray expandedMark(const char* id) { return bytesOf(set(id), KivDravoXML::ATTR_IS_EXPANDED); }
    QByteArray visibleMark(const char* id) { return bytesOf(set(id), KivDravoXML::ATTR_IS_VISIBLE); }
    QByteArray value(const char* id, int column = 1)
    {
        // Reads the attribute from the element behind the cell and not through data(), since a
        // QString on the way would already have changed bytes that are no UTF-8.
        return bytesOf(model.getVariableAtIndex(source(id, column), Qt::EditRole), KivDravoXML::ATTR_VALUE);
    }
    bool hidden(const char* id)
    {
        // Asks the view itself, not the mark, so a test can tell a written mark from a row that is
        // really hidden. isRowHidden() counts rows in the view's own model, hence shown().
        const QModelIndex row = shown(id);
        return view.isRowHidden(row.row(), row.parent());
    }

    // Members are destroyed in reverse order: the stack first, then the view, the proxy and the
    // model, so the view does not outlive the models it shows. Keep this order when adding
    // members.
    KivDravoTest::Handle contents;
    KivDravoGui_TreeModel model;
    QSortFilterProxyModel proxy;
    KivDravoTest::TestView view;
    QUndoStack stack;
    KivDravoGui_UndoRecorder* recorder = nullptr;
};

// Lets the event of a user's action end, so that the next action is a step of its own.
void endEvent()
{
    // Marks written without a return to the event loop in between are gathered into one step. In
    // expansionSteps() two expand() calls in a row give a stack count of 1, and the action after
    // this call gives 2.
    QCoreApplication::processEvents();
}

} // namespace

// The tests share no state: each builds its own Fixture, or its own model and stack, so they can
// run alone or in any order. A slot with the ending _data fills a table, and Qt Test runs the test
// of that name once for each row of it.
class tst_KivDravoGui_UndoRecorder : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void valueUndoRedo_data();
    void valueUndoRedo();
    void noStepWithoutChange();
    void checkBoxFlipIsOneStep();

    void expansionSteps_data();
    void expansionSteps();
    void expansionRestoresMarkBytes();
    void expandAllIsOneStep();
    void expansionNotRecordedWhenOff();

    void hidingSteps_data();
    void hidingSteps();
    void showHiddenRowsAndExactMarks();

    void resetClearsOnlyStacksWithSteps();
    void deletedModelOrStack();
    void panelHostRecordsEachModel();
};

// values

void tst_KivDravoGui_UndoRecorder::valueUndoRedo_data()
{
    QTest::addColumn<QByteArray>("id");
    QTest::addColumn<QByteArray>("before"); // "<absent>": no VALUE
    QTest::addColumn<bool>("proxied");
    QTest::newRow("text") << QByteArray("m1") << QByteArray("plain") << false;
    QTest::newRow("text, through a proxy") << QByteArray("m1") << QByteArray("plain") << true;
    QTest::newRow("absent VALUE") << QByteArray("m1.a") << QByteArray("<absent>") << false;
    QTest::newRow("absent VALUE, through a proxy") << QByteArray("m1.a") << QByteArray("<absent>") << true;
    // The design has "raw" in this cell; valueUndoRedo() puts the odd bytes there before the edit.
    // Undo can only bring them back if the step keeps bytes and not a text.
    QTest::newRow("not UTF-8") << QByteArray("m1.b") << QByteArray(kNotUtf8) << false;
}

// One cell is edited through the model the view shows, then the step is undone, redone and undone
// again, with the stored bytes compared after each move. The second undo shows that a redo leaves
// the step able to restore the old bytes once more.
void tst_KivDravoGui_UndoRecorder::valueUndoRedo()
{
    QFETCH(QByteArray, id);
    QFETCH(QByteArray, before);
    QFETCH(bool, proxied);
    Fixture fixture(proxied);
    const char* set = id.constData();
    // The bytes go straight to the element and not through setData(), so this preparation is no
    // step and the count of 1 further down belongs to the edit alone.
    if (before == kNotUtf8)
        fixture.model.getVariableAtIndex(fixture.source(set, 1), Qt::EditRole)
            ->setAttribute(KivDravoXML::ATTR_VALUE, kNotUtf8);
    // The signals checked below come from the tree model and the recorder, so they carry tree
    // model indexes even when the edit went in through the proxy.
    const QModelIndex cell = fixture.source(set, 1);

    QVERIFY(fixture.view.model()->setData(fixture.shown(set, 1), QStringLiteral("neu \u00e9")));
    QCOMPARE(fixture.stack.count(), 1);
    // The text of the step joins the ID of the set and the name of the column, as in "Edit m1 /
    // Value".
    QCOMPARE(fixture.stack.undoText(), QStringLiteral("Edit %1 / Value").arg(QString::fromLatin1(id)));
    QCOMPARE(fixture.value(set), QByteArray("neu \xc3\xa9"));

    // The spies are made after the edit, so their counts start at 0 and cover only the undo and
    // redo that follow.
    QSignalSpy changed(&fixture.model, &QAbstractItemModel::dataChanged);
    QSignalSpy written(&fixture.model, &KivDravoGui_TreeModel::valueWritten);
    QSignalSpy restored(fixture.recorder, &KivDravoGui_UndoRecorder::valueRestored);
    fixture.stack.undo();
    QCOMPARE(fixture.value(set), before);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).value<QModelIndex>(), cell);
    QCOMPARE(changed.at(0).at(1).value<QModelIndex>(), cell);
    QCOMPARE(written.count(), 0); // an undo is no edit
    QCOMPARE(restored.count(), 1);
    QCOMPARE(restored.at(0).at(0).value<QModelIndex>(), cell);
    QCOMPARE(restored.at(0).at(1).toString(), QStringLiteral("neu \u00e9"));
    // valueRestored carries the cell, the text that was replaced and the text that is there now. A
    // null text, unlike an empty one, says that there is no VALUE.
    QCOMPARE(restored.at(0).at(2).toString().isNull(), before == "<absent>");

    fixture.stack.redo();
    QCOMPARE(fixture.value(set), QByteArray("neu \xc3\xa9"));
    QCOMPARE(changed.count(), 2);
    QCOMPARE(restored.count(), 2);
    // On a redo the two texts change places: what is replaced now is the old value, so argument 1
    // is the one that is null when VALUE was absent.
    QVERIFY(restored.at(1).at(1).toString().isNull() == (before == "<absent>"));
    fixture.stack.undo();
    QCOMPARE(fixture.value(set), before);
    QCOMPARE(written.count(), 0);
}

void tst_KivDravoGui_UndoRecorder::noStepWithoutChange()
{
    Fixture fixture;
    // Writing the text that is there already succeeds and returns true, yet it leaves no step, so
    // a host can't judge from the return value whether the stack grew.
    QVERIFY(fixture.model.setData(fixture.source("m1", 1), QStringLiteral("plain")));
    // The model refuses a check state for the Flag cell; checkBoxFlipIsOneStep() shows the way in
    // which a check box is changed.
    QVERIFY(!fixture.model.setData(fixture.source("m1.a", 2), Qt::Checked, Qt::CheckStateRole));
    // m1.a.x has a Name variable only, so there is nothing in column 1 that could take the text.
    QVERIFY(!fixture.model.setData(fixture.source("m1.a.x", 1), QStringLiteral("no variable")));
    QCOMPARE(fixture.stack.count(), 0);
    // An empty text where there was no VALUE is a change, undone by removing it again.
    QVERIFY(fixture.model.setData(fixture.source("m1.a", 1), QString()));
    // The null QString is stored as an empty VALUE. This comparison would fail on a missing
    // attribute, for which value() gives "<absent>".
    QCOMPARE(fixture.value("m1.a"), QByteArray(""));
    QCOMPARE(fixture.stack.count(), 1);
    fixture.stack.undo();
    QCOMPARE(fixture.value("m1.a"), QByteArray("<absent>"));
}

void tst_KivDravoGui_UndoRecorder::checkBoxFlipIsOneStep()
{
    Fixture fixture(true);
    // setItemDelegate() takes no ownership. Declared after the fixture, the delegate is destroyed
    // before the view that uses it.
    KivDravoGui::KivDravoGui_ItemDelegate delegate(&fixture.view);
    fixture.view.setItemDelegate(&delegate);
    // For a check box the delegate does its work inside createEditor(): it flips FALSE to TRUE and
    // returns no editor. That the write goes through the proxy must not turn it into two steps.
    QVERIFY(!delegate.createEditor(fixture.view.viewport(), QStyleOptionViewItem(), fixture.shown("m1.a", 2)));
    QCOMPARE(fixture.value("m1.a", 2), QByteArray("TRUE"));
    QCOMPARE(fixture.stack.count(), 1);
    fixture.stack.undo();
    QCOMPARE(fixture.value("m1.a", 2), QByteArray("FALSE"));
}

// expanded marks

void tst_KivDravoGui_UndoRecorder::expansionSteps_data()
{
    QTest::addColumn<bool>("proxied");
    QTest::newRow("tree model shown") << false;
    QTest::newRow("behind a sort/filter proxy") << true;
}

// The stack goes through expand (1 step), collapse (2), two undos, a redo, an undo and a new
// expand. After each move both the mark in the tree and the state of the view are checked, since
// either could be put back without the other.
void tst_KivDravoGui_UndoRecorder::expansionSteps()
{
    QFETCH(bool, proxied);
    Fixture fixture(proxied);
    // One event: a row and the row below it.
    fixture.view.expand(fixture.shown("m1"));
    // m1.a can be opened because it has a child, m1.a.x. Both rows are marked within one event, so
    // they share a step whose text counts 2.
    fixture.view.expand(fixture.shown("m1.a"));
    QCOMPARE(fixture.stack.count(), 1);
    QCOMPARE(fixture.stack.undoText(), QStringLiteral("Expand 2 row(s)"));
    endEvent();
    fixture.view.collapse(fixture.shown("m1"));
    QCOMPARE(fixture.stack.count(), 2);
    QCOMPARE(fixture.stack.undoText(), QStringLiteral("Collapse 1 row(s)"));
    // Collapsing takes the mark away and does not write a false value, so "not expanded" reads as
    // an absent attribute here.
    QCOMPARE(fixture.expandedMark("m1"), QByteArray("<absent>"));
    endEvent();

    fixture.stack.undo();
    QCOMPARE(fixture.expandedMark("m1"), QByteArray(KivDravoXML::VALUE_TRUE));
    QVERIFY(fixture.view.isExpanded(fixture.shown("m1")));
    QCOMPARE(fixture.stack.count(), 2); // the view's own write during the undo is no step
    fixture.stack.undo();
    QCOMPARE(fixture.expandedMark("m1"), QByteArray("<absent>"));
    QCOMPARE(fixture.expandedMark("m1.a"), QByteArray("<absent>"));
    QVERIFY(!fixture.view.isExpanded(fixture.shown("m1")));
    QVERIFY(!fixture.view.isExpanded(fixture.shown("m1.a")));
    fixture.stack.redo();
    QVERIFY(fixture.view.isExpanded(fixture.shown("m1")));
    QVERIFY(fixture.view.isExpanded(fixture.shown("m1.a")));
    QCOMPARE(fixture.expandedMark("m1.a"), QByteArray(KivDravoXML::VALUE_TRUE));
    QCOMPARE(fixture.stack.count(), 2);

    // An action after an undo is a new step, not part of an undone one.
    endEvent();
    // Both steps are undone at this point, leaving the stack at index 0 with a count of 2. Pushing
    // the new step drops the undone ones, as QUndoStack does, so the count falls to 1.
    fixture.stack.undo();
    fixture.view.expand(fixture.shown("m1"));
    QCOMPARE(fixture.stack.count(), 1);
    QCOMPARE(fixture.stack.undoText(), QStringLiteral("Expand 1 row(s)"));
}

void tst_KivDravoGui_UndoRecorder::expansionRestoresMarkBytes()
{
    Fixture fixture;
    fixture.view.expand(fixture.shown("m2"));
    // Rewritten in other letters: the row was marked open already, so no step.
    QCOMPARE(fixture.expandedMark("m2"), QByteArray(KivDravoXML::VALUE_TRUE));
    QCOMPARE(fixture.stack.count(), 0);
    // Puts the lower-case bytes of the design back without a step, since the expand above has
    // rewritten them. The undo of the collapse must then return "true" and not VALUE_TRUE.
    fixture.set("m2")->setAttribute(KivDravoXML::ATTR_IS_EXPANDED, "true");
    endEvent();

    QSignalSpy marks(fixture.recorder, &KivDravoGui_UndoRecorder::markWritten);
    // markWritten reports writes by the recorder itself. The collapse is written by the view and
    // gives no signal; the undo is written by the recorder and gives one.
    fixture.view.collapse(fixture.shown("m2"));
    QCOMPARE(fixture.stack.count(), 1);
    QCOMPARE(marks.count(), 0); // the view wrote it
    fixture.stack.undo();
    QCOMPARE(fixture.expandedMark("m2"), QByteArray("true"));
    QVERIFY(fixture.view.isExpanded(fixture.shown("m2")));
    QCOMPARE(marks.count(), 1);
    QCOMPARE(marks.at(0).at(0).value<QModelIndex>(), fixture.source("m2"));
    QCOMPARE(marks.at(0).at(1).toString(), QLatin1String(KivDravoXML::ATTR_IS_EXPANDED));
    // The arguments are the row, the attribute, the old text and the new text. The old one is null
    // because the collapse had removed the mark.
    QVERIFY(marks.at(0).at(2).toString().isNull());
    QCOMPARE(marks.at(0).at(3).toString(), QStringLiteral("true"));
}

void tst_KivDravoGui_UndoRecorder::expandAllIsOneStep()
{
    Fixture fixture;
    // One call opens several rows, and all the marks it writes end up in a single step.
    fixture.view.expandTreeNodes(true);
    QCOMPARE(fixture.stack.count(), 1);
    QCOMPARE(fixture.expandedMark("m1"), QByteArray(KivDravoXML::VALUE_TRUE));
    fixture.stack.undo();
    QCOMPARE(fixture.expandedMark("m1"), QByteArray("<absent>"));
    // Marked open before, so no part of the step.
    QCOMPARE(fixture.expandedMark("m2"), QByteArray(KivDravoXML::VALUE_TRUE));
    QVERIFY(!fixture.view.isExpanded(fixture.shown("m1")));
    QVERIFY(fixture.view.isExpanded(fixture.shown("m2")));
}

void tst_KivDravoGui_UndoRecorder::expansionNotRecordedWhenOff()
{
    Fixture fixture;
    QVERIFY(fixture.recorder->recordsExpansion());
    // The switch covers expanded marks only: the value edit at the end of the test is still
    // recorded.
    fixture.recorder->setRecordsExpansion(false);
    fixture.view.expand(fixture.shown("m1"));
    fixture.view.expandTreeNodes(false);
    QCOMPARE(fixture.stack.count(), 0);
    QCOMPARE(fixture.expandedMark("m2"), QByteArray("<absent>")); // still written, as without a recorder
    QVERIFY(fixture.model.setData(fixture.source("m1", 1), QStringLiteral("v")));
    QCOMPARE(fixture.stack.count(), 1);
}

// hidden marks

void tst_KivDravoGui_UndoRecorder::hidingSteps_data()
{
    QTest::addColumn<bool>("proxied");
    QTest::addColumn<bool>("withView");
    QTest::newRow("tree model shown") << false << true;
    QTest::newRow("behind a sort/filter proxy") << true << true;
    // Only the recorder is left without a view; the fixture's view still shows the model and
    // supplies the indexes. The marks must change while the rows of that view stay as they are,
    // which is why hidden() is compared with withView below.
    QTest::newRow("no view set") << false << false;
}

void tst_KivDravoGui_UndoRecorder::hidingSteps()
{
    QFETCH(bool, proxied);
    QFETCH(bool, withView);
    Fixture fixture(proxied);
    if (withView)
        fixture.recorder->setView(&fixture.view);
    fixture.view.expandAll();
    // From here on m1.b is hidden by its mark, in the case without a view set as well. The final
    // checks on m1.b depend on that starting state.
    fixture.view.applyFilterSettings();
    // Ends the event of the expanding first, so the hiding below begins with an empty stack and an
    // event of its own.
    endEvent();
    fixture.stack.clear(); // the expanding, as the view recorded it
    QVERIFY(fixture.hidden("m1.b"));
    QSignalSpy marks(fixture.recorder, &KivDravoGui_UndoRecorder::markWritten);

    // m1.b is hidden already, m1.a twice (two cells of its row), m2.c's mark hides nothing.
    const QModelIndexList rows{fixture.shown("m1.a"), fixture.shown("m1.a", 1), fixture.shown("m1.b"),
                               fixture.shown("m2.c")};
    // Four indexes come down to two written marks: m1.a goes from absent to VALUE_FALSE and m2.c
    // from "maybe" to VALUE_FALSE.
    QVERIFY(fixture.recorder->hideRows(rows));
    QCOMPARE(fixture.stack.count(), 1);
    QCOMPARE(fixture.stack.undoText(), QStringLiteral("Hide 2 row(s)"));
    QCOMPARE(fixture.visibleMark("m1.a"), QByteArray(KivDravoXML::VALUE_FALSE));
    // A row that is hidden already is passed over, so m1.b keeps its lower-case bytes and is not
    // rewritten as VALUE_FALSE.
    QCOMPARE(fixture.visibleMark("m1.b"), QByteArray("false"));
    QCOMPARE(fixture.visibleMark("m2.c"), QByteArray(KivDravoXML::VALUE_FALSE));
    QCOMPARE(fixture.hidden("m1.a"), withView);
    QCOMPARE(fixture.hidden("m2.c"), withView);
    QCOMPARE(marks.count(), 2);
    QCOMPARE(marks.at(1).at(0).value<QModelIndex>(), fixture.source("m2.c"));
    QCOMPARE(marks.at(1).at(1).toString(), QLatin1String(KivDravoXML::ATTR_IS_VISIBLE));
    QCOMPARE(marks.at(1).at(2).toString(), QStringLiteral("maybe"));
    QCOMPARE(marks.at(1).at(3).toString(), QLatin1String(KivDravoXML::VALUE_FALSE));
    QVERIFY(!fixture.recorder->hideRows(rows)); // nothing left to hide
    QCOMPARE(fixture.stack.count(), 1);

    fixture.stack.undo();
    QCOMPARE(fixture.visibleMark("m1.a"), QByteArray("<absent>"));
    QCOMPARE(fixture.visibleMark("m2.c"), QByteArray("maybe"));
    QVERIFY(!fixture.hidden("m1.a"));
    QVERIFY(!fixture.hidden("m2.c"));
    QVERIFY(fixture.hidden("m1.b"));
    // The undo writes both marks back, adding two signals to the two of the hiding.
    QCOMPARE(marks.count(), 4);
    fixture.stack.redo();
    QCOMPARE(fixture.hidden("m2.c"), withView);

    // Shown again: only the rows whose marks hide them.
    QVERIFY(fixture.recorder->hideRows({fixture.shown("m1.b"), fixture.shown("m1")}, false));
    QCOMPARE(fixture.stack.undoText(), QStringLiteral("Show 1 row(s)"));
    // Showing a row removes its mark and does not write a true value. Undo then has to bring back
    // "false" in the letters of the design.
    QCOMPARE(fixture.visibleMark("m1.b"), QByteArray("<absent>"));
    // Without a view set, the row stays hidden as applyFilterSettings() left it, although its mark
    // is gone.
    QCOMPARE(fixture.hidden("m1.b"), !withView);
    fixture.stack.undo();
    QCOMPARE(fixture.visibleMark("m1.b"), QByteArray("false"));
}

// Three steps are stacked on m1.a: odd bytes, then VALUE_FALSE, then the showing of all hidden
// rows. Undoing them in turn must pass through exactly the same marks in reverse, down to no mark
// at all.
void tst_KivDravoGui_UndoRecorder::showHiddenRowsAndExactMarks()
{
    Fixture fixture;
    fixture.recorder->setView(&fixture.view);
    fixture.view.expandAll();
    fixture.view.applyFilterSettings();
    endEvent();
    fixture.stack.clear(); // the expanding, as the view recorded it
    QVERIFY(fixture.recorder->setVisibleMark(fixture.shown("m1.a"), QByteArray(kNotUtf8)));
    QCOMPARE(fixture.stack.undoText(), QStringLiteral("Mark a row"));
    QCOMPARE(fixture.visibleMark("m1.a"), QByteArray(kNotUtf8));
    // The same bytes again are no change: the call returns false and adds no step, which the count
    // of 2 below confirms.
    QVERIFY(!fixture.recorder->setVisibleMark(fixture.shown("m1.a"), QByteArray(kNotUtf8)));
    QVERIFY(fixture.recorder->setVisibleMark(fixture.shown("m1.a"), QByteArray(KivDravoXML::VALUE_FALSE)));
    QVERIFY(fixture.hidden("m1.a"));
    QCOMPARE(fixture.stack.count(), 2);

    QVERIFY(fixture.recorder->showHiddenRows());
    // m1.a and m1.b are shown by a single step, so one undo hides both again.
    QCOMPARE(fixture.stack.count(), 3);
    QCOMPARE(fixture.visibleMark("m1.a"), QByteArray("<absent>"));
    QCOMPARE(fixture.visibleMark("m1.b"), QByteArray("<absent>"));
    QCOMPARE(fixture.visibleMark("m2.c"), QByteArray("maybe")); // hides nothing, stays
    QVERIFY(!fixture.hidden("m1.a"));
    QVERIFY(!fixture.hidden("m1.b"));
    QVERIFY(!fixture.recorder->showHiddenRows());

    fixture.stack.undo();
    QCOMPARE(fixture.visibleMark("m1.b"), QByteArray("false"));
    QVERIFY(fixture.hidden("m1.b"));
    fixture.stack.undo();
    QCOMPARE(fixture.visibleMark("m1.a"), QByteArray(kNotUtf8));
    // The odd bytes are back as the mark, but they don't spell a false value, so the row stays
    // visible.
    QVERIFY(!fixture.hidden("m1.a"));
    fixture.stack.undo();
    QCOMPARE(fixture.visibleMark("m1.a"), QByteArray("<absent>"));
    QVERIFY(!fixture.recorder->setVisibleMark(QModelIndex(), QByteArray("x")));
}

// lifetime

void tst_KivDravoGui_UndoRecorder::resetClearsOnlyStacksWithSteps()
{
    Fixture fixture;
    // Declared after the fixture, this stack is destroyed while the model still lives;
    // deletedModelOrStack() checks that a recorder copes with that.
    QUndoStack other;
    auto* otherRecorder = new KivDravoGui_UndoRecorder(&fixture.model, &other);
    QCOMPARE(KivDravoGui_UndoRecorder::recorderOf(&fixture.model), otherRecorder); // the one made last
    // Of two recorders on one model only the one made last records. The edit lands on its stack,
    // and the first stack stays empty until the host's own step is pushed.
    QVERIFY(fixture.model.setData(fixture.source("m1", 1), QStringLiteral("v")));
    QCOMPARE(other.count(), 1);
    // The host's own step on the first recorder's stack, which holds none of its steps.
    fixture.stack.push(new QUndoCommand(QStringLiteral("host")));

    // New contents replace the tree that the recorded steps refer to, so a stack holding such
    // steps is cleared. The other stack holds only the host's step and must be left alone.
    fixture.model.setDravoContents(KivDravoTest::document(kDesign));
    QCOMPARE(other.count(), 0);
    QCOMPARE(fixture.stack.count(), 1);
}

void tst_KivDravoGui_UndoRecorder::deletedModelOrStack()
{
    QUndoStack stack;
    {
        // The block ends the life of the model while the stack lives on. The step must go with the
        // model, since an undo afterwards would have nothing to write to.
        KivDravoGui_TreeModel model;
        model.setDravoContents(KivDravoTest::document(kDesign));
        new KivDravoGui_UndoRecorder(&model, &stack);
        QVERIFY(model.setData(KivDravoTest::sourceCell(model, "m1", 1), QStringLiteral("v")));
        QCOMPARE(stack.count(), 1);
    }
    QCOMPARE(stack.count(), 0);

    KivDravoGui_TreeModel model;
    model.setDravoContents(KivDravoTest::document(kDesign));
    // Held by pointer so that the test can destroy the stack first, the reverse of the case above.
    auto stackOfModel = std::make_unique<QUndoStack>();
    auto* recorder = new KivDravoGui_UndoRecorder(&model, stackOfModel.get());
    stackOfModel.reset();
    QVERIFY(!recorder->undoStack());
    // With its stack gone the recorder no longer stands in the way: values can still be written,
    // just without a step. hideRows() returns false instead, as it has nowhere to record.
    QVERIFY(model.setData(KivDravoTest::sourceCell(model, "m1", 1), QStringLiteral("v")));
    QVERIFY(!recorder->hideRows({KivDravoTest::sourceCell(model, "m1")}));
}

void tst_KivDravoGui_UndoRecorder::panelHostRecordsEachModel()
{
    KivDravoGui::KivDravoGui_DisplayPanel panel(Sova::XUID(1));
    QUndoStack stack;
    // Connected before the first setDravoContents(), so the first model gets a recorder too. Each
    // new model gets a recorder of its own, and they all push to the same stack.
    connect(&panel, &KivDravoGui::KivDravoGui_DisplayPanel::modelReplaced, this, [&](KivDravoGui_TreeModel* model) {
        new KivDravoGui_UndoRecorder(model, &stack);
    });
    panel.setDravoContents(KivDravoTest::document(kDesign));
    QVERIFY(panel.getTreeModel()->setData(KivDravoTest::sourceCell(*panel.getTreeModel(), "m1", 1),
                                          QStringLiteral("v")));
    QCOMPARE(stack.count(), 1);
    panel.setDravoContents(KivDravoTest::document(kDesign));
    QCOMPARE(stack.count(), 0); // its steps went with the model
    // The model is fetched from the panel again because the one edited before has been replaced.
    QVERIFY(panel.getTreeModel()->setData(KivDravoTest::sourceCell(*panel.getTreeModel(), "m1", 1),
                                          QStringLiteral("w")));
    QCOMPARE(stack.count(), 1);
    stack.undo();
    // The undo of "w" gives "plain", the value of the second document, and not the "v" written
    // into the first.
    QCOMPARE(panel.getTreeModel()->index(0, 1).data().toString(), QStringLiteral("plain"));
}

QTEST_MAIN(tst_KivDravoGui_UndoRecorder)
#include "tst_KivDravoGui_UndoRecorder.moc"
