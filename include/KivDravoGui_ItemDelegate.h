#pragma once

#include "kivdravogui_export.h"

#include <QItemDelegate>
#include <QPointer>

namespace KivDravoGui {

class KivDravoGui_IVariableChoices;

/// Item delegate of the tree view: paints each cell by its variable's view
/// type and edits cells in place.
///
/// The delegate reads its rows from the tree model (directly or through a
/// QSortFilterProxyModel). It borrows its parent view and its choices
/// supplier and deletes neither; as a child object of the view it goes with it.
class KIVDRAVOGUI_EXPORT KivDravoGui_ItemDelegate : public QItemDelegate
{
    Q_OBJECT

public:
    /// A delegate with \a parent as Qt parent and parent view, and \a choices
    /// (may be null) as supplier of drop-down choices. No editor is open.
    explicit KivDravoGui_ItemDelegate(QObject* parent = 0, KivDravoGui_IVariableChoices* choices = 0);
    /// Deletes neither the parent view nor the choices supplier.
    ~KivDravoGui_ItemDelegate() override;

    // painting
    /// Paints one cell.
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

    // editing
    /// The editor for the cell, or null when the cell gets none.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    /// Fills \a editor from the cell.
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    /// Writes the editor's value into the cell; nothing when \a model is null.
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override;
    /// Places \a editor over the cell.
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;
    /// Writes the editor's value into the cell of \a index, in the model the index belongs to.
    virtual void setModelData(QWidget* editor, const QModelIndex& index) const;

    /// The drop-down editor that is open, or null; never a deleted widget.
    QWidget* getItemEditor();

public slots:
    /// Commits and closes the open drop-down editor after the user picked an entry.
    void slotComboTextChanged(const QString& text);

protected:
    /// Notices a drop-down editor when it is shown; otherwise the base
    /// delegate's key and focus handling.
    bool eventFilter(QObject* object, QEvent* event) override;
    /// Draws a cell text.
    void drawDisplay(QPainter* painter, const QStyleOptionViewItem& option, const QRect& rect,
                     const QString& text) const override;

    // The view the delegate belongs to (its Qt parent); may be null.
    QObject* parentView;
    // The drop-down editor that is open; goes null by itself when the editor is deleted.
    QPointer<QWidget> itemEditor;
    // Supplier of drop-down choices; may be null.
    KivDravoGui_IVariableChoices* variableChoices;
};

} // namespace KivDravoGui
