// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

#include "support/TestSupport.h"

#include <KivDravoGui_IVariableChoices.h>
#include <KivDravoGui_ItemDelegate.h>
#include <KivDravoGui_TreeModel.h>
#include <KivDravoGui_TreeView.h>

#include <QAccessible>
#include <QHeaderView>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QtTest>

#include <string>

using KivDravoGui::KivDravoGui_TreeModel;
using KivDravoGui::KivDravoGui_TreeView;
using KivDravoTest::document;
using KivDravoTest::Handle;
using KivDravoTest::viewCell;

namespace {

// Columns: Name (0), Value (1). A module with a cell of every kind, a separator, a disabled set with a
// sub-set and a leaf.
const char* const kSpokenCells = R"(
<SET CLASS="DESIGN" ID="root">
  <SET CLASS="MODULE" ID="m">
    <VARIABLE VIEWDISP="Name" VALUE="module"/>
    <SET ID="on">
      <VARIABLE VIEWDISP="Name" VALUE="enable"/>
      <VARIABLE VIEWDISP="Value" VIEWTYPE="CHECKBOX" VALUE="TRUE" IS_LABELED="TRUE" NAME="power"/>
    </SET>
    <SET ID="off">
      <VARIABLE VIEWDISP="Name" VALUE="mute"/>
      <VARIABLE VIEWDISP="Value" VIEWTYPE="CHECKBOX" VALUE="FALSE"/>
    </SET>
    <SET ID="mode">
      <VARIABLE VIEWDISP="Name" VALUE="mode"/>
      <VARIABLE VIEWDISP="Value" VIEWTYPE="DROPDOWN" VALUE="fast">
        <CHOICES><CHOICE NAME="slow"/><CHOICE NAME="fast"/><CHOICE NAME="off"/></CHOICES>
      </VARIABLE>
    </SET>
    <SET ID="bare">
      <VARIABLE VIEWDISP="Name" VALUE="bare"/>
      <VARIABLE VIEWDISP="Value" VIEWTYPE="DROPDOWN" VALUE="x"/>
    </SET>
    <SET ID="range">
      <VARIABLE VIEWDISP="Name" VALUE="irq"/>
      <VARIABLE VIEWDISP="Value" VIEWTYPE="DROPDOWN" VALUE="3" IS_INTERRUPT="TRUE" IS_RANGE="TRUE"/>
    </SET>
    <SET ID="go">
      <VARIABLE VIEWDISP="Name" VALUE="reset"/>
      <VARIABLE VIEWDISP="Value" VIEWTYPE="BUTTON" VALUE="Go"/>
    </SET>
    <SET ID="baud">
      <VARIABLE VIEWDISP="Name" VALUE="baud"/>
      <VARIABLE VIEWDISP="Value" VIEWTYPE="TEXTBOX" VALUE="9600"/>
    </SET>
    <SET ID="plain">
      <VARIABLE VIEWDISP="Name" VALUE="plain"/>
      <VARIABLE VIEWDISP="Value" VALUE="none"/>
    </SET>
  </SET>
  <SET CLASS="SEPARATOR" ID="More modules">
    <VARIABLE VIEWDISP="Name" VALUE="ignored"/>
  </SET>
  <SET CLASS="MODULE" ID="locked" IS_ENABLE="FALSE">
    <VARIABLE VIEWDISP="Name" VALUE="locked"/>
    <SET ID="locked.leaf">
      <VARIABLE VIEWDISP="Name" VALUE="inner"/>
    </SET>
  </SET>
</SET>
)";

// Counts how often the delegate asks for choices.
struct CountingChoices : KivDravoGui::KivDravoGui_IVariableChoices
{
    // Starts at zero with each Scene, so a count read in a test comes from that test's own view
    // alone.
    int calls = 0;
    // Adds no choices to the element it is given, so a number of choices the view speaks can only
    // come from the document.
    void fillChoices(Tessel::TesselElement*) override { ++calls; }
};

