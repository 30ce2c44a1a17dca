// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include "KivDravoGui_TreeModel.h"
#include "kivdravogui_export.h"

#include <Sova/StringBase.h>

#include <QByteArray>
#include <QMap>
#include <QModelIndex>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QString>
#include <QTreeView>

#include <boost/shared_ptr.hpp>

#include <map>

class QAction;
class QMenu;
class QSortFilterProxyModel;
class QTimer;

namespace Tessel {
class TesselElement;
}

namespace KivDravoGui {

class KivDravoGui_TreeItem;

namespace ReadOnlyMarks {
class State;
}

/// Tree table over a contents document.
///
/// The view delays in-place editing after a click so that a double click can
/// cancel it, tracks the cell under the mouse for the delegate, offers a
/// column header menu to hide and show columns, and mirrors the user's
/// expanding and collapsing into the document as ATTR_IS_EXPANDED marks.
/// It finds cells by column header text, records the user's arrangement
/// (scroll positions, columns, expanded sets, selected rows) into a
/// view-settings element and puts it back from one, and hides the rows the
/// document marks invisible.
///
/// *The view's tree model* is the tree model the view shows, directly or as
/// the source model of a shown QSortFilterProxyModel; only while the view
/// shows no model is it the view's own model (the one given to the
/// constructor, or the empty default model created on first need). Every
/// operation that needs a tree model uses this one, so a view given its model
/// only through setModel() works on that model and never has it replaced by
/// an empty default model. No pointer to the shown model is kept: whoever
/// owns it may delete and replace it at any time.
class KIVDRAVOGUI_EXPORT KivDravoGui_TreeView : public QTreeView
{
    Q_OBJECT

public:
    /// A view on \a parent with \a model (may be null, not owned) as its own
    /// tree model. It shows no model and keeps Qt's built-in delegate until
    /// it is given others.
    /// \param parent the Qt parent; may be null
    /// \param model the view's own tree model (not owned); may be null
    explicit KivDravoGui_TreeView(QWidget* parent = nullptr, KivDravoGui_TreeModel* model = nullptr);
    /// Deletes the menus and the edit timer; a model given to the constructor stays.
    ~KivDravoGui_TreeView() override;

    // models
    /// Shows \a model (a tree model, or a QSortFilterProxyModel over one) and
    /// adds header menu actions for the columns of its tree model.
    /// \param model the model to show (not owned); may be null
    void setModel(QAbstractItemModel* model) override;
    /// Hands \a contents to the view's tree model (creating the default model
    /// when the view has none) and adds header menu actions for its columns.
    /// Installs the library's delegate first when the view has none of its own.
    /// \param contents the document's root set element
    void setDravoContents(boost::shared_ptr<Tessel::TesselElement> contents);
    /// The contents element of the view's tree model (borrowed), or null.
    Tessel::TesselElement* getDravoContents();
    /// The view-settings element held for the host.
    boost::shared_ptr<Tessel::TesselElement> getViewSettings();
    /// Replaces the view-settings element held for the host.
    /// \param settings the element to hold; may be a null handle
    void setViewSettings(boost::shared_ptr<Tessel::TesselElement> settings);

