// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

#include "KivDravoGui_PersistentRows_p.h"

#include "KivDravoGui_Proxy_p.h"

#include <QAbstractItemModel>

#include <algorithm>

namespace KivDravoGui {

namespace {

// persistentIndexList() is protected: a pointer to it, taken through a class
// derived from the model's, may be called on any model.
struct PersistentIndexes : QAbstractItemModel
{
    static QModelIndexList of(const QAbstractItemModel* model)
    {
        return (model->*(&PersistentIndexes::persistentIndexList))();
    }
};

} // namespace

PersistentRows::PersistentRows(const QAbstractItemModel* shown)
{
    const KivDravoGui_TreeModel* tree = Proxy::treeModelBehind(shown);
    if (!tree)
        return;
    const QSortFilterProxyModel* proxy = Proxy::sortFilterProxyOf(shown);
    const QModelIndexList indexes = PersistentIndexes::of(shown);
    m_items.reserve(static_cast<std::size_t>(indexes.size()));
    for (const QModelIndex& index : indexes) {
        const QModelIndex source = proxy ? proxy->mapToSource(index) : index;
        if (source.isValid() && source.model() == tree)
            m_items.push_back(reinterpret_cast<std::uintptr_t>(source.internalPointer()));
    }
    std::sort(m_items.begin(), m_items.end());
    m_items.erase(std::unique(m_items.begin(), m_items.end()), m_items.end());
}

bool PersistentRows::mayBeHeld(const KivDravoGui_TreeItem* item)
{
    const std::size_t count = m_items.size();
    if (count == 0)
        return false;
    const std::uintptr_t wanted = reinterpret_cast<std::uintptr_t>(item);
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
    return m_next < count && m_items[m_next] == wanted;
}

} // namespace KivDravoGui
