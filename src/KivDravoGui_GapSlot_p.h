// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

#pragma once

// Row-index gaps: slots a row counts that no sub-row holds, shown by the tree model as placeholder rows.

#include "KivDravoGui_TreeItem.h"

#include <QModelIndex>

namespace KivDravoGui {
namespace GapSlot {

/// True when the tree-model index \a sourceIndex stands for a slot that no
/// row holds. Its internal pointer is then a placeholder of the model, a row
/// without set element, cells or sub-rows; it is no row of the document.
inline bool isGap(const QModelIndex& sourceIndex)
{
    const KivDravoGui_TreeItem* item = static_cast<const KivDravoGui_TreeItem*>(sourceIndex.internalPointer());
    const KivDravoGui_TreeItem* parent = item ? item->getParentRow() : nullptr;
    return parent && !parent->getSubRow(sourceIndex.row());
}

} // namespace GapSlot
} // namespace KivDravoGui
