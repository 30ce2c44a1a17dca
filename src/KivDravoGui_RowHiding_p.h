// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

#pragma once

// Hiding and showing a view's rows as their sets' visibility marks say, in batches.

#include "KivDravoGui_PersistentRows_p.h"
#include "KivDravoGui_SetMarks_p.h"

#include <QModelIndex>
#include <QTreeView>

#include <vector>

namespace KivDravoGui {

/// Hides and shows rows as their sets' ATTR_IS_VISIBLE marks say. A batch first reads the marks of all its
/// rows and only then hands the rows to the view: on a large document most elements are out of the cache;
/// read side by side they load together, where one row at a time waits for its element and then again for
/// the view's own bookkeeping. A row that is not marked hidden goes to the view only when the view may be
/// hiding it; on a document with few marks most rows never reach the view.
class RowHiding
{
public:
    explicit RowHiding(QTreeView* view)
        : m_view(view)
        , m_held(view->model())
    {
        m_rows.reserve(batchSize);
    }
    RowHiding(const RowHiding&) = delete;
    RowHiding& operator=(const RowHiding&) = delete;

    /// Notes the row number \a row under the view index \a parent, which shows \a item and its \a set.
    void add(const KivDravoGui_TreeItem* item, Tessel::TesselElement* set, int row, const QModelIndex& parent)
    {
        if (m_parents.empty() || m_parents.back() != parent)
            m_parents.push_back(parent);
        m_rows.push_back(Row{item, set, row, static_cast<int>(m_parents.size()) - 1, false});
        if (m_rows.size() == batchSize)
            finish();
    }

    /// Hands every noted row to the view.
    void finish()
    {
        for (Row& row : m_rows)
            row.hidden = SetMarks::isHiddenSet(row.set);
        for (const Row& row : m_rows)
            if (row.hidden || m_held.mayBeHeld(row.item))
                m_view->setRowHidden(row.row, m_parents[static_cast<std::size_t>(row.parent)], row.hidden);
        m_rows.clear();
        m_parents.clear();
    }

private:
    struct Row
    {
        const KivDravoGui_TreeItem* item;
        Tessel::TesselElement* set;
        int row;
        int parent; // in m_parents
        bool hidden;
    };
    static constexpr std::size_t batchSize = 256;

    QTreeView* m_view;
    PersistentRows m_held;
    std::vector<Row> m_rows;
    std::vector<QModelIndex> m_parents;
};

} // namespace KivDravoGui
