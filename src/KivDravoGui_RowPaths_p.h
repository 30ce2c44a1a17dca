// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

#pragma once

// Rows named by the ATTR_ID of their set and of each set above it, so that a saved state finds them
// again behind any proxy and whatever instance variables the document has.

#include <QModelIndex>

#include <string>
#include <unordered_map>

namespace Tessel {
class TesselElement;
}

namespace KivDravoGui {

class KivDravoGui_TreeModel;

namespace RowPaths {

/// Adds to \a entry one TAG_SET child per row from the top level down to the tree-model row \a row, each
/// with its set's ATTR_ID. False, adding nothing, when a row on the way has no set or no id.
bool write(Tessel::TesselElement* entry, const QModelIndex& row);

/// Finds the rows that write() named, each level's ids looked up once per parent row.
class Finder
{
public:
    explicit Finder(KivDravoGui_TreeModel* tree);

    /// The tree-model row (column 0) that \a entry names; invalid when a level has no row with that id.
    /// Among rows of one parent that share an id, the first is taken.
    QModelIndex find(Tessel::TesselElement* entry);

private:
    QModelIndex child(const QModelIndex& parent, const char* id);

    KivDravoGui_TreeModel* m_tree;
    // Per parent row (by its item), the first child row of each id.
    std::unordered_map<const void*, std::unordered_map<std::string, int>> m_children;
};

} // namespace RowPaths

} // namespace KivDravoGui
