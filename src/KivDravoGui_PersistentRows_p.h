// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

#pragma once

// The rows of a shown model that hold a persistent index: the only rows a tree view can have hidden or expanded.

#include <QModelIndex>
#include <QtGlobal>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

class QAbstractItemModel;

namespace KivDravoGui {

class KivDravoGui_TreeItem;

/// The tree items of the rows that have a persistent index in a view's shown model (the tree model, or a
/// sort/filter proxy over it), read once. A tree view keeps the rows it hides and expands as persistent
/// indexes, so a row without one is shown and collapsed and need not be asked about: on a large document
/// those questions are hash lookups that each miss the cache. A sorted list searched onwards from the
/// last answer, kept over std::unordered_set and QSet by bench_structures.cpp.
class PersistentRows
{
public:
    explicit PersistentRows(const QAbstractItemModel* shown);
    /// The items at the addresses \a items, in any order, repeats allowed.
    explicit PersistentRows(std::vector<std::uintptr_t> items);

    /// True when the row of \a item may be hidden or expanded in the view. Rows asked for in the order of
    /// their items' addresses, as the model makes them, are answered without a search from the start.
    bool mayBeHeld(const KivDravoGui_TreeItem* item) { return mayBeHeld(reinterpret_cast<std::uintptr_t>(item)); }
    bool mayBeHeld(std::uintptr_t wanted);

private:
    void sortItems();

    std::vector<std::uintptr_t> m_items; // strictly ascending
    std::size_t m_next = 0; // where the last answer was found
};

inline PersistentRows::PersistentRows(std::vector<std::uintptr_t> items)
    : m_items(std::move(items))
{
    sortItems();
}

inline void PersistentRows::sortItems()
{
    std::sort(m_items.begin(), m_items.end());
    m_items.erase(std::unique(m_items.begin(), m_items.end()), m_items.end());
}

inline bool PersistentRows::mayBeHeld(std::uintptr_t wanted)
{
    const std::size_t count = m_items.size();
    if (count == 0)
        return false;
    Q_ASSERT(m_next <= count);
    // Every item before m_next must lie below the one wanted.
    if (m_next > 0 && wanted <= m_items[m_next - 1])
        m_next = 0;
    // Steps growing from the last place, then a search within the last step.
    std::size_t low = m_next;
    std::size_t bound = m_next;
    for (std::size_t step = 1; bound < count && m_items[bound] < wanted; step *= 2) {
        low = bound + 1;
        bound += step;
    }
    const auto begin = m_items.begin();
    m_next = static_cast<std::size_t>(
        std::lower_bound(begin + static_cast<std::ptrdiff_t>(low),
                         begin + static_cast<std::ptrdiff_t>(std::min(bound + 1, count)), wanted)
        - begin);
    // Where a search of the whole list would have stopped.
    Q_ASSERT(m_next == 0 || m_items[m_next - 1] < wanted);
    Q_ASSERT(m_next == count || m_items[m_next] >= wanted);
    return m_next < count && m_items[m_next] == wanted;
}

} // namespace KivDravoGui