// A shown view over kSpokenCells, everything expanded, directly or through a proxy sorted in
// descending order so that view rows and model rows differ. The delegate has a choice supplier that
// counts its calls.
struct Scene
{
    // The model holds its document and the proxy its sort order before the view gets either, so
    // expandAll() at the end meets the complete set of rows.
    explicit Scene(bool proxied)
        : contents(document(kSpokenCells))
    {
        model.setDravoContents(contents);
        // setItemDelegate() does not take ownership of a delegate. The supplier it is given is a
        // member declared ahead of the view, so it still exists while the view is torn down.
        view.setItemDelegate(new KivDravoGui::KivDravoGui_ItemDelegate(&view, &choices));
        if (proxied) {
            proxy.setSourceModel(&model);
            // Descending by name, the top level runs module, locked, ignored, and below the module
            // reset, plain, mute, mode, irq, enable, baud, bare. Tests that give row numbers for
            // the proxied scene rely on this order.
            proxy.sort(0, Qt::DescendingOrder);
            view.setModel(&proxy);
        } else {
            view.setModel(&model);
        }
        view.resize(500, 600);
        view.show();
        view.expandAll();
    }

    // Takes a set's id, not a row number, so a test names the same cell whether or not the proxy
    // has reordered the rows.
    QModelIndex cell(const char* id, int column) { return viewCell(view, model, id, column); }
    // Qt makes the interface at the first query and hands out the same one for as long as the view
    // lives, so pointers from several calls can be compared.
    QAccessibleInterface* tree() { return QAccessible::queryAccessibleInterface(&view); }
    // The interface of the focused cell once \a index is current (disabled rows too, as the keyboard
    // reaches them).
    QAccessibleInterface* focusedCell(const QModelIndex& index)
    {
        // NoUpdate moves the current index and leaves the selection as it is. The view's own
        // setCurrentIndex() would pass over a disabled index, the selection model does not.
        view.selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
        return tree()->focusChild();
    }

    // Kept for the life of the scene, so that a test can put another document into the model and
    // then set this one again.
    Handle contents;
    KivDravoGui_TreeModel model;
    // Has no source model in a scene that is not proxied; mapping an index through it makes sense
    // only when the scene was built with proxied true.
    QSortFilterProxyModel proxy;
    CountingChoices choices;
    // Declared last and so destroyed first, while the models and the choice supplier it was set up
    // with still exist.
    KivDravoGui_TreeView view;
};

} // namespace

// Each test function builds its own view, and a _data() function runs its test once per table row,
// so selection, hidden columns and edited attributes do not carry over from one run to the next.
class tst_KivDravoGui_Accessibility : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs this once, ahead of the first test function. It has to come before any view is
    // asked for its interface, because Qt keeps the interface it made first for a widget.
    void initTestCase()
    {
        KivDravoGui_TreeView::installAccessibility();
        KivDravoGui_TreeView::installAccessibility(); // a second call changes nothing
    }

    void focusedCellSpeaks_data();
    void focusedCellSpeaks();
    void rowStates_data();
    void rowStates();
    void childNumbersFollowShownRows_data();
    void childNumbersFollowShownRows();
    void selectRowTakesWholeRows_data();
    void selectRowTakesWholeRows();
    void headerCellsHideWithTheirColumns_data();
    void headerCellsHideWithTheirColumns();
    void headerCellPastTheLastColumnIsInvalid();
    void viewHasAName();
    void cellsOfOtherModelsSayTheirText();
    void longTextsAreSaidFromTheirStart_data();
    void longTextsAreSaidFromTheirStart();
};

