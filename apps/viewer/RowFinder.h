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

/// How many rows findRow() can find, and which of them \a match is.
struct MatchCount
{
    /// False when the rows were more than the limit and were not all looked at.
    bool counted = false;
    /// The number of \a match among them, from 1; 0 when it is none of them.
    int ordinal = 0;
    int total = 0;
};

/// Counts the rows whose cell in \a column (every shown column when empty)
/// contains \a text as findRow() finds them, in display order, and where the
/// row of \a match stands among them; gives up, uncounted, past \a rowLimit rows.
MatchCount countMatches(const KivDravoGui::KivDravoGui_TreeView& view, const QString& column, const QString& text,
                        const QModelIndex& match, int rowLimit);

} // namespace KivDravoViewer
