// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

#pragma once

// The fonts a cell's text is set in, kept per base font, and the drawing of a
// cell's text as QItemDelegate::drawDisplay() draws it, with the layouts of
// texts drawn recently kept for the next paint.

#include <QFont>
#include <QFontMetrics>
#include <QRect>
#include <QString>
#include <QStyleOptionViewItem>

class QItemDelegate;
class QPainter;

namespace KivDravoGui {
namespace CellDrawing {

/// A base font and the fonts made from it that cells are painted in, each
/// with its metrics. Made once per base font: a font made afresh for each
/// cell has Qt look its glyphs' engine up again at every paint.
struct FontSet
{
    explicit FontSet(const QFont& font);

    QFont base;
    QFont monospace;       // monospaceFont(base)
    QFont italic;          // base, italic
    QFont italicMonospace; // monospaceFont(base), italic
    QFontMetrics monospaceMetrics;
    QFontMetrics italicMetrics;
    QFontMetrics italicMonospaceMetrics;
};

/// The fonts made from \a font; valid until the next call from another
/// thread or the end of the application object.
const FontSet& fontsOf(const QFont& font);

/// Whether the UTF-8 \a text (may be null) contains \a word, ignoring case,
/// as QString::contains(Qt::CaseInsensitive) finds it. \a word is in upper
/// case ASCII letters without K and S: only ASCII letters fold to those
/// letters (the Kelvin sign and the long s fold to k and s), so the bytes
/// can be compared without converting the text.
bool containsUpperWord(const char* text, const char* word);

/// Whether the UTF-8 \a text (may be null) is "I" or "IO", ignoring case, as
/// QString::compare(Qt::CaseInsensitive) tells.
bool isIoValue(const char* text);

/// Puts \a font and its \a metrics into \a option.
inline void setFont(QStyleOptionViewItem& option, const QFont& font, const QFontMetrics& metrics)
{
    option.font = font;
    option.fontMetrics = metrics;
}

/// Draws \a text in \a rect exactly as QItemDelegate::drawDisplay() of
/// \a delegate draws it (selection fill, pen, editing frame, margins,
/// eliding, alignment, clipping), and shapes a text only when no paint
/// shortly before laid out the same text in the same font, options and room.
void drawText(const QItemDelegate& delegate, QPainter* painter, const QStyleOptionViewItem& option,
              const QRect& rect, const QString& text);

} // namespace CellDrawing
} // namespace KivDravoGui
