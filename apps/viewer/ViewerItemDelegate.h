// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include <KivDravoGui_ItemDelegate.h>

class QAbstractItemView;

namespace KivDravoViewer {

/// The library's delegate as the viewer uses it: a cell's text colour, the
/// theme's or the document's, is drawn as it is where it reads on what it is
/// drawn on, and as the nearest colour that reads elsewhere; the face of a
/// button or drop-down gives way to the document's text colour.
class ViewerItemDelegate : public KivDravoGui::KivDravoGui_ItemDelegate
{
    Q_OBJECT

public:
    /// A delegate for \a view, its Qt parent.
    explicit ViewerItemDelegate(QAbstractItemView* view);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

protected:
    void drawDisplay(QPainter* painter, const QStyleOptionViewItem& option, const QRect& rect,
                     const QString& text) const override;
};

} // namespace KivDravoViewer