// Ten cells, each directly and through the proxy, make twenty rows. What is spoken must not depend
// on the way the index reaches the view, so both passes share one set of expectations.
void tst_KivDravoGui_Accessibility::focusedCellSpeaks_data()
{
    QTest::addColumn<bool>("proxied");
    QTest::addColumn<QByteArray>("id");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("description");
    QTest::addColumn<bool>("checkable");
    QTest::addColumn<bool>("checked");
    QTest::addColumn<bool>("editable");

    for (bool proxied : {false, true}) {
        // Goes in front of the tag, so that the two passes over the same cells have different
        // names in the test log.
        const char* via = proxied ? "proxy: " : "";
        auto row = [&](const char* tag, const char* id, int column, const char* name, const char* description,
                       bool checkable, bool checked, bool editable) {
            QTest::newRow(qPrintable(QString::fromLatin1(via) + QLatin1String(tag)))
                << proxied << QByteArray(id) << column << QString::fromUtf8(name) << QString::fromUtf8(description)
                << checkable << checked << editable;
        };
        // IS_LABELED with NAME="power" gives the name; the state then stands in the description
        // only.
        row("checked box says its label", "on", 1, "power", "checked", true, true, false);
        // Without a label there is nothing else to say, so the state serves as both name and
        // description.
        row("unlabelled box says its state", "off", 1, "not checked", "not checked", true, false, false);
        // The three are the CHOICE entries slow, fast and off in the document; the name is the
        // current VALUE.
        row("drop-down counts its choices", "mode", 1, "fast", "drop-down, 3 choices", false, false, false);
        // No CHOICES element at all counts as zero choices. It must not lead to a call of the
        // supplier, which the test checks at its end.
        row("drop-down without choices", "bare", 1, "x", "drop-down, 0 choices", false, false, false);
        // The VIEWTYPE is DROPDOWN, but IS_INTERRUPT together with IS_RANGE makes the cell speak
        // as a button. Its name is the prefix "L to H: " followed by the VALUE 3.
        row("interrupt range is a button", "range", 1, "L to H: 3", "button", false, false, false);
        row("button", "go", 1, "Go", "button", false, false, false);
        row("text box", "baud", 1, "9600", "editable", false, false, true);
        row("plain cell", "plain", 1, "none", "", false, false, false);
        row("first column", "plain", 0, "plain", "", false, false, false);
        // The title is the separator's ID. Its Name variable holds "ignored", which must not be
        // spoken, though the proxy does sort the row by it.
        row("separator says its title", "More modules", 0, "More modules", "", false, false, false);
    }
}

void tst_KivDravoGui_Accessibility::focusedCellSpeaks()
{
    QFETCH(bool, proxied);
    QFETCH(QByteArray, id);
    QFETCH(int, column);
    QFETCH(QString, name);
    QFETCH(QString, description);
    QFETCH(bool, checkable);
    QFETCH(bool, checked);
    QFETCH(bool, editable);

    Scene scene(proxied);
    scene.view.setFocus();
    // A widget has the keyboard focus only while its window is active, and the window system
    // activates it some time after show(). Without the wait the focused state below could still be
    // unset.
    QVERIFY(QTest::qWaitForWindowActive(&scene.view));
    QVERIFY(scene.view.hasFocus());
    const QModelIndex index = scene.cell(id.constData(), column);
    QVERIFY(index.isValid());
    // Taken before the cell is spoken, and compared at the end to show that asking for its texts
    // and states leaves the shown data as it was.
    const QVariant displayBefore = index.data(Qt::DisplayRole);

    QAccessibleInterface* cell = scene.focusedCell(index);
    QVERIFY(cell);
    QCOMPARE(cell->text(QAccessible::Name), name);
    QCOMPARE(cell->text(QAccessible::Description), description);
    const QAccessible::State state = cell->state();
    QVERIFY(state.focused);
    QCOMPARE(bool(state.checkable), checkable);
    QCOMPARE(bool(state.checked), checked);
    QCOMPARE(bool(state.editable), editable);
    // Asked a second time, the view must give the same interface, not a new one for the same cell.
    QCOMPARE(scene.tree()->focusChild(), cell);
    QCOMPARE(cell->tableCellInterface()->columnIndex(), column);
    // One header cell per column is expected, also for a cell deep in the tree; its text is the
    // column's name, not the cell's.
    const QList<QAccessibleInterface*> headers = cell->tableCellInterface()->columnHeaderCells();
    QCOMPARE(headers.size(), 1);
    QCOMPARE(headers.first()->text(QAccessible::Name), column == 0 ? QStringLiteral("Name") : QStringLiteral("Value"));

    QCOMPARE(scene.choices.calls, 0); // the host's supplier is never asked
    QCOMPARE(index.data(Qt::DisplayRole), displayBefore);
}

