// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

#include "KivDravoGui_Accessibility_p.h"

#include "KivDravoGui_Attributes.h"
#include "KivDravoGui_CellText_p.h"
#include "KivDravoGui_Proxy_p.h"
#include "KivDravoGui_TreeItem.h"
#include "KivDravoGui_TreeView.h"

#include <KivDravo/KivDravoXML.h>
#include <Sova/StringBase.h>
#include <Tessel/TesselElement.h>

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QHash>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QTreeView>
#include <QWidget>
#include <QScrollBar>
#include <QWindow>

#include <limits>

using KivDravo::KivDravoXML;

namespace KivDravoGui {
namespace Accessibility {

namespace {

// The choice elements a drop-down holds now; the host's choice supplier is not asked for more.
int choiceCount(Tessel::TesselElement* variable)
{
    // The count becomes the %n of the spoken drop-down description, and a null list counts as zero
    // choices.
    const Tessel::ElementList choices = variable->selectElements(
        Sova::StringBase<char>::doFormat("%s/%s", KivDravoXML::TAG_CHOICES, KivDravoXML::TAG_CHOICE));
    return choices ? static_cast<int>(choices->size()) : 0;
}

} // namespace

// Builds the name, description and state flags a screen reader gets for one cell. RowCell calls
// this afresh for each name, description and state query, so it keeps no copy that could go stale
// when the model changes.
CellSpeech speechOf(const QModelIndex& index)
{
    CellSpeech speech;
    // A long text is said as the cell shows it, from its start.
    const char* cut = CellText::cutDisplayedText(Proxy::sourceIndexOf(index));
    // The displayed text is the starting name. The branches for drop-downs, buttons and text boxes
    // replace it with the cell's value, while a check box keeps it as its label.
    speech.name = cut ? KivDravoGui_ItemDelegate::shownText(cut) : index.data(Qt::DisplayRole).toString();
    Proxy::Cell cell;
    // An index that resolves to no cell is still spoken with its displayed text; only the
    // description and the flags stay at their defaults.
    if (!Proxy::resolveCell(index, cell))
        return speech;
    Tessel::TesselElement* variable = cell.variable;
    // Separators are settled before the view type is looked at, so such a row never gets a
    // control's description or flags.
    if (Proxy::rowOf(cell.source) && CellText::separatorTitle(Proxy::setElementOf(cell.source), speech.name))
        return speech;

    using CellText::containsWord;
    const CellText::Words& words = CellText::words();
    const QString viewType = Attributes::text(variable, KivDravoXML::ATTR_VIEWTYPE);
    const QString value = KivDravoGui_ItemDelegate::shownText(variable->getAttribute(KivDravoXML::ATTR_VALUE));
    // The view type is searched for words, and the first match in this chain wins: a type holding
    // both the drop-down and the check box word is spoken as a drop-down.
    if (containsWord(viewType, words.dropdown)) {
        // An interrupt range carries the drop-down word too, but it is announced as a button with
        // its own caption, so this test has to sit inside the drop-down branch.
        if (CellText::isInterruptRange(variable)) {
            speech.name = CellText::interruptRangeCaption(value);
            speech.description = QCoreApplication::translate("KivDravoGui_TreeView", "button");
        } else {
            speech.name = value;
            speech.description = QCoreApplication::translate("KivDravoGui_TreeView", "drop-down, %n choices",
                                                             nullptr, choiceCount(variable));
        }
    } else if (containsWord(viewType, words.button)) {
        speech.name = value;
        speech.description = QCoreApplication::translate("KivDravoGui_TreeView", "button");
    } else if (containsWord(viewType, words.textbox)) {
        speech.name = value;
        speech.description = QCoreApplication::translate("KivDravoGui_TreeView", "editable");
        speech.editable = true;
    } else if (containsWord(viewType, words.checkbox)) {
        speech.checkable = true;
        // The state comes from the model's check role, not from the value attribute. Anything
        // other than Qt::Checked, a partial check included, is spoken as not checked.
        speech.checked = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
        speech.description = speech.checked ? QCoreApplication::translate("KivDravoGui_TreeView", "checked")
                                            : QCoreApplication::translate("KivDravoGui_TreeView", "not checked");
        if (speech.name.isEmpty())
            speech.name = speech.description; // an unlabelled box says its state
    }
    return speech;
}

namespace {

// Rows are numbered as the view shows them: expanded, not hidden, from the top.

QModelIndex firstShownRow(const QTreeView* view)
{
    const QAbstractItemModel* model = view->model();
    if (!model)
        return QModelIndex();
    const QModelIndex root = view->rootIndex();
    // Looking at the top level is enough: a nested row can only be shown below its parent, so the
    // first row shown is always a direct child of the view's root.
    for (int row = 0, rows = model->rowCount(root); row < rows; ++row) {
        if (!view->isRowHidden(row, root))
            return model->index(row, 0, root);
    }
    return QModelIndex();
}

// With rows of one height the view places every shown row at a height's multiple from the top, so a
// row and its number are found through the view's own geometry instead of walking the rows above. The
// view finds a row's place starting from the last one it was asked about, so each question is asked
// near the row of the question before (\a near).
struct RowGrid
{
    int column = 0; // the first shown column
    int x = 0; // its middle, in the viewport
    // Never zero once rowGrid() has succeeded, since it comes from a valid rectangle; the
    // divisions by it rely on that.
    int height = 0;
    // Tells which unit scroll is in: pixels when true, whole rows when false.
    bool perPixel = true;
    int scroll = 0;
};

// The first shown column, or -1.
int firstShownColumn(const QTreeView* view)
{
    const QHeaderView* header = view->header();
    // Goes through the columns in visual order, because the user may have moved them, but returns
    // a logical index, which is what model indexes use.
    for (int visual = 0; visual < header->count(); ++visual) {
        if (!header->isSectionHidden(header->logicalIndex(visual)))
            return header->logicalIndex(visual);
    }
    return -1;
}

// The grid from the place of the shown \a row, with the row's number; false when rows have heights of
// their own or \a row is not shown.
bool rowGrid(const QTreeView* view, const QModelIndex& row, RowGrid& grid, int& number)
{
    if (!view->uniformRowHeights() || !row.isValid())
        return false;
    grid.column = firstShownColumn(view);
    if (grid.column < 0)
        return false;
    // The rectangle is taken in a shown column because a hidden one has none. The caller's index
    // may be in any column of the row, hence the sibling.
    const QRect rect = view->visualRect(row.sibling(row.row(), grid.column));
    if (!rect.isValid())
        return false;
    grid.x = rect.center().x();
    grid.height = rect.height();
    grid.perPixel = view->verticalScrollMode() == QAbstractItemView::ScrollPerPixel;
    // Example with rows 20 high: by pixels, a top of 30 with the bar at 30 gives 60 / 20 = row 3;
    // by rows, a top of 20 with the bar at 2 gives 2 + 1 = row 3. A row above the viewport has a
    // negative top and works out the same way.
    grid.scroll = view->verticalScrollBar()->value();
    // Scrolling by pixels the bar counts pixels, by rows the rows above the viewport.
    number = grid.perPixel ? (rect.top() + grid.scroll) / grid.height : grid.scroll + rect.top() / grid.height;
    return true;
}

// The shown row \a number through \a grid; an invalid index past the last one.
QModelIndex gridRow(const QTreeView* view, const RowGrid& grid, int number)
{
    // The reverse of the sum in rowGrid(), done in 64 bits because a row number times a height can
    // exceed an int. With height 20 and the bar at 30 pixels, row 3 has its top at 90 - 30 = 30.
    const qint64 top = grid.perPixel ? qint64(number) * grid.height - grid.scroll
                                     : (qint64(number) - grid.scroll) * grid.height;
    // Aiming at the middle of the row keeps the point clear of the borders with its neighbours.
    const qint64 y = top + grid.height / 2;
    if (y > std::numeric_limits<int>::max() || y < std::numeric_limits<int>::min())
        return QModelIndex();
    const QModelIndex at = view->indexAt(QPoint(grid.x, int(y)));
    // Callers expect column 0, whereas the point was taken in the first shown column, which may be
    // another one.
    return at.isValid() ? at.sibling(at.row(), 0) : QModelIndex();
}

// The grid from \a near when it is shown (\a fromNear, with its number in \a nearNumber), else from the
// first shown row.
bool gridNear(const QTreeView* view, const QPersistentModelIndex& near, RowGrid& grid, bool* fromNear = nullptr,
              int* nearNumber = nullptr)
{
    int number = 0;
    // An invalid near, as before the first lookup or after its row was removed, simply fails here
    // and the first shown row takes over.
    const bool found = rowGrid(view, near, grid, number);
    if (fromNear)
        *fromNear = found;
    // Stored before the fallback below overwrites number, so it describes near alone and means
    // something only when fromNear is true.
    if (nearNumber)
        *nearNumber = number;
    return found || rowGrid(view, firstShownRow(view), grid, number);
}

// How far from \a near a row found may be before it becomes the new one: the view finds a row from the
// last one it placed in a few steps, where moving a persistent index is two lookups in the model's
// table of them, which on a large document miss the cache.
const int nearEnough = 16;

// Finds the shown row with a number counted from 0, in column 0, or an invalid index when there is
// none. It goes through the grid where it can and otherwise walks down from the first shown row.
QModelIndex shownRow(const QTreeView* view, int number, QPersistentModelIndex& near)
{
    if (number < 0)
        return QModelIndex();
    RowGrid grid;
    bool fromNear = false;
    int nearNumber = 0;
    if (gridNear(view, near, grid, &fromNear, &nearNumber)) {
        const QModelIndex row = gridRow(view, grid, number);
        // With near at row 100, asking for row 116 leaves it in place and asking for row 117 moves
        // it. A near that could not be used is replaced at any distance.
        if (row.isValid() && (!fromNear || qAbs(number - nearNumber) > nearEnough))
            near = row;
        return row;
    }
    // Reached when rows have their own heights or no row gave a usable rectangle. The cost grows
    // with the row number, as each step asks the view for the next row.
    QModelIndex row = firstShownRow(view);
    while (row.isValid() && number-- > 0)
        row = view->indexBelow(row);
    return row;
}

// Counts the shown rows, at any depth, without the header. Through the grid this takes a number of
// lookups that grows with the logarithm of the count; without it, every shown row is visited.
int shownRowCount(const QTreeView* view, const QPersistentModelIndex& near)
{
    RowGrid grid;
    if (gridNear(view, near, grid)) {
        // The last number with a row: doubling past it, then halving back.
        int below = 0; // has a row
        qint64 above = 1; // has none
        // With five rows, 1, 2 and 4 have a row and 8 has none. Halving then rules out 6 and 5,
        // leaving below at 4 and a count of 5. The 64-bit above can double past the int range, and
        // the limit test stops the loop before the cast would overflow.
        while (above <= std::numeric_limits<int>::max() && gridRow(view, grid, int(above)).isValid()) {
            below = int(above);
            above *= 2;
        }
        while (above - below > 1) {
            const int middle = int((below + above) / 2);
            if (gridRow(view, grid, middle).isValid())
                below = middle;
            else
                above = middle;
        }
        return below + 1;
    }
    int count = 0;
    for (QModelIndex row = firstShownRow(view); row.isValid(); row = view->indexBelow(row))
        ++count;
    return count;
}

// The inverse of shownRow(): the number of shown rows above this one, or -1 for an invalid index.
int shownRowNumber(const QTreeView* view, const QModelIndex& index)
{
    if (!index.isValid())
        return -1;
    RowGrid grid;
    int number = 0;
    if (rowGrid(view, index, grid, number))
        return number;
    number = 0;
    // Counts upwards, so the third shown row finds two rows above it and gets number 2.
    for (QModelIndex row = view->indexAbove(index.sibling(index.row(), 0)); row.isValid();
         row = view->indexAbove(row))
        ++number;
    return number;
}

int columnsOf(const QTreeView* view)
{
    // A view without a model has no columns, and child() relies on this zero to avoid dividing by
    // it.
    return view->model() ? view->model()->columnCount(view->rootIndex()) : 0;
}

QRect globalRect(const QWidget* widget, const QRect& rect)
{
    // An empty rectangle stays empty instead of being moved to a real place on the screen, so a
    // cell that is not shown reports no position.
    return rect.isValid() ? QRect(widget->mapToGlobal(rect.topLeft()), rect.size()) : QRect();
}

// What the tree's children share: they have no children of their own and no object; their view may go.
class ViewChild : public QAccessibleInterface
{
public:
    explicit ViewChild(QTreeView* view)
        : m_view(view)
    {
    }

