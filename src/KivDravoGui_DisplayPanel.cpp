// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

#include "KivDravoGui_DisplayPanel.h"

#include "KivDravoGui_ItemDelegate.h"
#include "KivDravoGui_PanelButtons_p.h"
#include "KivDravoGui_TreeModel.h"
#include "KivDravoGui_TreeView.h"
#include "KivDravoGui_Utils.h"

#include <QHBoxLayout>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

namespace KivDravoGui {

namespace {

// The panel constructed last; null again once any panel is destroyed.
KivDravoGui_DisplayPanel* currentPanel = nullptr;

} // namespace

using namespace PanelButtons;

// The base class is built without a parent and gets one through setParent() below. The view and
// delegate made here last as long as the panel's use of them, while the model is replaced by each
// setDravoContents() call. The buttons come later from one of the _insertTreeButtons() overloads,
// so the methods that touch them test for null.
KivDravoGui_DisplayPanel::KivDravoGui_DisplayPanel(Sova::XUID id, QWidget* parent, const char* /*name*/)
    : KivDravoGui_IWidget(),
      identifier(id),
      processRunning(false),
      mainLayout(nullptr),
      buttonRow(nullptr),
      viewButtonBox(nullptr),
      expandButtonBox(nullptr),
      viewButton(nullptr),
      expandButton(nullptr),
      treeView(nullptr),
      treeModel(nullptr),
      itemDelegate(nullptr)
{
    // modelReplaced() carries the model: known by name, a spy or a queued
    // connection can hold the pointer.
    qRegisterMetaType<KivDravoGui_TreeModel*>();

    mainLayout = new QVBoxLayout(this);
    setParent(parent, Qt::WindowFlags());

    buttonRow = new QHBoxLayout();
    mainLayout->addLayout(buttonRow);
    viewButtonBox = new QHBoxLayout();
    buttonRow->addLayout(viewButtonBox);
    expandButtonBox = new QHBoxLayout();
    buttonRow->addLayout(expandButtonBox);
    // The stretch sits after the two boxes. Buttons put into the boxes therefore gather at the
    // left, while widgets added straight to buttonRow later land to the right of the stretch.
    buttonRow->addStretch(10);

    treeView = new KivDravoGui_TreeView(this, nullptr);
    // Not shown in the view: the view gets a model only from setDravoContents().
    treeModel = new KivDravoGui_TreeModel(this);
    itemDelegate = new KivDravoGui_ItemDelegate(treeView, nullptr);

    currentPanel = this;
}

// Delegates with a default-constructed identifier, so a panel made this way also becomes the
// current one.
KivDravoGui_DisplayPanel::KivDravoGui_DisplayPanel(QWidget* parent)
    : KivDravoGui_DisplayPanel(Sova::XUID(), parent)
{
}

KivDravoGui_DisplayPanel::~KivDravoGui_DisplayPanel()
{
    currentPanel = nullptr;
}

// Can be null even while a panel exists, as told at currentPanel, so callers need to test the
// result.
KivDravoGui_DisplayPanel* KivDravoGui_DisplayPanel::getDisplayPanelInstance()
{
    return currentPanel;
}

// Swaps in a new model rather than refilling the old one. A pointer obtained earlier from
// getTreeModel() is dangling after this call, so holders should take the new model from
// modelReplaced().
void KivDravoGui_DisplayPanel::setDravoContents(boost::shared_ptr<Tessel::TesselElement> contents)
{
    if (treeModel) {
        treeModel->clear();
        delete treeModel;
        // The factory called next receives this panel and may ask it for its model; it then gets
        // null instead of the deleted object.
        treeModel = nullptr;
    }
    // Without a factory, or with one that returns null, the plain KivDravoGui_TreeModel below is
    // used. A factory's model is reparented to the panel if it has another parent or none, so the
    // panel owns it in either case.
    treeModel = m_modelFactory ? m_modelFactory(this) : nullptr;
    if (!treeModel)
        treeModel = new KivDravoGui_TreeModel(this);
    else if (static_cast<QObject*>(treeModel)->parent() != this)
        treeModel->setParent(this);
    // The contents go in before the view gets the model, so the view does not first attach to a
    // model without them.
    treeModel->setDravoContents(contents);
    if (treeView) {
        treeView->setModel(treeModel);
        // The delegate is set together with the model, so until the first call the view works with
        // whatever delegate it had before.
        treeView->setItemDelegate(itemDelegate);
    }
    // Emitted last, when getTreeModel() and the view already agree on the new model.
    emit modelReplaced(treeModel);
}

KivDravoGui_TreeView* KivDravoGui_DisplayPanel::getTreeView()
{
    return treeView;
}

KivDravoGui_TreeModel* KivDravoGui_DisplayPanel::getTreeModel()
{
    return treeModel;
}

KivDravoGui_ItemDelegate* KivDravoGui_DisplayPanel::getItemDelegate()
{
    return itemDelegate;
}

// Down stands for the flat view, and the tip names the view a click would lead to, not the one
// shown. setDown() emits no clicked signal, so toggleView() does not run and the expand button
// keeps its enabled state.
void KivDravoGui_DisplayPanel::setViewButtonPressed(bool pressed)
{
    if (!viewButton)
        return;
    viewButton->setDown(pressed);
    viewButton->setToolTip(pressed ? hierarchicalViewTip() : flatViewTip());
}

QSize KivDravoGui_DisplayPanel::sizeHint() const
{
    return QSize(300, 300);
}

Sova::XUID KivDravoGui_DisplayPanel::getID()
{
    return identifier;
}

// This and the next three calls leave the panel as it is; new contents arrive through
// setDravoContents().
void KivDravoGui_DisplayPanel::updateAll(const Sova::StringBase<char>&)
{
}

void KivDravoGui_DisplayPanel::updateItem(const Sova::StringBase<char>&)
{
}

void KivDravoGui_DisplayPanel::addItem(const Sova::StringBase<char>&)
{
}

void KivDravoGui_DisplayPanel::removeItem(const Sova::StringBase<char>&)
{
}

void KivDravoGui_DisplayPanel::setGuiSettings(const Sova::StringBase<char>&)
{
}

// setGuiSettings() keeps nothing, so there is no setting to hand back and the result is a
// default-constructed string.
Sova::StringBase<char> KivDravoGui_DisplayPanel::getGuiSettings()
{
    return Sova::StringBase<char>();
}

void KivDravoGui_DisplayPanel::highlightRow(const Sova::StringBase<char>&)
{
}

void KivDravoGui_DisplayPanel::setLegendVisible(bool)
{
}

void KivDravoGui_DisplayPanel::setHidePConnections(bool)
{
}

void KivDravoGui_DisplayPanel::setConfigModule(bool)
{
}

void KivDravoGui_DisplayPanel::setAutoBusConnection(bool)
{
}

// Records the state for getProcessRunning(); no button or view is changed by it.
void KivDravoGui_DisplayPanel::setProcessRunning(bool running)
{
    processRunning = running;
}

bool KivDravoGui_DisplayPanel::getProcessRunning()
{
    return processRunning;
}

// Takes effect at the next setDravoContents(); the model in use stays. An empty factory brings
// back the default model.
void KivDravoGui_DisplayPanel::setModelFactory(ModelFactory factory)
{
    m_modelFactory = std::move(factory);
}

// Changes the look of the button alone: checked means expanded, so the tip and icon offer
// collapsing. The nodes themselves are not touched here. The icons are loaded by
// _insertTreeButtons() before the toggled signal is connected.
void KivDravoGui_DisplayPanel::toggleTreeNodes(bool checked)
{
    if (!expandButton)
        return;
    expandButton->setToolTip(checked ? collapseTip() : expandTip());
    expandButton->setIcon(checked ? collapseIcon : expandIcon);
}

void KivDravoGui_DisplayPanel::toggleView()
{
    if (!expandButton || !viewButton)
        return;
    // Expanding applies to the hierarchical view, so the expand button is disabled while the view
    // button is down, the flat state.
    expandButton->setEnabled(!viewButton->isDown());
}

// Adds both buttons directly to buttonRow, after its stretch, and starts in the hierarchical,
// collapsed state: view button up, expand button unchecked.
void KivDravoGui_DisplayPanel::_insertTreeButtons()
{
    hierarchicalViewIcon = KivDravoGui_Utils::loadIcon("views");
    flatViewIcon = KivDravoGui_Utils::loadIcon("fViews");
    collapseIcon = KivDravoGui_Utils::loadIcon("collapseAll");
    expandIcon = KivDravoGui_Utils::loadIcon("expandAll");

    viewButton = toolButton(hierarchicalViewIcon, flatViewTip(), this);
    buttonRow->addWidget(viewButton);
    connect(viewButton, &QPushButton::clicked, this, &KivDravoGui_DisplayPanel::toggleView);

    expandButton = toolButton(expandIcon, expandTip(), this);
    expandButton->setCheckable(true);
    buttonRow->addWidget(expandButton);
    connect(expandButton, &QPushButton::toggled, this, &KivDravoGui_DisplayPanel::toggleTreeNodes);
}

// Uses the two boxes before the stretch, so the buttons stand at the left, and starts in the given
// state. For example, flat = true and collapsed = true gives a view button that is down with the
// hierarchical tip, and an unchecked expand button.
void KivDravoGui_DisplayPanel::_insertTreeButtons(bool flat, bool collapsed)
{
    // Both view icons come from the one "views" picture.
    const QPixmap views = KivDravoGui_Utils::loadPixmap("views");
    hierarchicalViewIcon = QIcon(views);
    flatViewIcon = QIcon(views);
    collapseIcon = KivDravoGui_Utils::loadIcon("collapseAll");
    expandIcon = KivDravoGui_Utils::loadIcon("expandAll");

    if (flat) {
        viewButton = toolButton(flatViewIcon, hierarchicalViewTip(), this);
        viewButton->setDown(true);
    } else {
        viewButton = toolButton(hierarchicalViewIcon, flatViewTip(), this);
    }
    viewButtonBox->addWidget(viewButton);
    connect(viewButton, &QPushButton::clicked, this, &KivDravoGui_DisplayPanel::toggleView);

    if (collapsed)
        expandButton = toolButton(expandIcon, expandTip(), this);
    else
        expandButton = toolButton(collapseIcon, collapseTip(), this);
    // Must come before the animated click below: a button that is not checkable would emit clicked
    // but not toggled, and toggleTreeNodes() would not run.
    expandButton->setCheckable(true);
    expandButtonBox->addWidget(expandButton);
    connect(expandButton, &QPushButton::toggled, this, &KivDravoGui_DisplayPanel::toggleTreeNodes);
    if (!collapsed) {
        // Pressed at once, released (so checked, reaching toggleTreeNodes(true))
        // 100 ms later; the default delay of both Qt 5 and Qt 6.
        expandButton->animateClick();
    }
}

} // namespace KivDravoGui