// Only column 0 of a row with rows below it counts as expandable, while the disabled state holds
// in both columns and passes down to the rows below. Hence locked is expandable in column 0 and
// not in column 1, and locked.leaf is disabled without an IS_ENABLE of its own.
void tst_KivDravoGui_Accessibility::rowStates_data()
{
    QTest::addColumn<QByteArray>("id");
    QTest::addColumn<int>("column");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("expandable");

    QTest::newRow("module with sets") << QByteArray("m") << 0 << true << true;
    QTest::newRow("leaf after expanding all") << QByteArray("plain") << 0 << true << false;
    QTest::newRow("disabled row") << QByteArray("locked") << 0 << false << true;
    QTest::newRow("disabled row, other column") << QByteArray("locked") << 1 << false << false;
    QTest::newRow("below a disabled row") << QByteArray("locked.leaf") << 0 << false << false;
}

void tst_KivDravoGui_Accessibility::rowStates()
{
    QFETCH(QByteArray, id);
    QFETCH(int, column);
    QFETCH(bool, enabled);
    QFETCH(bool, expandable);

    Scene scene(false);
    const QModelIndex index = scene.cell(id.constData(), column);
    QVERIFY(index.isValid());
    // Qt keeps the expansion under the row's index in column 0, so the case in column 1 has to
    // look there.
    QVERIFY(scene.view.isExpanded(index.sibling(index.row(), 0))); // Qt marks leaves expanded too
    QAccessibleTableInterface* table = scene.tree()->tableInterface();
    QVERIFY(table);
    // The shown row is the number of rows above it. For plain these are m, on, off, mode, bare,
    // range, go and baud, which gives 8.
    int shownRow = 0;
    for (QModelIndex above = scene.view.indexAbove(index); above.isValid(); above = scene.view.indexAbove(above))
        ++shownRow;
    // Fetched by its place in the table, not as the focused cell, so this test needs neither an
    // active window nor a current index.
    QAccessibleInterface* cell = table->cellAt(shownRow, column);
    QVERIFY(cell);
    const QAccessible::State state = cell->state();
    QCOMPARE(bool(state.disabled), !enabled);
    QCOMPARE(bool(state.expandable), expandable);
    // Everything is expanded at this point, so expanded must equal expandable: a leaf reports
    // neither, although Qt has marked it.
    QCOMPARE(bool(state.expanded), expandable);
    // The interface fetched before the collapse is asked again, so its state has to be worked out
    // at each call. The row stays expandable once it is closed.
    if (expandable) {
        scene.view.collapse(index);
        QVERIFY(!cell->state().expanded);
        QVERIFY(cell->state().expandable);
    }
}

void tst_KivDravoGui_Accessibility::childNumbersFollowShownRows_data()
{
    QTest::addColumn<bool>("uniform");
    QTest::addColumn<int>("scrollMode");
    QTest::addColumn<bool>("scrolled");
    QTest::addColumn<bool>("firstColumnHidden");
    QTest::addColumn<QByteArray>("hiddenRow"); // the id of a row hidden with what is below it, or none

    // The table's column is an int, so the scroll modes are stored as numbers here and cast back
    // in the test.
    const int perPixel = QAbstractItemView::ScrollPerPixel;
    const int perItem = QAbstractItemView::ScrollPerItem;
    QTest::newRow("rows of one height") << true << perPixel << false << false << QByteArray();
    QTest::newRow("rows of their own height") << false << perPixel << false << false << QByteArray();
    QTest::newRow("scrolled by pixels") << true << perPixel << true << false << QByteArray();
    QTest::newRow("scrolled by rows") << true << perItem << true << false << QByteArray();
    // A hidden column keeps its place in the numbering, so the expected numbers are the same as
    // with both columns shown.
    QTest::newRow("first column hidden") << true << perPixel << true << true << QByteArray();
    QTest::newRow("a row hidden") << true << perItem << true << false << QByteArray("locked");
    QTest::newRow("a row hidden, rows of their own height")
        << false << perItem << true << false << QByteArray("locked");
    // The row shown first is then the one below the hidden one.
    QTest::newRow("first row hidden") << true << perPixel << false << false << QByteArray("m");
    QTest::newRow("first row hidden, scrolled by rows") << true << perItem << true << false << QByteArray("m");
    QTest::newRow("first row hidden, rows of their own height")
        << false << perPixel << false << false << QByteArray("m");
}

