// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

// The keyboard's reach into the cells of a tree view: what a cell is to the keys, where a key moves
// the current cell, and the state of a view that has the cell keyboard turned on.
#pragma once

#include <QAbstractItemView>
#include <QModelIndex>

class QComboBox;
class QPainter;
class QStyleOptionViewItem;
class QTreeView;

namespace KivDravoGui {

class KivDravoGui_ItemDelegate;

namespace CellKeys {

/// What a cell is to the keyboard, by its variable's view type (letter case ignored, tested in the
/// order in which a click decides whether it edits). A drop-down shown as an interrupt range acts as
/// a button.
enum class Kind { Plain, DropDown, CheckBox, TextBox, Button };

/// The kind of the cell at \a index, an index of the tree model or of a sort/filter proxy over it;
/// Plain for a cell without a variable.
Kind kindOf(const QModelIndex& index);

/// Whether a cell of \a kind has an editor or an action: every kind but Plain.
inline bool acts(Kind kind)
{
    return kind != Kind::Plain;
}

/// Whether Tab opens the editor of a cell of \a kind: drop-downs and text boxes only, so that Tab
/// never flips a check box nor presses a button.
inline bool tabOpens(Kind kind)
{
    return kind == Kind::DropDown || kind == Kind::TextBox;
}

/// Turns the cell keyboard of \a view on or off.
void setOn(QTreeView* view, bool on);

/// Whether \a view (may be null or any object) has the cell keyboard on.
bool isOn(const QObject* view);

/// Whether the editor being opened on \a view keeps a drop-down's list closed: true while an editor
/// is opened by Tab.
bool listStaysClosed(const QObject* view);

/// Opens the editor of \a index as Tab does: the list of a drop-down stays closed.
void openQuietly(QTreeView* view, const QModelIndex& index);

/// The shown cell of the row of \a index \a step columns on (-1 or 1) in the header's order, past
/// hidden columns; invalid when there is none.
QModelIndex cellBeside(const QTreeView* view, const QModelIndex& index, int step);

/// The cell \a rows rows below (above, when negative) \a index in its column, or the last one there
/// is. Disabled rows count; the slots that row indexes leave empty do not.
QModelIndex cellBelow(const QTreeView* view, const QModelIndex& index, int rows);

/// The first (\a last: the last) shown cell of the row of \a index, in the header's order.
QModelIndex endOfRow(const QTreeView* view, const QModelIndex& index, bool last);

/// The next cell after \a index that has an editor or an action and lies in an enabled row, towards
/// the end of the view when \a forward; invalid when there is none.
QModelIndex nextActingCell(const QTreeView* view, const QModelIndex& index, bool forward);

/// Makes \a index current. An enabled row is selected whole, replacing the selection, unless it is
/// the row that is selected already; a disabled row is reached without touching the selection.
void moveCurrentTo(QTreeView* view, const QModelIndex& index);

/// Draws the frame of the current cell, whose rectangle \a option holds, in a colour that shows on a
/// selected row and on cells drawn as boxes, buttons or text fields.
void drawCurrentFrame(QPainter* painter, const QStyleOptionViewItem& option);

/// Frames the current cell of a view with the cell keyboard on when it goes out of scope, over
/// whatever the delegate painted meanwhile.
class FrameAfter
{
public:
    FrameAfter(QPainter* painter, const QStyleOptionViewItem& option, const QObject* view);
    ~FrameAfter();
    FrameAfter(const FrameAfter&) = delete;
    FrameAfter& operator=(const FrameAfter&) = delete;

private:
    QPainter* m_painter;
    const QStyleOptionViewItem& m_option;
    bool m_framed;
};

/// Closes the editor \a combo of \a delegate once its list is hidden without a choice, and gives the
/// keyboard focus back to \a view; an editable drop-down stays open for typing.
void closeWithList(KivDravoGui_ItemDelegate* delegate, QComboBox* combo, QWidget* view);

/// The width the cell of \a index needs beyond its text's, drawn as a widget in \a view's style with
/// the font of \a option: a drop-down's arrow and frame, a button's frame (and an interrupt range's
/// caption), a text box's frame.
int widgetMargin(const QModelIndex& index, const QStyleOptionViewItem& option, const QWidget* view);

} // namespace CellKeys
} // namespace KivDravoGui
