// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

#include "KivDravoGui_TreeModel.h"

#include "KivDravoGui_AttributeNames_p.h"
#include "KivDravoGui_AddressKey_p.h"
#include "KivDravoGui_Attributes.h"
#include "KivDravoGui_GapSlot_p.h"
#include "KivDravoGui_Proxy_p.h"
#include "KivDravoGui_RowStore_p.h"
#include "KivDravoGui_TextListPayload_p.h"
#include "KivDravoGui_TreeItem.h"
#include "KivDravoGui_UndoRecording_p.h"
#include "KivDravoGui_Utils.h"

#include <KivDravo/KivDravoXML.h>
#include <Tessel/TesselElement.h>
#include <Tessel/TesselInterface.h>

#include <QBrush>
#include <QByteArray>
#include <QDataStream>
#include <QIODevice>
#include <QMimeData>

#include <cstdint>
#include <vector>

using KivDravo::KivDravoXML;

namespace KivDravoGui {

namespace {

// The rows the build makes below \a element: its sets, theirs, and so on.
std::size_t rowsBelow(Tessel::TesselElement* element)
{
    std::size_t rows = 0;
    std::vector<Tessel::TesselElement*> sets{element};
    while (!sets.empty()) {
        Tessel::TesselElement* set = sets.back();
        sets.pop_back();
        for (Tessel::TesselElement* child = set->getFirstChildElement(); child; child = child->getNextSiblingElement())
            if (Tessel::sameName(child->getTag(), KivDravoXML::TAG_SET)) {
                ++rows;
                sets.push_back(child);
            }
    }
    return rows;
}

} // namespace

KivDravoGui_TreeModel::KivDravoGui_TreeModel(QObject* parent)
    : QAbstractItemModel(parent)
    , m_isCurrent(false)
    , m_rootItem(new KivDravoGui_TreeItem(0, 0))
    , m_rowStore(new RowStore)
{
    m_rowStore->headers.belongTo(&m_headerMap);
    m_rowStore->context.headers = &m_rowStore->headers;
}

KivDravoGui_TreeModel::~KivDravoGui_TreeModel()
{
    // The root is allocated by itself with new while the other rows come from m_rowStore, so both
    // have to be released.
    delete m_rootItem;
    m_rootItem = nullptr;
    m_itemMap.clear();
    freeRows();
}

// Callers empty m_itemMap first, because its values point at the rows freed here. Dropping the
// pending flag keeps getAllTreeItemsMap() from filling the map for rows that are gone.
void KivDravoGui_TreeModel::freeRows()
{
    m_itemMapPending = false;
    m_rowStore->clear();
}

void KivDravoGui_TreeModel::setDravoContents(boost::shared_ptr<Tessel::TesselElement> contents)
{
    // The whole replacement happens inside one reset, so proxies and views
    // attached before see the new rows.
    beginResetModel();
    m_itemMap.clear();
    // Column numbers start again at 0 with the new contents; headers left from the old ones would
    // remain as empty columns.
    m_headerMap.clear();
    delete m_rootItem;
    m_rootItem = new KivDravoGui_TreeItem(0, 0);
    freeRows();

    // Giving up the old contents may destroy their elements, so this comes after the rows pointing
    // at them are freed. Holding the new ones keeps the rows' plain element pointers valid.
    m_contents = contents;
    if (m_contents)
        m_rootItem->setSetElement(m_contents.get());
    _buildTreeItems(m_rootItem, m_contents);
    // Only notes that the map is owed; getAllTreeItemsMap() fills it. Without any rows there is
    // nothing to owe.
    m_itemMapPending = !m_rowStore->blocks.empty();
    endResetModel();
}

// The pointer is borrowed from the model's shared one, so callers must not delete it. It is null
// before contents are set or when they were set to null.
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
    // A fresh root is put in place before the reset ends, since attached views ask for rows again
    // at endResetModel() and those lookups start at the root.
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
    const char* tag = element->getTag();
    if (Sova::StringBase<char>(tag).Compare(KivDravoXML::TAG_SET, 1) != 0)
        return;