    // rows and view settings
    /// Gives the splitter pane that holds the view \a width pixels and shares
    /// the rest of the splitter's parent's width among the other panes; 0,
    /// or no splitter above the view, changes nothing.
    /// \param width the pane's width in pixels
    virtual void setViewWidth(unsigned int width);
    /// Height of the row of \a index.
    /// \param index a view index of the row
    virtual int getRowHeight(QModelIndex index);
    /// Expands, collapses and hides rows as the document's ATTR_IS_EXPANDED
    /// and ATTR_IS_VISIBLE marks say, and selects the rows of the selection
    /// entries recorded in \a settings (may be null). Entries that name one
    /// row exactly are removed from \a settings once they have selected it.
    /// With read-only marks, the sets kept by setViewStates() decide the
    /// expansion instead of the marks, once, and no mark is removed.
    /// \param settings a view-settings element
    virtual void applyViewSettings(Tessel::TesselElement* settings);
    /// applyViewSettings() without a settings element: the marks only.
    virtual void applyViewSettings();
    /// Hides the rows whose sets are marked ATTR_IS_VISIBLE = VALUE_FALSE and
    /// shows every other row.
    virtual void applyFilterSettings();
    /// Restores the column order, widths and visibility, the pane width and
    /// the scroll positions recorded in \a settings (the scroll positions
    /// last, once the columns and rows they depend on are in place).
    /// \param settings a view-settings element
    virtual void setViewHeaders(Tessel::TesselElement* settings);
    /// Records the scroll positions and, per column header text, the column's
    /// position, visibility and width into \a settings.
    /// \param settings a view-settings element
    virtual void recordViewHeaders(Tessel::TesselElement* settings);
    /// Writes the expanded sets recorded in \a settings back into the document
    /// as ATTR_IS_EXPANDED marks; applyViewSettings() then expands their rows.
    /// With read-only marks, keeps them for applyViewSettings() instead.
    /// \param settings a view-settings element
    virtual void setViewStates(Tessel::TesselElement* settings);
    /// Replaces the expanded-set entries of \a settings by the document's
    /// sets that are marked expanded and lie below marked sets only, nested
    /// as in the document; with read-only marks, by the sets whose rows the
    /// view shows expanded below expanded rows only.
    /// \param settings a view-settings element
    virtual void recordViewStates(Tessel::TesselElement* settings);
    /// Adds to \a settings one entry per expanded set child of \a contents,
    /// and below each the entries of its own expanded children.
    /// \param settings the element the entries are added to
    /// \param contents the set element whose children are looked at
    virtual void getExpandedSets(Tessel::TesselElement* settings, Tessel::TesselElement* contents);
    /// Marks the set children of \a contents named by the entries of
    /// \a settings as the entries say, level by level.
    /// \param settings the element holding the entries
    /// \param contents the set element whose children are marked
    virtual void setExpandedSets(Tessel::TesselElement* settings, Tessel::TesselElement* contents);
    /// Hook for subclasses; does nothing. applyViewSettings() restores the
    /// recorded selection.
    /// \param settings ignored
    virtual void setViewStatus(Tessel::TesselElement* settings);
    /// Replaces the status of \a settings by one selection entry per selected row.
    /// \param settings a view-settings element
    virtual void recordViewStatus(Tessel::TesselElement* settings);
    /// The view's index under the mouse pointer; invalid when there is none.
    virtual QModelIndex getItemEnteredIdx() const;
    /// Expands or collapses the row of \a index alone (an index of the view,
    /// or of the tree model behind a shown proxy).
    /// \param index the row's index
    /// \param expand true to expand, false to collapse
    void expandChildNodes(const QModelIndex& index, bool expand);
    /// Expands or collapses every row; then marks the top-level module sets
    /// that have sub-sets as expanded (or, collapsing, unmarks every one),
    /// unless the marks are read only. Deeper sets keep their marks.
    /// \param expand true to expand, false to collapse
    void expandTreeNodes(bool expand);
    /// How deep getExpandedSets() and setExpandedSets() descend below the
    /// element they are first called with; deeper sets are left out with a
    /// diagnostic, so that no nesting can exhaust the stack.
    static constexpr int expandedSetsDepthLimit = 4096;
    /// The deepest level (top-level rows are level 0) of a row the view
    /// expands: deeper rows stay collapsed whatever their marks, and a scroll
    /// to a row below the rows shown goes to its deepest shown ancestor. The
    /// view lays expanded rows out recursively, so this bounds its stack use.
    static constexpr int expandDepthLimit = 4095;
    /// Scrolls to \a index like QTreeView, which opens its collapsed
    /// ancestors; below expandDepthLimit it scrolls to the deepest ancestor
    /// that can be shown instead.
    /// \param index a view index
    /// \param hint where the row should appear
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

    // find
    /// The variable in the row of \a index and the column whose header text is
    /// \a key (ignoring case); null when there is none. \a index is an index of
    /// the view or of its tree model.
    /// \param key the column's header text
    /// \param index an index in the row
    Tessel::TesselElement* findVariable(QString key, QModelIndex index);
    /// ATTR_VALUE of findVariable(): a null text for an invalid index or an
    /// empty key, an empty text when there is no such variable, else the value
    /// (null when the variable has none).
    /// \param key the column's header text
    /// \param index an index in the row, of the view or of its tree model
    QString findValue(QString key, QModelIndex index);
    /// The tree-model index of the cell in the row of \a index and the column
    /// whose header text is \a key; invalid when there is none.
    /// \param key the column's header text
    /// \param index an index in the row, of the view or of its tree model
    QModelIndex findKeyIndex(QString key, QModelIndex index);