void tst_KivDravoGui_Accessibility::childNumbersFollowShownRows()
{
    QFETCH(bool, uniform);
    QFETCH(int, scrollMode);
    QFETCH(bool, scrolled);
    QFETCH(bool, firstColumnHidden);
    QFETCH(QByteArray, hiddenRow);

    // Through the proxy the shown order differs from the model's, so numbers taken from model rows
    // by mistake would not match.
    Scene scene(true);
    scene.view.setUniformRowHeights(uniform);
    scene.view.setVerticalScrollMode(QAbstractItemView::ScrollMode(scrollMode));
    scene.view.setFocus();
    QVERIFY(QTest::qWaitForWindowActive(&scene.view));
    QAccessibleInterface* tree = scene.tree();
    const int columns = scene.model.columnCount();
    // Counts the columns of the model, hidden ones included; the formula below depends on that.
    QCOMPARE(tree->tableInterface()->columnCount(), columns);
    QCOMPARE(tree->child(0)->role(), QAccessible::ColumnHeader);

    // Children are numbered as QTreeView numbers them in its focus events: (shown row + header row)
    // × columns + column. Collapsing the module leaves, sorted descending by name: module, locked,
    // its leaf, the separator (named "ignored"). Rows out of sight above count as the others.
    scene.view.collapse(scene.cell("m", 0));
    if (firstColumnHidden)
        scene.view.header()->hideSection(0);
    // setRowHidden() wants a row and parent of the view's own model, here the proxy, which is what
    // cell() returns. Hiding locked takes its leaf out of sight as well, so two rows remain.
    if (!hiddenRow.isEmpty()) {
        const QModelIndex hidden = scene.cell(hiddenRow.constData(), 0);
        scene.view.setRowHidden(hidden.row(), hidden.parent(), true);
    }
    // Laid out again, as after a new model, so that rows of one height are measured with the
    // header in place.
    scene.view.doItemsLayout();
    if (scrolled) {
        // Leaves room for the header, one row and 4 pixels, so that scrolling to the bottom moves
        // the rows at the top out of the viewport.
        scene.view.resize(500, scene.view.header()->height() + scene.view.sizeHintForRow(0) + 4);
        scene.view.scrollToBottom();
        QCoreApplication::processEvents();
        // Makes sure the view really has scrolled, or a shown row m would be numbered as in an
        // unscrolled view. Column 1 is used because column 0 is hidden in one of the cases.
        QVERIFY(!scene.view.viewport()->rect().contains(scene.view.visualRect(scene.cell("m", 1))));
    }
    struct Row
    {
        const char* id;
        int shownRow;
    };
    // Rows below a hidden one move up: without m, locked goes from 1 to 0. Without locked, the
    // separator goes from 3 to 1, since the leaf is gone too.
    const QVector<Row> rows = hiddenRow == "locked" ? QVector<Row>{{"m", 0}, {"More modules", 1}}
        : hiddenRow == "m" ? QVector<Row>{{"locked", 0}, {"locked.leaf", 1}, {"More modules", 2}}
                           : QVector<Row>{{"m", 0}, {"locked", 1}, {"locked.leaf", 2}, {"More modules", 3}};
    QCOMPARE(tree->tableInterface()->rowCount(), rows.size());
    // The header row counts as one more row: four shown rows and two columns give (4 + 1) × 2 = 10
    // children.
    QCOMPARE(tree->childCount(), (rows.size() + 1) * columns);
    for (const Row& row : rows) {
        for (int column = 0; column < columns; ++column) {
            // For locked in shown row 1 and column 1 this is (1 + 1) × 2 + 1 = 5; the numbers 0
            // and 1 belong to the header cells.
            const int number = (row.shownRow + 1) * columns + column;
            QAccessibleInterface* cell = tree->child(number);
            QVERIFY2(cell, row.id);
            // The cell reached by the focus, by its child number and by its place in the table
            // must be one and the same interface, and indexOfChild() must lead back to the number
            // it was fetched by.
            QCOMPARE(scene.focusedCell(scene.cell(row.id, column)), cell);
            QCOMPARE(tree->indexOfChild(cell), number);
            QCOMPARE(cell->tableCellInterface()->rowIndex(), row.shownRow);
            QCOMPARE(tree->tableInterface()->cellAt(row.shownRow, column), cell);
            QCOMPARE(cell->parent(), tree);
        }
    }
    // The first number past the end, 10 for four rows, gives null and not a cell.
    QVERIFY(!tree->child(int(rows.size() + 1) * columns));
    QVERIFY(!tree->tableInterface()->cellAt(int(rows.size()), 0));
}

