#pragma once

#include <KivDravoGui_TreeView.h>

#include <QPersistentModelIndex>
#include <QPoint>

class QMenu;

namespace KivDravoViewer {

/// The library's tree view as the viewer uses it: cells can be dragged, and
/// the popup menu of a row offers "Hide Row".
class ViewerTreeView : public KivDravoGui::KivDravoGui_TreeView
{
    Q_OBJECT

public:
    explicit ViewerTreeView(QWidget* parent = nullptr);

    /// The popup menu of the rows (filled on each right-button release).
    QMenu* rowMenu() const;
    /// The column header's menu.
    QMenu* columnMenu() const;

signals:
    /// "Hide Row" was chosen for the row of \a index.
    void hideRowRequested(const QPersistentModelIndex& index);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool _buildPopupMenu(QString& first, QString& second) override;

private:
    // Where the right button was released, in viewport coordinates.
    QPoint m_popupPosition;
};

} // namespace KivDravoViewer
