// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

#pragma once

// The tree-model side of a view's index: whether a model is a sort/filter proxy, the source index and its row.

#include "KivDravoGui_GapSlot_p.h"
#include "KivDravoGui_TreeItem.h"
#include "KivDravoGui_TreeModel.h"

#include <Tessel/TesselElement.h>

#include <QModelIndex>
#include <QSortFilterProxyModel>

namespace KivDravoGui {
namespace Proxy {

/// The model as a sort/filter proxy, or null. Proxies are recognised by class name, so that one of any
/// QSortFilterProxyModel subclass counts.
inline QSortFilterProxyModel* sortFilterProxyOf(const QAbstractItemModel* model)
{
    if (!model || !model->inherits("QSortFilterProxyModel"))
        return nullptr;
    return static_cast<QSortFilterProxyModel*>(const_cast<QAbstractItemModel*>(model));
}

/// The index a view's index stands for: mapped to the proxy's source when its model is a sort/filter
/// proxy (invalid when the proxy cannot map it), otherwise the index itself.
inline QModelIndex sourceIndexOf(const QModelIndex& index)
{
    if (const QSortFilterProxyModel* proxy = sortFilterProxyOf(index.model()))
        return proxy->mapToSource(index);
    return index;
}

/// The model behind \a model as a tree model: \a model itself or a sort/filter proxy's source; null
/// for any other model.
inline KivDravoGui_TreeModel* treeModelBehind(const QAbstractItemModel* model)
{
    if (const QSortFilterProxyModel* proxy = sortFilterProxyOf(model))
        model = proxy->sourceModel();
    return qobject_cast<KivDravoGui_TreeModel*>(const_cast<QAbstractItemModel*>(model));
}

/// The row of a tree-model index; null for an index of any other model, whose internal pointers are no
/// rows, and for a row-index gap, whose internal pointer is a placeholder.
inline KivDravoGui_TreeItem* rowOf(const QModelIndex& sourceIndex)
{
    if (!sourceIndex.isValid() || !qobject_cast<const KivDravoGui_TreeModel*>(sourceIndex.model())
        || GapSlot::isGap(sourceIndex))
        return nullptr;
    return static_cast<KivDravoGui_TreeItem*>(sourceIndex.internalPointer());
}

/// True for a tree-model index of a slot that row indexes left empty.
inline bool isGapSlot(const QModelIndex& sourceIndex)
{
    return sourceIndex.isValid() && qobject_cast<const KivDravoGui_TreeModel*>(sourceIndex.model())
        && GapSlot::isGap(sourceIndex);
}

/// The set element of the row of a tree-model index, or null.
inline Tessel::TesselElement* setElementOf(const QModelIndex& sourceIndex)
{
    const KivDravoGui_TreeItem* item = rowOf(sourceIndex);
    return item ? item->getSetElement() : nullptr;
}

/// The tree model, the source index and the variable of a view's cell.
struct Cell
{
    KivDravoGui_TreeModel* model = nullptr;
    QModelIndex source;
    Tessel::TesselElement* variable = nullptr;
};

/// Finds the cell of \a index, a tree-model index or one of a sort/filter proxy over the tree model.
/// False when there is no model, the proxy cannot map the index, the model is no tree model or the
/// cell has no variable.
inline bool resolveCell(const QModelIndex& index, Cell& cell)
{
    const QModelIndex source = sourceIndexOf(index);
    cell.model = qobject_cast<KivDravoGui_TreeModel*>(const_cast<QAbstractItemModel*>(source.model()));
    if (!source.isValid() || !cell.model)
        return false;
    cell.source = source;
    cell.variable = cell.model->getVariableAtIndex(source, Qt::DisplayRole);
    return cell.variable != nullptr;
}

} // namespace Proxy
} // namespace KivDravoGui
