// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

// The selected rows of a view as tab-separated text, for the clipboard.
#pragma once

#include <QString>

class QAbstractItemModel;
class QModelIndex;
class QTreeView;

namespace KivDravoGui {
namespace RowsText {

// The selected rows of \a view (those whose first cell is selected) in the order they are shown, over
// its shown columns in their order on screen: a line of header texts, then one line per row. A check
// box's text comes after "[x]" or "[ ]"; tabs and line breaks in texts become spaces. \a rows, when
// given, is set to the number of rows. Empty when no row is selected.
QString selectedRows(const QTreeView* view, int* rows = nullptr);

// The text of the cell of \a index in such a line: after "[x]" or "[ ]" for a check box, tabs and line
// breaks as spaces.
QString cellText(const QAbstractItemModel& model, const QModelIndex& index);

} // namespace RowsText
} // namespace KivDravoGui
