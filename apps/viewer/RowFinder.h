// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include <QModelIndex>
#include <QString>

namespace KivDravoGui {
class KivDravoGui_TreeView;
}

namespace KivDravoViewer {

/// Where a search ended.
struct FindResult
{
    /// Column 0 of the matching row; invalid when no row matches.
    QModelIndex row;
    /// The matching cell of that row.
    QModelIndex cell;
    /// True when the search passed the end (or the start) of the document to get there.
    bool wrapped = false;
};

/// Finds the next (\a forward) or previous row after \a current (from
/// \a current on, when \a fromCurrent), in display order and round the ends,
/// whose cell in \a column contains \a text, ignoring case; an empty
/// \a column stands for every column the view shows, in the header's order.
/// Rows the view hides, or hides an ancestor of, never match.
FindResult findRow(KivDravoGui::KivDravoGui_TreeView& view, const QString& column, const QString& text,
                   const QModelIndex& current, bool forward, bool fromCurrent = false);

} // namespace KivDravoViewer
