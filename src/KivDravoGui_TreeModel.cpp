#include "KivDravoGui_TreeModel.h"

#include "KivDravoGui_TreeItem.h"

#include <KivDravo/KivDravoXML.h>
#include <Tessel/TesselElement.h>

#include <cstdint>
#include <vector>

using KivDravo::KivDravoXML;

namespace KivDravoGui {

KivDravoGui_TreeModel::KivDravoGui_TreeModel(QObject* parent)
    : QAbstractItemModel(parent)
    , m_isCurrent(false)
    , m_rootItem(new KivDravoGui_TreeItem(0, 0))
{
}

KivDravoGui_TreeModel::~KivDravoGui_TreeModel()
{
    delete m_rootItem;
    m_rootItem = nullptr;
    m_itemMap.clear();
    freeRows();
}

void KivDravoGui_TreeModel::freeRows()
{
    // Flat, so that very deep documents need no deep recursion to go away.
    for (KivDravoGui_TreeItem* row : m_rows)
        delete row;
    m_rows.clear();
}

void KivDravoGui_TreeModel::setDravoContents(boost::shared_ptr<Tessel::TesselElement> contents)
{
    // The whole replacement happens inside one reset, so proxies and views
    // attached before see the new rows.
    beginResetModel();
    m_itemMap.clear();
    m_headerMap.clear();
    delete m_rootItem;
    m_rootItem = new KivDravoGui_TreeItem(0, 0);
    freeRows();

    m_contents = contents;
    if (m_contents)
        m_rootItem->setSetElement(m_contents.get());
    _buildTreeItems(m_rootItem, m_contents);
    endResetModel();
}

Tessel::TesselElement* KivDravoGui_TreeModel::getDravoContents()
{
    return m_contents.get();
}

void KivDravoGui_TreeModel::clear()
{
    beginResetModel();
    m_itemMap.clear();
    m_headerMap.clear();
    delete m_rootItem;
    m_rootItem = new KivDravoGui_TreeItem(0, 0);
    freeRows();
    endResetModel();
}

void KivDravoGui_TreeModel::_buildTreeItems(KivDravoGui_TreeItem* parent,
                                            boost::shared_ptr<Tessel::TesselElement> element)
{
    _buildTreeItems(parent, element.get());
}

void KivDravoGui_TreeModel::_buildTreeItems(KivDravoGui_TreeItem* parent, Tessel::TesselElement* element)
{
    if (!element || !m_rootItem || !parent)
        return;
    const Sova::StringBase<char> tag(element->getTag());
    if (tag.Compare(KivDravoXML::TAG_SET, 1) != 0)
        return;

    // Pre-order depth-first walk with an explicit stack: columns are numbered
    // in the order header texts are first met, and documents may nest deeper
    // than the call stack allows.
    struct Level
    {
        KivDravoGui_TreeItem* parent;
        Tessel::ElementList children;
        std::size_t next;
    };
    std::vector<Level> stack;
    Tessel::ElementList top = element->getChildren(KivDravoXML::TAG_SET);
    parent->reserveSubRows(static_cast<int>(top->size()));
    stack.push_back(Level{parent, top, 0});

    while (!stack.empty()) {
        Level& level = stack.back();
        if (level.next >= level.children->size()) {
            stack.pop_back();
            continue;
        }
        Tessel::TesselElement* child = (*level.children)[level.next++];
        if (!child)
            continue;
        KivDravoGui_TreeItem* item = new KivDravoGui_TreeItem(level.parent, child);
        m_rows.push_back(item);
        m_itemMap[itemKey(child)] = item;
        item->addColumnVariables(m_headerMap, child);
        level.parent->addSubRow(item);

        Tessel::ElementList grandChildren = child->getChildren(KivDravoXML::TAG_SET);
        if (!grandChildren->empty()) {
            item->reserveSubRows(static_cast<int>(grandChildren->size()));
            stack.push_back(Level{item, grandChildren, 0}); // invalidates `level`
        }
    }
}

Sova::StringBase<char> KivDravoGui_TreeModel::itemKey(const Tessel::TesselElement* setElement)
{
    // The whole address: a plain "%X" would keep only its low 32 bits on
    // 64-bit machines, and two elements could share a key.
    return Sova::StringBase<char>::doFormat(
        "%llX", static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(setElement)));
}