    QObject* object() const override { return nullptr; }
    // The window handle is null as well until the top-level widget has a native window.
    QWindow* window() const override { return m_view ? m_view->window()->windowHandle() : nullptr; }
    QAccessibleInterface* focusChild() const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    // Asks Qt for the view's interface, the TreeTable made by the factory, rather than keeping a
    // pointer to it that could dangle.
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(m_view); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    void setText(QAccessible::Text, const QString&) override {}

protected:
    // Turns null when the view is destroyed, which is why the subclasses' isValid() tests it
    // before anything else.
    QPointer<QTreeView> m_view;
};

// A column header cell.
class HeaderCell : public ViewChild
{
public:
    HeaderCell(QTreeView* view, int column)
        : ViewChild(view)
        , m_column(column)
    {
    }

    // A cell may be held after its column was removed from the model, so the column is checked
    // against the present count each time.
    bool isValid() const override { return m_view && m_view->model() && m_column < columnsOf(m_view); }
    QString text(QAccessible::Text t) const override
    {
        if (t != QAccessible::Name || !isValid())
            return QString();
        return m_view->model()->headerData(m_column, Qt::Horizontal).toString();
    }
    QRect rect() const override
    {
        if (!isValid())
            return QRect();
        const QHeaderView* header = m_view->header();
        // The section's position is relative to the header's viewport and follows horizontal
        // scrolling, so it has to be mapped through that viewport, not through the view.
        const QRect section(header->sectionViewportPosition(m_column), 0, header->sectionSize(m_column),
                            header->height());
        return globalRect(header->viewport(), section);
    }
    QAccessible::Role role() const override { return QAccessible::ColumnHeader; }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!isValid() || m_view->header()->isHidden() || m_view->isColumnHidden(m_column))
            state.invisible = true;
        return state;
    }

private:
    int m_column;
};

// A cell of a row.
class RowCell : public ViewChild, public QAccessibleTableCellInterface
{
public:
    RowCell(QTreeView* view, const QModelIndex& index)
        : ViewChild(view)
        , m_index(index)
    {
    }

