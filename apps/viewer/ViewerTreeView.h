// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include <KivDravoGui_TreeView.h>

#include <QPersistentModelIndex>
#include <QPoint>
#include <QStringList>

class QMenu;

namespace KivDravoViewer {

/// The library's tree view as the viewer uses it: cells can be dragged, the
/// popup menu of a row offers "Hide Row", the keyboard reaches every cell
/// (the library's cell keyboard) and columns fit their contents on a load.
class ViewerTreeView : public KivDravoGui::KivDravoGui_TreeView
{
    Q_OBJECT

public:
    explicit ViewerTreeView(QWidget* parent = nullptr);

    /// The popup menu of the rows (filled on each right-button release).
    QMenu* rowMenu() const;
    /// The column header's menu.
    QMenu* columnMenu() const;
    /// The rows "Hide Row" on \a index hides: every selected row when it is
    /// one of them, else its own.
    QModelIndexList rowsHiddenWith(const QModelIndex& index) const;
    /// Makes the splitter pane that holds the view \a width wide, the other
    /// panes sharing what is left of the splitter after its handles, so that
    /// the width recorded is the width restored.
    void setViewWidth(unsigned int width) override;
    /// The keys of the cells, as "what it does<tab>keys" lines for a list of shortcuts.
    static QStringList keyLines();

signals:
    /// "Hide Row" was chosen for the row of \a index.
    void hideRowRequested(const QPersistentModelIndex& index);
    /// "Copy Value" was chosen for the cell \a index.
    void copyValueRequested(const QPersistentModelIndex& index);
    /// "Copy Rows" was chosen; the selected rows are to be copied (the row
    /// menu selects its row first when it was not one of them).
    void copyRowsRequested();

protected:
    /// A disabled row cannot be selected: while its cell is the current one,
    /// no other row stays highlighted.
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool _buildPopupMenu(QString& first, QString& second) override;
    /// The menu key and Shift+F10 open the row menu at the current cell.
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    // Where the right button was released, in viewport coordinates.
    QPoint m_popupPosition;
    // A plain press on a row of a selection of several rows, which leaves the
    // selection for a drag: where it was, and its row.
    QPoint m_pressPosition;
    QPersistentModelIndex m_pressedInSelection;
};

} // namespace KivDravoViewer
