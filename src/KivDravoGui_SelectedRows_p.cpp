// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

#include "KivDravoGui_SelectedRows_p.h"

#include <QAbstractItemModel>
#include <QItemSelectionModel>
#include <QSet>

namespace KivDravoGui {
namespace SelectedRows {

QModelIndexList of(const QItemSelectionModel* selection)
{
    QModelIndexList rows;
    const QAbstractItemModel* model = selection ? selection->model() : nullptr;
    if (!model)
        return rows;
    QSet<QModelIndex> seen;
    const QItemSelection ranges = selection->selection();
    for (const QItemSelectionRange& range : ranges) {
        const QModelIndex parent = range.parent();
        const bool wholeRows = range.left() == 0 && range.right() == model->columnCount(parent) - 1;
        for (int row = range.top(); row <= range.bottom(); ++row) {
            const QModelIndex first = model->index(row, 0, parent);
            if (seen.contains(first))
                continue;
            seen.insert(first);
            if (wholeRows || selection->isRowSelected(row, parent))
                rows.append(first);
        }
    }
    return rows;
}

} // namespace SelectedRows
} // namespace KivDravoGui
