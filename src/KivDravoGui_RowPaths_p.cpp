// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

#include "KivDravoGui_RowPaths_p.h"

#include "KivDravoGui_AttributeNames_p.h"
#include "KivDravoGui_Proxy_p.h"
#include "KivDravoGui_TreeModel.h"

#include <KivDravo/KivDravoXML.h>
#include <Tessel/TesselElement.h>

#include <vector>

using KivDravo::KivDravoXML;

namespace KivDravoGui {

namespace RowPaths {

bool write(Tessel::TesselElement* entry, const QModelIndex& row)
{
    // The ids are gathered before anything is written, so a level without one leaves the entry
    // untouched.
    std::vector<const char*> ids;
    for (QModelIndex index = row.siblingAtColumn(0); index.isValid(); index = index.parent()) {
        Tessel::TesselElement* set = Proxy::setElementOf(index);
        const char* id = set ? set->getNamedAttribute(attributeNames().id) : nullptr;
        if (!id)
            return false;
        ids.push_back(id);
    }
    if (ids.empty())
        return false;
    // The climb gathered the deepest row first: for C below B below A it holds C, B, A, written as
    // siblings A, B, C, the order in which find() descends.
    for (auto id = ids.rbegin(); id != ids.rend(); ++id)
        entry->addChild(KivDravoXML::TAG_SET)->setAttribute(KivDravoXML::ATTR_ID, *id);
    return true;
}

Finder::Finder(KivDravoGui_TreeModel* tree)
    : m_tree(tree)
{
}

QModelIndex Finder::find(Tessel::TesselElement* entry)
{
    if (!m_tree || !entry)
        return QModelIndex();
    Tessel::ElementList levels = entry->getChildren(KivDravoXML::TAG_SET);
    QModelIndex row;
    for (Tessel::TesselElement* level : *levels) {
        const char* id = level ? level->getNamedAttribute(attributeNames().id) : nullptr;
        // Each row found is the parent for the next id, starting from the invalid index for the
        // top level. A miss has to end the search, or the next id would be looked up among the
        // top-level rows.
        row = id ? child(row, id) : QModelIndex();
        if (!row.isValid())
            return QModelIndex();
    }
    return row;
}

QModelIndex Finder::child(const QModelIndex& parent, const char* id)
{
    // The invalid parent's null pointer keys the top level. Row numbers are kept for the finder's
    // lifetime, so they hold only while the tree's rows stay unchanged.
    auto found = m_children.find(parent.internalPointer());
    if (found == m_children.end()) {
        found = m_children.emplace(parent.internalPointer(), std::unordered_map<std::string, int>()).first;
        const int rows = m_tree->rowCount(parent);
        for (int row = 0; row < rows; ++row) {
            // Gap slots give no set here and are left out.
            Tessel::TesselElement* set = Proxy::setElementOf(m_tree->index(row, 0, parent));
            if (const char* childId = set ? set->getNamedAttribute(attributeNames().id) : nullptr)
                found->second.emplace(childId, row);
        }
    }
    const auto row = found->second.find(id);
    return row == found->second.end() ? QModelIndex() : m_tree->index(row->second, 0, parent);
}

} // namespace RowPaths

} // namespace KivDravoGui
