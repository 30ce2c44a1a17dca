#include "KivDravoGui_TreeView.h"

#include "KivDravoGui_Attributes.h"
#include "KivDravoGui_ItemDelegate.h"
#include "KivDravoGui_QtCompat.h"
#include "KivDravoGui_TreeItem.h"
#include "KivDravoGui_TreeModel.h"

#include <KivDravo/KivDravoXML.h>
#include <KivOrlin/KivOrlinXML.h>
#include <Sova/MsgManData.h>
#include <Sova/StringBase.h>
#include <Tessel/TesselElement.h>

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMenu>
#include <QMouseEvent>
#include <QSortFilterProxyModel>
#include <QStyledItemDelegate>
#include <QTimer>

using KivDravo::KivDravoXML;
using KivOrlin::KivOrlinXML;

namespace KivDravoGui {

namespace {

// The shown model as a sort/filter proxy, or null.
QSortFilterProxyModel* proxyOf(const QAbstractItemModel* model)
{
    if (!model || !model->inherits("QSortFilterProxyModel"))
        return nullptr;
    return static_cast<QSortFilterProxyModel*>(const_cast<QAbstractItemModel*>(model));
}

// Every item view starts with a QStyledItemDelegate of its own; that one does
// not count as the view having a delegate.
bool hasOwnDelegate(const QAbstractItemView* view)
{
    const QAbstractItemDelegate* delegate = view->itemDelegate();
    if (!delegate)
        return false;
    return !(delegate->metaObject() == &QStyledItemDelegate::staticMetaObject
             && delegate->parent() == view);
}

// The set element of the row of a tree-model index.
Tessel::TesselElement* setElementOf(const QModelIndex& sourceIndex)
{
    if (!sourceIndex.isValid())
        return nullptr;
    KivDravoGui_TreeItem* item = static_cast<KivDravoGui_TreeItem*>(sourceIndex.internalPointer());
    return item ? item->getSetElement() : nullptr;
}

} // namespace

KivDravoGui_TreeView::KivDravoGui_TreeView(QWidget* parent, KivDravoGui_TreeModel* model)
    : QTreeView(parent)
    , headerMenu(nullptr)
    , popupMenu(nullptr)
    , allExpanded(false)
    , doubleClickSeen(false)
    , rightButtonReleased(false)
    , editTimer(nullptr)
    , proxyModel(nullptr)
{
    header()->setSectionsClickable(false);
    setAnimated(false);
    setAllColumnsShowFocus(false);
    setAlternatingRowColors(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    setDragDropMode(QAbstractItemView::NoDragDrop);
    setMouseTracking(true);

    header()->installEventFilter(this);

    headerMenu = new QMenu(this);
    popupMenu = new QMenu(this);

    editTimer = new QTimer(this);
    editTimer->setSingleShot(true);

    connect(headerMenu, &QMenu::triggered, this, &KivDravoGui_TreeView::slotHideColumn);
    connect(editTimer, &QTimer::timeout, this, &KivDravoGui_TreeView::slotEditItem);
    connect(this, &QTreeView::expanded, this, &KivDravoGui_TreeView::slotRowExpanded);
    connect(this, &QTreeView::collapsed, this, &KivDravoGui_TreeView::slotRowCollapsed);
    connect(this, &QAbstractItemView::clicked, this, &KivDravoGui_TreeView::slotItemClicked);
    connect(this, &QAbstractItemView::doubleClicked, this, &KivDravoGui_TreeView::slotItemDoubleClicked);
    connect(this, &QAbstractItemView::entered, this, &KivDravoGui_TreeView::slotItemEntered);

    proxyModel = new QSortFilterProxyModel(this);
    treeModel = model;
}

KivDravoGui_TreeView::~KivDravoGui_TreeView()
{
    header()->removeEventFilter(this);
    delete headerMenu;
    headerMenu = nullptr;
    delete popupMenu;
    popupMenu = nullptr;
    delete editTimer;
    editTimer = nullptr;
}

// models

void KivDravoGui_TreeView::setModel(QAbstractItemModel* model)
{
    enteredIndex = QModelIndex();
    if (QAbstractItemModel* old = QTreeView::model())
        disconnect(old, &QAbstractItemModel::layoutChanged, this, &KivDravoGui_TreeView::slotScrollToIndex);
    QTreeView::setModel(model);
    if (model)
        connect(model, &QAbstractItemModel::layoutChanged, this, &KivDravoGui_TreeView::slotScrollToIndex);
    if (KivDravoGui_TreeModel* tree = _viewTreeModel())
        _buildHeaderMenu(tree->getHeaderMap());
}

void KivDravoGui_TreeView::setupView()
{
    setUniformRowHeights(true);
    if (hasOwnDelegate(this))
        return;
    QAbstractItemDelegate* builtIn = itemDelegate();
    setItemDelegate(new KivDravoGui_ItemDelegate(this, nullptr));
    delete builtIn;
}

KivDravoGui_TreeModel* KivDravoGui_TreeView::_viewTreeModel() const
{
    QAbstractItemModel* shown = QTreeView::model();
    if (!shown)
        return treeModel.data();
    if (QSortFilterProxyModel* proxy = proxyOf(shown))
        shown = proxy->sourceModel();
    return qobject_cast<KivDravoGui_TreeModel*>(shown);
}

KivDravoGui_TreeModel* KivDravoGui_TreeView::getDefaultModel()
{
    if (QTreeView::model())
        return _viewTreeModel();
    if (!treeModel) {
        treeModel = new KivDravoGui_TreeModel(this);
        setupModel();
    }
    return treeModel.data();
}

void KivDravoGui_TreeView::setupModel()
{
    KivDravoGui_TreeModel* model = getDefaultModel();
    if (!model)
        return;
    // A shown model is the one getDefaultModel() answered (or its proxy):
    // installing it again would only drop a proxy.
    if (!QTreeView::model())
        setModel(model);
    _buildHeaderMenu(model->getHeaderMap());
}

QModelIndex KivDravoGui_TreeView::_sourceIndex(const QModelIndex& index) const
{
    if (!index.isValid())
        return QModelIndex();
    const QAbstractItemModel* shown = QTreeView::model();
    if (QSortFilterProxyModel* proxy = proxyOf(shown)) {
        if (index.model() == proxy)
            return proxy->mapToSource(index);
    }
    KivDravoGui_TreeModel* tree = _viewTreeModel();
    return tree && index.model() == tree ? index : QModelIndex();
}

QModelIndex KivDravoGui_TreeView::_viewIndex(const QModelIndex& index) const
{
    const QAbstractItemModel* shown = QTreeView::model();
    if (!index.isValid() || !shown)
        return QModelIndex();
    if (index.model() == shown)
        return index;
    QSortFilterProxyModel* proxy = proxyOf(shown);
    if (proxy && index.model() == proxy->sourceModel())
        return proxy->mapFromSource(index);
    return QModelIndex();
}

void KivDravoGui_TreeView::setDravoContents(boost::shared_ptr<Tessel::TesselElement> contents)
{
    enteredIndex = QModelIndex();
    if (!hasOwnDelegate(this))
        setupView();
    KivDravoGui_TreeModel* model = getDefaultModel();
    if (!model)
        return;
    model->setDravoContents(contents);
    // A default model is set up while it is still empty; its columns only
    // exist now.
    _buildHeaderMenu(model->getHeaderMap());
}

Tessel::TesselElement* KivDravoGui_TreeView::getDravoContents()
{
    if (!hasOwnDelegate(this))
        setupView();
    KivDravoGui_TreeModel* model = getDefaultModel();
    return model ? model->getDravoContents() : nullptr;
}

boost::shared_ptr<Tessel::TesselElement> KivDravoGui_TreeView::getViewSettings()
{
    return viewSettings;
}

void KivDravoGui_TreeView::setViewSettings(boost::shared_ptr<Tessel::TesselElement> settings)
{
    viewSettings = settings;
}

// mouse and the edit delay

void KivDravoGui_TreeView::slotItemClicked(const QModelIndex& iModelIndex)
{
    if (!editTimer || rightButtonReleased)
        return;
    editIndex = iModelIndex;
    if (doubleClickSeen) {
        doubleClickSeen = false;
        return;
    }
    editTimer->start(QApplication::doubleClickInterval() / 2 + 100);
}

void KivDravoGui_TreeView::slotItemDoubleClicked(const QModelIndex&)
{
    if (!editTimer)
        return;
    editTimer->stop();
    editIndex = QModelIndex();
    doubleClickSeen = true;
}

void KivDravoGui_TreeView::slotEditItem()
{
    doubleClickSeen = false;
    if (!editIndex.isValid())
        return;
    const QModelIndex viewIndex = editIndex;

    QModelIndex source = viewIndex;
    const QAbstractItemModel* model = viewIndex.model();
    if (QSortFilterProxyModel* proxy = proxyOf(model)) {
        source = proxy->mapToSource(viewIndex);
        if (!source.isValid())
            return;
        model = proxy->sourceModel();
    }
    const KivDravoGui_TreeModel* tree = qobject_cast<const KivDravoGui_TreeModel*>(model);
    if (!tree)
        return;
    Tessel::TesselElement* variable = tree->getVariableAtIndex(source, Qt::DisplayRole);
    if (!variable)
        return;

    // Header, separator and untyped cells never open an editor from a click.
    const char* const editable[] = {KivDravoXML::VALUE_VIEWTYPE_DROPDOWN, KivDravoXML::VALUE_VIEWTYPE_CHECKBOX,
                                    KivDravoXML::VALUE_VIEWTYPE_TEXTBOX, KivDravoXML::VALUE_VIEWTYPE_BUTTON};
    for (const char* viewType : editable) {
        if (Attributes::contains(variable, KivDravoXML::ATTR_VIEWTYPE, viewType)) {
            edit(viewIndex, QAbstractItemView::AllEditTriggers, nullptr);
            return;
        }
    }
}

void KivDravoGui_TreeView::mousePressEvent(QMouseEvent* event)
{
    // Only the click that ends a double click may be held back. Qt 6 reports
    // no click for that release, so a new press drops the flag; otherwise the
    // next single click would be swallowed.
    doubleClickSeen = false;
    QTreeView::mousePressEvent(event);
}

void KivDravoGui_TreeView::mouseReleaseEvent(QMouseEvent* event)
{
    if (!event)
        return;
    if (event->button() == Qt::RightButton) {
        QString first;
        QString second;
        // The menu runs its own event loop, in which the view may go away.
        QPointer<KivDravoGui_TreeView> self(this);
        if (_buildPopupMenu(first, second) && popupMenu)
            popupMenu->exec(QtCompat::globalPos(event));
        if (!self)
            return;
        rightButtonReleased = true;
    } else {
        rightButtonReleased = false;
    }
    QTreeView::mouseReleaseEvent(event);
}

bool KivDravoGui_TreeView::eventFilter(QObject* watched, QEvent* event)
{
    if (!watched || !event)
        return false;
    if (event->type() == QEvent::ContextMenu && watched == header()) {
        if (headerMenu)
            headerMenu->exec(static_cast<QContextMenuEvent*>(event)->globalPos());
        return true;
    }
    return QTreeView::eventFilter(watched, event);
}

// column header menu and popup hook

void KivDravoGui_TreeView::_buildHeaderMenu(QMap<int, QString> headerMap)
{
    if (!headerMenu)
        return;
    QList<QAction*> actions = headerMenu->actions();
    const int count = headerMap.size();
    for (int column = 0; column < count; ++column) {
        const QString text = headerMap.value(column);
        bool known = false;
        for (QAction* action : actions) {
            if (QString::compare(action->text(), text, Qt::CaseInsensitive) == 0) {
                known = true;
                break;
            }
        }
        if (known)
            continue;
        QAction* action = new QAction(text, this);
        action->setCheckable(true);
        // A column hidden before its action existed must not show as checked.
        action->setChecked(!isColumnHidden(column));
        headerMenu->addAction(action);
        actions = headerMenu->actions();
    }
}

void KivDravoGui_TreeView::slotHideColumn(QAction* iAction)
{
    QHeaderView* header = this->header();
    if (!iAction || !header)
        return;
    KivDravoGui_TreeModel* model = getDefaultModel();
    if (!model)
        return;
    const int column = model->getColumnIndex(iAction->text());
    if (column < 0)
        return;
    const bool show = iAction->isChecked();
    // Only a column that is shown can be the last one shown; hiding an
    // already hidden column again is harmless and keeps its action unchecked.
    const int visible = header->count() - header->hiddenSectionCount();
    if (!show && !header->isSectionHidden(column) && visible <= 1) {
        iAction->setChecked(true);
        return;
    }
    setColumnHidden(column, !show);
}

bool KivDravoGui_TreeView::_buildPopupMenu(QString& first, QString& second)
{
    Q_UNUSED(first)
    Q_UNUSED(second)
    return true;
}

// rows, hover and scrolling

void KivDravoGui_TreeView::slotItemEntered(const QModelIndex& iModelIndex)
{
    update(iModelIndex);
    if (enteredIndex.isValid())
        update(enteredIndex);
    enteredIndex = iModelIndex;
}

QModelIndex KivDravoGui_TreeView::getItemEnteredIdx() const
{
    return enteredIndex;
}

int KivDravoGui_TreeView::getRowHeight(QModelIndex index)
{
    return rowHeight(index);
}

QTreeView* KivDravoGui_TreeView::getQTreeView() const
{
    return const_cast<KivDravoGui_TreeView*>(this);
}

void KivDravoGui_TreeView::slotScrollToIndex()
{
    const QModelIndex current = currentIndex();
    if (current.isValid())
        scrollTo(current, QAbstractItemView::PositionAtCenter);
}

void KivDravoGui_TreeView::slotRowExpanded(const QModelIndex& iModelIndex)
{
    if (!iModelIndex.isValid() || !_viewTreeModel())
        return;
    if (Tessel::TesselElement* set = setElementOf(_sourceIndex(iModelIndex))) {
        set->setAttribute(KivDravoXML::ATTR_IS_EXPANDED, KivDravoXML::VALUE_TRUE);
        Sova_MsgManData::debugStub("A row was expanded\n");
    }
}

void KivDravoGui_TreeView::slotRowCollapsed(const QModelIndex& iModelIndex)
{
    if (!iModelIndex.isValid() || !_viewTreeModel())
        return;
    if (Tessel::TesselElement* set = setElementOf(_sourceIndex(iModelIndex))) {
        set->removeAttribute(KivDravoXML::ATTR_IS_EXPANDED);
        Sova_MsgManData::debugStub("A row was collapsed\n");
    }
}

void KivDravoGui_TreeView::expandChildNodes(const QModelIndex& index, bool expand)
{
    const QModelIndex viewIndex = _viewIndex(index);
    if (!viewIndex.isValid())
        return;
    if (expand)
        this->expand(viewIndex);
    else
        collapse(viewIndex);
}

void KivDravoGui_TreeView::expandTreeNodes(bool expand)
{
    // Qt 6 reports every row that expandAll()/collapseAll() touches, Qt 5
    // none. Only the top-level modules' marks follow this request, so the
    // row slots stay out of it on both.
    disconnect(this, &QTreeView::expanded, this, &KivDravoGui_TreeView::slotRowExpanded);
    disconnect(this, &QTreeView::collapsed, this, &KivDravoGui_TreeView::slotRowCollapsed);
    if (expand)
        expandAll();
    else
        collapseAll();
    connect(this, &QTreeView::expanded, this, &KivDravoGui_TreeView::slotRowExpanded);
    connect(this, &QTreeView::collapsed, this, &KivDravoGui_TreeView::slotRowCollapsed);

    if (expand)
        slotScrollToIndex();
    allExpanded = expand;
    _updateAllExpandedNodes(expand);
}

void KivDravoGui_TreeView::_updateAllExpandedNodes(bool expand)
{
    Tessel::TesselElement* contents = getDravoContents();
    if (!contents)
        return;
    const Sova::StringBase<char> query = Sova::StringBase<char>::doFormat(
        "%s[(@%s = %s)]", KivDravoXML::TAG_SET, KivDravoXML::ATTR_CLASS, KivOrlinXML::TAG_MODULE);
    Tessel::ElementList modules = contents->selectElements(query);
    for (Tessel::TesselElement* module : *modules) {
        if (!module)
            continue;
        if (expand && !module->getChildren(KivDravoXML::TAG_SET)->empty())
            module->setAttribute(KivDravoXML::ATTR_IS_EXPANDED, KivDravoXML::VALUE_TRUE);
        else
            module->removeAttribute(KivDravoXML::ATTR_IS_EXPANDED);
    }
}

} // namespace KivDravoGui