// Row 0 is m in both cases. Directly, on, off and mode follow in document order; sorted descending
// by name, it is go (reset), plain and off (mute). So rows 2 and 3 are off and mode, or plain and
// off.
void tst_KivDravoGui_Accessibility::selectRowTakesWholeRows_data()
{
    QTest::addColumn<bool>("proxied");
    QTest::addColumn<QByteArray>("second"); // the id of shown row 2
    QTest::addColumn<QByteArray>("third"); // and of row 3

    QTest::newRow("model rows") << false << QByteArray("off") << QByteArray("mode");
    QTest::newRow("sorted through a proxy") << true << QByteArray("plain") << QByteArray("off");
}

// A screen reader's selectRow selects every cell of the shown row, adding to what is selected, and
// unselectRow takes the row's cells out again; rows are numbered as shown.
void tst_KivDravoGui_Accessibility::selectRowTakesWholeRows()
{
    QFETCH(bool, proxied);
    QFETCH(QByteArray, second);
    QFETCH(QByteArray, third);

    Scene scene(proxied);
    QAccessibleTableInterface* table = scene.tree()->tableInterface();
    QVERIFY(table);
    QItemSelectionModel* selection = scene.view.selectionModel();
    // Starts from an empty selection, as the counts below include every selected cell of the view.
    selection->clear();
    const int columns = table->columnCount();
    QCOMPARE(columns, 2);
    // Looks the cells up by id in the selection model, independent of the row numbers that the
    // interface under test uses.
    auto wholeRowSelected = [&](const char* id) {
        for (int column = 0; column < columns; ++column) {
            if (!selection->isSelected(scene.cell(id, column)))
                return false;
        }
        return true;
    };

    // The second call must keep row 2 selected: both rows are checked afterwards, and the count is
    // 2 × 2 = 4 cells.
    QVERIFY(table->selectRow(2));
    QVERIFY(table->selectRow(3));
    QVERIFY(wholeRowSelected(second.constData()));
    QVERIFY(wholeRowSelected(third.constData()));
    QCOMPARE(table->selectedCellCount(), 2 * columns);
    QVERIFY(table->isRowSelected(2));
    // The row just above the selected ones stays out, which would show a numbering that is off by
    // the header row.
    QVERIFY(!table->isRowSelected(1));
    QVERIFY(table->cellAt(3, 1)->tableCellInterface()->isSelected());

    QVERIFY(table->unselectRow(2));
    QVERIFY(!selection->isSelected(scene.cell(second.constData(), 0)));
    QVERIFY(!selection->isSelected(scene.cell(second.constData(), 1)));
    QVERIFY(wholeRowSelected(third.constData()));
    QCOMPARE(table->selectedRows(), QList<int>{3});

    QVERIFY(!table->selectRow(table->rowCount())); // past the last row: nothing to select
    QVERIFY(!table->selectRow(-1));
    // The two refused calls left the selection alone: the two cells of row 3 are still the only
    // ones.
    QCOMPARE(table->selectedCellCount(), columns);
}

