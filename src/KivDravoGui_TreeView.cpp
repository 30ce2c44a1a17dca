// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

#include "KivDravoGui_TreeView.h"

#include "KivDravoGui_Accessibility_p.h"
#include "KivDravoGui_Attributes.h"
#include "KivDravoGui_CellKeys_p.h"
#include "KivDravoGui_ColumnFit_p.h"
#include "KivDravoGui_ColumnHiding_p.h"
#include "KivDravoGui_ExpandedSets_p.h"
#include "KivDravoGui_HeaderTexts_p.h"
#include "KivDravoGui_ItemDelegate.h"
#include "KivDravoGui_MarksFollow_p.h"
#include "KivDravoGui_OwnDelegate_p.h"
#include "KivDravoGui_PersistentRows_p.h"
#include "KivDravoGui_Proxy_p.h"
#include "KivDravoGui_QtCompat.h"
#include "KivDravoGui_ReadOnlyMarks_p.h"
#include "KivDravoGui_RowHiding_p.h"
#include "KivDravoGui_RowPaths_p.h"
#include "KivDravoGui_RowsText_p.h"
#include "KivDravoGui_SelectedRows_p.h"
#include "KivDravoGui_RowWalk_p.h"
#include "KivDravoGui_SelectionEntries_p.h"
#include "KivDravoGui_SetMarks_p.h"
#include "KivDravoGui_SettingsNumbers_p.h"
#include "KivDravoGui_TreeItem.h"
#include "KivDravoGui_TreeModel.h"
#include "KivDravoGui_UndoRecording_p.h"

#include <KivDravo/KivDravoXML.h>
#include <KivOrlin/KivOrlinXML.h>
#include <Sova/MsgManData.h>
#include <Sova/StringBase.h>
#include <Tessel/TesselElement.h>
#include <Tessel/TesselInterface.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDataStream>
#include <QHeaderView>
#include <QItemSelection>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSortFilterProxyModel>
#include <QSplitter>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

using KivDravo::KivDravoXML;
using KivOrlin::KivOrlinXML;

