#include "ViewerTreeView.h"

#include "ViewerIcons.h"

#include <QAction>
#include <QMenu>
#include <QMouseEvent>

namespace KivDravoViewer {

ViewerTreeView::ViewerTreeView(QWidget* parent)
    : KivDravoGui_TreeView(parent, nullptr)
{
    // Uniform row heights and the library's delegate.
    setupView();
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
    setDefaultDropAction(Qt::CopyAction);
}

QMenu* ViewerTreeView::rowMenu() const
{
    return popupMenu;
}

QMenu* ViewerTreeView::columnMenu() const
{
    return headerMenu;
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