void tst_KivDravoGui_Accessibility::headerCellsHideWithTheirColumns_data()
{
    QTest::addColumn<int>("hiddenColumn"); // -1: none
    QTest::addColumn<bool>("headerHidden");
    QTest::addColumn<bool>("nameInvisible");
    QTest::addColumn<bool>("valueInvisible");

    QTest::newRow("all shown") << -1 << false << false << false;
    QTest::newRow("value column hidden") << 1 << false << false << true;
    QTest::newRow("name column hidden") << 0 << false << true << false;
    QTest::newRow("header hidden") << -1 << true << true << true;
}

// The header row's cells are invisible where their column or the whole header is hidden.
void tst_KivDravoGui_Accessibility::headerCellsHideWithTheirColumns()
{
    QFETCH(int, hiddenColumn);
    QFETCH(bool, headerHidden);
    QFETCH(bool, nameInvisible);
    QFETCH(bool, valueInvisible);

    Scene scene(false);
    if (hiddenColumn >= 0)
        scene.view.setColumnHidden(hiddenColumn, true);
    scene.view.header()->setHidden(headerHidden);
    // Asked for only after the hiding, so the cells must exist, with their numbers and names
    // unchanged, even where they cannot be seen.
    QAccessibleInterface* tree = scene.tree();
    QAccessibleInterface* name = tree->child(0);
    QAccessibleInterface* value = tree->child(1);
    QVERIFY(name && value);
    QCOMPARE(name->role(), QAccessible::ColumnHeader);
    QCOMPARE(value->text(QAccessible::Name), QStringLiteral("Value"));
    QCOMPARE(bool(name->state().invisible), nameInvisible);
    QCOMPARE(bool(value->state().invisible), valueInvisible);

    // The same two interfaces are kept while everything is shown again, so they must read the
    // header's state at each call. Showing a column that was not hidden changes nothing.
    scene.view.setColumnHidden(1, false);
    scene.view.setColumnHidden(0, false);
    scene.view.header()->show();
    QVERIFY(!name->state().invisible);
    QVERIFY(!value->state().invisible);
}

// A header cell a screen reader holds stops being valid when the next document has fewer columns.
void tst_KivDravoGui_Accessibility::headerCellPastTheLastColumnIsInvalid()
{
    Scene scene(false);
    QAccessibleInterface* tree = scene.tree();
    QAccessibleInterface* value = tree->child(1);
    QVERIFY(value);
    QVERIFY(value->isValid());
    QCOMPARE(tree->indexOfChild(value), 1);
    // The id allows a check, after the document has changed, that Qt still keeps this interface;
    // the raw pointer alone could not tell whether it had been deleted.
    const QAccessible::Id id = QAccessible::uniqueId(value);

    // Only the Name column occurs in this document, so column 1, which the held header cell stands
    // for, no longer exists.
    const Handle fewer = document(R"(<SET CLASS="DESIGN" ID="root">
  <SET CLASS="MODULE" ID="m"><VARIABLE VIEWDISP="Name" VALUE="only"/></SET>
</SET>)");
    scene.model.setDravoContents(fewer);
    QCOMPARE(tree->tableInterface()->columnCount(), 1);
    // No screen reader listens here, so Qt does not hand the reset on and the held cell stays.
    QCOMPARE(QAccessible::accessibleInterface(id), value);
    // The object is still there but its column is not, so each question has to get an empty
    // answer: no text, invisible, no rectangle and no number in the tree.
    QVERIFY(!value->isValid());
    QVERIFY(value->text(QAccessible::Name).isEmpty());
    QVERIFY(value->state().invisible);
    QVERIFY(value->rect().isEmpty());
    // Number 1 now belongs to the first row's cell, (0 + 1) × 1 + 0, so the old header cell must
    // not claim it.
    QCOMPARE(tree->indexOfChild(value), -1);
    QCOMPARE(tree->child(0)->text(QAccessible::Name), QStringLiteral("Name"));
    QCOMPARE(tree->child(1)->text(QAccessible::Name), QStringLiteral("only")); // the first row's cell

    scene.model.setDravoContents(scene.contents); // its column back, the cell says it again
    QVERIFY(value->isValid());
    QCOMPARE(value->text(QAccessible::Name), QStringLiteral("Value"));
    QCOMPARE(tree->indexOfChild(value), 1);
}

