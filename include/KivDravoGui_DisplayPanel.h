// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include "KivDravoGui_IWidget.h"
#include "kivdravogui_export.h"

#include <Sova/StringBase.h>
#include <Sova/XUID.h>

#include <QIcon>
#include <QSize>

#include <boost/shared_ptr.hpp>

#include <functional>

class QHBoxLayout;
class QObject;
class QPushButton;
class QVBoxLayout;

namespace Tessel {
class TesselElement;
}

namespace KivDravoGui {

class KivDravoGui_ItemDelegate;
class KivDravoGui_TreeModel;
class KivDravoGui_TreeView;

/// The library's widget for the host: a tree view over a contents document,
/// with its tree model and item delegate, and an optional row of two small
/// tool buttons.
///
/// The view button offers a change between a hierarchical and a flat view,
/// the expand button to expand or collapse all tree nodes. The buttons change
/// only themselves (icon, tool tip, enabled state); the host reaches the view,
/// model and delegate through the accessors and works with them directly.
///
/// The panel's layout holds only the button row; the tree view is a child
/// widget placed in no layout, so the host places it (for example by adding
/// getTreeView() to the panel's layout()).
///
/// The buttons are inserted by the private _insertTreeButtons() overloads,
/// which nothing in the library calls. A host or a test that wants them
/// defines the friend class KivDravoGui::KivDravoGui_DisplayPanelAccess and
/// calls them from it, for example:
/// \code
/// namespace KivDravoGui {
/// struct KivDravoGui_DisplayPanelAccess {
///     static void insertButtons(KivDravoGui_DisplayPanel& panel) { panel._insertTreeButtons(); }
/// };
/// }
/// \endcode
class KIVDRAVOGUI_EXPORT KivDravoGui_DisplayPanel : public KivDravoGui_IWidget
{
    Q_OBJECT
    friend struct KivDravoGui_DisplayPanelAccess;

public:
    /// A panel with a copy of \a id on \a parent (\a name is not used). It
    /// becomes the current panel. Its model is not shown in the view until
    /// setDravoContents(); it has no buttons.
    /// \param id the panel's identifier
    /// \param parent the Qt parent; null for a top-level panel
    /// \param name ignored
    KivDravoGui_DisplayPanel(Sova::XUID id, QWidget* parent = nullptr, const char* name = nullptr);
    /// A panel with the all-zero identifier Sova::XUID() on \a parent, made
    /// as by the constructor above; code generated from a form calls this one.
    /// \param parent the Qt parent; null for a top-level panel
    explicit KivDravoGui_DisplayPanel(QWidget* parent = nullptr);
    /// Clears the current-panel pointer, whichever panel it points to.
    ~KivDravoGui_DisplayPanel() override;

    /// The panel constructed last, or null once any panel has been destroyed.
    static KivDravoGui_DisplayPanel* getDisplayPanelInstance();

    // contents
    /// Replaces the tree model by a new one built from \a contents and shows
    /// it in the view with the panel's delegate. The previous model is
    /// deleted, so pointers from getTreeModel() taken before are invalid.
    /// \param contents the document's root set element; a null handle gives an empty model
    virtual void setDravoContents(boost::shared_ptr<Tessel::TesselElement> contents);
    /// The tree view, owned by the panel.
    KivDravoGui_TreeView* getTreeView();
    /// The current tree model, owned by the panel.
    KivDravoGui_TreeModel* getTreeModel();
    /// The item delegate, owned by the tree view.
    KivDravoGui_ItemDelegate* getItemDelegate();

    // buttons
    /// Sets the view button's down state and its tool tip to match; nothing
    /// before the buttons are inserted.
    /// \param pressed true for the flat view
    virtual void setViewButtonPressed(bool pressed);

    /// 300 by 300.
    QSize sizeHint() const override;

