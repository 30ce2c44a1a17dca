// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

#include "KivDravoGui_SelectionEntries_p.h"

#include "KivDravoGui_SetMarks_p.h"

#include <QtGlobal>

#include <algorithm>
#include <cstdint>

using KivDravo::KivDravoXML;
using KivOrlin::KivOrlinXML;

namespace KivDravoGui {

using namespace SetMarks;

SelectionEntries::SelectionEntries(Tessel::TesselElement* selections, bool proxied)
    : m_selections(selections)
    , m_proxied(proxied)
{
    // With no selections element the object stays empty: nothing is indexed and empty() is true.
    if (!selections)
        return;
    Tessel::ElementList children = selections->getAllChildren();
    m_entries.reserve(children->size());
    for (Tessel::TesselElement* child : *children) {
        if (!child)
            continue;
        Entry entry;
        entry.element = child;
        entry.id = folded(child->getAttribute(KivDravoXML::ATTR_ID));
        const char* parent = child->getAttribute(KivDravoXML::ATTR_PARENT);
        const char* instance = child->getAttribute(KivOrlinXML::ATTR_INSTANCE);
        entry.hasParent = parent != nullptr;
        entry.hasInstance = instance != nullptr;
        entry.parent = folded(parent);
        entry.instance = folded(instance);
        // Positions are filed in rising order, so the first hit in a bucket is also the earliest
        // in the list.
        const int position = static_cast<int>(m_entries.size());
        m_entries.push_back(entry);
        m_byId[m_entries.back().id].positions.push_back(position);
        if (m_proxied)
            m_byParent[m_entries.back().parent].positions.push_back(position);
    }
    m_live = static_cast<int>(m_entries.size());
}

int SelectionEntries::match(Tessel::TesselElement* set, bool& consumed)
{
    Row row(set);
    if (m_proxied) {
        Tessel::TesselElement* variable = instanceVariable(set);
        if (!variable)
            return -1;
        row.instance = folded(variable->getAttribute(KivDravoXML::ATTR_VALUE));
        row.instanceWithoutSpaces = row.instance;
        row.instanceWithoutSpaces.erase(
            std::remove(row.instanceWithoutSpaces.begin(), row.instanceWithoutSpaces.end(), ' '),
            row.instanceWithoutSpaces.end());
    }
    Found best = firstMatch(m_byId, row.id, row);
    if (m_proxied) {
        best = earlier(best, firstMatch(m_byId, row.instance, row));
        best = earlier(best, firstMatch(m_byParent, row.instance, row));
    }
    Q_ASSERT(best.position < 0 ? !best.consumed
                               : m_entries[static_cast<std::size_t>(best.position)].element != nullptr);
    consumed = best.consumed;
    return best.position;
}

void SelectionEntries::consume(int position)
{
    Q_ASSERT(position >= 0 && static_cast<std::size_t>(position) < m_entries.size());
    Entry& entry = m_entries[static_cast<std::size_t>(position)];
    if (!entry.element)
        return;
    Tessel::TesselElement* element = entry.element;
    entry.element = nullptr;
    --m_live;
    Q_ASSERT(m_live >= 0);
    m_selections->removeChild(element);
}

SelectionEntries::Row::Row(Tessel::TesselElement* set)
    : set(set)
    , id(folded(set->getAttribute(KivDravoXML::ATTR_ID)))
{
}

SelectionEntries::Found SelectionEntries::earlier(const Found& a, const Found& b)
{
    // -1 means no match and must be ruled out first, or it would win as the lowest position.
    if (a.position < 0)
        return b;
    if (b.position < 0)
        return a;
    return b.position < a.position ? b : a;
}

SelectionEntries::Found SelectionEntries::firstMatch(Lookup& lookup, const std::string& key, Row& row)
{
    Found found;
    auto bucket = lookup.find(key);
    if (bucket == lookup.end())
        return found;
    std::vector<int>& positions = bucket->second.positions;
    std::size_t& head = bucket->second.head;
    while (head < positions.size() && !m_entries[static_cast<std::size_t>(positions[head])].element)
        ++head;
    for (std::size_t i = head; i < positions.size(); ++i) {
        // In list order, so that the first match is the first entry that matches.
        Q_ASSERT(i == 0 || positions[i - 1] < positions[i]);
        const Entry& entry = m_entries[static_cast<std::size_t>(positions[i])];
        if (entry.element && matches(entry, row, found.consumed)) {
            found.position = positions[i];
            return found;
        }
    }
    found.consumed = false;
    return found;
}

bool SelectionEntries::matches(const Entry& entry, Row& row, bool& consumed)
{
    consumed = false;
    if (m_proxied) {
        // Equal ids with equal instances use the entry up; the looser proxied matches leave it for
        // further rows.
        if (entry.id == row.id) {
            if (entry.instance == row.instance) {
                consumed = true;
                return true;
            }
            return entry.parent == row.instanceWithoutSpaces;
        }
        return entry.id == row.instance || entry.parent == row.instance;
    }

    if (entry.id != row.id)
        return false;
    if (!entry.hasInstance && !entry.hasParent) {
        consumed = true;
        return true;
    }
    // An entry that records an instance but no parent matches no row here.
    if (!entry.hasParent)
        return false;
    readParent(row);
    if (!entry.hasInstance) {
        consumed = row.parent && entry.parent == row.parentId;
        return consumed;
    }
    // folded() turns an absent id into empty text, so the id's presence is tested separately;
    // otherwise an entry with an empty parent would match a parent that has no id.
    if (!row.parent || !row.parent->getAttribute(KivDravoXML::ATTR_ID) || entry.parent != row.parentId)
        return false;
    if (!row.moduleRead) {
        row.moduleRead = true;
        // moduleAbove() starts above its argument, so the parent itself is tried first.
        row.module = isModuleSet(row.parent) ? row.parent : moduleAbove(row.parent);
        if (row.module)
            row.moduleId = folded(row.module->getAttribute(KivDravoXML::ATTR_ID));
    }
    consumed = row.module && entry.instance == row.moduleId;
    return consumed;
}

void SelectionEntries::readParent(Row& row)
{
    // A flag, not the pointer, records the read, because a null parent is a valid result.
    if (row.parentRead)
        return;
    row.parentRead = true;
    row.parent = row.set->getParent();
    if (row.parent)
        row.parentId = folded(row.parent->getAttribute(KivDravoXML::ATTR_ID));
}

} // namespace KivDravoGui
