#include "ViewerTreeView.h"

#include "ViewerIcons.h"
#include "ViewerItemDelegate.h"

#include <QAction>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QStringList>

namespace KivDravoViewer {

ViewerTreeView::ViewerTreeView(QWidget* parent)
    : KivDravoGui_TreeView(parent, nullptr)
{
    // Uniform row heights; the library's delegate with the viewer's additions.
    setItemDelegate(new ViewerItemDelegate(this));
    setupView();
    // Tab goes from one editable cell to the next.
    setTabKeyNavigation(true);
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
    setDefaultDropAction(Qt::CopyAction);
    // Browsing changes the view, never the document: the arrangement is kept in the sidecar.
    setExpandedMarksReadOnly(true);
}

QMenu* ViewerTreeView::rowMenu() const
{
    return popupMenu;
}

QMenu* ViewerTreeView::columnMenu() const
{
    return headerMenu;
}

QStringList ViewerTreeView::keyLines()
{
    return {
        tr("Move between cells\tArrow keys, Page Up, Page Down"),
        tr("Collapse or expand a row (first column)\tLeft, Right"),
        tr("First or last cell of the row\tHome, End"),
        tr("First or last row\tCtrl+Home, Ctrl+End"),
        tr("Edit the current cell\tF2, Enter"),
        tr("Flip a check box, open a drop-down, press a button\tSpace"),
        tr("Next or previous editable cell (commits an edit)\tTab, Shift+Tab"),
        tr("Cancel an edit\tEsc"),
    };
}

void ViewerTreeView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event && event->button() == Qt::RightButton)
        m_popupPosition = event->pos();
    KivDravoGui_TreeView::mouseReleaseEvent(event);
}

bool ViewerTreeView::_buildPopupMenu(QString& first, QString& second)
{
    Q_UNUSED(first)
    Q_UNUSED(second)
    popupMenu->clear();
    const QPersistentModelIndex index(indexAt(m_popupPosition).siblingAtColumn(0));
    QAction* hide = popupMenu->addAction(ViewerIcons::icon(ViewerIcons::HideRow), tr("Hide Row"));
    hide->setObjectName(QStringLiteral("hideRowAction"));
    hide->setEnabled(index.isValid());
    connect(hide, &QAction::triggered, this, [this, index]() {
        if (index.isValid())
            emit hideRowRequested(index);
    });
    return true;
}

// keyboard

void ViewerTreeView::keyPressEvent(QKeyEvent* event)
{
    const QModelIndex current = currentIndex();
    if (!event || state() == EditingState || !current.isValid()) {
        KivDravoGui_TreeView::keyPressEvent(event);
        return;
    }
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const bool plain = modifiers == Qt::NoModifier;
    CursorAction action;
    switch (event->key()) {
    case Qt::Key_F2:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (plain && editCell(current))
            return;
        break;
    case Qt::Key_Space: {
        const CellKind kind = cellKind(current);
        // Space in a text box is left to selecting, as Qt does it.
        if (plain && kind != CellKind::TextBox && editCell(current))
            return;
        break;
    }
    case Qt::Key_Tab:
    case Qt::Key_Backtab: {
        if (modifiers & (Qt::ControlModifier | Qt::AltModifier))
            break;
        const QModelIndex next = nextEditableCell(current, event->key() == Qt::Key_Tab);
        if (next.isValid())
            moveCurrentTo(next);
        else
            event->ignore(); // the focus leaves the view
        return;
    }
    default:
        break;
    }

    // Moves without Shift are made here, so that disabled rows can be reached;
    // Shift extends the selection as Qt does.
    switch (event->key()) {
    case Qt::Key_Up: action = MoveUp; break;
    case Qt::Key_Down: action = MoveDown; break;
    case Qt::Key_Left: action = MoveLeft; break;
    case Qt::Key_Right: action = MoveRight; break;
    case Qt::Key_PageUp: action = MovePageUp; break;
    case Qt::Key_PageDown: action = MovePageDown; break;
    case Qt::Key_Home: action = MoveHome; break;
    case Qt::Key_End: action = MoveEnd; break;
    default:
        KivDravoGui_TreeView::keyPressEvent(event);
        return;
    }
    const bool toEnd = (action == MoveHome || action == MoveEnd) && modifiers == Qt::ControlModifier;
    if (!plain && !toEnd) {
        KivDravoGui_TreeView::keyPressEvent(event);
        return;
    }
    const QModelIndex target = moveCursor(action, modifiers);
    if (target.isValid() && target != current)
        moveCurrentTo(target);
    event->accept();
}

