// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

#include "KivDravoGui_ReadOnlyMarks_p.h"

#include "KivDravoGui_TreeView.h"

namespace KivDravoGui {

namespace ReadOnlyMarks {

State* stateOf(const KivDravoGui_TreeView* view)
{
    // The state is a child of the view, which therefore owns it and frees it.
    return view->findChild<State*>(QString(), Qt::FindDirectChildrenOnly);
}

void setOn(KivDravoGui_TreeView* view, bool on)
{
    State* state = stateOf(view);
    // Deleting also detaches the state from the view, so stateOf() then returns null.
    if (!on)
        delete state;
    else if (!state)
        new State(view);
}

} // namespace ReadOnlyMarks

} // namespace KivDravoGui