    // Pre-order depth-first walk with an explicit stack: columns are numbered
    // in the order header texts are first met, and documents may nest deeper
    // than the call stack allows. One walk over the children of a set gives both
    // its variables and its sets; the sets still to visit at every level lie
    // in one buffer, each level's after its parent's.
    struct Level
    {
        KivDravoGui_TreeItem* parent;
        std::size_t next;
        std::size_t end;
    };
    std::vector<Tessel::TesselElement*> pending;
    std::vector<Tessel::TesselElement*> variables;
    std::vector<Level> stack;
    KivDravoGui_TreeItem::BuildContext& context = m_rowStore->context;
    RowStore::GapBudget gaps;

    // Tags met before, by address: elements often share one copy of their tag.
    const char* setTag = nullptr;
    const char* variableTag = nullptr;
    // Splits the children of \a set into its variables and, appended to
    // pending, its sets; returns how many sets.
    auto split = [&](Tessel::TesselElement* set) {
        variables.clear();
        const std::size_t before = pending.size();
        // Walked child by child: a list of children per set would cost a tenth of the build.
        for (Tessel::TesselElement* child = set->getFirstChildElement(); child;
             child = child->getNextSiblingElement()) {
            const char* childTag = child->getTag();
            if (childTag == variableTag) {
                variables.push_back(child);
            } else if (childTag == setTag) {
                pending.push_back(child);
            } else if (Tessel::sameName(childTag, KivDravoXML::TAG_SET)) {
                setTag = childTag;
                pending.push_back(child);
            } else if (Tessel::sameName(childTag, KivDravoXML::TAG_VARIABLE)) {
                variableTag = childTag;
                variables.push_back(child);
            }
        }
        return pending.size() - before;
    };

    const std::size_t topCount = split(element);
    parent->reserveSubRows(static_cast<int>(topCount));
    stack.push_back(Level{parent, 0, pending.size()});

    while (!stack.empty()) {
        Level& level = stack.back();
        if (level.next >= level.end) {
            pending.resize(stack.size() > 1 ? stack[stack.size() - 2].end : 0);
            stack.pop_back();
            continue;
        }
        Tessel::TesselElement* child = pending[level.next++];
        KivDravoGui_TreeItem* parentRow = level.parent;
        KivDravoGui_TreeItem* item = m_rowStore->make(parentRow, child);
        const std::size_t setCount = split(child);
        item->addColumnVariables(m_headerMap, child, variables.data(), variables.size(), context);
        const int slotCount = static_cast<int>(parentRow->getSubRowCount());
        int slot = parentRow->slotFor(item);
        // An index past the budget appends, as one past a parent's slack does.
        if (slot > slotCount && !gaps.take(std::size_t(slot - slotCount), [&]() { return rowsBelow(element); }))
            slot = slotCount;
        parentRow->placeSubRow(item, slot);
        if (setCount > 0) {
            item->reserveSubRows(static_cast<int>(setCount));
            stack.push_back(Level{item, pending.size() - setCount, pending.size()});
        }
    }
}

Sova::StringBase<char> KivDravoGui_TreeModel::itemKey(const Tessel::TesselElement* setElement)
{
    return addressKey(reinterpret_cast<std::uintptr_t>(setElement));
}

// Gives the row behind an index, or null for an invalid index or a gap. The pointer is cast
// without checking the index's model, so an index of a proxy must be mapped to this model first.
KivDravoGui_TreeItem* KivDravoGui_TreeModel::itemOf(const QModelIndex& index) const
{
    if (!index.isValid() || GapSlot::isGap(index))
        return nullptr;
    return static_cast<KivDravoGui_TreeItem*>(index.internalPointer());
}

