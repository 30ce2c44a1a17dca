#include "KivDravoGui_TreeItem.h"

#include "KivDravoGui_Attributes.h"

#include <KivDravo/KivDravoXML.h>
#include <Sova/MsgManData.h>
#include <Sova/UT_STR.h>
#include <Tessel/TesselElement.h>

#include <algorithm>
#include <climits>
#include <utility>
#include <vector>

using KivDravo::KivDravoXML;

namespace KivDravoGui {

namespace {

// Row indexes may point this far beyond the rows a parent is expected to
// hold; anything further is appended, so a stray huge index cannot make the
// row allocate billions of empty slots.
const int kRowIndexSlack = 4096;

} // namespace

KivDravoGui_TreeItem::KivDravoGui_TreeItem(KivDravoGui_TreeItem* parent,
                                           Tessel::TesselElement* setElement)
    : m_setElement(setElement)
    , m_parentRow(parent)
    , m_disabled(false)
{
    if (setElement)
        setDisabled(Attributes::has(setElement, KivDravoXML::ATTR_IS_ENABLE));
}

KivDravoGui_TreeItem::KivDravoGui_TreeItem(const KivDravoGui_TreeItem& other) = default;

KivDravoGui_TreeItem& KivDravoGui_TreeItem::operator=(const KivDravoGui_TreeItem& other) = default;

KivDravoGui_TreeItem::~KivDravoGui_TreeItem()
{
    m_subRows.clear();
    m_columnVariables.clear();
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
    const char* indexText = item->m_setElement
        ? item->m_setElement->getAttribute(KivDravoXML::ATTR_ROW_INDEX)
        : nullptr;
    const int count = static_cast<int>(m_subRows.size());
    int slot = count;
    if (indexText) {
        const int wanted = UT_STR::StrToINT32(indexText, 0, 10);
        // Measured from the rows, not the slots: slots grown by one far index
        // must not let the next index reach further still.
        const int limit = std::max(m_placedSubRows, m_expectedSubRows) + kRowIndexSlack;
        if (wanted >= 0 && wanted <= limit) {
            slot = wanted;
        }
    }
    if (slot >= static_cast<int>(m_subRows.size()))
        m_subRows.resize(slot + 1);
    m_subRows[slot] = item;
    if (m_placedSubRows < INT_MAX - kRowIndexSlack)
        ++m_placedSubRows;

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
    const int found = static_cast<int>(siblings.indexOf(const_cast<KivDravoGui_TreeItem*>(this)));
    m_slotHint = found;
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
        int column = getColumnIndexOf(name, headerMap);
        if (column == -1) {
            column = headerMap.size();
            headerMap.insert(column, name);
        }
        m_columnVariables.insert(column, variable);
    }
    m_setElement = setElement;
}

int KivDravoGui_TreeItem::getColumnIndexOf(QString& name, QMap<int, QString>& headerMap) const
{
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
    return m_columnVariables.value(static_cast<int>(column), nullptr);
}

void KivDravoGui_TreeItem::setVariableInColumn(unsigned column, Tessel::TesselElement* variable)
{
    if (column > static_cast<unsigned>(INT_MAX))
        return;
    m_columnVariables.insert(static_cast<int>(column), variable);
}

QMap<int, Tessel::TesselElement*>& KivDravoGui_TreeItem::getColumnVariablesMap()
{
    return m_columnVariables;
}

bool KivDravoGui_TreeItem::isCheckBox(Tessel::TesselElement* variable) const
{
    return Attributes::contains(variable, KivDravoXML::ATTR_VIEWTYPE,
                                KivDravoXML::VALUE_VIEWTYPE_CHECKBOX);
}

QVariant KivDravoGui_TreeItem::getVariantInColumn(unsigned column) const
{
    Tessel::TesselElement* variable = getVariableInColumn(column);
    if (!variable)
        return QVariant(QStringLiteral(""));
    if (isCheckBox(variable)) {
        if (Attributes::contains(variable, KivDravoXML::ATTR_IS_LABELED, KivDravoXML::VALUE_TRUE))
            return QVariant(Attributes::text(variable, KivDravoXML::ATTR_NAME));
        return QVariant();
    }
    return QVariant(Attributes::text(variable, KivDravoXML::ATTR_VALUE));
}

QVariant KivDravoGui_TreeItem::checkStateInColumn(unsigned column) const
{
    Tessel::TesselElement* variable = getVariableInColumn(column);
    if (!variable || !isCheckBox(variable))
        return QVariant();
    if (Attributes::contains(variable, KivDravoXML::ATTR_VALUE, KivDravoXML::VALUE_TRUE))
        return QVariant(static_cast<int>(Qt::Checked));
    if (Attributes::contains(variable, KivDravoXML::ATTR_VALUE, KivDravoXML::VALUE_FALSE))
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
                pending.emplace_back(row->m_subRows[i], row->m_disabled);
    }
}

bool KivDravoGui_TreeItem::isDisabled() const
{
    return m_disabled;
}

} // namespace KivDravoGui
