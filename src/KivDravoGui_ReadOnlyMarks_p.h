// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

// The view's own expansion, for a view whose expanded marks in the document are read only: the
// opt-in itself, and the arrangement setViewStates() keeps for the next applyViewSettings().
#pragma once

#include <QModelIndex>
#include <QObject>

#include <unordered_set>

namespace Tessel {
class TesselElement;
}

namespace KivDravoGui {

class KivDravoGui_TreeView;

namespace ReadOnlyMarks {

/// A child of the view for as long as its marks are read only.
class State : public QObject
{
    Q_OBJECT

public:
    explicit State(QObject* view)
        : QObject(view)
    {
    }

    /// Drops the arrangement kept for applyViewSettings().
    void forget()
    {
        recorded = false;
        expanded.clear();
    }

    /// True once setViewStates() has kept an arrangement: the next applyViewSettings() expands the sets
    /// of \a expanded instead of the sets the document marks.
    bool recorded = false;
    /// The sets the kept arrangement expands, compared by address only and never read: the document
    /// may change before applyViewSettings() comes.
    std::unordered_set<const Tessel::TesselElement*> expanded;
    /// The set getExpandedSets() descends into next, and the tree-model row it found it in, so that the
    /// level below needs no search for it.
    const Tessel::TesselElement* nextSet = nullptr;
    QModelIndex nextRow;
};

/// The state of \a view, or null while its marks are written as usual.
State* stateOf(const KivDravoGui_TreeView* view);

/// Makes the expanded marks of \a view read only, or writable again.
void setOn(KivDravoGui_TreeView* view, bool on);

} // namespace ReadOnlyMarks

} // namespace KivDravoGui
