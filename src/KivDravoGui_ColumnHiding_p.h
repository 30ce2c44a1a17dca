// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

#pragma once

// Hiding and showing a column as its header-menu action says; the last column shown stays shown.

#include <QAction>
#include <QHeaderView>
#include <QTreeView>

namespace KivDravoGui {

/// Shows or hides \a column of \a view as \a action is checked. Only a column that is shown can be the
/// last one shown; hiding an already hidden column again is harmless and keeps its action unchecked.
inline void followColumnAction(QTreeView* view, int column, QAction* action)
{
    QHeaderView* header = view->header();
    const bool show = action->isChecked();
    const int visible = header->count() - header->hiddenSectionCount();
    if (!show && !header->isSectionHidden(column) && visible <= 1) {
        action->setChecked(true);
        return;
    }
    view->setColumnHidden(column, !show);
}

} // namespace KivDravoGui
