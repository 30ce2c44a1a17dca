// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

#include "KivDravoGui_CellDrawing_p.h"

#include "KivDravoGui_CellText_p.h"
#include "KivDravoGui_QtCompat.h"

#include <QApplication>
#include <QCache>
#include <QHash>
#include <QItemDelegate>
#include <QList>
#include <QPainter>
#include <QStyle>
#include <QTextLayout>
#include <QTextOption>
#include <QThread>

#include <memory>
#include <vector>

namespace KivDravoGui {
namespace CellDrawing {

namespace {

// Paints cell text for an item delegate and keeps the costly parts, derived fonts and shaped
// layouts, for later paints. drawText() builds a TextKey from the style option, looks for a
// matching layout, has layOutText() make one when there is none, then draws it aligned in the
// cell. fontsOf() supplies the monospace and italic variants of a base font. Both draw on one
// store, which kept() gives out on the application's thread and which goes with the application
// object; other threads build what they need afresh. Two byte-wise matchers test UTF-8 attribute
// values without converting them to QString.
QFont italicOf(QFont font)
{
    font.setStyle(QFont::StyleItalic);
    return font;
}

// What a text's layout depends on: the text, the font and the metrics that
// elide it, the room, wrapping, direction and alignment, and the elide mode.
struct TextKey
{
    QString text;
    QFont font;
    QSize room;
    QTextOption::WrapMode wrap;
    Qt::LayoutDirection direction;
    Qt::Alignment alignment;
    Qt::TextElideMode elide;

    // Cheap fields are compared first, the text and font last. The metrics are not part of the
    // key, so drawText() checks them separately on a hit.
    bool operator==(const TextKey& other) const
    {
        return room == other.room && wrap == other.wrap && direction == other.direction
            && alignment == other.alignment && elide == other.elide && text == other.text && font == other.font;
    }
};

#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
// Hashes just the text and the room: 100 by 20 adds 100 * 31 + 20 = 3120 to the mix. Keys that
// differ in font, wrapping or alignment alone collide and are told apart by operator==, so equal
// keys still hash equally.
size_t qHash(const TextKey& key, size_t seed = 0)
#else
uint qHash(const TextKey& key, uint seed = 0)
#endif
{
    return ::qHash(key.text, seed) ^ (static_cast<uint>(key.room.width()) * 31u + static_cast<uint>(key.room.height()));
}

// A text laid out as QItemDelegate lays it out, its glyphs kept for drawing.
struct LaidOutText
{
    explicit LaidOutText(const QFontMetrics& metrics)
        : metrics(metrics)
    {
    }