    bool isValid() const override
    {
        // The model is compared too, because after the view is given another model an index into
        // the old one can still be valid.
        return m_view && m_index.isValid() && m_index.model() == m_view->model();
    }
    QString text(QAccessible::Text t) const override
    {
        if (!isValid())
            return QString();
        switch (t) {
        case QAccessible::Name:
            return speechOf(m_index).name;
        case QAccessible::Description:
            return speechOf(m_index).description;
        default:
            return QString();
        }
    }
    QRect rect() const override
    {
        if (!isValid())
            return QRect();
        return globalRect(m_view->viewport(), m_view->visualRect(m_index));
    }
    QAccessible::Role role() const override
    {
        // Column 0 stands for the tree's row itself, and it is the only column that reports
        // expanding in state().
        return m_index.column() == 0 ? QAccessible::TreeItem : QAccessible::Cell;
    }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!isValid()) {
            state.invalid = true;
            return state;
        }
        const CellSpeech speech = speechOf(m_index);
        state.checkable = speech.checkable;
        state.checked = speech.checked;
        state.editable = speech.editable;
        state.disabled = !(m_index.flags() & Qt::ItemIsEnabled);
        state.focusable = true;
        state.focused = m_view->hasFocus() && m_view->currentIndex() == m_index;
        state.selectable = (m_index.flags() & Qt::ItemIsSelectable) != 0;
        state.selected = isSelected();
        const QRect shown = m_view->visualRect(m_index);
        // A row inside a collapsed parent has no rectangle at all; one that is scrolled away has a
        // rectangle outside the viewport. Both count as offscreen.
        state.offscreen = !shown.isValid() || !m_view->viewport()->rect().intersects(shown);
        // Only rows with sub-rows open and close: Qt remembers leaves as expanded after expanding all.
        if (m_index.column() == 0 && m_index.model()->hasChildren(m_index)) {
            state.expandable = true;
            state.expanded = m_view->isExpanded(m_index);
        }
        return state;
    }
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        // The cast matters: with two base classes the table cell part lies at another address than
        // this, and a void pointer cannot be adjusted by the caller.
        return type == QAccessible::TableCellInterface ? static_cast<QAccessibleTableCellInterface*>(this)
                                                       : nullptr;
    }

    bool isSelected() const override
    {
        return isValid() && m_view->selectionModel() && m_view->selectionModel()->isSelected(m_index);
    }
    QList<QAccessibleInterface*> columnHeaderCells() const override
    {
        QList<QAccessibleInterface*> cells;
        if (QAccessibleInterface* tree = parent()) {
            // Child numbers below the column count are the header row, so the column number is
            // also the number of its header cell.
            if (QAccessibleInterface* header = tree->child(m_index.column()))
                cells << header;
        }
        return cells;
    }
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return m_index.column(); }
    int rowIndex() const override { return isValid() ? shownRowNumber(m_view, m_index) : -1; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override { return parent(); }

    QModelIndex index() const { return m_index; }

private:
    // Persistent, so the cell follows its row when others are inserted or removed above it, and
    // turns invalid when its own row goes.
    QPersistentModelIndex m_index;
};

