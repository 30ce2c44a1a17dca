#pragma once

#include <KivDravoGui_TreeView.h>

#include <QPersistentModelIndex>
#include <QPoint>
#include <QStringList>

class QMenu;

namespace KivDravoViewer {

/// The library's tree view as the viewer uses it: cells can be dragged, the
/// popup menu of a row offers "Hide Row", and the keyboard reaches every cell.
///
/// The current cell (the current index, column included) moves with the
/// arrow keys, Home and End (within the row; with Ctrl to the first or last
/// row) and Page Up and Down; Left on the first column collapses a row or goes
/// to its parent, Right there expands it. Disabled rows can be reached, read
/// only. F2 and Enter edit the current cell, Space toggles a check box, opens
/// a drop-down or presses a button, and Tab and Shift+Tab (also from an open
/// editor, which they commit) go to the next or previous editable cell.
class ViewerTreeView : public KivDravoGui::KivDravoGui_TreeView
{
    Q_OBJECT

public:
    explicit ViewerTreeView(QWidget* parent = nullptr);

    /// The popup menu of the rows (filled on each right-button release).
    QMenu* rowMenu() const;
    /// The column header's menu.
    QMenu* columnMenu() const;
    /// The keys of the cells, as "what it does<tab>keys" lines for a list of shortcuts.
    static QStringList keyLines();

signals:
    /// "Hide Row" was chosen for the row of \a index.
    void hideRowRequested(const QPersistentModelIndex& index);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool _buildPopupMenu(QString& first, QString& second) override;

private:
    // The next shown cell of the row of \a index, \a step columns on (-1 or 1)
    // in the header's order; invalid when there is none.
    QModelIndex cellBeside(const QModelIndex& index, int step) const;
    // The cell \a rows rows below (above, when negative) \a index in the same
    // column, or the last one there is.
    QModelIndex cellBelow(const QModelIndex& index, int rows) const;
    // The first (\a last: the last) shown cell of the row of \a index.
    QModelIndex endOfRow(const QModelIndex& index, bool last) const;
    // The next editable cell after \a index, towards the end of the document
    // when \a forward; invalid when there is none.
    QModelIndex nextEditableCell(const QModelIndex& index, bool forward) const;
    // Makes \a index current; an enabled row is selected, a disabled one is not.
    void moveCurrentTo(const QModelIndex& index);
    // Opens the editor of an editable cell, or flips or presses it; false for other cells.
    bool editCell(const QModelIndex& index);

    // Where the right button was released, in viewport coordinates.
    QPoint m_popupPosition;
};

} // namespace KivDravoViewer
