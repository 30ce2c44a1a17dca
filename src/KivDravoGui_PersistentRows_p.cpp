// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

#include "KivDravoGui_PersistentRows_p.h"

#include "KivDravoGui_Proxy_p.h"

#include <QAbstractItemModel>

namespace KivDravoGui {

namespace {

// Qt lists persistent indexes only to their own model, and the shown model may be a host's proxy: no public way.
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
    sortItems();
}

} // namespace KivDravoGui
