// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

#pragma once

// Where the writes the user makes through the model and the view reach the undo recorder of the model.

#include <QByteArray>
#include <QModelIndex>

namespace Tessel {
class TesselElement;
}

namespace KivDravoGui {

class KivDravoGui_TreeModel;
class KivDravoGui_TreeView;

struct UndoRecording
{
    /// After setData() changed the VALUE of \a cell's variable: \a oldValue is its text before, null when
    /// the attribute was absent. Records the edit as one step.
    static void valueWritten(KivDravoGui_TreeModel& model, const QModelIndex& cell, const QByteArray* oldValue);

    /// Writes the expanded mark of \a set as \a view does when the user expands its row
    /// (SetMarks::markExpanded()) or collapses it (removed), and records the change when it is one; the marks of one event make one step.
    static void writeExpandedMark(KivDravoGui_TreeView& view, KivDravoGui_TreeModel* model, Tessel::TesselElement* set,
                                  bool expanded);
};

} // namespace KivDravoGui