QModelIndex KivDravoGui_TreeModel::index(int row, int column, const QModelIndex& parent) const
{
    // hasIndex() checks row and column against rowCount() and columnCount(), so getSubRow() below
    // is asked only for counted rows.
    if (!m_rootItem || !hasIndex(row, column, parent))
        return QModelIndex();
    KivDravoGui_TreeItem* parentRow = parent.isValid() ? itemOf(parent) : m_rootItem;
    // A gap has no row object to hold sub rows, so nothing can be indexed below it.
    if (!parentRow)
        return QModelIndex();
    KivDravoGui_TreeItem* row_ = parentRow->getSubRow(row);
    // A gap still gets an index, so that every counted row has one.
    return createIndex(row, column, row_ ? row_ : m_rowStore->gapSlotOf(parentRow));
}

QModelIndex KivDravoGui_TreeModel::parent(const QModelIndex& index) const
{
    if (!index.isValid() || !m_rootItem)
        return QModelIndex();
    // A gap's placeholder knows its parent row too.
    KivDravoGui_TreeItem* item = static_cast<KivDravoGui_TreeItem*>(index.internalPointer());
    if (!item)
        return QModelIndex();
    KivDravoGui_TreeItem* parentRow = item->getParentRow();
    // The root is never shown: Qt expects an invalid index as the parent of top-level rows.
    if (!parentRow || parentRow == m_rootItem)
        return QModelIndex();
    // Parents are always given in column 0, the only column under which rowCount() reports sub
    // rows.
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
    // Every row has the same columns. Using the size as the count relies on the keys of
    // m_headerMap running from 0 without holes, as getColumnIndex() does too.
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
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
    case Qt::CheckStateRole:
        return item->getVariantInColumn(static_cast<unsigned>(index.column()), role);
    case Qt::ToolTipRole: {
        const QString toolTip = getToolTipAtIndex(index);
        // An empty text becomes an invalid variant, which tells Qt that the cell has no tool tip.
        return toolTip.isEmpty() ? QVariant() : QVariant(toolTip);
    }
    case Qt::DecorationRole: {
        const QIcon icon = getIconAtIndex(index);
        return icon.isNull() ? QVariant() : QVariant(icon);
    }
    case Qt::BackgroundRole:
    case Qt::ForegroundRole: {
        // Colours belong to the row: every cell of it gets the same brush.
        const Tessel::TesselName& attribute =
            role == Qt::BackgroundRole ? attributeNames().background : attributeNames().foreground;
        // The colour is read from the set element, not from the cell's variable. Without the
        // attribute the view keeps its own colour.
        Tessel::TesselElement* setElement = item->getSetElement();
        const char* colour = setElement ? setElement->getNamedAttribute(attribute) : nullptr;
        if (!colour)
            return QVariant();
        return QVariant(QBrush(KivDravoGui_Utils::getRGBColor(QString::fromUtf8(colour)), Qt::SolidPattern));
    }
    default:
        return QVariant();
    }
}

bool KivDravoGui_TreeModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    return _setVariantAtIndex(index, value, role);
}

bool KivDravoGui_TreeModel::_setVariantAtIndex(const QModelIndex& index, const QVariant& value, int role)
{
    // Check boxes are written as VALUE_TRUE / VALUE_FALSE text in the edit
    // role by the delegate, never through Qt's check-state handling.
    if (role != Qt::EditRole)
        return false;
    Tessel::TesselElement* variable = getVariableAtIndex(index, role);
    if (!variable)
        return false;
    // The old value is copied: writing the attribute may free its text.
    const char* before = variable->getAttribute(KivDravoXML::ATTR_VALUE);
    const bool hadValue = before != nullptr;
    const QByteArray oldBytes(hadValue ? before : "");
    const QString newValue = value.toString();
    const QByteArray newBytes = newValue.toUtf8();
    variable->setAttribute(KivDravoXML::ATTR_VALUE, newBytes.constData());
    const bool changed = !hadValue || oldBytes != newBytes;
    if (changed)
        UndoRecording::valueWritten(*this, index, hadValue ? &oldBytes : nullptr);
    emit dataChanged(index, index);
    if (changed)
        emit valueWritten(index, hadValue ? QString::fromUtf8(oldBytes) : QString(), newValue);
    return true;
}