namespace KivDravoGui {

using namespace Proxy;
using namespace SetMarks;

KivDravoGui_TreeView::KivDravoGui_TreeView(QWidget* parent, KivDravoGui_TreeModel* model)
    : QTreeView(parent)
    , headerMenu(nullptr)
    , popupMenu(nullptr)
    , allExpanded(false)
    , doubleClickSeen(false)
    , rightButtonReleased(false)
    , editTimer(nullptr)
    , proxyModel(nullptr)
    , expandedSetsDepth(0)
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
    if (ReadOnlyMarks::State* marks = ReadOnlyMarks::stateOf(this))
        marks->forget();
    MarksFollow::followShownModel(this, model);
    ColumnFit::followShownModel(this, model);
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
    const QAbstractItemModel* shown = QTreeView::model();
    return shown ? treeModelBehind(shown) : treeModel.data();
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
    // Only indexes of the shown model, or of the tree model behind it, are this view's.
    const QAbstractItemModel* shown = QTreeView::model();
    if (sortFilterProxyOf(shown) && index.model() == shown)
        return sourceIndexOf(index);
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
    QSortFilterProxyModel* proxy = sortFilterProxyOf(shown);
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
    if (ReadOnlyMarks::State* marks = ReadOnlyMarks::stateOf(this))
        marks->forget();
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

void KivDravoGui_TreeView::slotItemDoubleClicked(const QModelIndex& iModelIndex)
{
    if (!editTimer)
        return;
    editTimer->stop();
    editIndex = QModelIndex();
    doubleClickSeen = true;
    // With the cell keyboard a double click edits, so that the typing that follows reaches the cell.
    if (CellKeys::isOn(this) && CellKeys::acts(CellKeys::kindOf(iModelIndex)))
        edit(iModelIndex, AllEditTriggers, nullptr);
}

void KivDravoGui_TreeView::slotEditItem()
{
    doubleClickSeen = false;
    if (!editIndex.isValid())
        return;
    const QModelIndex viewIndex = editIndex;

    Cell cell;
    if (!resolveCell(viewIndex, cell))
        return;
    Tessel::TesselElement* variable = cell.variable;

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
    HeaderTexts::Actions actions(headerMenu->actions());
    const int count = headerMap.size();
    for (int column = 0; column < count; ++column) {
        const QString text = headerMap.value(column);
        if (actions.of(text))
            continue;
        QAction* action = new QAction(text, this);
        action->setCheckable(true);
        // A column hidden before its action existed must not show as checked.
        action->setChecked(!isColumnHidden(column));
        headerMenu->addAction(action);
        actions.add(action);
    }
    // Actions stay once added; those of columns the model does not have are
    // kept out of sight, and the others show whether their column is shown
    // now (a new model shows every column again).
    // Texts that are a model's, unchanged, are looked up in its index.
    KivDravoGui_TreeModel* owner = _viewTreeModel();
    if (!owner || !headerMap.isSharedWith(owner->getHeaderMap()))
        owner = getDefaultModel();
    if (owner && !headerMap.isSharedWith(owner->getHeaderMap()))
        owner = nullptr;
    std::unique_ptr<const HeaderTexts::Columns> columns(owner ? nullptr : new HeaderTexts::Columns(headerMap));
    const QList<QAction*> all = headerMenu->actions();
    for (QAction* action : all) {
        const int column = columns ? columns->of(action->text()) : owner->getColumnIndex(action->text());
        action->setVisible(column >= 0);
        if (column >= 0)
            action->setChecked(!isColumnHidden(column));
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
    if (column >= 0)
        followColumnAction(this, column, iAction);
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
        if (!ReadOnlyMarks::stateOf(this))
            UndoRecording::writeExpandedMark(*this, _viewTreeModel(), set, true);
        Sova_MsgManData::debugStub("A row was expanded\n");
    }
}

void KivDravoGui_TreeView::slotRowCollapsed(const QModelIndex& iModelIndex)
{
    if (!iModelIndex.isValid() || !_viewTreeModel())
        return;
    if (Tessel::TesselElement* set = setElementOf(_sourceIndex(iModelIndex))) {
        if (!ReadOnlyMarks::stateOf(this))
            UndoRecording::writeExpandedMark(*this, _viewTreeModel(), set, false);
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
    if (!expand)
        collapseAll();
    else if (_deeperThanExpandLimit())
        _expandWithinLimit(QModelIndex(), -1);
    else
        expandAll();
    connect(this, &QTreeView::expanded, this, &KivDravoGui_TreeView::slotRowExpanded);
    connect(this, &QTreeView::collapsed, this, &KivDravoGui_TreeView::slotRowCollapsed);

    if (expand)
        slotScrollToIndex();
    allExpanded = expand;
    _updateAllExpandedNodes(expand);
}

bool KivDravoGui_TreeView::_deeperThanExpandLimit() const
{
    const QAbstractItemModel* shown = QTreeView::model();
    if (!shown)
        return false;
    bool deeper = false;
    walkShownRows(shown, QModelIndex(), -1, [&](const QModelIndex&, int level, int rows) {
        deeper = rows > 0 && level > expandDepthLimit;
        return deeper ? RowWalkStep::Stop : RowWalkStep::Below;
    });
    return deeper;
}

void KivDravoGui_TreeView::_expandWithinLimit(const QModelIndex& from, int fromLevel)
{
    const QAbstractItemModel* shown = QTreeView::model();
    if (!shown)
        return;
    // With a layout pending, expand() only notes the row; the tree is laid
    // out once afterwards.
    scheduleDelayedItemsLayout();
    walkShownRows(shown, from, fromLevel, [&](const QModelIndex& row, int level, int rows) {
        if (level > expandDepthLimit || rows == 0)
            return RowWalkStep::Past;
        if (row.isValid())
            QTreeView::expand(row);
        return RowWalkStep::Below;
    });
}

void KivDravoGui_TreeView::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    QModelIndex target = index;
    if (target.isValid()) {
        for (int level = levelOf(target); level > expandDepthLimit + 1; --level)
            target = target.parent();
    }
    QTreeView::scrollTo(target, hint);
}

void KivDravoGui_TreeView::keyPressEvent(QKeyEvent* event)
{
    if (event && CellKeys::isOn(this) && _cellKeyPressed(event))
        return;
    if (event && event->key() == Qt::Key_Asterisk && currentIndex().isValid()) {
        const QModelIndex current = currentIndex().sibling(currentIndex().row(), 0);
        _expandWithinLimit(current, levelOf(current));
        event->accept();
        return;
    }
    QTreeView::keyPressEvent(event);
}

void KivDravoGui_TreeView::_updateAllExpandedNodes(bool expand)
{
    if (ReadOnlyMarks::stateOf(this))
        return;
    Tessel::TesselElement* contents = getDravoContents();
    if (!contents)
        return;
    const Sova::StringBase<char> query = Sova::StringBase<char>::doFormat(
        "%s[(@%s = %s)]", KivDravoXML::TAG_SET, KivDravoXML::ATTR_CLASS, KivOrlinXML::TAG_MODULE);
    Tessel::ElementList modules = contents->selectElements(query);
    for (Tessel::TesselElement* module : *modules) {
        if (!module)
            continue;
        UndoRecording::writeExpandedMark(*this, _viewTreeModel(), module,
                                         expand && !module->getChildren(KivDravoXML::TAG_SET)->empty());
    }
}

// find and selection

// cppcheck-suppress passedByValue ; public signature: a reference would change the exported symbol
Tessel::TesselElement* KivDravoGui_TreeView::findVariable(QString key, QModelIndex index)
{
    KivDravoGui_TreeModel* tree = _viewTreeModel();
    if (!index.isValid() || key.isEmpty() || !tree)
        return nullptr;
    // A view index behind a proxy carries the proxy's pointer, not a row:
    // only an index of the tree model may be read as one.
    KivDravoGui_TreeItem* item = rowOf(_sourceIndex(index));
    if (!item)
        return nullptr;
    const int column = tree->getColumnIndex(key);
    if (column < 0)
        return nullptr;
    return item->getVariableInColumn(static_cast<unsigned>(column));
}

// cppcheck-suppress passedByValue ; public signature: a reference would change the exported symbol
QString KivDravoGui_TreeView::findValue(QString key, QModelIndex index)
{
    if (!index.isValid() || key.isEmpty())
        return QString();
    Tessel::TesselElement* variable = findVariable(key, index);
    if (!variable)
        return QString::fromUtf8("");
    return Attributes::text(variable, KivDravoXML::ATTR_VALUE);
}

// cppcheck-suppress passedByValue ; public signature: a reference would change the exported symbol
QModelIndex KivDravoGui_TreeView::findKeyIndex(QString key, QModelIndex index)
{
    KivDravoGui_TreeModel* tree = _viewTreeModel();
    if (!index.isValid() || key.isEmpty() || !tree)
        return QModelIndex();
    const QModelIndex source = _sourceIndex(index);
    if (!rowOf(source))
        return QModelIndex();
    const int column = tree->getColumnIndex(key);
    if (column < 0)
        return QModelIndex();
    return tree->index(source.row(), column, source.parent());
}

void KivDravoGui_TreeView::fillWithSelectedRowItems(std::map<Sova::StringBase<char>, KivDravoGui_TreeItem*>& items)
{
    QItemSelectionModel* selection = selectionModel();
    if (!selection)
        return;
    // The selected first cells of the rows the view shows. QTreeView's
    // selectedIndexes() also leaves out every cell of a hidden column, and so
    // would lose the whole selection while the first column is hidden.
    QModelIndexList firstCells;
    const QModelIndexList selected = selection->selectedIndexes();
    for (const QModelIndex& index : selected) {
        if (index.column() != 0)
            continue;
        bool shown = true;
        for (QModelIndex row = index; row.isValid() && row != rootIndex(); row = row.parent()) {
            if (isRowHidden(row.row(), row.parent())) {
                shown = false;
                break;
            }
        }
        if (shown)
            firstCells << index;
    }
    if (firstCells.isEmpty())
        return;

    getDefaultModel();
    for (const QModelIndex& index : firstCells) {
        if (KivDravoGui_TreeItem* item = rowOf(_sourceIndex(index)))
            items.emplace(selectedRowKey(item), item);
    }
}

// recording view settings

void KivDravoGui_TreeView::recordViewHeaders(Tessel::TesselElement* settings)
{
    KivDravoGui_TreeModel* tree = _viewTreeModel();
    if (!settings || !tree)
        return;
    settings->setAttribute(KivDravoXML::ATTR_HSCROLL, horizontalScrollBar()->value());
    settings->setAttribute(KivDravoXML::ATTR_VSCROLL, verticalScrollBar()->value());

    // The first entry of each header text, as a query by that exact text selects it.
    std::unordered_map<std::string, Tessel::TesselElement*> entries;
    Tessel::ElementList variables = settings->getChildren(KivDravoXML::TAG_VARIABLE);
    for (Tessel::TesselElement* variable : *variables)
        if (const char* text = variable ? variable->getAttribute(KivDravoXML::ATTR_VIEWDISP) : nullptr)
            entries.emplace(text, variable);

    const QMap<int, QString> headers = tree->getHeaderMap();
    QHeaderView* header = this->header();
    const int count = headers.size();
    for (int column = 0; column < count; ++column) {
        const QByteArray text = headers.value(column).toUtf8();
        const int position = header->visualIndex(column);

        Tessel::TesselElement*& entry = entries[text.toStdString()];
        if (!entry) {
            entry = settings->addChild(KivDravoXML::TAG_VARIABLE);
            entry->setAttribute(KivDravoXML::ATTR_VIEWTYPE, KivDravoXML::VALUE_VIEWTYPE_HEADER);
            entry->setAttribute(KivDravoXML::ATTR_VIEWDISP, text.constData());
        }
        entry->setAttribute(KivDravoXML::ATTR_COL_INDEX, position);
        entry->setAttribute(KivDravoXML::ATTR_IS_VISIBLE,
                            isColumnHidden(column) ? KivDravoXML::VALUE_FALSE : KivDravoXML::VALUE_TRUE);
        // A hidden column measures 0 and keeps the width recorded before.
        const int width = header->sectionSize(column);
        if (width != 0)
            entry->setAttribute(KivDravoXML::ATTR_COL_WIDTH, width);
    }
}

void KivDravoGui_TreeView::recordViewStates(Tessel::TesselElement* settings)
{
    if (!settings)
        return;
    Tessel::TesselElement* contents = getDravoContents();
    if (!contents)
        return;
    settings->removeChildren(KivDravoXML::TAG_SET);
    getExpandedSets(settings, contents);
}

void KivDravoGui_TreeView::getExpandedSets(Tessel::TesselElement* settings, Tessel::TesselElement* contents)
{
    if (!settings || !contents)
        return;
    if (expandedSetsDepth >= expandedSetsDepthLimit) {
        Sova_MsgManData::debugStub("Expanded sets nested deeper than %d levels are not recorded\n",
                                   expandedSetsDepthLimit);
        return;
    }
    if (ReadOnlyMarks::State* marks = ReadOnlyMarks::stateOf(this)) {
        _recordShownExpansion(marks, settings, contents);
        return;
    }
    Tessel::ElementList expanded = contents->selectElements(
        childQuery(KivDravoXML::TAG_SET, KivDravoXML::ATTR_IS_EXPANDED, KivDravoXML::VALUE_TRUE));
    for (Tessel::TesselElement* set : *expanded) {
        const char* id = set ? set->getAttribute(KivDravoXML::ATTR_ID) : nullptr;
        const char* mark = set ? set->getAttribute(KivDravoXML::ATTR_IS_EXPANDED) : nullptr;
        if (!id || !mark)
            continue;
        Tessel::TesselElement* entry = settings->addChild(KivDravoXML::TAG_SET);
        entry->setAttribute(KivDravoXML::ATTR_ID, id);
        entry->setAttribute(KivDravoXML::ATTR_IS_EXPANDED, mark);
        DepthGuard level(expandedSetsDepth);
        getExpandedSets(entry, set);
    }
}

void KivDravoGui_TreeView::_recordShownExpansion(ReadOnlyMarks::State* marks, Tessel::TesselElement* settings,
                                                 Tessel::TesselElement* contents)
{
    KivDravoGui_TreeModel* tree = _viewTreeModel();
    if (!tree)
        return;
    // The tree-model row of contents: the root, the row the level above found, or a search.
    QModelIndex parent;
    if (contents == marks->nextSet) {
        parent = marks->nextRow;
    } else if (contents != tree->getDravoContents()) {
        const auto found = tree->getAllTreeItemsMap().find(KivDravoGui_TreeModel::itemKey(contents));
        if (found == tree->getAllTreeItemsMap().end())
            return;
        parent = tree->indexOf(found->second);
        if (!parent.isValid())
            return;
    }
    marks->nextSet = nullptr;

    // The sub-rows the view shows expanded, then recorded in the document's order of their sets.
    std::unordered_map<const Tessel::TesselElement*, QModelIndex> expanded;
    const int rows = tree->rowCount(parent);
    for (int row = 0; row < rows; ++row) {
        const QModelIndex index = tree->index(row, 0, parent);
        const QModelIndex shown = _viewIndex(index);
        // Qt keeps rows without sub-rows as expanded too; only a row with sub-rows shows it.
        if (shown.isValid() && isExpanded(shown) && tree->hasChildren(index))
            if (Tessel::TesselElement* set = setElementOf(index))
                expanded.emplace(set, index);
    }
    if (expanded.empty())
        return;
    Tessel::ElementList sets = contents->getChildren(KivDravoXML::TAG_SET);
    for (Tessel::TesselElement* set : *sets) {
        const auto row = expanded.find(set);
        const char* id = row != expanded.end() ? set->getNamedAttribute(attributeNames().id) : nullptr;
        if (!id)
            continue;
        Tessel::TesselElement* entry = settings->addChild(KivDravoXML::TAG_SET);
        entry->setAttribute(KivDravoXML::ATTR_ID, id);
        entry->setAttribute(KivDravoXML::ATTR_IS_EXPANDED, KivDravoXML::VALUE_TRUE);
        marks->nextSet = set;
        marks->nextRow = row->second;
        {
            DepthGuard level(expandedSetsDepth);
            getExpandedSets(entry, set);
        }
        // A subclass's getExpandedSets() may have turned the opt-in off.
        marks = ReadOnlyMarks::stateOf(this);
        if (!marks)
            return;
    }
    marks->nextSet = nullptr;
}

void KivDravoGui_TreeView::recordViewStatus(Tessel::TesselElement* settings)
{
    if (!settings)
        return;
    settings->removeChildren(KivDravoXML::TAG_STATUS);
    Tessel::TesselElement* status = settings->addChild(KivDravoXML::TAG_STATUS);

    std::map<Sova::StringBase<char>, KivDravoGui_TreeItem*> items;
    fillWithSelectedRowItems(items);
    Tessel::TesselElement* selections = status->addChild(KivDravoXML::TAG_SELECTIONS);

    const bool proxied = sortFilterProxyOf(QTreeView::model()) != nullptr;
    for (const auto& selected : items) {
        Tessel::TesselElement* set = selected.second ? selected.second->getSetElement() : nullptr;
        const char* id = set ? set->getAttribute(KivDravoXML::ATTR_ID) : nullptr;
        if (!id || !set->getAttribute(KivDravoXML::ATTR_CLASS))
            continue;

        if (proxied) {
            Tessel::TesselElement* entry = selections->addChild(KivDravoXML::TAG_VARIABLE);
            entry->setAttribute(KivDravoXML::ATTR_ID, id);
            Tessel::TesselElement* instance = instanceVariable(set);
            if (const char* value = instance ? instance->getAttribute(KivDravoXML::ATTR_VALUE) : nullptr)
                entry->setAttribute(KivOrlinXML::ATTR_INSTANCE, value);
            continue;
        }
        if (isModuleSet(set)) {
            selections->addChild(KivDravoXML::TAG_VARIABLE)->setAttribute(KivDravoXML::ATTR_ID, id);
            continue;
        }
        Tessel::TesselElement* parent = set->getParent();
        const char* parentId = parent ? parent->getAttribute(KivDravoXML::ATTR_ID) : nullptr;
        if (!parentId || !parent->getAttribute(KivDravoXML::ATTR_CLASS))
            continue;
        Tessel::TesselElement* entry = selections->addChild(KivDravoXML::TAG_VARIABLE);
        entry->setAttribute(KivDravoXML::ATTR_ID, id);
        entry->setAttribute(KivDravoXML::ATTR_PARENT, parentId);
        if (!isModuleSet(parent)) {
            if (Tessel::TesselElement* module = moduleAbove(parent))
                entry->setAttribute(KivOrlinXML::ATTR_INSTANCE, module->getAttribute(KivDravoXML::ATTR_ID));
        }
    }
}

// applying view settings


void KivDravoGui_TreeView::applyViewSettings(Tessel::TesselElement* settings)
{
    Sova_MsgManData::debugStub("Applying View Settings.....\n");
    enteredIndex = QModelIndex();

    Tessel::TesselElement* selections = nullptr;
    if (settings) {
        if (Tessel::TesselElement* status = firstOf(settings->getChildren(KivDravoXML::TAG_STATUS)))
            selections = firstOf(status->getChildren(KivDravoXML::TAG_SELECTIONS));
    }

    KivDravoGui_TreeModel* tree = getDefaultModel();
    QAbstractItemModel* shown = QTreeView::model();
    if (!tree || !shown)
        return;
    QSortFilterProxyModel* proxy = sortFilterProxyOf(shown);
    SelectionEntries entries(selections, proxy != nullptr);

    // While a layout is pending, expanding, collapsing and hiding only note
    // the rows' states; the tree is then laid out once, not at every row.
    scheduleDelayedItemsLayout();

    std::vector<KivDravoGui_TreeItem*> items;
    items.reserve(tree->getAllTreeItemsMap().size());
    for (const auto& entry : tree->getAllTreeItemsMap())
        items.push_back(entry.second);

    PersistentRows held(shown);
    QItemSelection matched;
    QModelIndexList matchedRows;
    std::vector<int> matchedLevels;
    // With read-only marks, an arrangement kept by setViewStates() decides which rows are expanded,
    // once; without one the document's marks do, and no mark is removed.
    ReadOnlyMarks::State* marks = ReadOnlyMarks::stateOf(this);
    const bool readOnly = marks != nullptr;
    const bool kept = marks && marks->recorded;
    std::unordered_set<const Tessel::TesselElement*> keptSets;
    if (marks) {
        keptSets.swap(marks->expanded);
        marks->forget();
    }
    RowLevels levels(tree->getRootItem());
    for (KivDravoGui_TreeItem* item : items) {
        Tessel::TesselElement* set = item ? item->getSetElement() : nullptr;
        if (!set)
            continue;
        // Only a set to be expanded, or one that carries a mark to lose, has
        // its sub-sets read.
        Tessel::ElementList subSets;
        bool expanded = false;
        if (kept) {
            if (!keptSets.empty() && keptSets.count(set)) {
                subSets = set->getChildren(KivDravoXML::TAG_SET);
                expanded = true;
            }
        } else if (set->getNamedAttribute(attributeNames().isExpanded)) {
            subSets = set->getChildren(KivDravoXML::TAG_SET);
            if (subSets->empty() && !readOnly)
                set->removeAttribute(KivDravoXML::ATTR_IS_EXPANDED);
            expanded = isExpandedSet(set);
        }
        const int level = levels.of(item);
        if (level == RowLevels::outside)
            continue;
        const bool hidden = isHiddenSet(set);

        QModelIndex index = tree->indexOf(item);
        if (!index.isValid())
            continue;
        if (proxy) {
            index = proxy->mapFromSource(index);
            if (!index.isValid())
                continue;
        }

        MarksFollow::showAsMarked(this, index, expanded, hidden, subSets, level, held.mayBeHeld(item));

        if (!entries.empty()) {
            bool consumed = false;
            const int entry = entries.match(set, consumed);
            if (entry >= 0) {
                matched.select(index, index);
                matchedRows << index;
                matchedLevels.push_back(level);
                if (consumed)
                    entries.consume(entry);
            }
        }
    }

    if (!matchedRows.isEmpty()) {
        // Scrolling to a row opens its collapsed ancestors. Every matched row
        // gets that, as a scroll to each would give it, but the view scrolls
        // only once, to the last one, and selects all in one step: scrolling
        // and selecting lay the whole tree out each time.
        if (itemsExpandable() && state() == NoState) {
            for (int row = 0; row < matchedRows.size(); ++row) {
                // Ancestors deeper than expandDepthLimit stay closed.
                int level = matchedLevels[static_cast<std::size_t>(row)] - 1;
                for (QModelIndex parent = matchedRows[row].parent(); parent.isValid() && parent != rootIndex();
                     parent = parent.parent(), --level)
                    if (level <= expandDepthLimit && !isExpanded(parent))
                        expand(parent);
            }
        }
        if (QItemSelectionModel* selection = selectionModel())
            selection->select(matched, QItemSelectionModel::Select | QItemSelectionModel::Rows);
        scrollTo(matchedRows.last(), QAbstractItemView::EnsureVisible);
    }
    Sova_MsgManData::debugStub("Applied View Settings\n");
}

void KivDravoGui_TreeView::applyViewSettings()
{
    applyViewSettings(static_cast<Tessel::TesselElement*>(nullptr));
}

void KivDravoGui_TreeView::setViewStates(Tessel::TesselElement* settings)
{
    if (!settings)
        return;
    Tessel::TesselElement* contents = getDravoContents();
    if (!contents)
        return;
    // Kept for applyViewSettings(), an element without entries too: it collapses every row.
    if (ReadOnlyMarks::State* marks = ReadOnlyMarks::stateOf(this)) {
        marks->forget();
        marks->recorded = true;
    }
    setExpandedSets(settings, contents);
}

namespace {

// The first set element from \a element on among its siblings, or null. Walking the entries this way
// lists none of them: a list of a large document's top entries is a large block, new at every call.
Tessel::TesselElement* setFrom(Tessel::TesselElement* element)
{
    while (element && !Tessel::sameName(element->getTag(), KivDravoXML::TAG_SET))
        element = element->getNextSiblingElement();
    return element;
}

} // namespace

void KivDravoGui_TreeView::setExpandedSets(Tessel::TesselElement* settings, Tessel::TesselElement* contents)
{
    if (!settings || !contents)
        return;
    if (expandedSetsDepth >= expandedSetsDepthLimit) {
        Sova_MsgManData::debugStub("Expanded sets nested deeper than %d levels are not restored\n",
                                   expandedSetsDepthLimit);
        return;
    }
    Tessel::TesselElement* first = setFrom(settings->getFirstChildElement());
    if (!first)
        return;
    SetsById sets(contents);
    const AttributeNames& names = attributeNames();
    ReadOnlyMarks::State* marks = ReadOnlyMarks::stateOf(this);
    for (Tessel::TesselElement* entry = first; entry; entry = setFrom(entry->getNextSiblingElement())) {
        const char* id = entry->getNamedAttribute(names.id);
        const char* mark = entry->getNamedAttribute(names.isExpanded);
        if (!id || !mark)
            continue;
        Tessel::TesselElement* set = sets.find(id);
        if (!set)
            continue;
        if (marks) {
            if (equalText(mark, KivDravoXML::VALUE_TRUE))
                marks->expanded.insert(set);
        } else {
            // A copy: the entry may be the very set whose mark is being replaced.
            const std::string text(mark);
            set->setAttribute(KivDravoXML::ATTR_IS_EXPANDED, text.c_str());
        }
        DepthGuard level(expandedSetsDepth);
        setExpandedSets(entry, set);
    }
}

void KivDravoGui_TreeView::setViewHeaders(Tessel::TesselElement* settings)
{
    KivDravoGui_TreeModel* tree = _viewTreeModel();
    if (!tree || !headerMenu || !settings)
        return;
    QHeaderView* header = this->header();
    HeaderTexts::Actions actions(headerMenu->actions());
    struct Step
    {
        int column;
        int value;
    };
    std::vector<Step> moves; // to a position
    std::vector<Step> widths;
    // A header that updates resizes a column by finding where it stands,
    // which takes as long as the columns before it: the header is repainted
    // once afterwards instead.
    const bool headerUpdates = header->updatesEnabled();
    header->setUpdatesEnabled(false);

    Tessel::ElementList entries = settings->selectElements(
        childQuery(KivDravoXML::TAG_VARIABLE, KivDravoXML::ATTR_VIEWTYPE, KivDravoXML::VALUE_VIEWTYPE_HEADER));
    for (Tessel::TesselElement* entry : *entries) {
        const char* display = entry ? entry->getAttribute(KivDravoXML::ATTR_VIEWDISP) : nullptr;
        if (!display)
            continue;
        const QString name = QString::fromUtf8(display);
        const int column = tree->getColumnIndex(name);
        if (column < 0 || column >= header->count())
            continue;
        const char* visibility = entry->getAttribute(KivDravoXML::ATTR_IS_VISIBLE);
        const bool visible = !visibility || equalText(visibility, KivDravoXML::VALUE_TRUE);

        int position = 0;
        if (SettingsNumbers::readInRange(entry->getAttribute(KivDravoXML::ATTR_COL_INDEX), 0, header->count() - 1,
                                         position))
            moves.push_back(Step{column, position});
        int width = 0;
        if (visible
            && SettingsNumbers::readInRange(entry->getAttribute(KivDravoXML::ATTR_COL_WIDTH), 1,
                                            SettingsNumbers::maxWidth, width))
            widths.push_back(Step{column, width});

        QAction* action = actions.of(name);
        if (!action) {
            action = new QAction(name, this);
            action->setCheckable(true);
            headerMenu->addAction(action);
            actions.add(action);
        }
        action->setChecked(visible);
        if (!visible)
            followColumnAction(this, column, action);
    }

    // A move shifts the columns between its two places, so moves in the
    // entries' order can undo earlier ones; in rising order of position each
    // leaves the places before it alone, and the recorded order comes back.
    std::stable_sort(moves.begin(), moves.end(), [](const Step& a, const Step& b) { return a.value < b.value; });
    for (const Step& move : moves) {
        const int from = header->visualIndex(move.column);
        if (from >= 0 && from != move.value)
            header->moveSection(from, move.value);
    }
    // The header stretches its last shown column over what the others leave,
    // so that one is sized after the moves and after the others.
    int last = -1;
    for (int visual = header->count() - 1; visual >= 0 && last < 0; --visual)
        if (!header->isSectionHidden(header->logicalIndex(visual)))
            last = header->logicalIndex(visual);
    for (const Step& width : widths)
        if (width.column != last)
            header->resizeSection(width.column, width.value);
    for (const Step& width : widths)
        if (width.column == last)
            header->resizeSection(width.column, width.value);
    header->setUpdatesEnabled(headerUpdates);
    if (!widths.empty())
        ColumnFit::widthsRestored(this);

    int paneWidth = 0;
    if (SettingsNumbers::readInRange(settings->getAttribute(KivDravoXML::ATTR_WIDTH), 1,
                                     SettingsNumbers::maxWidth, paneWidth))
        setViewWidth(static_cast<unsigned int>(paneWidth));

    // The scroll ranges follow the rows, the columns and the view's size:
    // with the columns and the pane in place and a pending layout done, the
    // recorded positions are not cut down to stale ranges.
    executeDelayedItemsLayout();
    updateGeometries();
    SettingsNumbers::setScrollPositions(verticalScrollBar(), horizontalScrollBar(), settings);
}

void KivDravoGui_TreeView::setViewStatus(Tessel::TesselElement* settings)
{
    Q_UNUSED(settings)
}

void KivDravoGui_TreeView::setViewWidth(unsigned int width)
{
    if (width == 0)
        return;
    QSplitter* splitter = nullptr;
    for (QWidget* widget = parentWidget(); widget; widget = widget->parentWidget()) {
        if (widget->inherits("QSplitter")) {
            splitter = static_cast<QSplitter*>(widget);
            break;
        }
    }
    if (!splitter)
        return;
    QList<int> sizes = splitter->sizes();
    const int panes = splitter->count();
    if (panes <= 0)
        return;

    // No pane can be wider than a widget may be; a larger text would only
    // overflow the splitter's sums.
    const int wanted = static_cast<int>(qMin<unsigned int>(width, QWIDGETSIZE_MAX));
    const QWidget* reference = splitter->parentWidget() ? splitter->parentWidget() : splitter;
    // The other panes share what the view's pane leaves, nothing when it takes
    // it all; a single pane gets the width itself.
    const int share = panes > 1 ? qMax(0, reference->width() - wanted) / (panes - 1) : wanted;
    while (sizes.size() < panes)
        sizes.append(0);
    for (int pane = panes - 1; pane >= 0; --pane)
        sizes[pane] = splitter->widget(pane) == parentWidget() ? wanted : share;
    splitter->setSizes(sizes);
}

// filters

void KivDravoGui_TreeView::applyFilterSettings()
{
    Sova_MsgManData::debugStub("Applying Filter Settings.....\n");
    KivDravoGui_TreeModel* tree = getDefaultModel();
    QAbstractItemModel* shown = QTreeView::model();
    if (!tree || !shown)
        return;
    QSortFilterProxyModel* proxy = sortFilterProxyOf(shown);

    // Hiding rows only notes them while a layout is pending.
    scheduleDelayedItemsLayout();

    // The rows in the model's own order rather than the item map's: the same
    // rows, read one after the other.
    RowHiding hiding(this);
    forEachRow(tree, [&](KivDravoGui_TreeItem* item, int row, const QModelIndex& parent) {
        Tessel::TesselElement* set = item->getSetElement();
        if (!set)
            return;
        if (!proxy) {
            hiding.add(item, set, row, parent);
            return;
        }
        const QModelIndex index = proxy->mapFromSource(tree->index(row, 0, parent));
        if (index.isValid())
            hiding.add(item, set, index.row(), index.parent());
    });
    hiding.finish();
    Sova_MsgManData::debugStub("Applied Filter Settings\n");
}

// saving and restoring the arrangement

namespace {

// The layout of a saved state: magic, version, then the settings element as
// UTF-8 XML, in the byte order and sizes of Qt 5.15's data streams whichever Qt runs.
const quint32 stateMagic = 0x4B445653; // "KDVS"
// Version 2 adds the selected rows and the current cell named by their ids (ROWS); version 1 is still read.
const quint32 stateVersion = 2;
const quint32 stateVersionWithoutRows = 1;
const char* const stateTag = "VIEW";
const char* const rowsTag = "ROWS";
const char* const selectedTag = "SELECTED";
const char* const currentTag = "CURRENT";
const char* const columnAttribute = "COLUMN";

// Adds to \a settings the selected rows and the current cell of \a view, each as the ids of its set and
// of the sets above it, and the current cell's column by its header text.
void recordRowsById(QTreeView* view, Tessel::TesselElement* settings)
{
    QItemSelectionModel* selection = view->selectionModel();
    if (!selection)
        return;
    Tessel::TesselElement* rows = settings->addChild(rowsTag);
    for (const QModelIndex& index : selection->selectedIndexes()) {
        // One index per selected row: the first cell, as the recorded status takes it.
        if (index.column() != 0)
            continue;
        Tessel::TesselElement* entry = rows->addChild(selectedTag);
        if (!RowPaths::write(entry, sourceIndexOf(index)))
            rows->removeChild(entry);
    }
    const QModelIndex current = sourceIndexOf(selection->currentIndex());
    if (!current.isValid())
        return;
    Tessel::TesselElement* entry = rows->addChild(currentTag);
    if (!RowPaths::write(entry, current)) {
        rows->removeChild(entry);
        return;
    }
    const QString column = current.model()->headerData(current.column(), Qt::Horizontal).toString();
    entry->setAttribute(columnAttribute, column.toUtf8().constData());
}

} // namespace

QByteArray KivDravoGui_TreeView::saveState()
{
    boost::shared_ptr<Tessel::TesselElement> settings = Tessel::TesselInterface::createElement(stateTag);
    if (KivDravoGui_TreeModel* tree = _viewTreeModel()) {
        recordViewHeaders(settings.get());
        // recordViewStates() reads the contents through getDravoContents(),
        // which would give a view without a delegate of its own the library's.
        if (hasOwnDelegate(this))
            recordViewStates(settings.get());
        else if (Tessel::TesselElement* contents = tree->getDravoContents())
            getExpandedSets(settings.get(), contents);
        recordViewStatus(settings.get());
        recordRowsById(this, settings.get());
    }
    const Sova::StringBase<char> xml = Tessel::TesselInterface::writeToBuffer(settings);

    QByteArray state;
    QDataStream stream(&state, QIODevice::WriteOnly);
    stream.setVersion(QDataStream::Qt_5_15);
    stream << stateMagic << stateVersion << QByteArray(xml.c_str());
    return state;
}

bool KivDravoGui_TreeView::restoreState(const QByteArray& state)
{
    if (!_viewTreeModel())
        return false;
    QDataStream stream(state);
    stream.setVersion(QDataStream::Qt_5_15);
    quint32 magic = 0;
    quint32 version = 0;
    stream >> magic >> version;
    if (stream.status() != QDataStream::Ok || magic != stateMagic
        || (version != stateVersion && version != stateVersionWithoutRows))
        return false;
    QByteArray xml;
    stream >> xml;
    if (stream.status() != QDataStream::Ok || !stream.atEnd() || xml.isEmpty() || xml.contains('\0'))
        return false;
    boost::shared_ptr<Tessel::TesselElement> settings = Tessel::TesselInterface::readFromBuffer(xml.constData());
    if (!settings || !equalText(settings->getTag(), stateTag))
        return false;

    setViewHeaders(settings.get());
    setViewStates(settings.get());
    // Rows named by id are selected after it; the entries would also open the rows above them, which
    // the user may have closed.
    const bool rowsById = version != stateVersionWithoutRows;
    if (rowsById)
        settings->removeChildren(KivDravoXML::TAG_STATUS);
    applyViewSettings(settings.get());
    if (rowsById)
        _restoreRowsById(settings.get());
    // Opening rows and scrolling to the selection moved the scroll bars.
    executeDelayedItemsLayout();
    updateGeometries();
    SettingsNumbers::setScrollPositions(verticalScrollBar(), horizontalScrollBar(), settings.get());
    return true;
}

void KivDravoGui_TreeView::_restoreRowsById(Tessel::TesselElement* settings)
{
    Tessel::TesselElement* rows = firstOf(settings->getChildren(rowsTag));
    QItemSelectionModel* selection = selectionModel();
    KivDravoGui_TreeModel* tree = _viewTreeModel();
    if (!rows || !selection || !tree)
        return;
    RowPaths::Finder finder(tree);
    // The recorded rows replace what the matching of the selection entries selected; rows the shown
    // proxy filters out stay unselected.
    QItemSelection selected;
    Tessel::ElementList entries = rows->getChildren(selectedTag);
    for (Tessel::TesselElement* entry : *entries) {
        const QModelIndex row = _viewIndex(finder.find(entry));
        if (row.isValid())
            selected.select(row, row);
    }
    if (Tessel::TesselElement* entry = firstOf(rows->getChildren(currentTag))) {
        QModelIndex current = finder.find(entry);
        const char* column = entry->getAttribute(columnAttribute);
        const int number = column ? tree->getColumnIndex(QString::fromUtf8(column)) : -1;
        if (current.isValid() && number > 0)
            current = current.siblingAtColumn(number);
        current = _viewIndex(current);
        if (current.isValid())
            selection->setCurrentIndex(current, QItemSelectionModel::NoUpdate);
    }
    selection->select(selected, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// marks that follow a proxy


void KivDravoGui_TreeView::setMarksFollowProxy(bool on)
{
    MarksFollow::setOn(this, on);
}

void KivDravoGui_TreeView::installAccessibility()
{
    Accessibility::install();
}

// read-only expanded marks

void KivDravoGui_TreeView::setExpandedMarksReadOnly(bool on)
{
    ReadOnlyMarks::setOn(this, on);
}

bool KivDravoGui_TreeView::expandedMarksReadOnly() const
{
    return ReadOnlyMarks::stateOf(this) != nullptr;
}

// the keyboard in the cells

void KivDravoGui_TreeView::setCellKeyboard(bool on)
{
    CellKeys::setOn(this, on);
}

bool KivDravoGui_TreeView::cellKeyboard() const
{
    return CellKeys::isOn(this);
}

bool KivDravoGui_TreeView::_editCell(const QModelIndex& index)
{
    if (!CellKeys::acts(CellKeys::kindOf(index)))
        return false;
    // edit() refuses the cells of disabled rows: they stay read-only.
    edit(index, AllEditTriggers, nullptr);
    return true;
}

bool KivDravoGui_TreeView::_cellKeyPressed(QKeyEvent* event)
{
    const QModelIndex current = currentIndex();
    if (state() == EditingState || !current.isValid())
        return false;
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const bool plain = modifiers == Qt::NoModifier;
    if (event->matches(QKeySequence::Copy)) {
        copySelectedRows();
        event->accept();
        return true;
    }
    switch (event->key()) {
    case Qt::Key_F2:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return plain && _editCell(current);
    case Qt::Key_Space:
        // Space in a text box is left to selecting, as Qt does it.
        return plain && CellKeys::kindOf(current) != CellKeys::Kind::TextBox && _editCell(current);
    case Qt::Key_Tab:
    case Qt::Key_Backtab: {
        // Alt+Tab and Ctrl+Tab belong to the window system and the window.
        if (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) {
            event->ignore();
            return true;
        }
        const QModelIndex next = CellKeys::nextActingCell(this, current, event->key() == Qt::Key_Tab);
        if (next.isValid())
            CellKeys::moveCurrentTo(this, next);
        else
            event->ignore(); // the focus leaves the view
        return true;
    }
    default:
        break;
    }

    // Moves without Shift are made here, so that disabled rows can be
    // reached; Shift extends the selection as Qt does.
    CursorAction action;
    switch (event->key()) {
    case Qt::Key_Up: action = MoveUp; break;
    case Qt::Key_Down: action = MoveDown; break;
    case Qt::Key_Left: action = MoveLeft; break;
    case Qt::Key_Right: action = MoveRight; break;
    case Qt::Key_PageUp: action = MovePageUp; break;
    case Qt::Key_PageDown: action = MovePageDown; break;
    case Qt::Key_Home: action = MoveHome; break;
    case Qt::Key_End: action = MoveEnd; break;
    default:
        return false;
    }
    const bool toEnd = (action == MoveHome || action == MoveEnd) && modifiers == Qt::ControlModifier;
    if (!plain && !toEnd)
        return false;
    const QModelIndex target = moveCursor(action, modifiers);
    if (target.isValid() && target != current)
        CellKeys::moveCurrentTo(this, target);
    event->accept();
    return true;
}

QModelIndex KivDravoGui_TreeView::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    const QModelIndex current = currentIndex();
    if (!CellKeys::isOn(this) || !current.isValid() || !model())
        return QTreeView::moveCursor(action, modifiers);
    const QModelIndex row = current.siblingAtColumn(0);
    const int page = qMax(1, viewport()->height() / qMax(1, rowHeight(current)) - 1);
    switch (action) {
    case MoveUp:
        return CellKeys::cellBelow(this, current, -1);
    case MoveDown:
        return CellKeys::cellBelow(this, current, 1);
    case MovePageUp:
        return CellKeys::cellBelow(this, current, -page);
    case MovePageDown:
        return CellKeys::cellBelow(this, current, page);
    case MoveLeft: {
        // The first column holds the tree, wherever it stands on screen.
        const QModelIndex left = current.column() == 0 ? QModelIndex() : CellKeys::cellBeside(this, current, -1);
        if (left.isValid())
            return left;
        // Expand All marks rows without sub-rows expanded too; they have nothing to collapse.
        if (isExpanded(row) && model()->hasChildren(row)) {
            collapse(row);
            return current;
        }
        return row.parent().isValid() ? row.parent().siblingAtColumn(current.column()) : current;
    }
    case MoveRight: {
        if (current.column() == 0 && !isExpanded(row) && model()->hasChildren(row)) {
            expand(row);
            return current;
        }
        const QModelIndex right = CellKeys::cellBeside(this, current, 1);
        return right.isValid() ? right : current;
    }
    case MoveHome:
    case MoveEnd:
        // With Ctrl to the first or last row that Qt's own move finds.
        if (modifiers & Qt::ControlModifier)
            return QTreeView::moveCursor(action, modifiers);
        return CellKeys::endOfRow(this, current, action == MoveEnd);
    case MoveNext:
    case MovePrevious:
        return CellKeys::nextActingCell(this, current, action == MoveNext);
    }
    return current;
}

void KivDravoGui_TreeView::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    const bool tab = hint == QAbstractItemDelegate::EditNextItem || hint == QAbstractItemDelegate::EditPreviousItem;
    if (!CellKeys::isOn(this) || !tab) {
        QTreeView::closeEditor(editor, hint);
        return;
    }
    // The delegate has committed the editor already.
    QTreeView::closeEditor(editor, QAbstractItemDelegate::NoHint);
    const QModelIndex next = CellKeys::nextActingCell(this, currentIndex(), hint == QAbstractItemDelegate::EditNextItem);
    if (next.isValid())
        CellKeys::moveCurrentTo(this, next);
    setFocus(Qt::TabFocusReason);
    if (next.isValid() && CellKeys::tabOpens(CellKeys::kindOf(next)))
        CellKeys::openQuietly(this, next);
}

QString KivDravoGui_TreeView::cellText(const QModelIndex& index)
{
    return index.isValid() ? RowsText::cellText(*index.model(), index) : QString();
}

QString KivDravoGui_TreeView::selectedRowsText() const
{
    return RowsText::selectedRows(this);
}

int KivDravoGui_TreeView::copySelectedRows()
{
    int rows = 0;
    const QString text = RowsText::selectedRows(this, &rows);
    if (rows == 0)
        return 0;
    auto* data = new QMimeData;
    data->setText(text);
    QApplication::clipboard()->setMimeData(data);
    return rows;
}

bool KivDravoGui_TreeView::copyCellValue(const QModelIndex& index)
{
    Cell cell;
    if (!resolveCell(_sourceIndex(index), cell))
        return false;
    QApplication::clipboard()->setText(Attributes::text(cell.variable, KivDravoXML::ATTR_VALUE));
    return true;
}

void KivDravoGui_TreeView::expandSubtree(const QModelIndex& index, bool expand)
{
    const QModelIndex viewIndex = _viewIndex(index);
    const QAbstractItemModel* shown = QTreeView::model();
    if (!viewIndex.isValid() || !shown)
        return;
    const QModelIndex row = viewIndex.siblingAtColumn(0);
    if (expand) {
        _expandWithinLimit(row, levelOf(row));
        return;
    }
    walkShownRows(shown, row, levelOf(row), [&](const QModelIndex& below, int, int rows) {
        if (rows == 0)
            return RowWalkStep::Past;
        if (isExpanded(below))
            collapse(below);
        return RowWalkStep::Below;
    });
}

QModelIndexList KivDravoGui_TreeView::selectedRows() const
{
    return SelectedRows::of(selectionModel());
}

void KivDravoGui_TreeView::setColumnsFitContents(bool on)
{
    ColumnFit::setOn(this, on);
}

} // namespace KivDravoGui