// The tree view: children are numbered as QTreeView numbers them in its focus events, the header row
// first, then the shown rows, columns within each: (shown row + 1) × columns + column.
class TreeTable : public QAccessibleWidget, public QAccessibleTableInterface
{
public:
    explicit TreeTable(QWidget* widget)
        : QAccessibleWidget(widget, QAccessible::Tree)
    {
    }
    // The cells are registered with QAccessible and would stay there after the tree's interface is
    // gone. This must not use the view, which may already be in destruction; forgetCells() touches
    // only the tables of ids.
    ~TreeTable() override { forgetCells(true); }

    // The cast relies on treeViewFactory(), which creates a TreeTable only for the tree view
    // class.
    QTreeView* view() const { return static_cast<QTreeView*>(widget()); }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            return QCoreApplication::translate("KivDravoGui_TreeView", "Contents tree");
        return QAccessibleWidget::text(t);
    }
    int childCount() const override
    {
        // The extra row is the header: three shown rows in two columns make (3 + 1) × 2 = 8
        // children.
        return view()->model() ? (shownRowCount(view(), m_near) + 1) * columnsOf(view()) : 0;
    }
    QAccessibleInterface* child(int number) const override
    {
        const int columns = columnsOf(view());
        if (number < 0 || columns == 0)
            return nullptr;
        // With two columns, child 5 is 5 / 2 = row 2, column 1. Row 0 is the header, so this is
        // the second shown row, number 1 for shownRow().
        const int row = number / columns;
        const int column = number % columns;
        if (row == 0)
            return headerCell(column);
        const QModelIndex first = shownRow(view(), row - 1, m_near);
        return first.isValid() ? rowCell(first.sibling(first.row(), column)) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        const int columns = columnsOf(view());
        // Headers are recognised by comparing registered interfaces, and one whose column no
        // longer exists has no number.
        for (auto it = m_headers.cbegin(); it != m_headers.cend(); ++it) {
            if (QAccessible::accessibleInterface(it.value()) == child)
                return it.key() < columns ? it.key() : -1;
        }
        if (const RowCell* cell = dynamic_cast<const RowCell*>(child)) {
            // Validity comes first, since a cell without its view has no parent to ask. A cell
            // that belongs to another tree is turned away as well.
            if (cell->isValid() && cell->parent() == this) {
                const int row = shownRowNumber(view(), cell->index());
                // Undoes the division in child(): shown row 1, column 1 of two columns gives (1 +
                // 1) × 2 + 1 = 5.
                return row < 0 ? -1 : (row + 1) * columns + cell->index().column();
            }
        }
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        const QPoint global(x, y);
        const QHeaderView* header = view()->header();
        const QPoint inHeader = header->viewport()->mapFromGlobal(global);
        // The header and the rows have separate viewports, so the screen point is mapped into each
        // in turn. Beyond the last section the logical index is -1, for which headerCell() returns
        // null.
        if (header->isVisible() && header->viewport()->rect().contains(inHeader))
            return headerCell(header->logicalIndexAt(inHeader));
        const QModelIndex index = view()->indexAt(view()->viewport()->mapFromGlobal(global));
        return index.isValid() ? rowCell(index) : nullptr;
    }
    QAccessibleInterface* focusChild() const override
    {
        const QModelIndex current = view()->currentIndex();
        if (view()->hasFocus() && current.isValid())
            return rowCell(current);
        return QAccessibleWidget::focusChild();
    }
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TableInterface)
            return static_cast<QAccessibleTableInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    // table
    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    // Table rows are counted without the header, unlike child numbers: row 0 here is the first
    // shown row. A negative row is turned away by shownRow().
    QAccessibleInterface* cellAt(int row, int column) const override
    {
        if (column < 0 || column >= columnsOf(view()))
            return nullptr;
        const QModelIndex first = shownRow(view(), row, m_near);
        return first.isValid() ? rowCell(first.sibling(first.row(), column)) : nullptr;
    }
    int selectedCellCount() const override { return selectedIndexes().size(); }
    QList<QAccessibleInterface*> selectedCells() const override
    {
        QList<QAccessibleInterface*> cells;
        for (const QModelIndex& index : selectedIndexes())
            cells << rowCell(index);
        return cells;
    }
    QString columnDescription(int column) const override
    {
        return view()->model() ? view()->model()->headerData(column, Qt::Horizontal).toString() : QString();
    }
    QString rowDescription(int) const override { return QString(); }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return selectedRows().size(); }
    int columnCount() const override { return columnsOf(view()); }
    int rowCount() const override { return view()->model() ? shownRowCount(view(), m_near) : 0; }
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override
    {
        QList<int> rows;
        if (!view()->selectionModel())
            return rows;
        // The selection model lists only rows selected across all columns, so a single selected
        // cell counts in selectedCells() but not here.
        for (const QModelIndex& index : view()->selectionModel()->selectedRows())
            rows << shownRowNumber(view(), index);
        return rows;
    }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int row) const override
    {
        const QModelIndex first = shownRow(view(), row, m_near);
        // The selection model wants the row's place under its parent, which differs from its shown
        // number as soon as a row above is expanded.
        return first.isValid() && view()->selectionModel()
            && view()->selectionModel()->isRowSelected(first.row(), first.parent());
    }
    bool selectRow(int row) override { return selectShownRow(row, QItemSelectionModel::Select); }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int row) override { return selectShownRow(row, QItemSelectionModel::Deselect); }
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent* event) override
    {
        // After a reset no index survives, so everything goes. Other changes remove only the cells
        // whose rows are gone, and a client keeps its interfaces to the rest.
        forgetCells(event->modelChangeType() == QAccessibleTableModelChangeEvent::ModelReset);
    }