Qt::ItemFlags KivDravoGui_TreeModel::flags(const QModelIndex& index) const
{
    KivDravoGui_TreeItem* item = itemOf(index);
    // A gap is counted as a row but can be neither selected nor edited.
    if (!item)
        return Qt::NoItemFlags;
    Qt::ItemFlags result = Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsDragEnabled
        | Qt::ItemIsDropEnabled;
    // A disabled row keeps the other flags, but Qt lets the user do nothing with an item that
    // lacks this one.
    if (!item->isDisabled())
        result |= Qt::ItemIsEnabled;
    return result;
}

QIcon KivDravoGui_TreeModel::getIconAtIndex(const QModelIndex& index) const
{
    Tessel::TesselElement* variable = getVariableAtIndex(index, Qt::DisplayRole);
    if (!variable)
        return QIcon();
    const char* name = variable->getNamedAttribute(attributeNames().viewIcon);
    if (!name || !*name)
        return QIcon();
    return KivDravoGui_Utils::loadIcon(name, 0);
}

QString KivDravoGui_TreeModel::getToolTipAtIndex(const QModelIndex& index) const
{
    const QString none = QStringLiteral("");
    Tessel::TesselElement* variable = getVariableAtIndex(index, Qt::DisplayRole);
    if (!variable)
        return none;
    Tessel::ElementList toolTips = variable->getChildren(KivDravoXML::TAG_TOOLTIP);
    // Exactly one tool tip element is expected; with two or more, none is shown.
    if (toolTips->size() != 1)
        return none;
    Tessel::TesselElement* toolTip = toolTips->front();
    if (!toolTip)
        return none;
    const QString text = _getSubElementsAsText(toolTip);
    return text.isEmpty() ? none : text;
}

QString KivDravoGui_TreeModel::_getSubElementsAsText(Tessel::TesselElement* element) const
{
    if (!element)
        return QStringLiteral("");
    // With one child, the text comes from that child or is empty; with none or several, the
    // element's own text is used.
    if (element->getChildCount() == 1) {
        // A single "qt" child is rich text: its markup is the tool tip.
        Tessel::TesselElement* child = element->getChild(0);
        if (!child || Sova::StringBase<char>(child->getTag()).Compare("qt", 1) != 0)
            return QStringLiteral("");
        return QString::fromUtf8(Tessel::TesselInterface::writeToBuffer(child).c_str());
    }
    QString text = QString::fromUtf8(element->getText());
    // The markup signs are put back after reading, so "a &lt; b" is shown as "a < b".
    text.replace(QLatin1String("&lt;"), QLatin1String("<"));
    text.replace(QLatin1String("&gt;"), QLatin1String(">"));
    return text;
}

void KivDravoGui_TreeModel::handleButtonEvent(QModelIndex&, QWidget*, QStringList, QString) const
{
}

QVariant KivDravoGui_TreeModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QVariant();
    // A section without a header gives an empty text rather than an invalid variant.
    return QVariant(m_headerMap.value(section, QString()));
}

// Gives the column 0 index of a row, the counterpart of itemOf(). The item must belong to this
// model, which is not checked here.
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
    // Other roles get no variable, so callers after an icon or a tool tip pass Qt::DisplayRole.
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return nullptr;
    KivDravoGui_TreeItem* item = itemOf(index);
    return item ? item->getVariableInColumn(static_cast<unsigned>(index.column())) : nullptr;
}

int KivDravoGui_TreeModel::getColumnIndex(const QString& header)
{
    // Indexed anew when a host changed the map since.
    m_rowStore->headers.follow(m_headerMap);
    return m_rowStore->headers.of(header);
}

// This is the live map behind columnCount() and headerData(): changing it alters the columns
// without any signal to attached views.
QMap<int, QString>& KivDravoGui_TreeModel::getHeaderMap()
{
    return m_headerMap;
}

