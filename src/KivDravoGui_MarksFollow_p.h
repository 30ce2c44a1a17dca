// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

// Rows shown as their sets' marks say, and the follower that keeps them so behind a shown sort/filter proxy.
#pragma once

#include <Tessel/TesselElement.h>

class QAbstractItemModel;
class QModelIndex;
class QTreeView;

namespace KivDravoGui {

class KivDravoGui_TreeView;

namespace MarksFollow {

// Opens or closes the view's row \a index and hides or shows it as its set's
// marks say. Only a row with a sub-set left to show, and no deeper than
// expandDepthLimit, is opened; \a subSets is read only for a row marked
// expanded. \a held: the row may be hidden or expanded in the view
// (PersistentRows); otherwise the view is not asked about it.
void showAsMarked(QTreeView* view, const QModelIndex& index, bool expanded, bool hidden,
                  const Tessel::ElementList& subSets, int level, bool held);

// Gives \a view a follower that puts the marks back on rows its shown proxy inserts again or moves, or takes it away.
void setOn(KivDravoGui_TreeView* view, bool on);

// Points the view's follower, if it has one, at the model it now shows.
void followShownModel(KivDravoGui_TreeView* view, QAbstractItemModel* model);

} // namespace MarksFollow

} // namespace KivDravoGui