    // saving and restoring the arrangement
    /// The arrangement that recordViewHeaders(), recordViewStates() and
    /// recordViewStatus() record, and the selected rows and the current cell,
    /// each named by the ids of its set and of the sets above it, as bytes: a
    /// fixed magic, a format version and the settings element as UTF-8 XML
    /// (docs/view-settings.md). Changes nothing and creates no model; an
    /// unchanged view gives the same bytes.
    QByteArray saveState();
    /// Applies a saveState() as setViewHeaders(), setViewStates() and
    /// applyViewSettings() do (the last without the selection entries, which
    /// would open the rows above them); then selects exactly the rows
    /// recorded by id and makes the recorded cell current, behind any proxy (rows it filters
    /// out stay unselected), and sets the recorded scroll positions. A state
    /// of the first format version, which names no rows by id, keeps the
    /// selection applyViewSettings() made. With read-only marks the recorded
    /// expansion comes back exactly, collapsed rows too, and no mark is
    /// written. False, changing nothing, for empty, cut-short, damaged or
    /// foreign data and when the view has no tree model.
    /// \param state bytes saveState() gave
    bool restoreState(const QByteArray& state);
    /// Off by default. On, while the view shows a sort/filter proxy, the rows
    /// that the proxy inserts again or moves (not on a reset) are expanded and
    /// hidden as applyViewSettings() does from the document's marks, without
    /// writing to the document: Qt's view would show them collapsed and shown.
    /// With read-only marks a row the proxy took away or moved comes back
    /// expanded or collapsed as the view showed it then, not as the document
    /// marks it.
    /// \param on true to follow the proxy
    void setMarksFollowProxy(bool on);

    // accessibility
    /// Makes screen readers hear every tree view as it is drawn: installs,
    /// once, an accessibility factory whose cells read their variables. A
    /// check box says its label and "checked" or "not checked" (checkable,
    /// and checked when it is), a drop-down its value and how many choices
    /// it holds (without asking the choice supplier for more), a button its
    /// caption and "button", a text box its value and "editable", a separator
    /// row its title; cells of a disabled row are not enabled, and only rows
    /// with sub-rows are expandable. A view without an accessible name of its
    /// own gets one. Call it before the first view is shown (a host calls it
    /// once, at start); the model's data stays as it is.
    static void installAccessibility();

    // the document's expanded marks
    /// Off by default. On, the view reads the document's ATTR_IS_EXPANDED
    /// marks but never writes or removes one: expanding and collapsing rows,
    /// expandTreeNodes(), setViewStates(), applyViewSettings() and
    /// restoreState() leave the document as it is. Expansion then lives in
    /// the view: recordViewStates(), getExpandedSets() and saveState() record
    /// the rows the view shows expanded; setViewStates() keeps the recorded
    /// sets for the next applyViewSettings(), which expands exactly those
    /// (a recording without sets collapses every row); applyViewSettings()
    /// without them expands the rows the document marks. A new model or new
    /// contents drop a kept recording.
    /// \param on true to keep the marks as the document has them
    void setExpandedMarksReadOnly(bool on);
    /// Whether setExpandedMarksReadOnly() is on.
    bool expandedMarksReadOnly() const;

