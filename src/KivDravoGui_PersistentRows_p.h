// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

#pragma once

// The rows of a shown model that hold a persistent index: the only rows a tree view can have hidden or expanded.

#include <QModelIndex>

#include <cstddef>
#include <cstdint>
#include <vector>

class QAbstractItemModel;

namespace KivDravoGui {

class KivDravoGui_TreeItem;

/// The tree items of the rows that have a persistent index in a view's shown model (the tree model, or a
/// sort/filter proxy over it), read once. A tree view keeps the rows it hides and expands as persistent
/// indexes, so a row without one is shown and collapsed, and asking the view about it, or showing it,
/// can be left out: on a large document those questions are hash lookups that each miss the cache.
class PersistentRows
{
public:
    explicit PersistentRows(const QAbstractItemModel* shown);

    /// True when the row of \a item may be hidden or expanded in the view. Rows asked for in the order of
    /// their items' addresses, as the model makes them, are answered without a search from the start.
    bool mayBeHeld(const KivDravoGui_TreeItem* item);

private:
    std::vector<std::uintptr_t> m_items; // sorted, no repeats
    std::size_t m_next = 0; // where the last answer was found
};

} // namespace KivDravoGui
