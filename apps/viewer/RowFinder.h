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
    /// True when the search passed the end (or the start) of the document to get there.
    bool wrapped = false;
};

/// Finds the next (\a forward) or previous row after \a current, in display
/// order and round the ends, whose cell in \a column contains \a text,
/// ignoring case. Rows the view hides, or hides an ancestor of, never match.
FindResult findRow(KivDravoGui::KivDravoGui_TreeView& view, const QString& column, const QString& text,
                   const QModelIndex& current, bool forward);

} // namespace KivDravoViewer