    // the keyboard in the cells
    /// Off by default: the keys move between rows as in QTreeView, and a
    /// double click opens no editor. On, the current cell moves between the
    /// shown columns too and rows stay selected whole: Left and Right go to
    /// the cell beside (on the first column Left collapses the row or goes to
    /// its parent, Right expands it), Home and End to the ends of the row
    /// (with Ctrl to the first or last row), Up, Down, Page Up and Page Down
    /// keep the column and reach disabled rows, read only. F2 and Enter edit
    /// the current cell, Space flips a check box, opens a drop-down or presses
    /// a button (in a text box it is left to the selection), and a double
    /// click edits the cell. Tab and Shift+Tab go to the next or previous
    /// cell with an editor or an action; from an open editor they commit it
    /// and open the editor of that cell when it is a drop-down (its list
    /// closed) or a text box, never flipping a check box nor pressing a
    /// button; Alt+Tab and Ctrl+Tab are left to the window. Ctrl+C copies
    /// the selected rows. The delegate frames the current cell, closes a
    /// drop-down whose list closed without a choice, and sizes widget-like
    /// cells so that fitting a column to its contents cuts none of their
    /// texts.
    /// \param on true to turn the cell keyboard on
    void setCellKeyboard(bool on);
    /// Whether the cell keyboard is on.
    bool cellKeyboard() const;
    /// The selected rows as tab-separated text, in the order they are shown,
    /// over the shown columns in their order on screen: a line of header
    /// texts, then one line per row. A cell's text is the one it shows, after
    /// "[x]" or "[ ]" for a check box; tabs and line breaks in texts become
    /// spaces. Empty when no row is selected.
    QString selectedRowsText() const;
    /// Puts selectedRowsText() on the clipboard and returns the number of
    /// rows; with none selected, 0 and the clipboard stays as it was.
    int copySelectedRows();
    /// Puts the VALUE of the cell of \a index (of the view or of its tree
    /// model) on the clipboard, as it is, tabs and line breaks included;
    /// false, leaving the clipboard alone, for a cell without a variable.
    /// \param index the cell
    bool copyCellValue(const QModelIndex& index);
    /// Expands or collapses the row of \a index (of the view or of its tree
    /// model) and every row below it that has rows below it, as the user's
    /// expanding and collapsing does; rows deeper than expandDepthLimit stay
    /// collapsed.
    /// \param index the row's index
    /// \param expand true to expand, false to collapse
    void expandSubtree(const QModelIndex& index, bool expand);
    /// Off by default: columns open at the header's default width. On, each
    /// time the view is shown with a new model or one that was reset, each
    /// shown column takes the width of its header text and the cells on
    /// screen, up to half the view's width, when the view first paints its
    /// rows; column widths restored by setViewHeaders() (or restoreState())
    /// or set on the header before that are kept, and a proxy put over the
    /// shown model, taken away or swapped for another keeps the widths.
    /// \param on true to fit the columns
    void setColumnsFitContents(bool on);
    /// The first-column indexes of the selected rows, as the selection
    /// model's selectedRows(0) gives them, in time that grows with the rows
    /// selected (the selection model's asks every range for each row).
    QModelIndexList selectedRows() const;
    /// The text of the cell of \a index as selectedRowsText() writes it: the
    /// text the cell shows, after "[x]" or "[ ]" for a check box, with tabs
    /// and line breaks as spaces; empty for an invalid index.
    /// \param index the cell, of any model
    static QString cellText(const QModelIndex& index);

public Q_SLOTS:
    /// Shows or hides the column named by the action's text, following its
    /// checked state; the last visible column is never hidden.
    /// \param iAction an action of the header menu
    void slotHideColumn(QAction* iAction);
    /// Marks the row's set element as expanded (a mark of exactly VALUE_TRUE
    /// is left as it is); nothing while the marks are read only.
    /// \param iModelIndex the row's index, of the view
    virtual void slotRowExpanded(const QModelIndex& iModelIndex);
    /// Removes the expanded mark from the row's set element; nothing while
    /// the marks are read only.
    /// \param iModelIndex the row's index, of the view
    virtual void slotRowCollapsed(const QModelIndex& iModelIndex);
    /// Starts the edit delay for the clicked cell.
    /// \param iModelIndex the clicked cell, of the view
    void slotItemClicked(const QModelIndex& iModelIndex);
    /// Cancels a waiting edit delay.
    /// \param iModelIndex the double-clicked cell, of the view
    void slotItemDoubleClicked(const QModelIndex& iModelIndex);
    /// Opens an editor on the waiting cell when its view type is editable.
    void slotEditItem();
    /// Scrolls the current index to the centre of the view.
    void slotScrollToIndex();
    /// Takes \a iModelIndex as the cell under the mouse and repaints it and the previous one.
    /// \param iModelIndex the cell, of the view
    void slotItemEntered(const QModelIndex& iModelIndex);

protected:
    /// Opens the header menu on a context-menu request of the header and consumes it.
    /// \param watched the object the event is for
    /// \param event the event
    bool eventFilter(QObject* watched, QEvent* event) override;
    /// A press starts a new click: a double click seen before no longer holds it back.
    /// \param event the mouse event
    void mousePressEvent(QMouseEvent* event) override;
    /// A right-button release shows the popup menu (when _buildPopupMenu()
    /// agrees) and keeps the click from starting the edit delay.
    /// \param event the mouse event
    void mouseReleaseEvent(QMouseEvent* event) override;
    /// "*" expands the current row and every row below it, as in QTreeView,
    /// but no deeper than expandDepthLimit; with the cell keyboard on, the
    /// keys of setCellKeyboard() act on the current cell; other keys go to
    /// QTreeView.
    /// \param event the key event
    void keyPressEvent(QKeyEvent* event) override;
    /// With the cell keyboard on, where a key takes the current cell (see
    /// setCellKeyboard()); otherwise QTreeView's move.
    /// \param action the move
    /// \param modifiers the keyboard modifiers of the key
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    /// With the cell keyboard on, Tab and Shift+Tab from an editor go to the
    /// next or previous cell with an editor or an action, opening only a
    /// drop-down's or a text box's; otherwise as QTreeView.
    /// \param editor the editor to close
    /// \param hint what the delegate asks for next
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