    QFontMetrics metrics;
    QTextLayout layout;
    QSizeF size;
};

// QItemDelegatePrivate::doTextLayout(): every line of the text in \a width.
QSizeF layOut(QTextLayout& layout, int width)
{
    qreal height = 0;
    qreal widthUsed = 0;
    layout.beginLayout();
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        line.setPosition(QPointF(0, height));
        height += line.height();
        widthUsed = qMax(widthUsed, line.naturalTextWidth());
    }
    layout.endLayout();
    return QSizeF(widthUsed, height);
}

// The text as QItemDelegate::drawDisplay() lays it out in \a room: elided
// line by line when it does not fit.
void layOutText(LaidOutText& laid, const TextKey& key)
{
    QTextOption textOption;
    textOption.setWrapMode(key.wrap);
    textOption.setTextDirection(key.direction);
    textOption.setAlignment(QStyle::visualAlignment(key.direction, key.alignment));
    // Keeps the shaped glyphs in the layout, so that drawing it again needs no new shaping.
    laid.layout.setCacheEnabled(true);
    laid.layout.setTextOption(textOption);
    laid.layout.setFont(key.font);
    QString shown = key.text;
    shown.replace(QLatin1Char('\n'), QChar::LineSeparator);
    laid.layout.setText(shown);
    laid.size = layOut(laid.layout, key.room.width());
    // In a room of 100 by 20, a text of 80 by 15 is finished here, while one of 130 by 15 goes on
    // to be elided and laid out a second time.
    if (key.room.width() >= laid.size.width() && key.room.height() >= laid.size.height())
        return;
    const QString& text = key.text;
    QString elided;
    int start = 0;
    int end = text.indexOf(QChar::LineSeparator, start);
    while (end != -1) {
        elided += laid.metrics.elidedText(text.mid(start, end - start), key.elide, key.room.width());
        elided += QChar::LineSeparator;
        start = end + 1;
        end = text.indexOf(QChar::LineSeparator, start);
    }
    // The piece after the last separator, or the whole text when there was none. With a separator
    // at index 3, the loop elides characters 0 to 2 and this takes those from 4 on.
    elided += laid.metrics.elidedText(start == 0 ? text : text.mid(start), key.elide, key.room.width());
    laid.layout.setText(elided);
    laid.size = layOut(laid.layout, key.room.width());
}

// Room for the layouts of a few screens of cells; the least recently drawn go first.
const int kKeptTexts = 2048;

struct Kept
{
    std::vector<std::unique_ptr<FontSet> > fonts; // most recently used first
    QCache<TextKey, LaidOutText> texts{kKeptTexts};
};

Kept*& keptPointer()
{
    static Kept* kept = nullptr;
    return kept;
}

// Fonts and layouts hold Qt's glyph engines, which go with the application
// object: so do they.
void forgetKept()
{
    delete keptPointer();
    // Reset so that a later kept() makes a new store instead of returning the deleted one.
    keptPointer() = nullptr;
}

// What is kept for the GUI thread; null on any other thread (or without an
// application object), which lays out afresh.
Kept* kept()
{
    const QCoreApplication* application = QCoreApplication::instance();
    // Confining the store to one thread is what lets it do without a lock.
    if (!application || QThread::currentThread() != application->thread())
        return nullptr;
    Kept*& kept = keptPointer();
    if (!kept) {
        kept = new Kept;
        qAddPostRoutine(forgetKept);
    }
    return kept;
}

} // namespace

bool containsUpperWord(const char* text, const char* word)
{
    // A null text contains nothing, not even the empty word; any other text contains the empty
    // word.
    if (!text || !*word)
        return text && !*word;
    for (const char* start = text; *start; ++start) {
        const char* at = start;
        const char* letter = word;
        // The text's terminator equals no letter of the word, so the scan stops there and does not
        // run past the end. For "BOX" in "ComboBox", the try at index 3 matches "bo" and fails on
        // the second "B"; the try at index 5 succeeds.
        while (*letter && (*at == *letter || (*letter >= 'A' && *letter <= 'Z' && *at == *letter + ('a' - 'A')))) {
            ++at;
            ++letter;
        }
        if (!*letter)
            return true;
    }
    return false;
}

bool isIoValue(const char* text)
{
    if (!text || (text[0] != 'I' && text[0] != 'i'))
        return false;
    // Each byte is read after the one before it proved not to be the terminator. "i" and "Io"
    // pass, "IOX" fails on its third byte.
    return !text[1] || ((text[1] == 'O' || text[1] == 'o') && !text[2]);
}

// Members are initialised in the order the header declares them, so each font must stay declared
// before the fonts and metrics made from it.
FontSet::FontSet(const QFont& font)
    : base(font)
    , monospace(CellText::monospaceFont(font))
    , italic(italicOf(font))
    , italicMonospace(italicOf(monospace))
    , monospaceMetrics(monospace)
    , italicMetrics(italic)
    , italicMonospaceMetrics(italicMonospace)
{
}

const FontSet& fontsOf(const QFont& font)
{
    static thread_local std::unique_ptr<FontSet> unkept;
    Kept* store = kept();
    if (!store) {
        // Replaces this thread's previous set, so a reference from an earlier call on the thread
        // ends here.
        unkept.reset(new FontSet(font));
        return *unkept;
    }
    std::vector<std::unique_ptr<FontSet> >& fonts = store->fonts;
    for (std::size_t i = 0; i < fonts.size(); ++i) {
        // Equal fonts can still differ in which properties were set explicitly, and the derived
        // fonts are copies that carry this along, so the masks must match too.
        if (fonts[i]->base == font && QtCompat::resolveMask(fonts[i]->base) == QtCompat::resolveMask(font)) {
            if (i > 0)
                std::swap(fonts[i], fonts[0]);
            return *fonts[0];
        }
    }
    const std::size_t keptFonts = 4;
    // Entries are held by pointer, so reordering leaves references to them intact, but a fifth
    // font destroys the set at the back.
    if (fonts.size() == keptFonts)
        fonts.pop_back();
    fonts.insert(fonts.begin(), std::unique_ptr<FontSet>(new FontSet(font)));
    return *fonts[0];
}

void drawText(const QItemDelegate& delegate, QPainter* painter, const QStyleOptionViewItem& option,
              const QRect& rect, const QString& text)
{
    QPalette::ColorGroup group = option.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
    // Disabled wins over inactive: an enabled cell in an inactive window uses Inactive, a disabled
    // one stays Disabled.
    if (group == QPalette::Normal && !(option.state & QStyle::State_Active))
        group = QPalette::Inactive;
    if (option.state & QStyle::State_Selected) {
        painter->fillRect(rect, option.palette.brush(group, QPalette::Highlight));
        painter->setPen(option.palette.color(group, QPalette::HighlightedText));
    } else {
        painter->setPen(option.palette.color(group, QPalette::Text));
    }
    // Comes after the fill, so that an empty selected cell is still highlighted.
    if (text.isEmpty())
        return;
    if (option.state & QStyle::State_Editing) {
        painter->save();
        painter->setPen(option.palette.color(group, QPalette::Text));
        // A one-pixel pen draws a rectangle one pixel wider and higher than its size, so the frame
        // is shrunk to stay inside the cell.
        painter->drawRect(rect.adjusted(0, 0, -1, -1));
        painter->restore();
    }

    const QWidget* widget = option.widget;
    const QStyle* style = widget ? widget->style() : QApplication::style();
    // A focus margin of 2 gives 3 on each side, leaving 94 of a 100 pixel wide cell for the text.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    const QRect textRect = rect.adjusted(margin, 0, -margin, 0);
    const TextKey key{text,
                      option.font,
                      textRect.size(),
                      option.features & QStyleOptionViewItem::WrapText ? QTextOption::WordWrap
                                                                       : QTextOption::ManualWrap,
                      option.direction,
                      option.displayAlignment,
                      option.textElideMode};

    Kept* store = kept();
    LaidOutText* laid = store ? store->texts.object(key) : nullptr;
    std::unique_ptr<LaidOutText> unkept;
    // The same font can come with other metrics, and the kept text was elided with the old ones.
    // The insert below then replaces and deletes that entry.
    if (laid && !(laid->metrics == option.fontMetrics))
        laid = nullptr;
    if (!laid) {
        laid = new LaidOutText(option.fontMetrics);
        layOutText(*laid, key);
        if (store)
            store->texts.insert(key, laid);
        else
            unkept.reset(laid);
    }

    const QSizeF size = laid->size;
    // Takes the full width because the layout's text option already aligns each line horizontally;
    // alignedRect() then places the block vertically. Centred, a height of 15 in a room of 21
    // starts 3 down.
    const QSize layoutSize(textRect.width(), int(size.height()));
    const QRect layoutRect = QStyle::alignedRect(option.direction, option.displayAlignment, layoutSize, textRect);
    // Still too large once elided: clipped to its rectangle.
    if (!delegate.hasClipping() && (textRect.width() < size.width() || textRect.height() < size.height())) {
        painter->save();
        painter->setClipRect(layoutRect);
        laid->layout.draw(painter, layoutRect.topLeft(), {}, layoutRect);
        painter->restore();
    } else {
        laid->layout.draw(painter, layoutRect.topLeft(), {}, layoutRect);
    }
}

} // namespace CellDrawing
} // namespace KivDravoGui
