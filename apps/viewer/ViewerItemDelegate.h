// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include <KivDravoGui_ItemDelegate.h>

class QAbstractItemView;

namespace KivDravoViewer {

/// The library's delegate as the viewer uses it: a row coloured by its
/// document keeps the theme's text colour only where it can be read on the
/// row's colour.
class ViewerItemDelegate : public KivDravoGui::KivDravoGui_ItemDelegate
{
    Q_OBJECT

public:
    /// A delegate for \a view, its Qt parent.
    explicit ViewerItemDelegate(QAbstractItemView* view);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
};

} // namespace KivDravoViewer
