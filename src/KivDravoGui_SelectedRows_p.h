// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

#pragma once

// The selected rows of a selection model, as QItemSelectionModel::selectedRows(0) gives them.

#include <QModelIndexList>

class QItemSelectionModel;

namespace KivDravoGui {
namespace SelectedRows {

/// The first-column indexes of the rows of \a selection whose every selectable cell is selected, in the
/// order and with the result of QItemSelectionModel::selectedRows(0). A range that spans every column
/// selects its rows without asking the selection about each (which asks every range, for each row); only
/// the rows of narrower ranges are asked.
QModelIndexList of(const QItemSelectionModel* selection);

} // namespace SelectedRows
} // namespace KivDravoGui