// The returned map is the model's own. Its row pointers end with the next setDravoContents() or
// clear(), so callers must not keep them across either.
KivDravoGui_TreeModel::ItemMap& KivDravoGui_TreeModel::getAllTreeItemsMap()
{
    if (m_itemMapPending) {
        // In build order, so that a later row under the same key wins as it
        // would have during the build. Keys mostly ascend: the end is the hint.
        m_itemMapPending = false;
        m_rowStore->forEach([this](RowStore::Row& row) {
            m_itemMap.insert_or_assign(m_itemMap.end(), itemKey(row.setElement), row.item());
        });
    }
    return m_itemMap;
}

// The root is replaced by every setDravoContents() and clear(), so fetch it again after a reset
// instead of keeping the pointer.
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

// A plain flag for callers: loading or clearing contents does not change it, only setIsCurrent()
// does.
bool KivDravoGui_TreeModel::needsUpdate()
{
    return !m_isCurrent;
}

void KivDravoGui_TreeModel::setIsCurrent(bool current)
{
    m_isCurrent = current;
}

QModelIndex KivDravoGui_TreeModel::indexOfId(const QString& id) const
{
    const QByteArray wanted = id.toUtf8();
    QModelIndex found;
    // The rows lie in the order of the build, which is the document's.
    m_rowStore->forEach([&](RowStore::Row& row) {
        if (found.isValid())
            return;
        KivDravoGui_TreeItem* item = row.item();
        const char* itemId = row.setElement ? row.setElement->getNamedAttribute(attributeNames().id) : nullptr;
        if (!itemId || wanted != itemId)
            return;
        // A row whose slot a later sibling took has no index; the next set of the id may.
        const int slot = static_cast<int>(item->getRowIndex());
        if (slot >= 0)
            found = createIndex(slot, 0, item);
    });
    return found;
}

QString KivDravoGui_TreeModel::idAt(const QModelIndex& index) const
{
    const QModelIndex source = Proxy::sourceIndexOf(index);
    if (source.model() != this)
        return QString();
    return Attributes::text(Proxy::setElementOf(source), attributeNames().id);
}

QStringList KivDravoGui_TreeModel::mimeTypes() const
{
    return QStringList(QString::fromLatin1(TextListPayload::kMimeType));
}

QMimeData* KivDravoGui_TreeModel::mimeData(const QModelIndexList& indexes) const
{
    QMimeData* mime = new QMimeData();
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    // Pinned, so the bytes do not depend on the Qt version that writes them.
    stream.setVersion(QDataStream::Qt_4_8);
    stream.setByteOrder(QDataStream::BigEndian);
    for (const QModelIndex& index : indexes) {
        // Gaps add nothing to the payload, while a real cell adds a record even when its text is
        // empty. Each selected cell of a row counts separately.
        if (!itemOf(index))
            continue;
        stream << data(index, Qt::DisplayRole).toString();
    }
    // Done after the loop, because the mime object keeps the bytes as they are at this call.
    mime->setData(QString::fromLatin1(TextListPayload::kMimeType), bytes);
    return mime;
}

bool KivDravoGui_TreeModel::dropMimeData(const QMimeData* data, Qt::DropAction action, int, int column,
                                         const QModelIndex&)
{
    // Qt's convention: an ignored drop counts as handled.
    if (action == Qt::IgnoreAction)
        return true;
    const QString type = QString::fromLatin1(TextListPayload::kMimeType);
    if (!data || !data->hasFormat(type))
        return false;
    // Accepts column 0 and -1, which Qt passes for a drop onto an item or onto empty space.
    if (column > 0)
        return false;
    // Row and parent of the drop are not passed on, so the hook learns the texts but not the
    // place. The drop is reported as accepted whatever the hook does.
    _handleDropEvent(TextListPayload::read(data->data(type)));
    return true;
}

void KivDravoGui_TreeModel::_handleDropEvent(QStringList)
{
}

} // namespace KivDravoGui
