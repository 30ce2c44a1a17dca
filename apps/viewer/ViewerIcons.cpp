// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

#include "ViewerIcons.h"

#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPalette>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygonF>

namespace KivDravoViewer {
namespace ViewerIcons {

namespace {

// Draws the viewer's own icons and chooses, each time one is shown, between such a drawing and the
// desktop theme's icon. icon() wraps a PaletteIconEngine, which finds the theme icon through
// themeName() and gets the drawing from fallback(). fallback() runs draw() once for each pixmap
// size, with the painter scaled so that the shapes can keep to the coordinates of a 32 by 32
// canvas. The shape helpers share that painter and set the pen and brush they need, so one can be
// drawn over another.
const QColor kInk(0x30, 0x3a, 0x46);
const QColor kPaper(0xf4, 0xf6, 0xf8);
const QColor kAccent(0x2a, 0x6f, 0xc9);
const QColor kFolder(0xe0, 0xa8, 0x38);
// Lines with no paper behind them, on a light or a dark bar alike.
const QColor kMidInk(0x84, 0x8c, 0x96);

void arrow(QPainter& p, bool left)
{
    // A curved arrow turning back over itself, on a 32 by 32 canvas.
    QPainterPath path;
    // The two directions mirror each other at x = 16, each x becoming 32 - x (26 and 6, 9 and 23).
    // A change to one curve needs the same change in the other, and in the head below.
    if (left) {
        path.moveTo(26, 24);
        path.cubicTo(26, 12, 18, 9, 9, 12);
    } else {
        path.moveTo(6, 24);
        path.cubicTo(6, 12, 14, 9, 23, 12);
    }
    p.setPen(QPen(kAccent, 3.5, Qt::SolidLine, Qt::RoundCap));
    // drawPath() would fill the open curve with whatever brush is set; for Reload that is the
    // paper colour page() leaves behind.
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
    // Without a pen the head keeps its exact size instead of growing by the curve's thick stroke.
    p.setPen(Qt::NoPen);
    p.setBrush(kAccent);
    const QPolygonF head = left ? QPolygonF({QPointF(4, 13), QPointF(12, 6), QPointF(13, 18)})
                                : QPolygonF({QPointF(28, 13), QPointF(20, 6), QPointF(19, 18)});
    p.drawPolygon(head);
}

void page(QPainter& p, const QRectF& r)
{
    p.setPen(QPen(kInk, 1.5));
    p.setBrush(kPaper);
    p.drawRect(r);
    p.setPen(QPen(kInk.lighter(180), 1.2));
    // Text lines from 5 below the top, 4 apart, ending more than 2 above the bottom: a page from 3
    // to 23 gets them at 8, 12, 16 and 20.
    for (qreal y = r.top() + 5; y < r.bottom() - 2; y += 4)
        p.drawLine(QPointF(r.left() + 3, y), QPointF(r.right() - 3, y));
}

void disk(QPainter& p)
{
    p.setPen(QPen(kInk, 1.5));
    p.setBrush(kAccent);
    p.drawRoundedRect(QRectF(4, 4, 24, 24), 2, 2);
    p.setBrush(kPaper);
    p.drawRect(QRectF(9, 4, 14, 9));
    p.setBrush(kInk);
    p.drawRect(QRectF(9, 18, 14, 10));
}

void magnifier(QPainter& p)
{
    // In the accent, which reads on light and dark tool bars alike.
    p.setPen(QPen(kAccent, 3));
    p.setBrush(kPaper);
    p.drawEllipse(QRectF(5, 5, 15, 15));
    // The ring has its centre at 12.5 and a radius of 7.5, so it crosses the diagonal near 17.8. A
    // handle starting at 18.5 joins it without its round cap reaching into the lens.
    p.setPen(QPen(kAccent, 4.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(18.5, 18.5), QPointF(27, 27));
}

void triangle(QPainter& p, bool down)
{
    p.setPen(Qt::NoPen);
    p.setBrush(kAccent);
    // Both triangles are 20 wide and 13 high, one being the other turned over.
    p.drawPolygon(down ? QPolygonF({QPointF(6, 11), QPointF(26, 11), QPointF(16, 24)})
                       : QPolygonF({QPointF(6, 22), QPointF(26, 22), QPointF(16, 9)}));
}

void boxSign(QPainter& p, bool plus)
{
    p.setPen(QPen(kInk, 1.5));
    p.setBrush(kPaper);
    p.drawRect(QRectF(5, 5, 22, 22));
    p.setPen(QPen(kAccent, 3.5));
    p.drawLine(QPointF(10, 16), QPointF(22, 16));
    // The plus is the minus with a second stroke, both centred on 16, the middle of the box.
    if (plus)
        p.drawLine(QPointF(16, 10), QPointF(16, 22));
}

void eye(QPainter& p, bool crossed)
{
    QPainterPath lid;
    lid.moveTo(3, 16);
    // A quadratic curve goes only halfway towards its control point, so the lids reach y = 9.5 and
    // 22.5, not 3 and 29. The pupil, from 11.5 to 20.5, fits between them.
    lid.quadTo(16, 3, 29, 16);
    lid.quadTo(16, 29, 3, 16);
    p.setPen(QPen(kInk, 2));
    p.setBrush(kPaper);
    p.drawPath(lid);
    p.setBrush(kAccent);
    p.drawEllipse(QPointF(16, 16), 4.5, 4.5);
    if (crossed) {
        p.setPen(QPen(QColor(0xc0, 0x30, 0x30), 3, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(6, 26), QPointF(26, 6));
    }
}

// There is no default case: a Kind without one here would leave its pixmap transparent.
void draw(QPainter& p, Kind kind)
{
    switch (kind) {
    case Open:
    case OpenRecent:
        p.setPen(QPen(kInk, 1.5));
        p.setBrush(kFolder.darker(115));
        p.drawRect(QRectF(3, 8, 26, 19));
        p.setBrush(kFolder);
        p.drawPolygon(QPolygonF({QPointF(3, 27), QPointF(8, 14), QPointF(31, 14), QPointF(27, 27)}));
        // The clock goes over the finished folder, its rim and hands in the ink pen set above.
        if (kind == OpenRecent) {
            p.setBrush(kPaper);
            p.drawEllipse(QRectF(17, 2, 13, 13));
            p.drawLine(QPointF(23.5, 8.5), QPointF(23.5, 4.5));
            p.drawLine(QPointF(23.5, 8.5), QPointF(27, 8.5));
        }
        break;
    case Save:
        disk(p);
        break;
    case SaveAs:
        disk(p);
        p.setPen(QPen(QColor(0xc0, 0x30, 0x30), 4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(17, 27), QPointF(29, 15));
        break;
    case Quit:
    case CloseBar:
        p.setPen(QPen(kind == Quit ? QColor(0xc0, 0x30, 0x30) : kMidInk, 4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(8, 8), QPointF(24, 24));
        p.drawLine(QPointF(24, 8), QPointF(8, 24));
        break;
    case Undo:
        arrow(p, true);
        break;
    case Redo:
        arrow(p, false);
        break;
    case Copy:
        page(p, QRectF(4, 3, 16, 20));
        // Drawn second, so that it covers the corner of the first page where the two overlap.
        page(p, QRectF(12, 9, 16, 20));
        break;
    case Find:
        magnifier(p);
        break;
    case FindNext:
        triangle(p, true);
        break;
    case FindPrevious:
        triangle(p, false);
        break;
    case ExpandAll:
        boxSign(p, true);
        break;
    case CollapseAll:
        boxSign(p, false);
        break;
    case HideRow:
        eye(p, true);
        break;
    case ShowHiddenRows:
        eye(p, false);
        break;
    case Reload:
        page(p, QRectF(6, 3, 20, 26));
        arrow(p, false);
        break;
    case Shortcuts:
        p.setPen(QPen(kInk, 1.5));
        p.setBrush(kPaper);
        p.drawRoundedRect(QRectF(2, 8, 28, 17), 2, 2);
        p.setBrush(kInk);
        // Five keys in each row, at x = 5, 10, 15, 20 and 25; the last ends at 28, inside the
        // frame's edge at 30.
        for (int x = 5; x < 27; x += 5) {
            p.drawRect(QRectF(x, 11, 3, 3));
            p.drawRect(QRectF(x, 16, 3, 3));
        }
        p.drawRect(QRectF(9, 21, 14, 2));
        break;
    }
}

// The desktop theme's icon, or our own drawing where the palette is dark:
// desktop icons are drawn for the desktop's own look and turn into dark
// shapes on the viewer's Dark theme, ours read on either. Chosen at each
// paint, so that a change of theme shows at once.
class PaletteIconEngine : public QIconEngine
{
public:
    // Both icons are made once here, so a paint only has to choose between them.
    explicit PaletteIconEngine(Kind kind)
        : m_desktop(QIcon::fromTheme(themeName(kind)))
        , m_own(fallback(kind))
    {
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        shown().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    // Pixmaps and sizes come from the same choice as paint(), so a measured size belongs to the
    // icon that is drawn.
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return shown().pixmap(size, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return shown().actualSize(size, mode, state);
    }
    QIconEngine* clone() const override { return new PaletteIconEngine(*this); }

private:
    const QIcon& shown() const
    {
        // Lightness runs from 0 to 255, so 128 splits it in the middle: a window colour of
        // 0x303030 gives 48 and counts as dark.
        const bool dark = QApplication::palette().color(QPalette::Window).lightness() < 128;
        // The condition groups as (null or dark): a missing theme icon selects the drawing on a
        // light palette too.
        return m_desktop.isNull() || dark ? m_own : m_desktop;
    }

    QIcon m_desktop;
    QIcon m_own;
};

} // namespace

QString themeName(Kind kind)
{
    // Each Kind needs an entry here as well as in draw(); a value without one falls through to the
    // null string below.
    switch (kind) {
    case Open: return QStringLiteral("document-open");
    case OpenRecent: return QStringLiteral("document-open-recent");
    case Save: return QStringLiteral("document-save");
    case SaveAs: return QStringLiteral("document-save-as");
    case Quit: return QStringLiteral("application-exit");
    case Undo: return QStringLiteral("edit-undo");
    case Redo: return QStringLiteral("edit-redo");
    case Copy: return QStringLiteral("edit-copy");
    case Find: return QStringLiteral("edit-find");
    case FindNext: return QStringLiteral("go-down");
    case FindPrevious: return QStringLiteral("go-up");
    case ExpandAll: return QStringLiteral("list-add");
    case CollapseAll: return QStringLiteral("list-remove");
    case HideRow: return QStringLiteral("view-hidden");
    case ShowHiddenRows: return QStringLiteral("view-visible");
    case Reload: return QStringLiteral("view-refresh");
    case Shortcuts: return QStringLiteral("preferences-desktop-keyboard");
    case CloseBar: return QStringLiteral("window-close");
    }
    return QString();
}

QIcon fallback(Kind kind)
{
    QIcon result;
    for (const int size : {16, 22, 32, 48}) {
        QPixmap pixmap(size, size);
        // A new pixmap's contents are undefined, so it has to be cleared before shapes are drawn
        // on part of it.
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        // At size 16 the factor is 0.5, so a pen 3 wide comes out 1.5 pixels wide; at 48 it is
        // 1.5.
        painter.scale(size / 32.0, size / 32.0);
        draw(painter, kind);
        // Painting must end before the pixmap is handed on, as the painter is still in scope here.
        painter.end();
        result.addPixmap(pixmap);
    }
    return result;
}

QIcon icon(Kind kind)
{
    // The QIcon takes ownership of the engine.
    return QIcon(new PaletteIconEngine(kind));
}

} // namespace ViewerIcons
} // namespace KivDravoViewer
