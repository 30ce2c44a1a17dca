// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

// Columns that take the width of their contents when a view first shows a model's rows.
#pragma once

class QTreeView;
class QAbstractItemModel;

namespace KivDravoGui {
namespace ColumnFit {

// Gives \a view a fitter that, at the view's first paint of a new model or a reset one, sizes each
// shown column to its contents on screen and header text; or takes it away. A proxy put over the
// model, taken away or swapped for another keeps the widths, as do widths set before that paint.
void setOn(QTreeView* view, bool on);

// Whether \a view has a fitter.
bool isOn(const QTreeView* view);

// Points the view's fitter, if it has one, at the model the view now shows; its rows wait for a fit.
void followShownModel(QTreeView* view, QAbstractItemModel* model);

// The view's column widths were restored: a waiting fit is dropped.
void widthsRestored(QTreeView* view);

} // namespace ColumnFit
} // namespace KivDravoGui
