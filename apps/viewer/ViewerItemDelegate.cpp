// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

#include "ViewerItemDelegate.h"

#include <QAbstractItemView>
#include <QBrush>
#include <QPalette>

namespace KivDravoViewer {

ViewerItemDelegate::ViewerItemDelegate(QAbstractItemView* view)
    : KivDravoGui_ItemDelegate(view, nullptr)
{
}

void ViewerItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const
{
    QStyleOptionViewItem readable(option);
    // A row coloured by its document keeps the theme's text colour only
    // where that can be read on the row's colour (light text of a dark theme
    // on a light row cannot).
    const QVariant background = index.data(Qt::BackgroundRole);
    if (background.canConvert<QBrush>() && !index.data(Qt::ForegroundRole).isValid()) {
        const int rowLightness = background.value<QBrush>().color().lightness();
        for (const QPalette::ColorRole role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText}) {
            if (qAbs(readable.palette.color(role).lightness() - rowLightness) < 100)
                readable.palette.setColor(role, rowLightness < 128 ? Qt::white : Qt::black);
        }
    }
    KivDravoGui_ItemDelegate::paint(painter, readable, index);
}

} // namespace KivDravoViewer
