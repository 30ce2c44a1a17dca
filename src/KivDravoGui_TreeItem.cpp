// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

#include "KivDravoGui_TreeItem.h"

#include "KivDravoGui_AttributeNames_p.h"
#include "KivDravoGui_Attributes.h"
#include "KivDravoGui_CellStore_p.h"
#include "KivDravoGui_CellText_p.h"
#include "KivDravoGui_HeaderTexts_p.h"

#include <KivDravo/KivDravoXML.h>
#include <Sova/MsgManData.h>
#include <Tessel/TesselElement.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

using KivDravo::KivDravoXML;

namespace KivDravoGui {

namespace {

// Row indexes may point this far beyond the rows a parent is expected to
// hold; anything further is appended, so a stray huge index cannot make the
// row allocate billions of empty slots.
const int kRowIndexSlack = 4096;

// Reads a row index: an optional sign and decimal digits, nothing else, in
// the 32-bit range. Any other text is no index, so that a damaged one
// cannot take the slot of a row that has one.
bool readRowIndex(const char* text, int& index)
{
    const bool negative = *text == '-';
    if (*text == '-' || *text == '+')
        ++text;
    if (*text < '0' || *text > '9')
        return false;
    const long long bound = negative ? -static_cast<long long>(INT_MIN) : INT_MAX;
    long long value = 0;
    for (; *text >= '0' && *text <= '9'; ++text) {
        value = value * 10 + (*text - '0');
        if (value > bound)
            return false;
    }
    if (*text)
        return false;
    index = static_cast<int>(negative ? -value : value);
    return true;
}

} // namespace

int* KivDravoGui_TreeItem::cellColumns() const
{
    // A dense store gave its column numbers back: nothing may read or write them.
    Q_ASSERT(!m_cellsDense && !m_columnsInMap);
    Q_ASSERT(m_cellCount <= m_cellCapacity && (m_cells || m_cellCapacity == 0));
    return CellStore::columnsOf(m_cells, static_cast<std::size_t>(m_cellCapacity));
}

KivDravoGui_TreeItem::KivDravoGui_TreeItem(KivDravoGui_TreeItem* parent,
                                           Tessel::TesselElement* setElement)
    : m_setElement(setElement)
    , m_parentRow(parent)
    , m_disabled(false)
    , m_columnsInMap(false)
    , m_cellsOwned(false)
    , m_cellsDense(false)
{
    // A new row has no rows below to hand its flag to.
    if (setElement)
        m_disabled = Attributes::has(setElement, attributeNames().isEnable)
            || (parent && parent->m_disabled);
}

KivDravoGui_TreeItem::KivDravoGui_TreeItem(const KivDravoGui_TreeItem& other)
    : m_setElement(other.m_setElement)
    , m_columnVariables(other.m_columnVariables)
    , m_subRows(other.m_subRows)
    , m_parentRow(other.m_parentRow)
    , m_disabled(other.m_disabled)
    , m_columnsInMap(other.m_columnsInMap)
    , m_cellsOwned(false)
    , m_cellsDense(false)
    , m_expectedSubRows(other.m_expectedSubRows)
    , m_placedSubRows(other.m_placedSubRows)
{
    copyCellsFrom(other);
}

KivDravoGui_TreeItem& KivDravoGui_TreeItem::operator=(const KivDravoGui_TreeItem& other)
{
    if (this == &other)
        return *this;
    m_setElement = other.m_setElement;
    m_columnVariables = other.m_columnVariables;
    m_subRows = other.m_subRows;
    m_parentRow = other.m_parentRow;
    m_disabled = other.m_disabled;
    m_columnsInMap = other.m_columnsInMap;
    // Whichever slots held this row still do; the next getRowIndex() finds them.
    m_slotHint = -1;
    m_expectedSubRows = other.m_expectedSubRows;
    m_placedSubRows = other.m_placedSubRows;
    copyCellsFrom(other);
    return *this;
}

KivDravoGui_TreeItem::~KivDravoGui_TreeItem()
{
    m_subRows.clear();
    m_columnVariables.clear();
    if (m_cellsOwned)
        ::operator delete(m_cells);
}

void KivDravoGui_TreeItem::releaseCells()
{
    if (m_cellsOwned)
        ::operator delete(m_cells);
    m_cells = nullptr;
    m_cellCount = 0;
    m_cellCapacity = 0;
    m_cellsOwned = false;
    m_cellsDense = false;
}

void KivDravoGui_TreeItem::copyCellsFrom(const KivDravoGui_TreeItem& other)
{
    // A copy gets cells of its own: the original's may belong to a build,
    // and each row changes only its own.
    releaseCells();
    if (other.m_cellCount == 0)
        return;
    m_cellCapacity = other.m_cellCount;
    m_cells = CellStore::start(::operator new(CellStore::bytesFor(m_cellCapacity)), m_cellCapacity);
    m_cellsOwned = true;
    m_cellCount = other.m_cellCount;
    std::copy(other.m_cells, other.m_cells + m_cellCount, m_cells);
    int* columns = cellColumns();
    for (int i = 0; i < m_cellCount; ++i)
        columns[i] = other.columnOfCell(i);
}

void KivDravoGui_TreeItem::growCells()
{
    const int capacity = std::max(4, m_cellCapacity * 2);
    Tessel::TesselElement** cells = CellStore::start(::operator new(CellStore::bytesFor(capacity)), capacity);
    std::copy(m_cells, m_cells + m_cellCount, cells);
    int* columns = CellStore::columnsOf(cells, capacity);
    for (int i = 0; i < m_cellCount; ++i)
        columns[i] = columnOfCell(i);
    if (m_cellsOwned)
        ::operator delete(m_cells);
    m_cells = cells;
    m_cellCapacity = capacity;
    m_cellsOwned = true;
    m_cellsDense = false;
    Q_ASSERT(m_cellCount < m_cellCapacity);
}

Tessel::TesselElement** KivDravoGui_TreeItem::BuildContext::takeCells(std::size_t count)
{
    // Rounded up, so that the next cells start aligned for a pointer.
    const std::size_t bytes = (CellStore::bytesFor(count) + alignof(Tessel::TesselElement*) - 1)
        / alignof(Tessel::TesselElement*) * alignof(Tessel::TesselElement*);
    if (bytes > freeBytes) {
        // Blocks grow with the build, so that small documents take little.
        const std::size_t size = std::max<std::size_t>(
            bytes, std::min<std::size_t>(std::size_t(1024) << std::min<std::size_t>(cellBlocks.size(), 8), 262144));
        cellBlocks.emplace_back(new unsigned char[size]);
        freeCells = cellBlocks.back().get();
        freeBytes = size;
    }
    Q_ASSERT(bytes <= freeBytes && reinterpret_cast<std::uintptr_t>(freeCells) % alignof(Tessel::TesselElement*) == 0);
    Tessel::TesselElement** cells = CellStore::start(freeCells, count);
    freeCells += bytes;
    freeBytes -= bytes;
    return cells;
}

void KivDravoGui_TreeItem::BuildContext::dropColumns(Tessel::TesselElement** cells, std::size_t count)
{
    const std::size_t bytes = (CellStore::bytesFor(count) + alignof(Tessel::TesselElement*) - 1)
        / alignof(Tessel::TesselElement*) * alignof(Tessel::TesselElement*);
    unsigned char* start = reinterpret_cast<unsigned char*>(cells);
    if (freeCells != start + bytes)
        return;
    unsigned char* columns = reinterpret_cast<unsigned char*>(cells + count);
    Q_ASSERT(columns <= freeCells && !cellBlocks.empty());
    freeBytes += static_cast<std::size_t>(freeCells - columns);
    freeCells = columns;
}

void KivDravoGui_TreeItem::BuildContext::clear()
{
    cellBlocks.clear();
    freeCells = nullptr;
    freeBytes = 0;
}

QVariant KivDravoGui_TreeItem::getVariantInColumn(unsigned column, int role) const
{
    if (role == Qt::CheckStateRole)
        return checkStateInColumn(column);
    if (role == Qt::EditRole)
        Sova_MsgManData::debugStub("TreeItem got Edit Role Request\n");
    return getVariantInColumn(column);
}

void KivDravoGui_TreeItem::setVariantInColumn(unsigned, int, QVariant&) const
{
}

Tessel::TesselElement* KivDravoGui_TreeItem::getSetElement() const
{
    return m_setElement;
}

void KivDravoGui_TreeItem::setSetElement(Tessel::TesselElement* setElement)
{
    m_setElement = setElement;
}

KivDravoGui_TreeItem* KivDravoGui_TreeItem::getParentRow() const
{
    return m_parentRow;
}

void KivDravoGui_TreeItem::addSubRow(KivDravoGui_TreeItem* item)
{
    if (!item)
        return;
    placeSubRow(item, slotFor(item));
}

int KivDravoGui_TreeItem::slotFor(const KivDravoGui_TreeItem* item) const
{
    const int count = static_cast<int>(m_subRows.size());
    const char* indexText = item->m_setElement
        ? item->m_setElement->getNamedAttribute(attributeNames().rowIndex)
        : nullptr;
    int wanted = 0;
    if (!indexText || !readRowIndex(indexText, wanted))
        return count;
    // Measured from the rows, not the slots: slots grown by one far index
    // must not let the next index reach further still.
    const int limit = std::max(m_placedSubRows, m_expectedSubRows) + kRowIndexSlack;
    return wanted >= 0 && wanted <= limit ? wanted : count;
}

void KivDravoGui_TreeItem::placeSubRow(KivDravoGui_TreeItem* item, int slot)
{
    Q_ASSERT(item && slot >= 0);
    if (slot >= static_cast<int>(m_subRows.size()))
        m_subRows.resize(slot + 1);
    if (m_placedSubRows < INT_MAX - kRowIndexSlack)
        ++m_placedSubRows;
    KivDravoGui_TreeItem* const displaced = m_subRows[slot];
    if (displaced == item)
        return;
    m_subRows[slot] = item;
    // Only slots of a row's own parent count: getRowIndex() looks nowhere else.
    // A count that reached its top no longer counts down.
    if (displaced && displaced->m_parentRow == this && displaced->m_heldSlots != kManySlots
        && --displaced->m_heldSlots == 0)
        displaced->m_slotHint = kDisplaced;
    if (item->m_parentRow != this)
        return;
    if (item->m_heldSlots != kManySlots)
        ++item->m_heldSlots;
    const bool hintHolds = item->m_slotHint >= 0 && item->m_slotHint < m_subRows.size()
        && m_subRows[item->m_slotHint] == item;
    if (!hintHolds || slot < item->m_slotHint)
        item->m_slotHint = slot;
}

KivDravoGui_TreeItem* KivDravoGui_TreeItem::getSubRow(int index) const
{
    if (index < 0 || index >= m_subRows.size())
        return nullptr;
    return m_subRows[index];
}

unsigned KivDravoGui_TreeItem::getSubRowCount() const
{
    return static_cast<unsigned>(m_subRows.size());
}

unsigned KivDravoGui_TreeItem::getRowIndex() const
{
    if (!m_parentRow)
        return 0;
    const QVector<KivDravoGui_TreeItem*>& siblings = m_parentRow->m_subRows;
    // The hint is the earliest slot this row was placed in; it is only trusted
    // while that slot still holds the row.
    if (m_slotHint >= 0 && m_slotHint < siblings.size() && siblings[m_slotHint] == this)
        return static_cast<unsigned>(m_slotHint);
    Q_ASSERT(m_slotHint >= kDisplaced);
    if (m_slotHint == kDisplaced)
        return unsigned(-1);
    // Added to more than one slot and pushed out of the earliest, or a copy.
    const int found = static_cast<int>(siblings.indexOf(const_cast<KivDravoGui_TreeItem*>(this)));
    m_slotHint = found < 0 ? kDisplaced : found;
    return static_cast<unsigned>(found);
}

void KivDravoGui_TreeItem::reserveSubRows(int count)
{
    if (count <= 0)
        return;
    m_expectedSubRows = count;
    m_subRows.reserve(count);
}

int KivDravoGui_TreeItem::rowIndexSlack()
{
    return kRowIndexSlack;
}

void KivDravoGui_TreeItem::addColumnVariables(QMap<int, QString>& headerMap,
                                              Tessel::TesselElement* setElement)
{
    if (!setElement)
        return;
    const Tessel::ElementList variables = setElement->getChildren(KivDravoXML::TAG_VARIABLE);
    for (Tessel::TesselElement* variable : *variables) {
        if (!variable)
            continue;
        QString name = Attributes::text(variable, KivDravoXML::ATTR_VIEWDISP);
        if (name.isNull())
            name = QStringLiteral(""); // an absent header is the empty header text
        int column;
        if (HeaderTexts::Columns* columns = HeaderTexts::Columns::ofModel(headerMap)) {
            // The model's own map: its index answers as getColumnIndexOf() would, and follows the new text.
            columns->follow(headerMap);
            column = columns->of(name);
            if (column == -1)
                column = columns->append(headerMap, name);
        } else {
            column = getColumnIndexOf(name, headerMap);
            if (column == -1) {
                column = headerMap.size();
                headerMap.insert(column, name);
            }
        }
        putVariable(column, variable);
    }
    m_setElement = setElement;
}

void KivDravoGui_TreeItem::addColumnVariables(QMap<int, QString>& headerMap,
                                              Tessel::TesselElement* setElement,
                                              Tessel::TesselElement* const* variables, std::size_t count,
                                              BuildContext& context)
{
    if (!setElement)
        return;
    HeaderTexts::Columns& index = *context.headers;
    // The index follows the header map; anything else that changed the map has it made anew.
    index.follow(headerMap);

    const bool cellsTaken = count > 0 && !m_columnsInMap && m_cellCount == 0 && !m_cellsOwned;
    if (cellsTaken) {
        releaseCells();
        m_cells = context.takeCells(count);
        m_cellCapacity = static_cast<int>(count);
    }
    const Tessel::TesselName& viewDisp = attributeNames().viewDisp;
    // Variables mostly come in column order, each after the last: placed
    // here at once, putVariable() for the rest.
    if (m_cellsDense && !m_columnsInMap)
        growCells();
    int* placedColumns = m_columnsInMap ? nullptr : cellColumns();
    const auto place = [&](int column, Tessel::TesselElement* variable) {
        if (placedColumns && m_cellCount < m_cellCapacity
            && (m_cellCount == 0 || placedColumns[m_cellCount - 1] < column)) {
            m_cells[m_cellCount] = variable;
            placedColumns[m_cellCount] = column;
            ++m_cellCount;
            return;
        }
        putVariable(column, variable);
        placedColumns = m_columnsInMap ? nullptr : cellColumns();
    };
    int guess = 0;
    for (std::size_t v = 0; v < count; ++v) {
        Tessel::TesselElement* variable = variables[v];
        if (!variable)
            continue;
        const char* raw = variable->getNamedAttribute(viewDisp);
        if (!raw)
            raw = "";
        // Mostly a header is spelt as where it was first met, and rows mostly
        // list their variables in the same order: the column after the last
        // one is tried first.
        int column = index.ofUtf8(raw, guess);
        if (column < 0) {
            const QString text = HeaderTexts::headerText(raw);
            if (column == HeaderTexts::Columns::kAskOf)
                column = index.of(text);
            if (column < 0)
                column = index.append(headerMap, text);
        }
        guess = column + 1;
        place(column, variable);
    }
    // Mostly every column from the first has its cell: then the column
    // numbers go back to the build, a third of the cells' memory.
    if (cellsTaken && !m_columnsInMap && !m_cellsOwned) {
        const int* columns = cellColumns();
        int cell = 0;
        while (cell < m_cellCount && columns[cell] == cell)
            ++cell;
        if (cell == m_cellCount) {
            context.dropColumns(m_cells, static_cast<std::size_t>(m_cellCapacity));
            m_cellsDense = true;
        }
    }
    m_setElement = setElement;
}

void KivDravoGui_TreeItem::putVariable(int column, Tessel::TesselElement* variable)
{
    if (m_columnsInMap) {
        m_columnVariables.insert(column, variable);
        return;
    }
    if (m_cellsDense) {
        Q_ASSERT(column >= 0 && m_cellCount <= m_cellCapacity);
        if (column < m_cellCount) {
            m_cells[column] = variable;
            return;
        }
        if (column == m_cellCount && m_cellCount < m_cellCapacity) {
            m_cells[m_cellCount++] = variable;
            return;
        }
        growCells();
    }
    // Variables mostly come in column order.
    int* columns = cellColumns();
    if (m_cellCount < m_cellCapacity && (m_cellCount == 0 || columns[m_cellCount - 1] < column)) {
        m_cells[m_cellCount] = variable;
        columns[m_cellCount] = column;
        ++m_cellCount;
        return;
    }
    int at = m_cellCount;
    while (at > 0 && columns[at - 1] >= column)
        --at;
    if (at < m_cellCount && columns[at] == column) {
        m_cells[at] = variable;
        return;
    }
    if (m_cellCount == m_cellCapacity) {
        growCells();
        columns = cellColumns();
    }
    std::copy_backward(m_cells + at, m_cells + m_cellCount, m_cells + m_cellCount + 1);
    std::copy_backward(columns + at, columns + m_cellCount, columns + m_cellCount + 1);
    m_cells[at] = variable;
    columns[at] = column;
    ++m_cellCount;
    // Ascending columns, each once: getVariableInColumn() searches them.
    Q_ASSERT(m_cellCount <= m_cellCapacity && (at == 0 || columns[at - 1] < column)
             && (at + 1 == m_cellCount || columns[at + 1] > column));
}


int KivDravoGui_TreeItem::getColumnIndexOf(QString& name, QMap<int, QString>& headerMap) const
{
    // The model's own map, unchanged since its index saw it, is looked up there.
    const HeaderTexts::Columns* columns = HeaderTexts::Columns::ofModel(headerMap);
    if (columns && columns->follows(headerMap))
        return columns->of(name);
    const int count = headerMap.size();
    for (int column = 0; column < count; ++column) {
        if (QString::compare(name, headerMap.value(column), Qt::CaseInsensitive) == 0)
            return column;
    }
    return -1;
}

Tessel::TesselElement* KivDravoGui_TreeItem::getVariableInColumn(unsigned column) const
{
    if (column > static_cast<unsigned>(INT_MAX))
        return nullptr;
    const int wanted = static_cast<int>(column);
    if (m_columnsInMap)
        return m_columnVariables.value(wanted, nullptr);
    if (m_cellsDense)
        return wanted < m_cellCount ? m_cells[wanted] : nullptr;
    const int* begin = cellColumns();
    const int* end = begin + m_cellCount;
    const int* it = std::lower_bound(begin, end, wanted);
    return it != end && *it == wanted ? m_cells[it - begin] : nullptr;
}

void KivDravoGui_TreeItem::setVariableInColumn(unsigned column, Tessel::TesselElement* variable)
{
    if (column > static_cast<unsigned>(INT_MAX))
        return;
    putVariable(static_cast<int>(column), variable);
}

QMap<int, Tessel::TesselElement*>& KivDravoGui_TreeItem::getColumnVariablesMap()
{
    // From now on the caller may change the map itself, so it becomes the
    // only store of the column variables.
    if (!m_columnsInMap) {
        for (int i = 0; i < m_cellCount; ++i)
            m_columnVariables.insert(columnOfCell(i), m_cells[i]);
        releaseCells();
        m_columnsInMap = true;
    }
    return m_columnVariables;
}

bool KivDravoGui_TreeItem::isCheckBox(Tessel::TesselElement* variable) const
{
    return CellText::isCheckBox(variable);
}

QVariant KivDravoGui_TreeItem::getVariantInColumn(unsigned column) const
{
    Tessel::TesselElement* variable = getVariableInColumn(column);
    if (!variable)
        return QVariant(QStringLiteral(""));
    const char* text = nullptr;
    if (!CellText::displayedText(variable, text))
        return QVariant();
    return QVariant(text ? QString::fromUtf8(text) : QString());
}

QVariant KivDravoGui_TreeItem::checkStateInColumn(unsigned column) const
{
    Tessel::TesselElement* variable = getVariableInColumn(column);
    if (!variable || !isCheckBox(variable))
        return QVariant();
    const Tessel::TesselName& value = attributeNames().value;
    if (Attributes::contains(variable, value, KivDravoXML::VALUE_TRUE))
        return QVariant(static_cast<int>(Qt::Checked));
    if (Attributes::contains(variable, value, KivDravoXML::VALUE_FALSE))
        return QVariant(static_cast<int>(Qt::Unchecked));
    return QVariant();
}

void KivDravoGui_TreeItem::setDisabled(bool disabled)
{
    // Depth-first over the rows below, with an explicit stack: documents may
    // nest far deeper than the call stack allows.
    std::vector<std::pair<KivDravoGui_TreeItem*, bool> > pending;
    pending.emplace_back(this, disabled);
    while (!pending.empty()) {
        KivDravoGui_TreeItem* row = pending.back().first;
        const bool flag = pending.back().second;
        pending.pop_back();
        if (!row->m_parentRow) {
            row->m_disabled = flag;
            continue;
        }
        row->m_disabled = row->m_parentRow->m_disabled || flag;
        for (int i = static_cast<int>(row->m_subRows.size()) - 1; i >= 0; --i)
            if (row->m_subRows[i])
                pending.emplace_back(row->m_subRows[i], bool(row->m_disabled));
    }
}

bool KivDravoGui_TreeItem::isDisabled() const
{
    return m_disabled;
}

} // namespace KivDravoGui
