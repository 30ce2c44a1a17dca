// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

#pragma once

// Walks over the rows of the tree model and of a shown model, and the levels of rows.

#include "KivDravoGui_GapSlot_p.h"
#include "KivDravoGui_Proxy_p.h"
#include "KivDravoGui_TreeItem.h"
#include "KivDravoGui_TreeModel.h"

#include <QModelIndex>

#include <algorithm>
#include <climits>
#include <unordered_map>
#include <utility>
#include <vector>

namespace KivDravoGui {

/// Level of a view index: 0 for a top-level row.
inline int levelOf(const QModelIndex& index)
{
    int level = 0;
    for (QModelIndex parent = index.parent(); parent.isValid(); parent = parent.parent())
        ++level;
    return level;
}

/// Levels of rows (top-level rows 0), each found by climbing to the nearest row already measured, so
/// that measuring every row of a document is linear.
class RowLevels
{
public:
    explicit RowLevels(const KivDravoGui_TreeItem* root)
        : m_root(root)
    {
    }

    /// The level of a row that has no place in the model's tree. A row that a later row with the same
    /// ATTR_ROW_INDEX displaced is not reached from the root, and neither are the rows below it; a view
    /// index made for one would stand for another row.
    static const int outside = INT_MIN;

    /// The row's level, or outside.
    int of(const KivDravoGui_TreeItem* item)
    {
        m_climbed.clear();
        int level = -1;
        for (const KivDravoGui_TreeItem* row = item; row && row != m_root; row = row->getParentRow()) {
            if (row == m_last) {
                // The last row kept, and kept at the level remembered beside it.
                Q_ASSERT(m_levels.count(row) == 1 && m_levels.find(row)->second == m_lastLevel);
                level = m_lastLevel;
                break;
            }
            // Rows without rows below them are never kept.
            const auto known = row->getSubRowCount() > 0 ? m_levels.find(row) : m_levels.end();
            if (known != m_levels.end()) {
                level = known->second;
                break;
            }
            m_climbed.push_back(row);
        }
        for (auto row = m_climbed.rbegin(); row != m_climbed.rend(); ++row) {
            const bool placed = static_cast<int>((*row)->getRowIndex()) >= 0;
            level = level == outside || !placed ? outside : level + 1;
            // Only rows with rows below them are climbed to again; most rows
            // have none.
            if ((*row)->getSubRowCount() > 0) {
                // A row is measured once: a second time would mean a climb past a row kept.
                Q_ASSERT(m_levels.count(*row) == 0);
                m_levels[*row] = level;
                m_last = *row;
                m_lastLevel = level;
            }
        }
        return level;
    }

private:
    const KivDravoGui_TreeItem* m_root;
    std::unordered_map<const KivDravoGui_TreeItem*, int> m_levels;
    std::vector<const KivDravoGui_TreeItem*> m_climbed;
    // The row last kept, which the rows after it in the model's order mostly hang below.
    const KivDravoGui_TreeItem* m_last = nullptr;
    int m_lastLevel = 0;
};

/// Visits the rows of \a tree depth first, each row before the rows below it, in the order of their
/// slots: visit(item, row, parent) with the row's number and its parent's tree-model index (invalid for
/// a top-level row). The model builds its rows in this order, so the walk mostly reads them one after
/// the other, and each row's place comes with the walk instead of being looked up. Only rows that the
/// root reaches are visited, so rows outside the tree (RowLevels::outside) are left out.
template <typename Visit>
void forEachRow(KivDravoGui_TreeModel* tree, Visit visit)
{
    KivDravoGui_TreeItem* root = tree->getRootItem();
    if (!root)
        return;
    struct Level
    {
        KivDravoGui_TreeItem* item;
        QModelIndex index;
        int next;
        int count;
    };
    const auto countOf = [](const KivDravoGui_TreeItem* item) {
        return static_cast<int>(std::min<unsigned>(item->getSubRowCount(), INT_MAX));
    };
    std::vector<Level> stack{Level{root, QModelIndex(), 0, countOf(root)}};
    while (!stack.empty()) {
        Level& level = stack.back();
        if (level.next >= level.count) {
            stack.pop_back();
            continue;
        }
        const int row = level.next++;
        KivDravoGui_TreeItem* item = level.item->getSubRow(row);
        if (!item)
            continue;
        // A copy: descending below moves the levels.
        const QModelIndex parent = level.index;
        visit(item, row, parent);
        const int count = countOf(item);
        if (count == 0)
            continue;
        const QModelIndex index = tree->index(row, 0, parent);
        if (index.isValid() && index.internalPointer() == item)
            stack.push_back(Level{item, index, 0, count});
    }
}

/// What a visit of walkShownRows() asks next.
enum class RowWalkStep
{
    Below, // go on to the rows below this one
    Past, // leave out the rows below this one
    Stop, // end the walk
};

/// Visits \a from and the rows below it in \a model, depth first and without recursion, so that any depth
/// can be walked: visit(index, level, rows) with the row's level (\a fromLevel for \a from) and its
/// number of sub-rows.
template <typename Visit>
void walkShownRows(const QAbstractItemModel* model, const QModelIndex& from, int fromLevel, Visit visit)
{
    // Row-index gaps of a tree model are no rows: they are left out.
    const QSortFilterProxyModel* proxy = Proxy::sortFilterProxyOf(model);
    const bool tree = Proxy::treeModelBehind(model) != nullptr;
    std::vector<std::pair<QModelIndex, int>> pending{{from, fromLevel}};
    while (!pending.empty()) {
        const QModelIndex parent = pending.back().first;
        const int level = pending.back().second;
        pending.pop_back();
        const int rows = model->rowCount(parent);
        const RowWalkStep step = visit(parent, level, rows);
        if (step == RowWalkStep::Stop)
            return;
        if (step == RowWalkStep::Past)
            continue;
        for (int row = 0; row < rows; ++row) {
            const QModelIndex child = model->index(row, 0, parent);
            if (!child.isValid() || (tree && GapSlot::isGap(proxy ? proxy->mapToSource(child) : child)))
                continue;
            pending.emplace_back(child, level + 1);
        }
    }
}

} // namespace KivDravoGui