KivDravoGui_TreeItem* KivDravoGui_TreeModel::itemOf(const QModelIndex& index) const
{
    return index.isValid() ? static_cast<KivDravoGui_TreeItem*>(index.internalPointer()) : nullptr;
}

QModelIndex KivDravoGui_TreeModel::index(int row, int column, const QModelIndex& parent) const
{
    if (!m_rootItem || !hasIndex(row, column, parent))
        return QModelIndex();
    KivDravoGui_TreeItem* parentRow = parent.isValid() ? itemOf(parent) : m_rootItem;
    if (!parentRow)
        return QModelIndex();
    KivDravoGui_TreeItem* row_ = parentRow->getSubRow(row);
    if (!row_)
        return QModelIndex();
    return createIndex(row, column, row_);
}

QModelIndex KivDravoGui_TreeModel::parent(const QModelIndex& index) const
{
    if (!index.isValid() || !m_rootItem)
        return QModelIndex();
    KivDravoGui_TreeItem* item = itemOf(index);
    if (!item)
        return QModelIndex();
    KivDravoGui_TreeItem* parentRow = item->getParentRow();
    if (!parentRow || parentRow == m_rootItem)
        return QModelIndex();
    return createIndex(static_cast<int>(parentRow->getRowIndex()), 0, parentRow);
}

int KivDravoGui_TreeModel::rowCount(const QModelIndex& parent) const
{
    if (parent.column() > 0)
        return 0;
    KivDravoGui_TreeItem* row = parent.isValid() ? itemOf(parent) : m_rootItem;
    return row ? static_cast<int>(row->getSubRowCount()) : 0;
}

int KivDravoGui_TreeModel::columnCount(const QModelIndex&) const
{
    return static_cast<int>(m_headerMap.size());
}

bool KivDravoGui_TreeModel::hasChildren(const QModelIndex& parent) const
{
    return rowCount(parent) != 0;
}

QVariant KivDravoGui_TreeModel::data(const QModelIndex& index, int role) const
{
    KivDravoGui_TreeItem* item = itemOf(index);
    if (!item)
        return QVariant();
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return item->getVariantInColumn(static_cast<unsigned>(index.column()), role);
    return QVariant();
}

QVariant KivDravoGui_TreeModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QVariant();
    return QVariant(m_headerMap.value(section, QString()));
}

QModelIndex KivDravoGui_TreeModel::indexOf(KivDravoGui_TreeItem* item)
{
    if (!item)
        return QModelIndex();
    const int row = static_cast<int>(item->getRowIndex());
    if (row < 0)
        return QModelIndex();
    return createIndex(row, 0, item);
}

Tessel::TesselElement* KivDravoGui_TreeModel::getVariableAtIndex(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return nullptr;
    KivDravoGui_TreeItem* item = itemOf(index);
    return item ? item->getVariableInColumn(static_cast<unsigned>(index.column())) : nullptr;
}

int KivDravoGui_TreeModel::getColumnIndex(const QString& header)
{
    const int count = static_cast<int>(m_headerMap.size());
    for (int column = 0; column < count; ++column)
        if (QString::compare(header, m_headerMap.value(column), Qt::CaseInsensitive) == 0)
            return column;
    return -1;
}

QMap<int, QString>& KivDravoGui_TreeModel::getHeaderMap()
{
    return m_headerMap;
}

KivDravoGui_TreeModel::ItemMap& KivDravoGui_TreeModel::getAllTreeItemsMap()
{
    return m_itemMap;
}

KivDravoGui_TreeItem* KivDravoGui_TreeModel::getRootItem() const
{
    return m_rootItem;
}

Sova::StringBase<char>& KivDravoGui_TreeModel::getViewID()
{
    return m_viewID;
}

void KivDravoGui_TreeModel::setViewID(Sova::StringBase<char>& id)
{
    m_viewID.Assign(id, false);
}

bool KivDravoGui_TreeModel::needsUpdate()
{
    return !m_isCurrent;
}

void KivDravoGui_TreeModel::setIsCurrent(bool current)
{
    m_isCurrent = current;
}

} // namespace KivDravoGui
