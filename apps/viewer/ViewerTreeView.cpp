#include "ViewerTreeView.h"

#include "ViewerIcons.h"
#include "ViewerItemDelegate.h"

#include <QAction>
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
    setCellKeyboard(true);
    setColumnsFitContents(true);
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
        tr("Next or previous editable cell (commits an edit, opens the next text box or drop-down)\tTab, Shift+Tab"),
        tr("Edit a cell\tDouble click"),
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

} // namespace KivDravoViewer
