// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

#pragma once

// Whether an item view has a delegate of its own rather than the one every view starts with.

#include <QAbstractItemView>
#include <QStyledItemDelegate>

namespace KivDravoGui {

/// Every item view starts with a QStyledItemDelegate of its own; that one does not count as the view
/// having a delegate.
inline bool hasOwnDelegate(const QAbstractItemView* view)
{
    const QAbstractItemDelegate* delegate = view->itemDelegate();
    if (!delegate)
        return false;
    return !(delegate->metaObject() == &QStyledItemDelegate::staticMetaObject && delegate->parent() == view);
}

} // namespace KivDravoGui