    /// Uniform row heights; installs the library's delegate when the view has
    /// none of its own (Qt's built-in default delegate counts as none).
    virtual void setupView();
    /// Shows the default model when the view shows no model, and adds header
    /// menu actions for its columns.
    virtual void setupModel();
    /// The view itself.
    virtual QTreeView* getQTreeView() const;
    /// Adds one checkable action per header text of \a headerMap (column
    /// number to text) that the header menu has no action for yet, ignoring case.
    /// Actions are never removed: those whose text is not in \a headerMap are
    /// hidden, the others shown and checked exactly when their column is shown.
    /// \param headerMap column number to header text
    virtual void _buildHeaderMenu(QMap<int, QString> headerMap);
    /// Hook called on every right-button release, before the popup menu is
    /// shown; returns whether to show it. The default adds nothing and returns true.
    /// \param first a text a subclass may fill; empty when called
    /// \param second a text a subclass may fill; empty when called
    virtual bool _buildPopupMenu(QString& first, QString& second);

    /// The view's tree model; when the view shows no model and has none of its
    /// own, creates the empty default model, keeps it and shows it. Null when
    /// the view shows a model that is no tree model (nor a proxy over one).
    KivDravoGui_TreeModel* getDefaultModel();
    /// The view's tree model, never created here; may be null.
    KivDravoGui_TreeModel* _viewTreeModel() const;
    /// The tree-model index of \a index (a view index, or already a tree-model
    /// index); invalid when it belongs to neither.
    /// \param index the index to map
    QModelIndex _sourceIndex(const QModelIndex& index) const;
    /// The view index of \a index (a tree-model index, or already a view
    /// index); invalid when it belongs to neither or a proxy filters it out.
    /// \param index the index to map
    QModelIndex _viewIndex(const QModelIndex& index) const;
    /// Brings the expanded marks of the top-level module sets into line with \a expand.
    /// \param expand true to mark them, false to unmark them
    void _updateAllExpandedNodes(bool expand);
    /// Whether the shown model has a row with sub-rows deeper than
    /// expandDepthLimit, which expandAll() would open.
    bool _deeperThanExpandLimit() const;
    /// Expands \a from (a view index at level \a fromLevel; the root at -1)
    /// and every row below it that has sub-rows, down to expandDepthLimit.
    /// \param from the first row to expand
    /// \param fromLevel the level of \a from
    void _expandWithinLimit(const QModelIndex& from, int fromLevel);
    /// Adds the tree items of the selected rows (those whose first cell is
    /// selected) to \a items, keyed by the "%X" text of the item's address;
    /// entries already there stay.
    /// \param items the map the rows are added to
    void fillWithSelectedRowItems(std::map<Sova::StringBase<char>, KivDravoGui_TreeItem*>& items);

    /// Context menu of the column header: one checkable action per column.
    QMenu* headerMenu;
    /// Shown on a right-button release; filled by subclasses in _buildPopupMenu().
    QMenu* popupMenu;
    /// The last request of expandTreeNodes().
    bool allExpanded;
    /// Set by a double click; the click that ends it starts no edit delay.
    bool doubleClickSeen;
    /// Set by a right-button release; that release's click starts no edit delay.
    bool rightButtonReleased;
    /// The cell under the mouse. Persistent, so a reset model leaves no stale index.
    QPersistentModelIndex enteredIndex;
    /// Single-shot timer of the edit delay.
    QTimer* editTimer;
    /// The clicked cell waiting for the edit timer. Persistent, so that a model
    /// reset or deleted during the delay opens nothing instead of a freed row.
    QPersistentModelIndex editIndex;
    /// A proxy model for hosts and subclasses; the view itself never shows it.
    QSortFilterProxyModel* proxyModel;
    /// The view's own tree model: the constructor's, or the default model.
    QPointer<KivDravoGui_TreeModel> treeModel;
    /// View-settings element held for the host.
    boost::shared_ptr<Tessel::TesselElement> viewSettings;

private:
    // getExpandedSets() with read-only marks: the rows below contents that the view shows expanded.
    void _recordShownExpansion(ReadOnlyMarks::State* marks, Tessel::TesselElement* settings,
                               Tessel::TesselElement* contents);

    // A key of the cell keyboard: true when it was handled here.
    bool _cellKeyPressed(QKeyEvent* event);
    // Opens the editor of a cell with an editor or flips or presses it; false for other cells.
    bool _editCell(const QModelIndex& index);

    // restoreState()'s last step for a state that names rows by id: selects the recorded rows and
    // makes the recorded cell current.
    void _restoreRowsById(Tessel::TesselElement* settings);

    // Levels of getExpandedSets() / setExpandedSets() entered and not yet left.
    int expandedSetsDepth;
};

} // namespace KivDravoGui
