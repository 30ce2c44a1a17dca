// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include "kivdravogui_export.h"

#include <QItemDelegate>
#include <QList>
#include <QPalette>
#include <QPointer>
#include <QStringList>

class QStyleOptionButton;
class QStyleOptionComboBox;
class QStyleOptionFrame;

namespace Tessel {
class TesselElement;
}

namespace KivDravoGui {

class KivDravoGui_IVariableChoices;

/// Item delegate of the tree view: paints each cell by its variable's view
/// type and edits cells in place.
///
/// Drop-down cells are drawn as combo boxes and edited with one, text boxes
/// as plain italic text (a sunken line-edit frame under the mouse) and edited
/// with a line edit, button cells as raised buttons that reach the model's
/// handleButtonEvent(); check boxes flip when editing starts. Rows of class
/// "SEPARATOR" are drawn as a bold title on a row panel. Hexadecimal texts
/// and the values "I" and "IO" are set in the Monospace font.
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
    /// \param parent the tree view, Qt parent of the delegate
    /// \param choices the supplier of drop-down choices (borrowed); may be null
    explicit KivDravoGui_ItemDelegate(QObject* parent = nullptr, KivDravoGui_IVariableChoices* choices = nullptr);
    /// Deletes neither the parent view nor the choices supplier.
    ~KivDravoGui_ItemDelegate() override;

    // painting
    /// Paints one cell by the view type of its variable; cells without a row
    /// or variable of the tree model as Qt's item delegate paints them.
    /// \param painter the painter of the view's viewport
    /// \param option the view's style option for the cell
    /// \param index the cell, of the tree model or of a proxy over it
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

    // editing
    /// A combo box for a drop-down cell, a line edit for a text box, or null:
    /// a check-box cell is flipped at once, and a button cell (or a drop-down
    /// shown as an interrupt range) goes to the model's handleButtonEvent().
    /// \param parent the widget the editor goes on
    /// \param option the view's style option for the cell
    /// \param index the cell, of the tree model or of a proxy over it
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    /// Opens the combo box's list (unless the cell keyboard's Tab reached
    /// the cell), or puts the cell value into the line edit.
    /// \param editor the editor createEditor() made
    /// \param index the cell, of the tree model or of a proxy over it
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    /// Writes the editor's value into the cell; nothing when \a model is null.
    /// \param editor the editor createEditor() made
    /// \param model the model the view shows
    /// \param index the cell, of the tree model or of a proxy over it
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override;
    /// Gives \a editor the cell's rectangle.
    /// \param editor the editor createEditor() made
    /// \param option the view's style option, whose rectangle is the cell's
    /// \param index the cell, of the tree model or of a proxy over it
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;
    /// Writes the editor's value (or, for a check box, the flipped value) into
    /// the cell of \a index when it differs from the cell's value; logs
    /// "No Change" otherwise. Nothing for an editor that does not fit the
    /// cell's view type, nor for view types that have no editor.
    /// \param editor the editor, or null for a check box
    /// \param index the cell, of the tree model or of a proxy over it
    virtual void setModelData(QWidget* editor, const QModelIndex& index) const;

    /// QItemDelegate's size of the cell, measured from the text the cell
    /// shows (a long value only from its start, see shownText()); under a tree view with the cell
    /// keyboard on, drop-downs, buttons and text boxes are as much wider as
    /// the widget drawn around their text takes, so that fitting a column to
    /// its contents cuts none of their texts.
    /// \param option the view's style option for the cell
    /// \param index the cell, of the tree model or of a proxy over it
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    /// The drop-down editor that is open, or null; never a deleted widget.
    QWidget* getItemEditor();
    /// The choice names of \a variable in document order, after the choices
    /// supplier has had its say; without choices its value alone, or nothing
    /// when the value is empty.
    /// \param variable the drop-down's variable element; null gives nothing
    QStringList getDropdownList(Tessel::TesselElement* variable) const;