QModelIndex ViewerTreeView::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    const QModelIndex current = currentIndex();
    if (!current.isValid())
        return KivDravoGui_TreeView::moveCursor(action, modifiers);
    const QModelIndex row = current.siblingAtColumn(0);
    const int page = qMax(1, viewport()->height() / qMax(1, rowHeight(current)) - 1);
    switch (action) {
    case MoveUp:
        return cellBelow(current, -1);
    case MoveDown:
        return cellBelow(current, 1);
    case MovePageUp:
        return cellBelow(current, -page);
    case MovePageDown:
        return cellBelow(current, page);
    case MoveLeft: {
        const QModelIndex left = current.column() == 0 ? QModelIndex() : cellBeside(current, -1);
        if (left.isValid())
            return left;
        if (isExpanded(row) && model()->hasChildren(row)) {
            collapse(row);
            return current;
        }
        return row.parent().isValid() ? row.parent().siblingAtColumn(current.column()) : current;
    }
    case MoveRight:
        if (current.column() == 0 && !isExpanded(row) && model()->hasChildren(row)) {
            expand(row);
            return current;
        }
        return cellBeside(current, 1).isValid() ? cellBeside(current, 1) : current;
    case MoveHome:
    case MoveEnd:
        // With Ctrl to the first or last row that Qt's own move finds.
        if (modifiers & Qt::ControlModifier)
            return KivDravoGui_TreeView::moveCursor(action, modifiers);
        return endOfRow(current, action == MoveEnd);
    case MoveNext:
    case MovePrevious:
        return nextEditableCell(current, action == MoveNext);
    }
    return current;
}

void ViewerTreeView::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    // Tab commits (the delegate has done so) and moves on, without opening the next editor.
    if (hint != QAbstractItemDelegate::EditNextItem && hint != QAbstractItemDelegate::EditPreviousItem) {
        KivDravoGui_TreeView::closeEditor(editor, hint);
        return;
    }
    KivDravoGui_TreeView::closeEditor(editor, QAbstractItemDelegate::NoHint);
    const QModelIndex next = nextEditableCell(currentIndex(), hint == QAbstractItemDelegate::EditNextItem);
    if (next.isValid())
        moveCurrentTo(next);
    setFocus(Qt::TabFocusReason);
}

QModelIndex ViewerTreeView::cellBeside(const QModelIndex& index, int step) const
{
    const QHeaderView* columns = header();
    for (int visual = columns->visualIndex(index.column()) + step; visual >= 0 && visual < columns->count();
         visual += step) {
        const int column = columns->logicalIndex(visual);
        if (!columns->isSectionHidden(column))
            return index.siblingAtColumn(column);
    }
    return QModelIndex();
}

QModelIndex ViewerTreeView::cellBelow(const QModelIndex& index, int rows) const
{
    QModelIndex cell = index;
    QModelIndex walk = index;
    for (int moved = 0; moved != rows;) {
        // Unlike Qt's own moves, these go onto disabled rows too.
        walk = rows > 0 ? indexBelow(walk) : indexAbove(walk);
        if (!walk.isValid())
            break;
        if (walk.flags() == Qt::NoItemFlags)
            continue; // a slot left empty by the row indexes is no row
        cell = walk;
        moved += rows > 0 ? 1 : -1;
    }
    return cell;
}

QModelIndex ViewerTreeView::endOfRow(const QModelIndex& index, bool last) const
{
    const QHeaderView* columns = header();
    const int count = columns->count();
    for (int i = 0; i < count; ++i) {
        const int column = columns->logicalIndex(last ? count - 1 - i : i);
        if (!columns->isSectionHidden(column))
            return index.siblingAtColumn(column);
    }
    return index;
}

QModelIndex ViewerTreeView::nextEditableCell(const QModelIndex& index, bool forward) const
{
    const int step = forward ? 1 : -1;
    QModelIndex cell = cellBeside(index, step);
    QModelIndex row = index;
    for (;;) {
        for (; cell.isValid(); cell = cellBeside(cell, step)) {
            if ((cell.flags() & Qt::ItemIsEnabled) && isEditable(cellKind(cell)))
                return cell;
        }
        row = forward ? indexBelow(row) : indexAbove(row);
        if (!row.isValid())
            return QModelIndex();
        cell = endOfRow(row, !forward);
        if (cell.isValid() && (cell.flags() & Qt::ItemIsEnabled) && isEditable(cellKind(cell)))
            return cell;
    }
}

void ViewerTreeView::moveCurrentTo(const QModelIndex& index)
{
    QItemSelectionModel* selection = selectionModel();
    const QModelIndex current = currentIndex();
    QItemSelectionModel::SelectionFlags command = QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows;
    // A disabled row cannot be selected; clearing the selection instead would lose it.
    if (!(index.flags() & Qt::ItemIsEnabled))
        command = QItemSelectionModel::NoUpdate;
    // Within a selected row the selection stays as it is.
    else if (current.isValid() && current.siblingAtColumn(0) == index.siblingAtColumn(0)
             && selection->isRowSelected(index.row(), index.parent()))
        command = QItemSelectionModel::NoUpdate;
    selection->setCurrentIndex(index, command);
    scrollTo(index);
}

bool ViewerTreeView::editCell(const QModelIndex& index)
{
    if (!isEditable(cellKind(index)))
        return false;
    // edit() refuses the cells of disabled rows: they stay read-only.
    edit(index, AllEditTriggers, nullptr);
    return true;
}

} // namespace KivDravoViewer
