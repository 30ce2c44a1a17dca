#pragma once

#include <KivDravoGui_ItemDelegate.h>

class QAbstractItemView;

namespace KivDravoViewer {

/// What a cell is, by its variable's view type, as the keyboard treats it.
enum class CellKind { Plain, DropDown, CheckBox, TextBox, Button };

/// The kind of the cell at \a index, an index of the tree model or of a
/// QSortFilterProxyModel over one; Plain for cells without a variable.
CellKind cellKind(const QModelIndex& index);

/// Whether \a kind has an editor or an action (everything but Plain).
inline bool isEditable(CellKind kind)
{
    return kind != CellKind::Plain;
}

/// The library's delegate as the viewer uses it: the current cell of the
/// focused view is framed, on selected rows and widget-like cells too, and after
/// a drop-down's list closes without a choice the editor closes and the
/// keyboard focus goes back to the view.
class ViewerItemDelegate : public KivDravoGui::KivDravoGui_ItemDelegate
{
    Q_OBJECT

public:
    /// A delegate for \a view, its Qt parent.
    explicit ViewerItemDelegate(QAbstractItemView* view);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;

protected:
    /// Draws the frame of the current cell, whose rectangle \a option holds.
    virtual void drawCurrentFrame(QPainter* painter, const QStyleOptionViewItem& option) const;

private:
    // The list of \a combo was hidden: closes an editor nobody chose from.
    void listClosed(QWidget* combo);
};

} // namespace KivDravoViewer