    /// The most bytes of a value that a cell is drawn and sized from; a longer
    /// value stays whole in the document and reaches the editor whole.
    static constexpr int kShownValueBytes = 64 * 1024;
    /// The text a cell shows for the UTF-8 \a value: the value itself up to
    /// kShownValueBytes bytes, otherwise its first bytes up to that bound, cut
    /// at a character boundary, and an ellipsis. Reads no byte beyond the bound;
    /// a null \a value gives a null text.
    /// \param value the attribute's text, zero-terminated; may be null
    static QString shownText(const char* value);
    /// True when \a value (may be null) is longer than kShownValueBytes bytes,
    /// so that a cell shows it cut.
    /// \param value the attribute's text, zero-terminated; may be null
    static bool isCutWhenShown(const char* value);
    /// shownText() of \a text in UTF-8, reading no more of \a text than that takes.
    /// \param text the text to show
    static QString shownText(const QString& text);

public Q_SLOTS:
    /// Commits and closes the open drop-down editor after the user picked an entry.
    /// \param text the entry picked
    void slotComboTextChanged(const QString& text);

protected:
    /// Notices a drop-down editor when it is shown; otherwise the base
    /// delegate's key and focus handling.
    /// \param object the object the event is for, usually an editor
    /// \param event the event
    bool eventFilter(QObject* object, QEvent* event) override;
    /// Draws a cell text; a hexadecimal text in the upright Monospace font.
    /// \param painter the painter of the view's viewport
    /// \param option the cell's style option
    /// \param rect the rectangle of the text
    /// \param text the text
    void drawDisplay(QPainter* painter, const QStyleOptionViewItem& option, const QRect& rect,
                     const QString& text) const override;

    /// The view the delegate belongs to (its Qt parent); may be null.
    QObject* parentView;
    /// The drop-down editor that is open; goes null by itself when the editor is deleted.
    QPointer<QWidget> itemEditor;
    /// Supplier of drop-down choices; may be null.
    KivDravoGui_IVariableChoices* variableChoices;

private:
    // Paints a cell as QItemDelegate::paint() does, through the same virtual
    // hooks; in a cell whose text takes the whole cell it skips measuring the text.
    void _paintItem(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const;
    // The text rectangle of a widget-like cell, laid out as QItemDelegate lays out a text.
    QRect _layoutTextRect(QPainter* painter, const QStyleOptionViewItem& option, const QString& text) const;
    // A palette equal to \a palette that an earlier cell was painted with, or \a palette itself.
    QPalette _sharedPalette(const QPalette& palette) const;

    // painting helpers; the options they build carry no text, the callers draw it
    void _drawEditDisplayText(QPainter* painter, const QStyleOptionViewItem& option, QString text,
                              QModelIndex index) const;
    void _drawEditDisplayField(QPainter* painter, const QStyleOptionViewItem& option, QString text) const;
    void _drawComboBox(QPainter* painter, const QStyleOptionViewItem& option, QString text) const;
    void _drawPushButton(QPainter* painter, const QStyleOptionViewItem& option, QString text) const;
    void _drawSeparator(QPainter* painter, const QStyleOptionViewItem& option, QString text) const;
    QStyleOptionComboBox _getComboOption(const QRect& rect, const QStyleOptionViewItem& option,
                                         QString text) const;
    QStyleOptionButton _getButtonOption(const QRect& rect, const QStyleOptionViewItem& option,
                                        QString text) const;
    QStyleOptionFrame _getLineEditOption(const QRect& rect, const QStyleOptionViewItem& option,
                                         QString text) const;

    // Whether QItemDelegate may still hold the icon of the last cell it
    // painted itself, which its drawDecoration() would draw in place of none.
    mutable bool baseMayHoldIcon = false;
    // The palettes of rows with their own colours, most recently used first.
    mutable QList<QPalette> rowPalettes;
};

} // namespace KivDravoGui