private:
    QModelIndexList selectedIndexes() const
    {
        return view()->selectionModel() ? view()->selectionModel()->selectedIndexes() : QModelIndexList();
    }

    bool selectShownRow(int row, QItemSelectionModel::SelectionFlags how)
    {
        const QModelIndex first = shownRow(view(), row, m_near);
        if (!first.isValid() || !view()->selectionModel())
            return false;
        // Rows widens the change from column 0 to the whole row. No clearing flag is passed, so
        // the other selected rows stay selected.
        view()->selectionModel()->select(first, how | QItemSelectionModel::Rows);
        return true;
    }

    QAccessibleInterface* headerCell(int column) const
    {
        if (column < 0 || column >= columnsOf(view()))
            return nullptr;
        // A column not seen before yields id 0, which has no interface. Reusing the known cell
        // keeps its identity for clients and lets indexOfChild() find it by pointer.
        if (QAccessibleInterface* known = QAccessible::accessibleInterface(m_headers.value(column)))
            return known;
        QAccessibleInterface* cell = new HeaderCell(view(), column);
        // Registering hands the cell to QAccessible, which owns it from then on; only its id is
        // kept here, and forgetCells() deletes it through that id.
        m_headers.insert(column, QAccessible::registerAccessibleInterface(cell));
        return cell;
    }

    QAccessibleInterface* rowCell(const QModelIndex& index) const
    {
        // An index from another model would make a cell that is invalid from the start, so none is
        // created.
        if (!index.isValid() || index.model() != view()->model())
            return nullptr;
        if (QAccessibleInterface* known = QAccessible::accessibleInterface(m_cells.value(index)))
            return known;
        QAccessibleInterface* cell = new RowCell(view(), index);
        m_cells.insert(index, QAccessible::registerAccessibleInterface(cell));
        return cell;
    }

    // Drops the cells whose index is gone (all of them, with \a all) and, with them, the headers.
    void forgetCells(bool all)
    {
        for (auto it = m_cells.begin(); it != m_cells.end();) {
            if (all || !it.key().isValid()) {
                QAccessible::deleteAccessibleInterface(it.value());
                // Qt 6's erase takes a const_iterator and returns an iterator: the mix is its own.
                it = m_cells.erase(it); // clazy:exclude=strict-iterators
            } else {
                ++it;
            }
        }
        // Headers are keyed by column number and have no index that could go invalid, so a partial
        // clean-up leaves them alone. HeaderCell::isValid() covers a column that has gone.
        if (!all)
            return;
        for (QAccessible::Id id : qAsConst(m_headers))
            QAccessible::deleteAccessibleInterface(id);
        m_headers.clear();
    }

    // Mutable, like the two below, because the const queries create cells on demand and remember
    // where they last looked.
    mutable QHash<QPersistentModelIndex, QAccessible::Id> m_cells;
    mutable QHash<int, QAccessible::Id> m_headers;
    mutable QPersistentModelIndex m_near; // the shown row found last
};

} // namespace

QAccessibleInterface* treeViewFactory(const QString& className, QObject* object)
{
    // Qt offers an object to the factories under its own class name and then under those of its
    // base classes, so classes derived from the tree view are served too. Null leaves the object
    // to other factories.
    if (!object || !object->isWidgetType()
        || className != QLatin1String(KivDravoGui_TreeView::staticMetaObject.className()))
        return nullptr;
    return new TreeTable(static_cast<QWidget*>(object));
}

void install()
{
    // The static is initialised once, so calling install() again does not register the factory a
    // second time.
    static const bool installed = [] {
        QAccessible::installFactory(&treeViewFactory);
        return true;
    }();
    Q_UNUSED(installed)
}

} // namespace Accessibility
} // namespace KivDravoGui
