#pragma once

#include "KivDravoGui_TreeModel.h"
#include "kivdravogui_export.h"

#include <QMap>
#include <QModelIndex>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QString>
#include <QTreeView>

#include <boost/shared_ptr.hpp>

class QAction;
class QMenu;
class QSortFilterProxyModel;
class QTimer;

namespace Tessel {
class TesselElement;
}

namespace KivDravoGui {

/// Tree table over a contents document.
///
/// The view delays in-place editing after a click so that a double click can
/// cancel it, tracks the cell under the mouse for the delegate, offers a
/// column header menu to hide and show columns, and mirrors the user's
/// expanding and collapsing into the document as ATTR_IS_EXPANDED marks.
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
    explicit KivDravoGui_TreeView(QWidget* parent = 0, KivDravoGui_TreeModel* model = 0);
    /// Deletes the menus and the edit timer; a model given to the constructor stays.
    ~KivDravoGui_TreeView() override;

    // models
    /// Shows \a model (a tree model, or a QSortFilterProxyModel over one) and
    /// adds header menu actions for the columns of its tree model.
    void setModel(QAbstractItemModel* model) override;
    /// Hands \a contents to the view's tree model (creating the default model
    /// when the view has none) and adds header menu actions for its columns.
    /// Installs the library's delegate first when the view has none of its own.
    void setDravoContents(boost::shared_ptr<Tessel::TesselElement> contents);
    /// The contents element of the view's tree model (borrowed), or null.
    Tessel::TesselElement* getDravoContents();
    /// The view-settings element held for the host.
    boost::shared_ptr<Tessel::TesselElement> getViewSettings();
    /// Replaces the view-settings element held for the host.
    void setViewSettings(boost::shared_ptr<Tessel::TesselElement> settings);

    // rows
    /// Height of the row of \a index.
    virtual int getRowHeight(QModelIndex index);
    /// The view's index under the mouse pointer; invalid when there is none.
    virtual QModelIndex getItemEnteredIdx() const;
    /// Expands or collapses the row of \a index alone (an index of the view,
    /// or of the tree model behind a shown proxy).
    void expandChildNodes(const QModelIndex& index, bool expand);
    /// Expands or collapses every row; then marks the top-level module sets
    /// that have sub-sets as expanded (or, collapsing, unmarks every one).
    /// Deeper sets keep their marks.
    void expandTreeNodes(bool expand);

public slots:
    /// Shows or hides the column named by the action's text, following its
    /// checked state; the last visible column is never hidden.
    void slotHideColumn(QAction* iAction);
    /// Marks the row's set element as expanded.
    virtual void slotRowExpanded(const QModelIndex& iModelIndex);
    /// Removes the expanded mark from the row's set element.
    virtual void slotRowCollapsed(const QModelIndex& iModelIndex);
    /// Starts the edit delay for the clicked cell.
    void slotItemClicked(const QModelIndex& iModelIndex);
    /// Cancels a waiting edit delay.
    void slotItemDoubleClicked(const QModelIndex& iModelIndex);
    /// Opens an editor on the waiting cell when its view type is editable.
    void slotEditItem();
    /// Scrolls the current index to the centre of the view.
    void slotScrollToIndex();
    /// Takes \a iModelIndex as the cell under the mouse and repaints it and the previous one.
    void slotItemEntered(const QModelIndex& iModelIndex);

protected:
    /// Opens the header menu on a context-menu request of the header and consumes it.
    bool eventFilter(QObject* watched, QEvent* event) override;
    /// A press starts a new click: a double click seen before no longer holds it back.
    void mousePressEvent(QMouseEvent* event) override;
    /// A right-button release shows the popup menu (when _buildPopupMenu()
    /// agrees) and keeps the click from starting the edit delay.
    void mouseReleaseEvent(QMouseEvent* event) override;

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
    virtual void _buildHeaderMenu(QMap<int, QString> headerMap);
    /// Hook called on every right-button release, before the popup menu is
    /// shown; returns whether to show it. The default adds nothing and returns true.
    virtual bool _buildPopupMenu(QString& first, QString& second);

    /// The view's tree model; when the view shows no model and has none of its
    /// own, creates the empty default model, keeps it and shows it. Null when
    /// the view shows a model that is no tree model (nor a proxy over one).
    KivDravoGui_TreeModel* getDefaultModel();
    /// The view's tree model, never created here; may be null.
    KivDravoGui_TreeModel* _viewTreeModel() const;
    /// The tree-model index of \a index (a view index, or already a tree-model
    /// index); invalid when it belongs to neither.
    QModelIndex _sourceIndex(const QModelIndex& index) const;
    /// The view index of \a index (a tree-model index, or already a view
    /// index); invalid when it belongs to neither or a proxy filters it out.
    QModelIndex _viewIndex(const QModelIndex& index) const;
    /// Brings the expanded marks of the top-level module sets into line with \a expand.
    void _updateAllExpandedNodes(bool expand);

    // Context menu of the column header: one checkable action per column.
    QMenu* headerMenu;
    // Shown on a right-button release; filled by subclasses in _buildPopupMenu().
    QMenu* popupMenu;
    // The last request of expandTreeNodes().
    bool allExpanded;
    // Set by a double click; the click that ends it starts no edit delay.
    bool doubleClickSeen;
    // Set by a right-button release; that release's click starts no edit delay.
    bool rightButtonReleased;
    // The cell under the mouse. Persistent, so a reset model leaves no stale index.
    QPersistentModelIndex enteredIndex;
    // Single-shot timer of the edit delay.
    QTimer* editTimer;
    // The clicked cell waiting for the edit timer. Persistent, so that a model
    // reset or deleted during the delay opens nothing instead of a freed row.
    QPersistentModelIndex editIndex;
    // A proxy model for hosts and subclasses; the view itself never shows it.
    QSortFilterProxyModel* proxyModel;
    // The view's own tree model: the constructor's, or the default model.
    QPointer<KivDravoGui_TreeModel> treeModel;
    // View-settings element held for the host.
    boost::shared_ptr<Tessel::TesselElement> viewSettings;
};

} // namespace KivDravoGui