    // widget interface
    /// A copy of the identifier given at construction.
    Sova::XUID getID() override;
    /// Does nothing.
    /// \param item ignored
    void updateAll(const Sova::StringBase<char>& item) override;
    /// Does nothing.
    /// \param item ignored
    void updateItem(const Sova::StringBase<char>& item) override;
    /// Does nothing.
    /// \param item ignored
    void addItem(const Sova::StringBase<char>& item) override;
    /// Does nothing.
    /// \param item ignored
    void removeItem(const Sova::StringBase<char>& item) override;
    /// Does nothing.
    /// \param settings ignored
    void setGuiSettings(const Sova::StringBase<char>& settings) override;
    /// Always an empty text.
    Sova::StringBase<char> getGuiSettings() override;
    /// Does nothing.
    /// \param row ignored
    void highlightRow(const Sova::StringBase<char>& row) override;
    /// Does nothing.
    /// \param visible ignored
    void setLegendVisible(bool visible) override;
    /// Does nothing.
    /// \param hide ignored
    void setHidePConnections(bool hide) override;
    /// Does nothing.
    /// \param config ignored
    void setConfigModule(bool config) override;
    /// Does nothing.
    /// \param automatic ignored
    void setAutoBusConnection(bool automatic) override;
    /// Stores the flag getProcessRunning() returns.
    /// \param running the flag
    void setProcessRunning(bool running) override;
    /// The flag last given to setProcessRunning(); false at first.
    bool getProcessRunning() override;

    // model factory
    /// Makes the tree model for a document: returns a new model (a host's
    /// subclass, say, that handles button cells) whose Qt parent is \a parent.
    typedef std::function<KivDravoGui_TreeModel*(QObject* parent)> ModelFactory;
    /// Makes every later setDravoContents() take its new model from
    /// \a factory, called with the panel as parent; the panel owns and deletes
    /// the model as its own. An empty factory, and one that returns null, give
    /// the library's plain KivDravoGui_TreeModel, as without a factory. The
    /// model that is current now stays until the next setDravoContents().
    /// \param factory the maker of models; empty for the plain model
    void setModelFactory(ModelFactory factory);

Q_SIGNALS:
    /// Emitted at the end of every setDravoContents() with the new model, once
    /// it is shown in the view with the panel's delegate: the moment for a
    /// host to put its proxy, its delegate and its connections back. The
    /// model's pointer type is registered with Qt's meta-type system when a
    /// panel is made, so QSignalSpy and queued connections receive it.
    /// \param model the new tree model, owned by the panel
    void modelReplaced(KivDravoGui::KivDravoGui_TreeModel* model);

protected Q_SLOTS:
    /// Shows on the expand button what a click would do next: collapse when
    /// \a checked, expand otherwise. The view is not touched.
    /// \param checked the expand button's new state
    virtual void toggleTreeNodes(bool checked);
    /// Enables the expand button exactly when the view button is not down.
    virtual void toggleView();

protected:
    /// Copy of the identifier given at construction.
    Sova::XUID identifier;
    /// Last value given to setProcessRunning().
    bool processRunning;
    /// The panel's layout; holds only the button row.
    QVBoxLayout* mainLayout;
    /// View-button box, expand-button box and a stretch of 10, in that order.
    QHBoxLayout* buttonRow;
    /// Holds the view button once inserted.
    QHBoxLayout* viewButtonBox;
    /// Holds the expand button once inserted.
    QHBoxLayout* expandButtonBox;
    /// Picture of the view button while the view is hierarchical; empty until the buttons are inserted.
    QIcon hierarchicalViewIcon;
    /// Picture of the view button while the view is flat; empty until the buttons are inserted.
    QIcon flatViewIcon;
    /// Picture of the expand button offering to collapse; empty until the buttons are inserted.
    QIcon collapseIcon;
    /// Picture of the expand button offering to expand; empty until the buttons are inserted.
    QIcon expandIcon;
    /// The view button; null until the buttons are inserted.
    QPushButton* viewButton;
    /// The expand button; null until the buttons are inserted.
    QPushButton* expandButton;
    /// The tree view, a child widget of the panel.
    KivDravoGui_TreeView* treeView;
    /// The tree model, a child object of the panel; replaced by every setDravoContents().
    KivDravoGui_TreeModel* treeModel;
    /// The item delegate, a child object of the tree view.
    KivDravoGui_ItemDelegate* itemDelegate;

private:
    // Both add a view button and an expand button; inserting twice adds a
    // second pair. This one places them at the end of the button row,
    // hierarchical view and expand offered.
    void _insertTreeButtons();
    // Places them in their boxes at the start of the button row; \a flat
    // starts the view button down, \a collapsed false schedules a click that
    // checks the expand button.
    void _insertTreeButtons(bool flat, bool collapsed);

    ModelFactory m_modelFactory;
};

} // namespace KivDravoGui
