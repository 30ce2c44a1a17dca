// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

#include "ViewerItemDelegate.h"

#include "ReadableColours.h"

#include <QAbstractItemView>
#include <QBrush>
#include <QPalette>

namespace KivDravoViewer {

namespace {

// The colour groups a cell is drawn in while it is enabled; a disabled cell keeps its faint look.
const QPalette::ColorGroup kEnabledGroups[] = {QPalette::Active, QPalette::Inactive};

// Gives \a role of \a group the nearest colour that reads on \a background, or,
// \a plainly, black or white. A palette left alone stays a copy of the view's,
// which styles keep their drawings by.
void makeReadable(QPalette& palette, QPalette::ColorGroup group, QPalette::ColorRole role, const QColor& background,
                  bool plainly = false, double minimum = ReadableColours::kReadable)
{
    using namespace ReadableColours;
    const QColor colour = palette.color(group, role);
    if (contrast(colour, background) >= minimum)
        return;
    palette.setColor(group, role, plainly ? blackOrWhiteOn(background) : readableOn(colour, background, minimum));
}

// Gives the face of a button or drop-down of \a group the nearest colour on which the document's
// label colour \a ink reads as normal text does. A face stays on its theme's side (a light one
// light) where that side reads at all, so that a grey label does not turn a light theme's button black.
void makeFaceReadable(QPalette& palette, QPalette::ColorGroup group, const QColor& ink)
{
    using namespace ReadableColours;
    const QColor face = palette.color(group, QPalette::Button);
    if (contrast(face, ink) >= kReadableOnControls)
        return;
    const bool light = face.lightnessF() >= 0.5;
    const QColor side = light ? QColor(Qt::white) : QColor(Qt::black);
    QColor adjusted = readableOn(face, ink, kReadableOnControls);
    if ((adjusted.lightnessF() >= 0.5) != light && contrast(side, ink) >= kReadable)
        adjusted = side;
    palette.setColor(group, QPalette::Button, adjusted);
}

} // namespace

ViewerItemDelegate::ViewerItemDelegate(QAbstractItemView* view)
    : KivDravoGui_ItemDelegate(view, nullptr)
{
}

void ViewerItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const
{
    QStyleOptionViewItem readable(option);
    QPalette& palette = readable.palette;
    const QVariant foreground = index.data(Qt::ForegroundRole);
    const QVariant background = index.data(Qt::BackgroundRole);
    for (const QPalette::ColorGroup group : kEnabledGroups) {
        if (foreground.canConvert<QBrush>()) {
            // The library draws the document's text colour on buttons and
            // drop-downs itself: their face is what gives way where it cannot be read, with the
            // contrast of normal text, which the style's shading of the face does not undo.
            const QColor ink = foreground.value<QBrush>().color();
            makeFaceReadable(palette, group, ink);
        } else {
            // The theme's text on a row the document coloured: light text of a dark theme on a light row.
            const QColor row = background.canConvert<QBrush>() ? background.value<QBrush>().color()
                                                               : palette.color(group, QPalette::Base);
            for (const QPalette::ColorRole role : {QPalette::Text, QPalette::WindowText})
                makeReadable(palette, group, role, row, true);
        }
    }
    KivDravoGui_ItemDelegate::paint(painter, readable, index);
}

void ViewerItemDelegate::drawDisplay(QPainter* painter, const QStyleOptionViewItem& option, const QRect& rect,
                                     const QString& text) const
{
    // The document's text colour, as the library puts it into the option, where
    // it cannot be read on the cell's background (a dark colour in a dark
    // theme): the nearest colour that can. The document keeps its colour.
    QStyleOptionViewItem readable(option);
    for (const QPalette::ColorGroup group : kEnabledGroups)
        makeReadable(readable.palette, group, QPalette::Text, option.palette.color(group, QPalette::Base));
    KivDravoGui_ItemDelegate::drawDisplay(painter, readable, rect, text);
}

} // namespace KivDravoViewer