void tst_KivDravoGui_Accessibility::viewHasAName()
{
    Scene scene(false);
    QAccessibleInterface* tree = scene.tree();
    QCOMPARE(tree->role(), QAccessible::Tree);
    QVERIFY(scene.view.accessibleName().isEmpty()); // the widget's own name stays unset
    // Only checks that there is some name, as its wording is not what matters here. A name set by
    // the host takes its place, which the next lines show.
    QVERIFY(!tree->text(QAccessible::Name).isEmpty());
    scene.view.setAccessibleName(QStringLiteral("Registers"));
    QCOMPARE(tree->text(QAccessible::Name), QStringLiteral("Registers"));
}

// The view also has to speak for a model that is not a KivDravoGui_TreeModel and has no variables
// behind its cells: the name is then the item's text and the description is empty.
void tst_KivDravoGui_Accessibility::cellsOfOtherModelsSayTheirText()
{
    QStandardItemModel other;
    other.appendRow(new QStandardItem(QStringLiteral("alpha")));
    KivDravoGui_TreeView view;
    view.setModel(&other);
    // The view was never shown or given a size, yet the first cell can be reached through the
    // table.
    QAccessibleInterface* cell = QAccessible::queryAccessibleInterface(&view)->tableInterface()->cellAt(0, 0);
    QVERIFY(cell);
    QCOMPARE(cell->text(QAccessible::Name), QStringLiteral("alpha"));
    QVERIFY(cell->text(QAccessible::Description).isEmpty());
}

void tst_KivDravoGui_Accessibility::longTextsAreSaidFromTheirStart_data()
{
    QTest::addColumn<bool>("proxied");
    QTest::addColumn<QByteArray>("id");
    // The attribute that holds the spoken text: VALUE as a rule, but NAME for the labelled check
    // box, whose VALUE is its state.
    QTest::addColumn<QByteArray>("attribute");
    QTest::addColumn<QString>("label"); // said before the text
    QTest::newRow("plain cell") << false << QByteArray("plain") << QByteArray("VALUE") << QString();
    QTest::newRow("text box, proxy") << true << QByteArray("baud") << QByteArray("VALUE") << QString();
    QTest::newRow("interrupt range") << false << QByteArray("range") << QByteArray("VALUE")
                                     << QStringLiteral("L to H: ");
    QTest::newRow("check box label") << false << QByteArray("on") << QByteArray("NAME") << QString();
}

// A cell's text of 20 MB is said as the cell shows it, from its start.
void tst_KivDravoGui_Accessibility::longTextsAreSaidFromTheirStart()
{
    QFETCH(bool, proxied);
    QFETCH(QByteArray, id);
    QFETCH(QByteArray, attribute);
    QFETCH(QString, label);

    Scene scene(proxied);
    scene.view.setFocus();
    QVERIFY(QTest::qWaitForWindowActive(&scene.view));
    const QModelIndex index = scene.cell(id.constData(), 1);
    QVERIFY(index.isValid());
    const std::string text(20u * 1000u * 1000u, 'w');
    // The model knows only its own indexes, so an index of the proxied view is mapped back first;
    // in the direct scene the proxy has no source and must be left out.
    Tessel::TesselElement* variable = scene.model.getVariableAtIndex(
        proxied ? scene.proxy.mapToSource(index) : index, Qt::DisplayRole);
    QVERIFY(variable);
    // Written straight to the document's element, without going through setData() of the model,
    // and before the cell is first asked for.
    variable->setAttribute(attribute.constData(), text.c_str());

    QAccessibleInterface* cell = scene.focusedCell(index);
    QVERIFY(cell);
    // The expected text comes from the delegate's own shownText(), so the test does not repeat
    // where a long text ends. The label is put in front afterwards and is not part of what
    // shownText() is given.
    QCOMPARE(cell->text(QAccessible::Name), label + KivDravoGui::KivDravoGui_ItemDelegate::shownText(text.c_str()));
}

// Supplies main() with the application object that widgets need. The moc file is included after it
// because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(tst_KivDravoGui_Accessibility)
#include "tst_KivDravoGui_Accessibility.moc"
