// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

#include "ViewerTreeView.h"

#include "ViewerIcons.h"
#include "ViewerItemDelegate.h"

#include <KivDravoGui_TreeModel.h>

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QItemSelectionModel>
#include <QMenu>
#include <QMouseEvent>
#include <QSplitter>
#include <QStringList>

namespace KivDravoViewer {

namespace {

// Whether \a selection holds more than one row, told without counting them.
bool coversSeveralRows(const QItemSelection& selection)
{
    // A selection is a list of ranges, each under one parent. Rows 2 to 4 selected together are
    // one range of height 3; rows 2 and 5 alone are two ranges. This fits selections made of whole
    // rows.
    return selection.size() > 1 || (selection.size() == 1 && selection.first().height() > 1);
}

} // namespace

ViewerTreeView::ViewerTreeView(QWidget* parent)
    : KivDravoGui_TreeView(parent, nullptr)
{
    // Uniform row heights; the library's delegate with the viewer's additions.
    setItemDelegate(new ViewerItemDelegate(this));
    setupView();
    setCellKeyboard(true);
    setColumnsFitContents(true);
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
    // With a move as the default, Qt's view can remove the dragged rows from the model after the
    // drop; a copy leaves the document alone.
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

// Each line is the action, a tab and its keys; a translation has to keep the tab.
QStringList ViewerTreeView::keyLines()
{
    return {
        tr("Move between cells\tArrow keys, Page Up, Page Down"),
        tr("Collapse or expand a row (first column)\tLeft, Right"),
        tr("First or last cell of the row\tHome, End"),
        tr("First or last row\tCtrl+Home, Ctrl+End"),
        tr("Edit the current cell\tF2, Enter"),
        tr("Flip a check box, open a drop-down, press a button\tSpace"),
        tr("Next or previous editable cell (commits an edit, opens the next text box or drop-down)\tTab, Shift+Tab"),
        tr("Edit a cell\tDouble click"),
        tr("Cancel an edit\tEsc"),
    };
}

// Gives the pane that holds this view the wanted width by sizing the surrounding splitter, and
// shares the rest evenly among the other panes. With a splitter 1000 wide, three panes, handles of
// 5 and a width of 400, room is 990 and each other pane gets 590 / 2 = 295.
void ViewerTreeView::setViewWidth(unsigned int width)
{
    QWidget* pane = parentWidget();
    auto* splitter = qobject_cast<QSplitter*>(pane ? pane->parentWidget() : nullptr);
    const int panes = splitter ? splitter->count() : 0;
    // Without a splitter, panes is 0, so the test ends before splitter is used. Past this point
    // there are at least two panes, and the division by panes - 1 is defined.
    if (width == 0 || panes < 2 || splitter->indexOf(pane) < 0) {
        KivDravoGui_TreeView::setViewWidth(width);
        return;
    }
    // The handles take their part of the splitter: leaving them out, the
    // pane would come back narrower by a handle at every restore.
    const int wanted = static_cast<int>(qMin<unsigned int>(width, QWIDGETSIZE_MAX));
    const int room = splitter->width() - (panes - 1) * splitter->handleWidth();
    // A width larger than the room leaves the other panes 0 rather than a negative size.
    const int share = qMax(0, room - wanted) / (panes - 1);
    QList<int> sizes;
    for (int each = 0; each < panes; ++each)
        sizes << (splitter->widget(each) == pane ? wanted : share);
    splitter->setSizes(sizes);
}

QModelIndexList ViewerTreeView::rowsHiddenWith(const QModelIndex& index) const
{
    // A row of the selection hides the whole selection, another row itself.
    QItemSelectionModel* selection = selectionModel();
    // Row numbers are unique only under one parent, so the parent is part of the question.
    if (selection && index.isValid() && selection->isRowSelected(index.row(), index.parent()))
        return selectedRows();
    // An invalid index gives a list with one invalid index, not an empty list, so callers check
    // the index before they use the rows.
    return {index.siblingAtColumn(0)};
}

void ViewerTreeView::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    KivDravoGui_TreeView::currentChanged(current, previous);
    // The frame shows where the keyboard is, the highlight what a command acts on: they agree.
    QItemSelectionModel* selection = selectionModel();
    // Qt does not count a disabled item as selected, so a selection still standing here would
    // belong to other rows than the current one.
    if (current.isValid() && !(current.flags() & Qt::ItemIsEnabled) && selection && selection->hasSelection())
        selection->clearSelection();
}

void ViewerTreeView::mousePressEvent(QMouseEvent* event)
{
    // Forgotten at every press, so that one with another button or a modifier leaves no earlier
    // row for the release to act on.
    m_pressedInSelection = QPersistentModelIndex();
    if (event && event->button() == Qt::LeftButton && event->modifiers() == Qt::NoModifier && selectionModel()) {
        const QModelIndex row = indexAt(event->pos()).siblingAtColumn(0);
        // Asked before the base class handles the press, which may itself change the selection.
        if (row.isValid() && selectionModel()->isRowSelected(row.row(), row.parent())) {
            m_pressedInSelection = row;
            m_pressPosition = event->pos();
        }
    }
    KivDravoGui_TreeView::mousePressEvent(event);
}

void ViewerTreeView::mouseReleaseEvent(QMouseEvent* event)
{
    // Stored before the base class sees the release, because _buildPopupMenu() finds its cell from
    // this position.
    if (event && event->button() == Qt::RightButton)
        m_popupPosition = event->pos();
    // Copied and cleared before the base class runs, so each press serves one release at most.
    // Being persistent, the copy turns invalid if its row is removed meanwhile.
    const QPersistentModelIndex pressed = m_pressedInSelection;
    m_pressedInSelection = QPersistentModelIndex();
    KivDravoGui_TreeView::mouseReleaseEvent(event);
    // A press in a selection keeps it for a drag; a click without one selects its row alone.
    if (event && event->button() == Qt::LeftButton && pressed.isValid() && selectionModel()
        && (event->pos() - m_pressPosition).manhattanLength() < QApplication::startDragDistance()
        && indexAt(event->pos()).siblingAtColumn(0) == pressed && coversSeveralRows(selectionModel()->selection()))
        selectionModel()->select(pressed, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// Builds the menu afresh for the cell at m_popupPosition, which must be set beforehand, in
// viewport coordinates. Over empty space both indexes are invalid and the entries appear disabled.
bool ViewerTreeView::_buildPopupMenu(QString& first, QString& second)
{
    Q_UNUSED(first)
    Q_UNUSED(second)
    popupMenu->clear();
    // Persistent, because the actions' lambdas keep copies and run later, when rows may have moved
    // or gone; each checks validity again before it acts.
    const QPersistentModelIndex cell(indexAt(m_popupPosition));
    const QPersistentModelIndex index(cell.sibling(cell.row(), 0));
    auto add = [this](const char* name, const QIcon& icon, const QString& text, bool enabled) {
        QAction* action = popupMenu->addAction(icon, text);
        // The object name stays the same in every language, so an action can be found without its
        // translated text.
        action->setObjectName(QLatin1String(name));
        action->setEnabled(enabled);
        return action;
    };

    KivDravoGui::KivDravoGui_TreeModel* tree = _viewTreeModel();
    // The view's index may belong to a proxy, so it is mapped to the tree model's own before the
    // variable is looked up.
    const bool hasValue = cell.isValid() && tree && tree->getVariableAtIndex(_sourceIndex(cell), Qt::EditRole);
    QAction* copyValue = add("copyCellValueAction", ViewerIcons::icon(ViewerIcons::Copy), tr("Copy &Value"), hasValue);
    connect(copyValue, &QAction::triggered, this, [this, cell]() {
        if (cell.isValid())
            emit copyValueRequested(cell);
    });
    // Uses the same rule as hiding: with three rows selected, a click on one of them gives 3, a
    // click on a fourth row gives 1. Without a row, 1 keeps the disabled entries in the singular.
    const int rows = index.isValid() ? static_cast<int>(rowsHiddenWith(index).size()) : 1;
    QAction* copyRows = add("copyRowsAction", ViewerIcons::icon(ViewerIcons::Copy),
                            rows == 1 ? tr("&Copy Row") : tr("&Copy %n Rows", nullptr, rows), index.isValid());
    connect(copyRows, &QAction::triggered, this, [this, index]() {
        if (!index.isValid())
            return;
        // The row copied is the one the menu is for, with the selection it belongs to.
        if (!selectionModel()->isRowSelected(index.row(), index.parent()))
            selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        // The signal names no row, so the selection has to be right before it goes out.
        emit copyRowsRequested();
    });
    popupMenu->addSeparator();

    const QString text = rows == 1 ? tr("&Hide Row") : tr("&Hide %n Rows", nullptr, rows);
    QAction* hide = add("hideRowAction", ViewerIcons::icon(ViewerIcons::HideRow), text, index.isValid());
    connect(hide, &QAction::triggered, this, [this, index]() {
        // Only the clicked row is sent; rowsHiddenWith() gives the rows that belong to it.
        if (index.isValid())
            emit hideRowRequested(index);
    });
    popupMenu->addSeparator();

    // Asks the view's own model, as index is in its terms, so a row without children there gets
    // both subtree entries disabled.
    const bool branch = index.isValid() && model()->hasChildren(index);
    QAction* expand = add("expandSubtreeAction", ViewerIcons::icon(ViewerIcons::ExpandAll), tr("&Expand Subtree"),
                          branch);
    connect(expand, &QAction::triggered, this, [this, index]() {
        if (index.isValid())
            expandSubtree(index, true);
    });
    QAction* collapse = add("collapseSubtreeAction", ViewerIcons::icon(ViewerIcons::CollapseAll),
                            tr("C&ollapse Subtree"), branch);
    connect(collapse, &QAction::triggered, this, [this, index]() {
        if (index.isValid())
            expandSubtree(index, false);
    });
    return true;
}

void ViewerTreeView::contextMenuEvent(QContextMenuEvent* event)
{
    // The mouse's menu opens on the release of its right button.
    if (!event || event->reason() != QContextMenuEvent::Keyboard || !popupMenu) {
        KivDravoGui_TreeView::contextMenuEvent(event);
        return;
    }
    const QModelIndex current = currentIndex();
    if (!current.isValid())
        return;
    // Must come before visualRect(): the centre of a cell outside the viewport would not lead
    // indexAt() back to that cell when the menu is built.
    scrollTo(current);
    m_popupPosition = visualRect(current).center();
    QString first;
    QString second;
    if (_buildPopupMenu(first, second))
        popupMenu->exec(viewport()->mapToGlobal(m_popupPosition));
    // Accepted so that the event does not go on to the parent widget, which could open a menu of
    // its own.
    event->accept();
}

} // namespace KivDravoViewer
