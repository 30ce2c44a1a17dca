// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

// Painting of the item delegate, tested by what it asks the style to draw
// and by the texts that reach the paint engine, not by pixels.
#include "support/TestSupport.h"

#include <KivDravoGui_ItemDelegate.h>
#include <KivDravoGui_TreeModel.h>
#include <KivDravoGui_TreeView.h>
#include <KivDravoGui_Utils.h>

#include <Tessel/TesselInterface.h>

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QCryptographicHash>
#include <QPaintEngine>
#include <QPainterPath>
#include <QPainter>
#include <QProxyStyle>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QStyleOption>
#include <QTextItem>
#include <QtTest>

#include <climits>
#include <memory>
#include <string>

using KivDravoGui::KivDravoGui_ItemDelegate;
using KivDravoGui::KivDravoGui_TreeModel;
using KivDravoGui::KivDravoGui_TreeView;
using KivDravoGui::KivDravoGui_Utils;
using KivDravoTest::document;

namespace {

// One top-level call a painter made to the style.
struct StyleCall
{
    // The element's constant name for those the tests ask about, otherwise its kind and number,
    // such as "CE 12" or "PE 30".
    QString element;
    QStyle::State state;
    QRect rect;
    // QPalette::cacheKey(): copies that still share their data have the same key, a palette that
    // was changed gets a new one. rowsOfTheSameColoursShareAPalette() tells by it whether two rows
    // were handed one palette.
    qint64 paletteKey;
    QColor window;
    QColor text;
};

// Records every call the delegate makes to the style, without the calls the
// style makes to itself while drawing one element.
class RecordingStyle : public QProxyStyle
{
public:
    // In the order of drawing. The list grows until somebody clears it, so paint() and paintAll()
    // empty it before they start and drop what a shown view may have drawn before.
    QList<StyleCall> calls;

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override
    {
        // Recorded before depth goes up, so a call from outside is seen at depth 0. The base style
        // may come back to this proxy for parts of the element; those calls find depth above 0 and
        // leave no record. Without the matching decrement after the call, all later top-level
        // calls would be lost too.
        record(primitiveName(element), option);
        ++depth;
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        --depth;
    }
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override
    {
        // Push buttons get a name because the tests compare it; other controls fall back to their
        // number, so an unexpected one still shows up in a failed comparison of elements().
        record(element == CE_PushButton ? QStringLiteral("CE_PushButton")
                                        : QStringLiteral("CE %1").arg(int(element)),
               option);
        ++depth;
        QProxyStyle::drawControl(element, option, painter, widget);
        --depth;
    }
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override
    {
        // Same scheme as drawControl(): a combo box drawn through its sub-elements leaves one
        // record, "CC_ComboBox".
        record(control == CC_ComboBox ? QStringLiteral("CC_ComboBox") : QStringLiteral("CC %1").arg(int(control)),
               option);
        ++depth;
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        --depth;
    }

    // The names in drawing order, duplicates included, so that comparing with a list also checks
    // how many elements were drawn. A cell that asks nothing of the style gives an empty list.
    QStringList elements() const
    {
        QStringList names;
        for (const StyleCall& call : calls)
            names << call.element;
        return names;
    }

private:
    // An element added to an expected list by name needs a case here, or it is recorded as "PE"
    // and its number and the comparison fails.
    static QString primitiveName(PrimitiveElement element)
    {
        switch (element) {
        case PE_FrameLineEdit: return QStringLiteral("PE_FrameLineEdit");
        case PE_PanelItemViewRow: return QStringLiteral("PE_PanelItemViewRow");
        case PE_IndicatorItemViewItemCheck: return QStringLiteral("PE_IndicatorItemViewItemCheck");
        case PE_FrameFocusRect: return QStringLiteral("PE_FrameFocusRect");
        default: return QStringLiteral("PE %1").arg(int(element));
        }
    }
    void record(const QString& element, const QStyleOption* option) const
    {
        // QStyle's drawing functions are const while the list is a plain member, hence the cast.
        // It is well defined because initTestCase() creates the style as a non-const object.
        if (depth == 0)
            const_cast<RecordingStyle*>(this)->calls.append({element, option->state, option->rect,
                                                             option->palette.cacheKey(),
                                                             option->palette.color(QPalette::Window),
                                                             option->palette.color(QPalette::Text)});
    }

    // Nesting level of the draw calls now running, 0 outside of them. Mutable because those calls
    // are const.
    mutable int depth = 0;
};

// A text as the paint engine received it.
struct DrawnText
{
    // The text as the engine got it, so after eliding and after splitting into lines: a shortened
    // or wrapped value does not equal the original.
    QString text;
    QFont font;
    QColor pen;
    // Spans the text's advance width and its height from ascent to descent, in device-independent
    // terms of the painter's coordinates at the time of drawing.
    QRectF box;
};

// A rectangle the engine was asked to draw, with the brush colour set at that moment.
// comboTextKeepsClearOfArrow() finds the selection's background among these by its colour.
struct Fill
{
    QRect rect;
    QColor colour;
};

// Keeps the texts and filled rectangles it is asked to paint; draws nothing.
class RecordingEngine : public QPaintEngine
{
public:
    QList<DrawnText> texts;
    QList<Fill> fills;

    // With every feature claimed, QPainter passes its calls on as they are instead of emulating
    // some of them by other drawing operations, so texts and rectangles arrive here as such.
    RecordingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
    // Must report success: QPainter stays inactive when the engine's begin() returns false, and
    // then nothing would be recorded.
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    // Nothing needs to be kept here, since the drawing functions below read pen and brush from
    // painter() when they are called.
    void updateState(const QPaintEngineState&) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawPolygon(const QPoint*, int, PolygonDrawMode) override {}
    void drawPath(const QPainterPath&) override {}
    void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {}
    void drawTextItem(const QPointF& origin, const QTextItem& item) override
    {
        // The origin is on the baseline, so the top lies one ascent above it. For an origin at y
        // 26 with ascent 9 and descent 3 the box starts at 17 and is 12 high, down to 29.
        texts.append({item.text(), item.font(), painter()->pen().color(),
                      QRectF(origin.x(), origin.y() - item.ascent(), item.width(), item.ascent() + item.descent())});
    }
    // Both rectangle overloads are needed, as the painter picks one by the type of coordinates it
    // holds; the integer one can be kept without rounding.
    void drawRects(const QRect* rects, int count) override
    {
        for (int i = 0; i < count; ++i)
            fills.append({rects[i], painter()->brush().color()});
    }
    void drawRects(const QRectF* rects, int count) override
    {
        // toAlignedRect() gives the smallest integer rectangle that holds the whole of the
        // original, so a fractional edge is rounded outwards: left 40.5 becomes 40.
        for (int i = 0; i < count; ++i)
            fills.append({rects[i].toAlignedRect(), painter()->brush().color()});
    }
    Type type() const override { return QPaintEngine::User; }
};

// Every call the paint engine receives, as text, so that two paints can be compared.
class TraceEngine : public QPaintEngine
{
public:
    // Where the lines go; not owned, and null means that nothing is kept. paintAll() points this
    // and the delegate's trace at one list, so hooks and engine calls stand in the order in which
    // they happened.
    QStringList* trace = nullptr;

    TraceEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState& state) override
    {
        // Just the parts marked as changed are written. Two paints therefore compare equal when
        // they change the same things at the same moments, not merely when they end with the same
        // state. A change of some other property, such as a render hint, leaves the bare word
        // "state", so its moment is still compared.
        const DirtyFlags dirty = state.state();
        QString text = QStringLiteral("state");
        if (dirty & DirtyPen)
            text += QStringLiteral(" pen %1 %2").arg(state.pen().color().name()).arg(int(state.pen().style()));
        if (dirty & DirtyBrush)
            text += QStringLiteral(" brush %1 %2").arg(state.brush().color().name()).arg(int(state.brush().style()));
        if (dirty & DirtyBrushOrigin)
            text += QStringLiteral(" origin %1").arg(point(state.brushOrigin()));
        if (dirty & DirtyFont)
            text += QStringLiteral(" font ") + state.font().toString();
        // Scale and rotation are left out: of the transform, the trace tells the translation.
        if (dirty & DirtyTransform)
            text += QStringLiteral(" shift %1,%2").arg(state.transform().dx()).arg(state.transform().dy());
        if (dirty & DirtyClipEnabled)
            text += QStringLiteral(" clipping %1").arg(state.isClipEnabled());
        // Clips are written by their bounding rectangle, so two clips of different shape but equal
        // bounds look the same in the trace.
        if (dirty & DirtyClipRegion)
            text += QStringLiteral(" clip region ") + box(state.clipRegion().boundingRect());
        if (dirty & DirtyClipPath)
            text += QStringLiteral(" clip path ") + box(state.clipPath().boundingRect());
        add(text);
    }
    void drawPixmap(const QRectF& rect, const QPixmap& pixmap, const QRectF& source) override
    {
        // The pixels are compared by their digest, not by the pixmap's identity: the two delegates
        // under comparison each make their own pixmap, and equal content has to give equal lines.
        // The word "pixmap" is also what paintsAsQtsDelegate() counts.
        add(QStringLiteral("pixmap %1 from %2 of %3").arg(box(rect), box(source), picture(pixmap.toImage())));
    }
    void drawImage(const QRectF& rect, const QImage& image, const QRectF& source, Qt::ImageConversionFlags) override
    {
        add(QStringLiteral("image %1 from %2 of %3").arg(box(rect), box(source), picture(image)));
    }
    // The mode comes first, then each corner, so an outline and a filled polygon over the same
    // points differ.
    void drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) override
    {
        QString text = QStringLiteral("polygon %1").arg(int(mode));
        for (int i = 0; i < count; ++i)
            text += QLatin1Char(' ') + point(points[i]);
        add(text);
    }
    void drawPolygon(const QPoint* points, int count, PolygonDrawMode mode) override
    {
        QString text = QStringLiteral("polygon %1").arg(int(mode));
        for (int i = 0; i < count; ++i)
            text += QLatin1Char(' ') + point(points[i]);
        add(text);
    }
    void drawPath(const QPainterPath& path) override
    {
        // A path is reduced to its bounds and number of elements, which is enough to notice a path
        // that is added, missing, moved or of another make-up, though not a change of its inner
        // points.
        add(QStringLiteral("path %1 of %2").arg(box(path.boundingRect())).arg(path.elementCount()));
    }
    // QPaintEngine's own overload for integer lines converts them and calls this one, so integer
    // lines are traced as well. One line of text is written for each line segment, which makes the
    // trace independent of how the painter batches them.
    void drawLines(const QLineF* lines, int count) override
    {
        for (int i = 0; i < count; ++i)
            add(QStringLiteral("line %1 %2").arg(point(lines[i].p1()), point(lines[i].p2())));
    }
    void drawTextItem(const QPointF& origin, const QTextItem& item) override
    {
        // arg() with two strings fills %1 and %2 in one pass, so a "%2" inside the drawn text
        // would not be taken for a place to fill. Width and font are included so that a text laid
        // out for another cell shows even where its characters are the same.
        add(QStringLiteral("text '%1' at %2 width %3 font %4")
                .arg(item.text(), point(origin))
                .arg(item.width())
                .arg(item.font().toString()));
    }
    // Integer rectangles arrive here too, through the base class's overload, which converts them.
    void drawRects(const QRectF* rects, int count) override
    {
        for (int i = 0; i < count; ++i)
            add(QStringLiteral("rectangle ") + box(rects[i]));
    }
    Type type() const override { return QPaintEngine::User; }

    static QString point(const QPointF& at) { return QStringLiteral("%1,%2").arg(at.x()).arg(at.y()); }
    // Static and public because TraceDelegate and paintsAsQtsDelegate() write their rectangles
    // with it as well. QRect(40, 10, 300, 24) becomes "40,10 300x24".
    static QString box(const QRectF& rect)
    {
        return QStringLiteral("%1 %2x%3").arg(point(rect.topLeft())).arg(rect.width()).arg(rect.height());
    }

private:
    static QString picture(const QImage& image)
    {
        // One common format first, since the same pixels stored in two formats have different
        // bytes. At 32 bits a pixel the rows have no padding either, so no undefined filler bytes
        // enter the digest.
        const QImage pixels = image.convertToFormat(QImage::Format_ARGB32);
        const QByteArray bytes(reinterpret_cast<const char*>(pixels.constBits()), int(pixels.sizeInBytes()));
        return QStringLiteral("%1x%2 %3")
            .arg(image.width())
            .arg(image.height())
            .arg(QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex()));
    }
    void add(const QString& text)
    {
        if (trace)
            trace->append(text);
    }
};

// A paint device of a fixed size and resolution whose engine records.
template <class Engine>
class RecordingDeviceOf : public QPaintDevice
{
public:
    // Hands out the one engine of this device; the function is const and the pointer is not, which
    // is why the engine is mutable. The device has to outlive any painter on it, and the recorded
    // lists go with it unless they are copied.
    QPaintEngine* paintEngine() const override { return &engine; }
    mutable Engine engine;

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        // Fixed values, so that the device's resolution does not follow the screen the test runs
        // on. They agree with each other: 1000 pixels at 96 per inch are about 264 mm, 400 about
        // 106 mm.
        switch (metric) {
        case PdmWidth: return 1000;
        case PdmHeight: return 400;
        case PdmWidthMM: return 264;
        case PdmHeightMM: return 106;
        case PdmNumColors: return INT_MAX;
        case PdmDepth: return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY: return 96;
        case PdmDevicePixelRatio: return 1;
        // The scaled ratio is the ratio times a fixed factor of QPaintDevice, so a ratio of 1 is
        // the factor itself. It must match PdmDevicePixelRatio above.
        case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
        default: return QPaintDevice::metric(metric);
        }
    }
};

using RecordingDevice = RecordingDeviceOf<RecordingEngine>;
using TraceDevice = RecordingDeviceOf<TraceEngine>;

// Records the font of each text that reaches the virtual drawDisplay().
class RecordingDelegate : public KivDravoGui_ItemDelegate
{
public:
    using KivDravoGui_ItemDelegate::KivDravoGui_ItemDelegate;
    // Collected over the delegate's whole life, with nothing that empties it, so a test that
    // paints several cells sees the entries of all of them. A text that is drawn without the
    // virtual hook is missing here, and cellKinds() relies on that.
    mutable QList<QPair<QString, QFont>> displayed;

protected:
    void drawDisplay(QPainter* painter, const QStyleOptionViewItem& option, const QRect& rect,
                     const QString& text) const override
    {
        // The font as handed in, noted before the library's drawDisplay() can replace it by
        // another one. The font actually drawn is in DrawnText.
        displayed.append({text, option.font});
        KivDravoGui_ItemDelegate::drawDisplay(painter, option, rect, text);
    }
};

// Adds the virtual hooks that Qt's paint calls, with their arguments, to a trace.
class TraceDelegate : public KivDravoGui_ItemDelegate
{
public:
    using KivDravoGui_ItemDelegate::KivDravoGui_ItemDelegate;
    // Not owned; null turns tracing off, which is how widgetCellsFrameTheirText() uses this class
    // for measuring alone.
    QStringList* trace = nullptr;

    // The text rectangle QItemDelegate lays out for \a text in \a option's cell.
    QRect laidOut(const QStyleOptionViewItem& option, const QString& text) const
    {
        // Starts from the text's natural size in the option's font, as textRectangle() measures it
        // without a painter, then lets doLayout() place it in the cell. Check box and picture are
        // passed as empty rectangles, so the text is laid out as the cell's sole content. The
        // final false asks for the real placement and not for a size hint.
        QRect rect = textRectangle(nullptr, option.rect, option.font, text);
        QRect none;
        doLayout(option, &none, &none, &rect, false);
        return rect;
    }

protected:
    void drawDisplay(QPainter* painter, const QStyleOptionViewItem& option, const QRect& rect,
                     const QString& text) const override
    {
        traceDisplay(option, rect, text);
        KivDravoGui_ItemDelegate::drawDisplay(painter, option, rect, text);
    }
    // Split from drawDisplay() so that QtPaintDelegate can write the identical line and then draw
    // by other means; the two traces would differ in each text if the wording were not shared.
    void traceDisplay(const QStyleOptionViewItem& option, const QRect& rect, const QString& text) const
    {
        add(QStringLiteral("drawDisplay '%1' in %2 font %3").arg(text, TraceEngine::box(rect), option.font.toString()));
    }
    void drawDecoration(QPainter* painter, const QStyleOptionViewItem& option, const QRect& rect,
                        const QPixmap& pixmap) const override
    {
        // The last value is 1 for a null pixmap and 0 for a real one, so a hook that is called for
        // a cell without picture compares too. The line avoids the word "pixmap", which is counted
        // in the engine's lines.
        add(QStringLiteral("drawDecoration in %1 %2").arg(TraceEngine::box(rect)).arg(pixmap.isNull()));
        KivDravoGui_ItemDelegate::drawDecoration(painter, option, rect, pixmap);
    }
    void drawCheck(QPainter* painter, const QStyleOptionViewItem& option, const QRect& rect,
                   Qt::CheckState state) const override
    {
        // The check state is written as its number: 0 unchecked, 1 partially, 2 checked.
        add(QStringLiteral("drawCheck %1 in %2").arg(int(state)).arg(TraceEngine::box(rect)));
        KivDravoGui_ItemDelegate::drawCheck(painter, option, rect, state);
    }
    void drawFocus(QPainter* painter, const QStyleOptionViewItem& option, const QRect& rect) const override
    {
        // Written whether or not a focus frame results; the frame itself shows up as a style call.
        add(QStringLiteral("drawFocus in %1").arg(TraceEngine::box(rect)));
        KivDravoGui_ItemDelegate::drawFocus(painter, option, rect);
    }

private:
    void add(const QString& text) const
    {
        if (trace)
            trace->append(text);
    }
};

// Paints every cell by handing Qt's delegate the row's colours, as the
// library paints a cell without view type, and draws the texts with Qt's
// drawDisplay(), in the Monospace font where the library sets one.
class QtPaintDelegate : public TraceDelegate
{
public:
    using TraceDelegate::TraceDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The cast is unchecked, so this delegate may be given indexes of a KivDravoGui_TreeModel
        // itself, not those of a proxy or of another model. The tests that use it take their
        // indexes from the tree model directly.
        const KivDravoGui_TreeModel* model = static_cast<const KivDravoGui_TreeModel*>(index.model());
        // A cell without variable has the option left as it came, without the row's colours, just
        // as the library is expected to leave it to Qt.
        if (!model->getVariableAtIndex(index, Qt::DisplayRole)) {
            QItemDelegate::paint(painter, option, index);
            return;
        }
        QModelIndex source = index;
        // The explicit QItemDelegate:: skips the library's paint(), while the virtual hooks called
        // from there still reach the overrides of this class. That is what makes it a reference
        // for the library's own drawing.
        QItemDelegate::paint(painter, KivDravoGui_Utils::getComponentStyleOption(source, option), index);
    }

protected:
    void drawDisplay(QPainter* painter, const QStyleOptionViewItem& option, const QRect& rect,
                     const QString& text) const override
    {
        traceDisplay(option, rect, text);
        bool hexadecimal = false;
        // Base 16 takes "BEEF", "42" and, with its prefix, "0x4000C000"; "Crystal", an empty text
        // and a number too large for 64 bits give false. The library also sets "io" and "I" in
        // Monospace, as cellKinds_data() lists, but this rule does not: a row with such a value
        // cannot be compared through this delegate unless it is added here.
        text.toLongLong(&hexadecimal, 16);
        if (!hexadecimal) {
            QItemDelegate::drawDisplay(painter, option, rect, text);
            return;
        }
        QStyleOptionViewItem copy(option);
        // Keeps the point size but not the style: the new font has normal weight and is upright,
        // even when the option's font is bold or italic. The metrics are replaced with it, so that
        // both describe the same font.
        copy.font = QFont(QStringLiteral("Monospace"), option.font.pointSize(), -1, false);
        copy.fontMetrics = QFontMetrics(copy.font);
        QItemDelegate::drawDisplay(painter, copy, rect, text);
    }
};

// A tree model whose cells that name a picture show a small square, as
// does a host's model for the cells of value "unnamed picture".
class PictureModel : public KivDravoGui_TreeModel
{
public:
    QIcon getIconAtIndex(const QModelIndex& index) const override
    {
        // Either pointer may be null: a cell need not have a variable, nor a variable the
        // attribute. Both cases end in a null icon, meaning no picture.
        Tessel::TesselElement* variable = getVariableAtIndex(index, Qt::DisplayRole);
        const bool named = variable && variable->getAttribute("VIEWICON");
        const char* value = variable ? variable->getAttribute("VALUE") : nullptr;
        if (!named && !(value && QByteArray(value) == "unnamed picture"))
            return QIcon();
        QPixmap pixmap(10, 8);
        // Two colours, so that the digest in the trace tells the named picture from the unnamed
        // one, and a picture left over from the wrong cell would be noticed.
        pixmap.fill(named ? Qt::darkGreen : Qt::darkRed);
        return QIcon(pixmap);
    }
};

// The same colour as RGB_FG="102030" in oneCell() and in the documents written out in the tests;
// change them together.
const QColor kRowText(0x10, 0x20, 0x30);
// A colour unlikely to come from the palette otherwise, so a fill of this colour can be taken for
// the selection's background.
const QColor kHighlight(1, 2, 3);
// The bits of an ordinary cell in an active window; the tests add selection, focus and others to
// it or leave some out.
const QStyle::State kCellState = QStyle::State_Enabled | QStyle::State_Active;

// A document of one row whose set carries \a setAttributes and whose cell
// "Cell" is a variable with \a variableAttributes; a second column "Other"
// has no variable in that row.
boost::shared_ptr<Tessel::TesselElement> oneCell(const QString& variableAttributes,
                                                 const QString& setAttributes = QString())
{
    // Both places are filled in one pass, so a per cent sign in the attributes does no harm. The
    // inner set is row 0; the second set makes row 1 and with it the column "Other". The ID "cell"
    // is looked up again by longValuesDrawnAndSizedFromTheirStart(), and because it is fixed here,
    // a test that needs another ID or none has to write its own document.
    return document(QStringLiteral("<SET>"
                                   "<SET ID=\"cell\" RGB_FG=\"102030\" %2>"
                                   "<VARIABLE VIEWDISP=\"Cell\" %1/>"
                                   "</SET>"
                                   "<SET><VARIABLE VIEWDISP=\"Other\" VALUE=\"x\"/></SET>"
                                   "</SET>")
                        .arg(variableAttributes, setAttributes));
}

// The font every cell starts from; tests derive their expectation from it, such as one point more
// for a separator's title.
QFont cellFont()
{
    return QFont(QStringLiteral("DejaVu Sans"), 10);
}

QStyleOptionViewItem cellOption(const QRect& rect = QRect(40, 10, 300, 24))
{
    // Built by hand and not taken from a view, so widget and index stay unset and the text elide
    // mode keeps the default of QStyleOptionViewItem, which is in the middle. The default
    // rectangle spans x 40 to 339 and y 10 to 33.
    QStyleOptionViewItem option;
    option.rect = rect;
    option.state = kCellState;
    option.font = cellFont();
    // Metrics do not follow the font by themselves; whoever changes option.font has to renew them
    // as well, as several tests below do.
    option.fontMetrics = QFontMetrics(option.font);
    option.palette = QApplication::palette();
    option.palette.setColor(QPalette::All, QPalette::Highlight, kHighlight);
    option.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    // As a tree view selecting rows gives it: the text takes the whole cell.
    option.showDecorationSelected = true;
    return option;
}

// A shown tree view over the document, with a recording delegate whose
// parent view it is.
struct Fixture
{
    explicit Fixture(boost::shared_ptr<Tessel::TesselElement> contents, bool behindProxy = false)
    {
        // The contents are set after the member tester was attached to the model, so the tester
        // also watches this change and aborts the test when the model breaks a rule of
        // QAbstractItemModel.
        model.setDravoContents(contents);
        proxy.setSourceModel(&model);
        // The cast gives both branches of the conditional one type, as pointers to two different
        // model classes have none in common by themselves.
        view.setModel(behindProxy ? static_cast<QAbstractItemModel*>(&proxy) : &model);
        // The parent is what connects the delegate to the hovered cell of the view, and it also
        // deletes the delegate; the tests must not delete it.
        delegate = new RecordingDelegate(&view);
        view.setItemDelegate(delegate);
        view.resize(640, 240);
        view.show();
    }
    // An index of the model the view shows, so it belongs to the proxy when the fixture was made
    // with one. Not for use with calls that need an index of the tree model in that case.
    QModelIndex cell() const { return view.model()->index(0, 0); }

    // The order of the members matters: they are destroyed from last to first, so the view goes
    // before the proxy and the models it looks at.
    KivDravoGui_TreeModel model;
    QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::Fatal};
    QSortFilterProxyModel proxy;
    KivDravoGui_TreeView view;
    RecordingDelegate* delegate = nullptr;
};

} // namespace

// Each test builds a small document, paints a cell with a style option made by hand, and then
// inspects three records: the style's calls, the texts and the filled rectangles. A data function
// gives the rows of the test of the same name. Tests that compare with Qt's delegate paint twice
// into a TraceDevice instead and compare the two lists of lines.
class tst_KivDravoGui_ItemDelegatePaint : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();

    void cellKinds_data();
    void cellKinds();
    void hoverFollowsTheViewIndexBehindProxy();
    void comboTextKeepsClearOfArrow();
    void separatorRows_data();
    void separatorRows();
    void cellsWithoutRowOrVariable_data();
    void cellsWithoutRowOrVariable();
    void paintsAsQtsDelegate_data();
    void paintsAsQtsDelegate();
    void widgetCellsFrameTheirText_data();
    void widgetCellsFrameTheirText();
    void rowsOfTheSameColoursShareAPalette();
    void aTextPaintedAgainFitsItsNewCell();
    void shownTextCutsAtACharacter_data();
    void shownTextCutsAtACharacter();
    void longValuesDrawnAndSizedFromTheirStart_data();
    void longValuesDrawnAndSizedFromTheirStart();

private:
    // Paints \a index with \a option and keeps what was drawn.
    void paint(const KivDravoGui_ItemDelegate& delegate, const QStyleOptionViewItem& option,
               const QModelIndex& index);
    // Null when no drawn text equals it in full. The pointer leads into m_texts and is no longer
    // valid after the next paint().
    const DrawnText* drawn(const QString& text) const;

    // Not owned: the application deletes it, and would do so at once if another style were set.
    RecordingStyle* m_style = nullptr;
    // What the last paint() left; each call replaces both lists.
    QList<DrawnText> m_texts;
    QList<Fill> m_fills;
};

void tst_KivDravoGui_ItemDelegatePaint::initTestCase()
{
    // Runs before all tests, so the widgets and palettes they create come from this style, and
    // m_style may be used without a check.
    m_style = new RecordingStyle;
    QApplication::setStyle(m_style); // the application owns it
}

void tst_KivDravoGui_ItemDelegatePaint::paint(const KivDravoGui_ItemDelegate& delegate,
                                              const QStyleOptionViewItem& option, const QModelIndex& index)
{
    RecordingDevice device;
    // Has to come right before painting, since calls made by a shown view or by an earlier paint()
    // would otherwise be counted as this cell's.
    m_style->calls.clear();
    {
        // The inner block ends the painter while its device still exists and before the records
        // are read, so anything it flushes at the end is included.
        QPainter painter(&device);
        delegate.paint(&painter, option, index);
    }
    // The device dies with this function, so its records are copied out.
    m_texts = device.engine.texts;
    m_fills = device.engine.fills;
}

const DrawnText* tst_KivDravoGui_ItemDelegatePaint::drawn(const QString& text) const
{
    for (const DrawnText& item : m_texts) {
        // Compared in full and the first match taken. An elided value is not found by its original
        // text, so callers use cells wide enough, or search m_texts themselves.
        if (item.text == text)
            return &item;
    }
    return nullptr;
}

// The state expected of the first style element: the cell's own state, or exactly this one.
static const int kOptionState = -1;

void tst_KivDravoGui_ItemDelegatePaint::cellKinds_data()
{
    QTest::addColumn<QString>("variable");
    QTest::addColumn<bool>("hovered");
    QTest::addColumn<QStringList>("elements");
    // The state the first style call should carry: kOptionState stands for the option's own bits,
    // another value for exactly these bits, and 0 for no check at all.
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("monospace");
    QTest::addColumn<bool>("italic");
    QTest::addColumn<bool>("viaDrawDisplay"); // the text passes this class's drawDisplay()
    QTest::addColumn<bool>("rowColours");

    const QStringList combo{QStringLiteral("CC_ComboBox")};
    const QStringList button{QStringLiteral("CE_PushButton")};
    const QStringList frame{QStringLiteral("PE_FrameLineEdit")};
    const QStringList none;
    // Buttons and frames are expected with this bit alone, without the enabled and active bits of
    // the option.
    const int raised = int(QStyle::State_Raised);
    const int sunken = int(QStyle::State_Sunken);

    QTest::newRow("drop-down") << "VIEWTYPE=\"DROPDOWN\" VALUE=\"Crystal\"" << false << combo << kOptionState
                               << "Crystal" << false << false << false << true;
    // "my_dropdown_button" also contains "button", so this row fixes that the drop-down wins,
    // besides the word being found in lower case and within a longer one.
    QTest::newRow("drop-down word found in any case and place")
        << "VIEWTYPE=\"my_dropdown_button\" VALUE=\"Crystal\"" << false << combo << kOptionState << "Crystal"
        << false << false << false << true;
    // The hexadecimal rule belongs to drawDisplay(), which combo boxes bypass.
    QTest::newRow("drop-down, hexadecimal value") << "VIEWTYPE=\"DROPDOWN\" VALUE=\"BEEF\"" << false << combo
                                                  << kOptionState << "BEEF" << false << false << false << true;
    // Of the three directions "io" and "I" are set in Monospace and "O" is not. None of the three
    // is a hexadecimal number, so this is a rule of its own, which holds for combo boxes and,
    // further down, for plain cells.
    QTest::newRow("drop-down, direction io") << "VIEWTYPE=\"DROPDOWN\" VALUE=\"io\"" << false << combo
                                             << kOptionState << "io" << true << false << false << true;
    QTest::newRow("drop-down, direction I") << "VIEWTYPE=\"DROPDOWN\" VALUE=\"I\"" << false << combo
                                            << kOptionState << "I" << true << false << false << true;
    QTest::newRow("drop-down, direction O") << "VIEWTYPE=\"DROPDOWN\" VALUE=\"O\"" << false << combo
                                            << kOptionState << "O" << false << false << false << true;
    // Both attributes count by the word they contain and not by being equal to it: "true" in lower
    // case and even "NOT TRUE" make the cell an interrupt range. It is drawn as a button in spite
    // of its view type, with "L to H: " before the value and, unlike the other kinds, in the
    // palette's text colour.
    QTest::newRow("interrupt range")
        << "VIEWTYPE=\"DROPDOWN\" VALUE=\"5\" IS_INTERRUPT=\"true\" IS_RANGE=\"NOT TRUE\"" << false << button
        << raised << "L to H: 5" << false << false << false << false;
    // With either attribute alone the cell stays an ordinary drop-down; this row and the next one
    // try each.
    QTest::newRow("interrupt without range") << "VIEWTYPE=\"DROPDOWN\" VALUE=\"5\" IS_INTERRUPT=\"TRUE\""
                                             << false << combo << kOptionState << "5" << false << false
                                             << false << true;
    QTest::newRow("range without interrupt") << "VIEWTYPE=\"DROPDOWN\" VALUE=\"5\" IS_RANGE=\"TRUE\"" << false
                                             << combo << kOptionState << "5" << false << false << false << true;
    QTest::newRow("button") << "VIEWTYPE=\"BUTTON\" VALUE=\"Recalculate\"" << false << button << raised
                            << "Recalculate" << false << false << false << true;
    QTest::newRow("hovered text box") << "VIEWTYPE=\"TEXTBOX\" VALUE=\"console\"" << true << frame << sunken
                                      << "console" << false << true << false << true;
    // A hovered text box draws its text past drawDisplay(), and there a hexadecimal value gets the
    // Monospace family and keeps the italic style of text boxes.
    QTest::newRow("hovered hexadecimal text box") << "VIEWTYPE=\"TEXTBOX\" VALUE=\"48\"" << true << frame
                                                  << sunken << "48" << true << true << false << true;
    QTest::newRow("text box") << "VIEWTYPE=\"TEXTBOX\" VALUE=\"console\"" << false << none << 0 << "console"
                              << false << true << true << true;
    // The counterpart without the mouse: the text goes through drawDisplay(), whose Monospace font
    // is upright, so the italic style is gone.
    QTest::newRow("hexadecimal text box") << "VIEWTYPE=\"TEXTBOX\" VALUE=\"BEEF\"" << false << none << 0
                                          << "BEEF" << true << false << true << true;
    QTest::newRow("plain xyz") << "VALUE=\"xyz\"" << false << none << 0 << "xyz" << false << false << true
                               << true;
    QTest::newRow("plain BEEF") << "VALUE=\"BEEF\"" << false << none << 0 << "BEEF" << true << false << true
                                << true;
    // Decimal digits are hexadecimal digits too, so a plain decimal number is set in Monospace as
    // well.
    QTest::newRow("plain 42") << "VALUE=\"42\"" << false << none << 0 << "42" << true << false << true << true;
    QTest::newRow("plain io") << "VALUE=\"io\"" << false << none << 0 << "io" << true << false << true << true;
    QTest::newRow("plain O") << "VALUE=\"O\"" << false << none << 0 << "O" << false << false << true << true;
    QTest::newRow("header address") << "VIEWTYPE=\"HEADER\" VALUE=\"0x4000C000\"" << false << none << 0
                                    << "0x4000C000" << true << false << true << true;
    // The drawn text is the NAME, as the box is labelled, while VALUE decides about the check
    // mark. The state is 0 because the indicator's state is not part of this test.
    QTest::newRow("check box") << "VIEWTYPE=\"CHECKBOX\" VALUE=\"TRUE\" IS_LABELED=\"TRUE\" NAME=\"in use\""
                               << false << QStringList{QStringLiteral("PE_IndicatorItemViewItemCheck")} << 0
                               << "in use" << false << false << true << true;
}

void tst_KivDravoGui_ItemDelegatePaint::cellKinds()
{
    QFETCH(QString, variable);
    QFETCH(bool, hovered);
    QFETCH(QStringList, elements);
    QFETCH(int, state);
    QFETCH(QString, text);
    QFETCH(bool, monospace);
    QFETCH(bool, italic);
    QFETCH(bool, viaDrawDisplay);
    QFETCH(bool, rowColours);

    Fixture fixture(oneCell(variable));
    // Calls the view's slot directly, which makes the cell the hovered one without any real mouse
    // movement.
    if (hovered)
        fixture.view.slotItemEntered(fixture.cell());
    const QStyleOptionViewItem option = cellOption();
    paint(*fixture.delegate, option, fixture.cell());

    QCOMPARE(m_style->elements(), elements);
    // first() is safe here: each row with a state other than 0 lists an element, and a difference
    // in the lists has already ended the test.
    if (state == kOptionState)
        QCOMPARE(int(m_style->calls.first().state), int(option.state));
    else if (state != 0)
        QCOMPARE(int(m_style->calls.first().state), state);
    // No element may reach outside the cell, where it would paint over its neighbours.
    for (const StyleCall& call : m_style->calls)
        QVERIFY(option.rect.contains(call.rect));

    const DrawnText* item = drawn(text);
    QVERIFY2(item, qPrintable(text));
    // family() returns the name asked for, not that of the font found for it, so the comparison
    // holds on a system where Monospace is replaced by another font.
    QCOMPARE(item->font.family() == QLatin1String("Monospace"), monospace);
    if (!monospace)
        QCOMPARE(item->font.family(), cellFont().family());
    QCOMPARE(item->font.pointSize(), cellFont().pointSize());
    QCOMPARE(item->font.italic(), italic);
    QCOMPARE(item->font.bold(), false);
    QCOMPARE(item->pen, rowColours ? kRowText : option.palette.color(QPalette::Text));

    // Looks for the text among those that passed the virtual hook, which tells the two ways of
    // drawing apart even when the result on the device is the same.
    bool displayed = false;
    for (const auto& entry : fixture.delegate->displayed)
        displayed = displayed || entry.first == text;
    QCOMPARE(displayed, viaDrawDisplay);
}

// The cell under the mouse is compared as the view's index, so a text box
// behind a proxy gets its frame while its neighbour does not.
void tst_KivDravoGui_ItemDelegatePaint::hoverFollowsTheViewIndexBehindProxy()
{
    Fixture fixture(document(QStringLiteral("<SET>"
                                            "<SET><VARIABLE VIEWDISP=\"Cell\" VIEWTYPE=\"TEXTBOX\" VALUE=\"one\"/></SET>"
                                            "<SET><VARIABLE VIEWDISP=\"Cell\" VIEWTYPE=\"TEXTBOX\" VALUE=\"two\"/></SET>"
                                            "</SET>")),
                    true);
    // Descending order puts "two", row 1 of the tree model, at row 0 of the proxy. The row numbers
    // of the two models are thus exchanged, and a comparison that mixed indexes of both would
    // frame the wrong cell or none.
    fixture.proxy.sort(0, Qt::DescendingOrder);
    const QModelIndex two = fixture.proxy.index(0, 0);
    const QModelIndex one = fixture.proxy.index(1, 0);
    QCOMPARE(two.data().toString(), QStringLiteral("two"));
    QCOMPARE(fixture.proxy.mapToSource(two).row(), 1);
    fixture.view.slotItemEntered(two);

    paint(*fixture.delegate, cellOption(), two);
    QCOMPARE(m_style->elements(), QStringList{QStringLiteral("PE_FrameLineEdit")});
    QVERIFY(drawn(QStringLiteral("two")));
    // The view still holds "two" as its hovered cell, so only the index painted has changed.
    paint(*fixture.delegate, cellOption(), one);
    QCOMPARE(m_style->elements(), QStringList());
    QVERIFY(drawn(QStringLiteral("one")));

    // Without a parent view there is no hover look.
    RecordingDelegate orphan;
    // The same index that just got a frame, so the missing parent is the sole difference. The text
    // keeps the italic of a text box at rest.
    paint(orphan, cellOption(), two);
    QCOMPARE(m_style->elements(), QStringList());
    QVERIFY(drawn(QStringLiteral("two"))->font.italic());
}

void tst_KivDravoGui_ItemDelegatePaint::comboTextKeepsClearOfArrow()
{
    const QString value = QStringLiteral("A choice much longer than its narrow cell");
    Fixture fixture(oneCell(QStringLiteral("VIEWTYPE=\"DROPDOWN\" VALUE=\"%1\"").arg(value)));
    // 140 pixels are too few for the value, so the text must be elided and would run under the
    // arrow if the delegate did not set space aside.
    QStyleOptionViewItem option = cellOption(QRect(40, 10, 140, 24));
    // A selected cell's text rectangle is filled with the highlight.
    option.state |= QStyle::State_Selected;
    paint(*fixture.delegate, option, fixture.cell());

    QCOMPARE(m_style->elements(), QStringList{QStringLiteral("CC_ComboBox")});
    // The rectangle given to the style for the whole combo box, arrow included.
    const QRect laidOut = m_style->calls.first().rect;
    QVERIFY(laidOut.isValid());
    QList<QRect> highlighted;
    for (const Fill& fill : m_fills) {
        if (fill.colour == kHighlight)
            highlighted << fill.rect;
    }
    // The text's own rectangle is 16 pixels narrower on the right and there is exactly one. With
    // the box over the whole cell, 40,10 140x24, the highlight is 40,10 124x24.
    QCOMPARE(highlighted, QList<QRect>{laidOut.adjusted(0, 0, -16, 0)});
    QVERIFY(!m_texts.isEmpty());
    // QRect::right() is the last pixel inside and QRectF::right() the edge behind it, hence the 1.
    // For a box from 40 to 179 a text may end at 179 - 16 + 1 = 164 at most.
    for (const DrawnText& item : m_texts)
        QVERIFY2(item.box.right() <= laidOut.right() - 16 + 1, qPrintable(item.text));
}

void tst_KivDravoGui_ItemDelegatePaint::separatorRows_data()
{
    QTest::addColumn<QString>("setAttributes");
    QTest::addColumn<bool>("withView");
    QTest::addColumn<QString>("title");

    QTest::newRow("titled by its ID") << "CLASS=\"SEPARATOR\" ID=\"Unused modules\"" << true << "Unused modules";
    QTest::newRow("class in any case") << "CLASS=\"separator\" ID=\"Unused modules\"" << true
                                       << "Unused modules";
    // A separator without an ID gets this fixed title from the library.
    QTest::newRow("without ID") << "CLASS=\"SEPARATOR\"" << true << "Potential Connection Modules";
    QTest::newRow("without view") << "CLASS=\"SEPARATOR\" ID=\"Unused modules\"" << false << "Unused modules";
}

void tst_KivDravoGui_ItemDelegatePaint::separatorRows()
{
    QFETCH(QString, setAttributes);
    QFETCH(bool, withView);
    QFETCH(QString, title);

    // The set carries no ID in one row, so the fixture is written out here.
    Fixture fixture(document(QStringLiteral("<SET><SET RGB_FG=\"102030\" %1>"
                                            "<VARIABLE VIEWDISP=\"Cell\" VIEWTYPE=\"TEXTBOX\" VALUE=\"value\"/>"
                                            "</SET></SET>")
                                 .arg(setAttributes)));
    // The panel's width is compared with the viewport's, so the window should have been laid out
    // before.
    QVERIFY(QTest::qWaitForWindowExposed(&fixture.view));
    RecordingDelegate orphan;
    // Both delegates exist in each row, so the last check can demand of both that no text came
    // through drawDisplay().
    const KivDravoGui_ItemDelegate& delegate = withView ? *fixture.delegate : orphan;
    const QStyleOptionViewItem option = cellOption();
    paint(delegate, option, fixture.cell());

    QCOMPARE(m_style->elements(), QStringList{QStringLiteral("PE_PanelItemViewRow")});
    const QRect panel = m_style->calls.first().rect;
    QCOMPARE(int(m_style->calls.first().state), int(option.state));
    if (withView) {
        // The panel does not start at the cell, whose left edge is 40, but at a fixed 20, and is
        // as wide as the viewport; just top and height come from the cell. Without a view there is
        // no width to take, and the cell's rectangle is used whole.
        QCOMPARE(panel.left(), 20);
        QCOMPARE(panel.width(), fixture.view.viewport()->width());
    } else {
        QCOMPARE(panel, option.rect);
    }
    QCOMPARE(panel.top(), option.rect.top());
    QCOMPARE(panel.height(), option.rect.height());

    // The cell's variable and its text box look have no effect in a separator row: the title takes
    // the place of the value.
    QVERIFY(!drawn(QStringLiteral("value")));
    const DrawnText* item = drawn(title);
    QVERIFY2(item, qPrintable(title));
    QVERIFY(item->font.bold());
    QCOMPARE(item->font.pointSize(), cellFont().pointSize() + 1);
    QCOMPARE(item->font.family(), cellFont().family());
    // Centred on the panel, in the view's own colours.
    QVERIFY2(qAbs(item->box.center().x() - QRectF(panel).center().x()) <= 2,
             qPrintable(QStringLiteral("%1 in %2").arg(item->box.center().x()).arg(panel.center().x())));
    // Not kRowText, although the set carries RGB_FG.
    QCOMPARE(item->pen, option.palette.color(QPalette::Text));
    QVERIFY(fixture.delegate->displayed.isEmpty() && orphan.displayed.isEmpty());
}

// Whatever the tree model cannot tell about a cell is painted by Qt's delegate.
void tst_KivDravoGui_ItemDelegatePaint::cellsWithoutRowOrVariable_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("separator cell without variable") << "separator";
    QTest::newRow("column without variable") << "no variable";
    QTest::newRow("model that is no tree model") << "foreign";
    QTest::newRow("index without model") << "no model";
    QTest::newRow("row-index gap, selected and current") << "gap";
}

void tst_KivDravoGui_ItemDelegatePaint::cellsWithoutRowOrVariable()
{
    QFETCH(QString, kind);
    const bool gap = kind == QLatin1String("gap");
    QString setAttributes;
    if (kind == QLatin1String("separator"))
        setAttributes = QStringLiteral("CLASS=\"SEPARATOR\"");
    else if (gap)
        setAttributes = QStringLiteral("ROW_INDEX=\"1\""); // slot 0 stays empty
    Fixture fixture(oneCell(QStringLiteral("VIEWTYPE=\"DROPDOWN\" VALUE=\"Crystal\""), setAttributes));
    QStandardItemModel foreign;
    foreign.appendRow(new QStandardItem(QStringLiteral("BEEF")));

    // Stays invalid for the kind "no model", where the delegate has to cope with an index that
    // leads to no model at all.
    QModelIndex index;
    // Row 0 has no variable in the column "Other", so the index is valid and the cell empty. In
    // the separator case the row is one too, and still no panel may be drawn.
    if (kind == QLatin1String("separator") || kind == QLatin1String("no variable"))
        index = fixture.model.index(0, fixture.model.getColumnIndex(QStringLiteral("Other")));
    else if (kind == QLatin1String("foreign"))
        index = foreign.index(0, 0);
    else if (gap)
        index = fixture.model.index(0, 0);
    QVERIFY(kind == QLatin1String("no model") || index.isValid());

    QStyleOptionViewItem option = cellOption();
    // The two states that could bring a highlight or a focus frame. A slot without a row must show
    // neither, so style calls, fills and texts are all expected to be empty.
    if (gap)
        option.state |= QStyle::State_Selected | QStyle::State_HasFocus;
    paint(*fixture.delegate, option, index);
    QCOMPARE(m_style->elements(), QStringList());
    if (gap)
        QVERIFY(m_fills.isEmpty());
    if (kind == QLatin1String("foreign")) {
        // Qt's paint still passes the text through this class's drawDisplay().
        QVERIFY(drawn(QStringLiteral("BEEF")));
        // "BEEF" shows that the hexadecimal rule depends on the text alone and needs no tree
        // model.
        QCOMPARE(drawn(QStringLiteral("BEEF"))->font.family(), QStringLiteral("Monospace"));
    } else {
        QVERIFY(m_texts.isEmpty());
    }
}

// Cells of text and check boxes are painted as Qt's delegate paints them
// with the row's colours, whatever the state, layout and order of the
// cells: the library does the work itself where the text takes the whole
// cell, and must draw the same, through the same hooks.
void tst_KivDravoGui_ItemDelegatePaint::paintsAsQtsDelegate_data()
{
    QTest::addColumn<QString>("variable");
    QTest::addColumn<QString>("setAttributes");
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("features");
    QTest::addColumn<bool>("rightToLeft");
    QTest::addColumn<int>("position");
    QTest::addColumn<bool>("wholeRow"); // the text takes the whole cell
    QTest::addColumn<bool>("clipping");
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("italic");

    // The rows below vary one property at a time from a plain left-to-right cell, 300 wide and 24
    // high, so that a failing row names its cause.
    const int cell = int(kCellState);
    const int left = int(QStyleOptionViewItem::Left);
    const QString plain = QStringLiteral("VALUE=\"Crystal\"");
    const QString check = QStringLiteral("VIEWTYPE=\"CHECKBOX\" VALUE=\"TRUE\" IS_LABELED=\"TRUE\" NAME=\"in use\"");
    const QString longText = QStringLiteral("VALUE=\"a text much too long for its narrow cell\"");
    const QString colours = QStringLiteral("RGB_FG=\"102030\" RGB_BG=\"E8F0FF\"");
    const int selected = int(QStyle::State_Selected);
    const int focus = int(QStyle::State_HasFocus);

    QTest::newRow("plain text") << plain << QString() << cell << 0 << false << left << true << true << 300 << false;
    QTest::newRow("hexadecimal text") << "VALUE=\"BEEF\"" << QString() << cell << 0 << false << left << true << true
                                      << 300 << false;
    // The character reference puts a real line feed into the value.
    QTest::newRow("line break") << "VALUE=\"one&#10;two\"" << QString() << cell << 0 << false << left << true
                                << true << 300 << false;
    // At width 70 the text must be elided, and the two delegates have to elide it at the same
    // place.
    QTest::newRow("too long for its cell") << longText << QString() << cell << 0 << false << left << true << true
                                           << 70 << false;
    QTest::newRow("empty value") << "VALUE=\"\"" << QString() << cell << 0 << false << left << true << true << 300
                                 << false;
    QTest::newRow("labelled check box") << check << QString() << cell << 0 << false << left << true << true << 300
                                        << false;
    QTest::newRow("unlabelled check box") << "VIEWTYPE=\"CHECKBOX\" VALUE=\"FALSE\"" << QString() << cell << 0
                                          << false << left << true << true << 300 << false;
    QTest::newRow("row colours") << check << colours << cell << 0 << false << left << true << true << 300 << false;
    QTest::newRow("selected") << check << colours << (cell | selected) << 0 << false << left << true << true << 300
                              << false;
    QTest::newRow("selected with focus") << check << QString() << (cell | selected | focus) << 0 << false << left
                                         << true << true << 300 << false;
    QTest::newRow("focus") << plain << QString() << (cell | focus) << 0 << false << left << true << true << 300
                           << false;
    QTest::newRow("editing") << plain << QString() << (cell | int(QStyle::State_Editing)) << 0 << false << left
                             << true << true << 300 << false;
    // Without the enabled bit, Qt takes the colours of the palette's disabled group; the next row
    // leaves out the active bit for the inactive group.
    QTest::newRow("disabled") << check << QString() << int(QStyle::State_Active) << 0 << false << left << true
                              << true << 300 << false;
    QTest::newRow("inactive") << check << QString() << (int(QStyle::State_Enabled) | selected) << 0 << false
                              << left << true << true << 300 << false;
    QTest::newRow("right to left") << check << QString() << (cell | focus) << 0 << true << left << true << true
                                   << 300 << false;
    QTest::newRow("wrapped") << longText << QString() << cell << int(QStyleOptionViewItem::WrapText) << false
                             << left << true << true << 70 << false;
    QTest::newRow("without clipping") << longText << QString() << cell << 0 << false << left << true << false << 70
                                      << false;
    QTest::newRow("italic font") << longText << QString() << cell << 0 << false << left << true << true << 120
                                 << true;
    QTest::newRow("decoration right") << check << QString() << cell << 0 << false
                                      << int(QStyleOptionViewItem::Right) << true << true << 300 << false;
    QTest::newRow("decoration above") << check << QString() << cell << 0 << false << int(QStyleOptionViewItem::Top)
                                      << true << true << 300 << false;
    QTest::newRow("decoration below") << check << QString() << cell << 0 << false
                                      << int(QStyleOptionViewItem::Bottom) << true << true << 300 << false;
    // The highlight then covers the text's own rectangle and not the whole cell. This is the
    // layout that the library leaves to Qt's delegate.
    QTest::newRow("text apart from the selection") << check << colours << (cell | selected) << 0 << false << left
                                                   << false << true << 300 << false;
    // Width 0 makes the cell's rectangle empty.
    QTest::newRow("empty cell rectangle") << plain << QString() << cell << 0 << false << left << true << true << 0
                                          << false;
    // The longest value drawn whole.
    const QString atTheBound =
        QStringLiteral("VALUE=\"%1\"").arg(QString(KivDravoGui_ItemDelegate::kShownValueBytes, QLatin1Char('q')));
    QTest::newRow("value at the bound") << atTheBound << QString() << cell << 0 << false << left << true << true
                                        << 300 << false;
    QTest::newRow("value at the bound, text apart") << atTheBound << colours << (cell | selected) << 0 << false
                                                    << left << false << true << 300 << false;
}

void tst_KivDravoGui_ItemDelegatePaint::paintsAsQtsDelegate()
{
    QFETCH(QString, variable);
    QFETCH(QString, setAttributes);
    QFETCH(int, state);
    QFETCH(int, features);
    QFETCH(bool, rightToLeft);
    QFETCH(int, position);
    QFETCH(bool, wholeRow);
    QFETCH(bool, clipping);
    QFETCH(int, width);
    QFETCH(bool, italic);

    PictureModel model;
    // Three columns over two rows: "Cell" and "Picture" are filled in row 0 and "Other" in row 1.
    // Each row thus has cells without variable, and the column is looked up by name below so that
    // the order of columns does not matter.
    model.setDravoContents(document(QStringLiteral("<SET>"
                                                   "<SET ID=\"cell\" %2><VARIABLE VIEWDISP=\"Cell\" %1/>"
                                                   "<VARIABLE VIEWDISP=\"Picture\" VIEWICON=\"pic\" VALUE=\"named\"/></SET>"
                                                   "<SET><VARIABLE VIEWDISP=\"Other\" VALUE=\"unnamed picture\"/></SET>"
                                                   "</SET>")
                                        .arg(variable, setAttributes)));
    const QModelIndex cell = model.index(0, model.getColumnIndex(QStringLiteral("Cell")));
    const QModelIndex picture = model.index(0, model.getColumnIndex(QStringLiteral("Picture")));
    const QModelIndex empty = model.index(0, model.getColumnIndex(QStringLiteral("Other")));
    const QModelIndex unnamed = model.index(1, model.getColumnIndex(QStringLiteral("Other")));
    QVERIFY(cell.isValid() && picture.isValid() && empty.isValid() && unnamed.isValid());
    QVERIFY(!model.getVariableAtIndex(empty, Qt::DisplayRole));

    QStyleOptionViewItem option = cellOption(QRect(40, 10, width, 24));
    option.state = QStyle::State(state);
    option.features = QStyleOptionViewItem::ViewItemFeatures(features);
    option.direction = rightToLeft ? Qt::RightToLeft : Qt::LeftToRight;
    option.decorationPosition = QStyleOptionViewItem::Position(position);
    option.decorationSize = QSize(16, 16);
    option.showDecorationSelected = wholeRow;
    // The font is changed after cellOption() filled in its metrics, so these are renewed.
    if (italic) {
        option.font.setItalic(true);
        option.fontMetrics = QFontMetrics(option.font);
    }

    // A cell after one with a picture, after a host's picture, and after
    // a cell without variable: Qt's delegate keeps the last picture it drew.
    const QList<QModelIndex> cells{cell, cell, picture, cell, cell, unnamed, cell, empty, cell};
    // Paints all cells with one delegate and one painter, so state left behind by one cell is
    // visible in the next. The delegate keeps the address of the local trace afterwards; it must
    // not paint again without being given another list.
    auto paintAll = [&](TraceDelegate& delegate, QStringList& styleCalls) {
        QStringList trace;
        delegate.setClipping(clipping);
        delegate.trace = &trace;
        TraceDevice device;
        device.engine.trace = &trace;
        m_style->calls.clear();
        {
            QPainter painter(&device);
            for (const QModelIndex& index : cells) {
                // A heading for each cell, which tells in a failure to which cell the differing
                // line belongs.
                trace << QStringLiteral("cell %1,%2").arg(index.row()).arg(index.column());
                delegate.paint(&painter, option, index);
            }
        }
        // Style calls are compared in a list of their own, without palettes: element, state and
        // rectangle have to agree.
        for (const StyleCall& call : m_style->calls)
            styleCalls << QStringLiteral("%1 %2 %3").arg(call.element).arg(int(call.state)).arg(TraceEngine::box(call.rect));
        return trace;
    };
    TraceDelegate library;
    QtPaintDelegate qt;
    QStringList libraryStyle;
    QStringList qtStyle;
    const QStringList libraryTrace = paintAll(library, libraryStyle);
    const QStringList qtTrace = paintAll(qt, qtStyle);

    // Line by line before the sizes, so that a failure reports the first line that differs and not
    // just two lengths.
    for (int i = 0; i < qMin(libraryTrace.size(), qtTrace.size()); ++i)
        QCOMPARE(libraryTrace.at(i), qtTrace.at(i));
    QCOMPARE(libraryTrace.size(), qtTrace.size());
    QCOMPARE(libraryStyle, qtStyle);
    // Guards against both delegates agreeing on a wrong result: the cells with a picture occur
    // once each, so two pixmaps must have reached the engine and no cell after them may have added
    // a third.
    QVERIFY(libraryTrace.filter(QStringLiteral("pixmap")).size() == 2); // the two pictures, nothing else
}

// A drop-down, button or hovered text box frames its text as QItemDelegate
// lays the text out: the whole cell when the row is selected as a whole,
// otherwise the text's own extent.
void tst_KivDravoGui_ItemDelegatePaint::widgetCellsFrameTheirText_data()
{
    QTest::addColumn<QString>("variable");
    QTest::addColumn<bool>("hovered");
    QTest::addColumn<bool>("wholeRow");
    QTest::addColumn<bool>("rightToLeft");
    QTest::addColumn<int>("width");

    const QString combo = QStringLiteral("VIEWTYPE=\"DROPDOWN\" VALUE=\"Crystal\"");
    const QString button = QStringLiteral("VIEWTYPE=\"BUTTON\" VALUE=\"Recalculate\"");
    const QString field = QStringLiteral("VIEWTYPE=\"TEXTBOX\" VALUE=\"console\"");
    QTest::newRow("drop-down, whole row") << combo << false << true << false << 300;
    QTest::newRow("drop-down, text apart") << combo << false << false << false << 300;
    QTest::newRow("drop-down, right to left") << combo << false << false << true << 300;
    // 30 pixels are less than the text needs, so its extent is limited by the cell.
    QTest::newRow("drop-down, narrow") << combo << false << false << false << 30;
    QTest::newRow("button, whole row") << button << false << true << true << 300;
    QTest::newRow("button, text apart") << button << false << false << false << 300;
    QTest::newRow("button, right to left") << button << false << false << true << 300;
    QTest::newRow("text box, whole row") << field << true << true << false << 300;
    QTest::newRow("text box, text apart") << field << true << false << true << 300;
    // The longest value drawn whole (in UTF-8, two bytes a character).
    const QString atTheBound = QStringLiteral("VALUE=\"%1\"").arg(
        QString(KivDravoGui_ItemDelegate::kShownValueBytes / 2, QChar(0x00e9)));
    QTest::newRow("drop-down at the bound, narrow")
        << QStringLiteral("VIEWTYPE=\"DROPDOWN\" ") + atTheBound << false << false << false << 60;
    QTest::newRow("text box at the bound, narrow")
        << QStringLiteral("VIEWTYPE=\"TEXTBOX\" ") + atTheBound << true << false << false << 60;
}

void tst_KivDravoGui_ItemDelegatePaint::widgetCellsFrameTheirText()
{
    QFETCH(QString, variable);
    QFETCH(bool, hovered);
    QFETCH(bool, wholeRow);
    QFETCH(bool, rightToLeft);
    QFETCH(int, width);

    Fixture fixture(oneCell(variable));
    if (hovered)
        fixture.view.slotItemEntered(fixture.cell());
    QStyleOptionViewItem option = cellOption(QRect(40, 10, width, 24));
    option.showDecorationSelected = wholeRow;
    option.direction = rightToLeft ? Qt::RightToLeft : Qt::LeftToRight;
    paint(*fixture.delegate, option, fixture.cell());
    // One frame and nothing else, so first() below is that frame.
    QCOMPARE(m_style->calls.size(), 1);

    // The option the delegate lays the text out in: left-aligned, or italic for a text box.
    QStyleOptionViewItem laidOutIn = option;
    // Italic letters have other widths than upright ones, so the expected rectangle has to be
    // measured in the italic font.
    if (hovered) {
        laidOutIn.font.setStyle(QFont::StyleItalic);
        laidOutIn.fontMetrics = QFontMetrics(laidOutIn.font);
    } else {
        laidOutIn.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    }
    TraceDelegate measuring;
    // Measured from the whole value by Qt's own layout functions. That works because no value here
    // is longer than the bound, so the delegate shows it uncut.
    const QRect expected = measuring.laidOut(laidOutIn, fixture.cell().data().toString());
    QCOMPARE(m_style->calls.first().rect, expected);
    // Checks the expectation itself: the whole cell when the row is selected as a whole, otherwise
    // narrower. In the cells of 30 and 60 pixels the text may fill the width, so they are exempt.
    if (wholeRow)
        QCOMPARE(expected, option.rect);
    else
        QVERIFY(expected.width() < option.rect.width() || width < 100);
}

// Rows of the same colours hand the style one palette, so that a style
// that keeps its drawings by palette finds them again; each row still
// gets its own colours.
void tst_KivDravoGui_ItemDelegatePaint::rowsOfTheSameColoursShareAPalette()
{
    // Rows 0 and 2 have the same two colours, row 1 has a background alone and row 3 has neither.
    Fixture fixture(document(QStringLiteral(
        "<SET>"
        "<SET RGB_FG=\"102030\" RGB_BG=\"E8F0FF\"><VARIABLE VIEWDISP=\"Cell\" VIEWTYPE=\"BUTTON\" VALUE=\"a\"/></SET>"
        "<SET RGB_BG=\"FFF4E0\"><VARIABLE VIEWDISP=\"Cell\" VIEWTYPE=\"BUTTON\" VALUE=\"b\"/></SET>"
        "<SET RGB_FG=\"102030\" RGB_BG=\"E8F0FF\"><VARIABLE VIEWDISP=\"Cell\" VIEWTYPE=\"BUTTON\" VALUE=\"c\"/></SET>"
        "<SET><VARIABLE VIEWDISP=\"Cell\" VIEWTYPE=\"BUTTON\" VALUE=\"d\"/></SET>"
        "</SET>")));
    const QStyleOptionViewItem option = cellOption();
    QList<StyleCall> calls;
    // The results are numbered by painting and not by row: calls[3] is row 0 again and calls[4] is
    // row 3.
    for (int row : {0, 1, 2, 0, 3}) {
        paint(*fixture.delegate, option, fixture.model.index(row, 0));
        QCOMPARE(m_style->calls.size(), 1);
        calls << m_style->calls.first();
    }
    const QColor blue(0xE8, 0xF0, 0xFF);
    const QColor sand(0xFF, 0xF4, 0xE0);
    // RGB_BG arrives as the palette's window colour and RGB_FG as its text colour; where one is
    // missing, the option's own colour stays.
    QCOMPARE(calls[0].window, blue);
    QCOMPARE(calls[0].text, kRowText);
    QCOMPARE(calls[1].window, sand);
    QCOMPARE(calls[1].text, option.palette.color(QPalette::Text));
    QCOMPARE(calls[2].window, blue);
    QCOMPARE(calls[2].text, kRowText);
    QCOMPARE(calls[4].window, option.palette.color(QPalette::Window));

    // Row 1 with other colours was painted in between, so remembering just the last palette would
    // not pass.
    QCOMPARE(calls[2].paletteKey, calls[0].paletteKey);
    QCOMPARE(calls[3].paletteKey, calls[0].paletteKey);
    QVERIFY(calls[1].paletteKey != calls[0].paletteKey);
    // A row without colours hands on the option's palette unchanged and not a modified copy with
    // equal colours, which would have another key.
    QCOMPARE(calls[4].paletteKey, option.palette.cacheKey());
}

// The same text painted again in another width, font, elide mode or with
// wrapping is laid out for its new cell, as Qt's delegate lays it out.
void tst_KivDravoGui_ItemDelegatePaint::aTextPaintedAgainFitsItsNewCell()
{
    KivDravoGui_TreeModel model;
    model.setDravoContents(document(QStringLiteral(
        "<SET><SET><VARIABLE VIEWDISP=\"Cell\" VALUE=\"a text much too long for its narrow cell\"/></SET></SET>")));
    const QModelIndex cell = model.index(0, 0);
    // The properties that decide how a text is laid out. The text is the same in all variants.
    struct Variant
    {
        int width;
        int height;
        bool bold;
        bool wrap;
        Qt::TextElideMode elide;
    };
    // Wide and narrow alternate, and the normal cell of width 70 comes second and again last,
    // after changes of weight, wrapping, height and elide mode. A layout kept from an earlier
    // painting under too few of these properties would be used again for the wrong cell.
    const QList<Variant> variants{{300, 24, false, false, Qt::ElideRight}, {70, 24, false, false, Qt::ElideRight},
                                  {300, 24, false, false, Qt::ElideRight}, {70, 24, true, false, Qt::ElideRight},
                                  {70, 24, false, true, Qt::ElideRight},   {70, 120, false, true, Qt::ElideRight},
                                  {70, 120, false, false, Qt::ElideRight},
                                  {70, 24, false, false, Qt::ElideLeft},   {40, 24, false, false, Qt::ElideRight},
                                  {70, 24, false, false, Qt::ElideRight}};
    // One font object each, as a view hands the same font to every cell.
    const QFont regular = cellOption().font;
    QFont bold = regular;
    bold.setBold(true);
    auto paintAll = [&](TraceDelegate& delegate) {
        QStringList trace;
        delegate.trace = &trace;
        TraceDevice device;
        // Delegate and engine share the list, as in paintsAsQtsDelegate().
        device.engine.trace = &trace;
        QPainter painter(&device);
        for (const Variant& variant : variants) {
            QStyleOptionViewItem option = cellOption(QRect(40, 10, variant.width, variant.height));
            option.font = variant.bold ? bold : regular;
            option.fontMetrics = QFontMetrics(option.font);
            if (variant.wrap)
                option.features |= QStyleOptionViewItem::WrapText;
            option.textElideMode = variant.elide;
            delegate.paint(&painter, option, cell);
        }
        return trace;
    };
    TraceDelegate library;
    QtPaintDelegate qt;
    const QStringList libraryTrace = paintAll(library);
    const QStringList qtTrace = paintAll(qt);
    // At least one text for each variant, so that two empty or nearly empty traces cannot pass as
    // equal. The quote in the pattern restricts it to the engine's lines for texts.
    QVERIFY(libraryTrace.filter(QStringLiteral("text '")).size() >= variants.size());
    QCOMPARE(libraryTrace, qtTrace);
}

namespace {

// The bound counts bytes of UTF-8, not characters, so the rows below are built as byte arrays.
const int kBound = KivDravoGui_ItemDelegate::kShownValueBytes;
const QChar kEllipsis(0x2026);

// \a count bytes "a" followed by \a tail.
QByteArray filled(int count, const QByteArray& tail = QByteArray())
{
    return QByteArray(count, 'a') + tail;
}

} // namespace

void tst_KivDravoGui_ItemDelegatePaint::shownTextCutsAtACharacter_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<int>("kept"); // bytes shown before the ellipsis, or -1 for the whole value

    const QByteArray twoBytes("\xc3\xa9");              // é
    const QByteArray threeBytes("\xe2\x82\xac");       // €
    const QByteArray fourBytes("\xf0\x9f\x98\x80");   // an emoji
    QTest::newRow("empty") << QByteArray("") << -1;
    QTest::newRow("at the bound") << filled(kBound) << -1;
    QTest::newRow("one byte over") << filled(kBound + 1) << kBound;
    // The fill of bound - 2 and the character's two bytes make exactly the bound, so nothing is
    // cut.
    QTest::newRow("a character of two ends at the bound") << filled(kBound - 2, twoBytes) << -1;
    // One byte longer than the bound: the first byte of the character is still inside and the
    // second is not. Half a character cannot be shown, so the cut moves back to bound - 1. The
    // next three rows do the same for longer characters.
    QTest::newRow("a character of two across the bound") << filled(kBound - 1, twoBytes) << kBound - 1;
    QTest::newRow("a character of three, one byte in") << filled(kBound - 1, threeBytes) << kBound - 1;
    QTest::newRow("a character of three, two bytes in") << filled(kBound - 2, threeBytes) << kBound - 2;
    QTest::newRow("a character of four, three bytes in") << filled(kBound - 3, fourBytes) << kBound - 3;
    // The cut falls between two characters and needs no moving, so the full bound is kept.
    QTest::newRow("a character starts at the bound") << filled(kBound, threeBytes) << kBound;
    // The stray bytes have the form of continuation bytes but belong to no character. The letters
    // end at offset bound - 2 and the stray bytes start at bound - 1. Stepping back from the bound
    // to a byte that can start a character arrives at that last letter, and the cut falls before
    // it, so it is lost too.
    QTest::newRow("invalid bytes across the bound") << filled(kBound - 1, QByteArray("\x80\x80\x80\x80\x80"))
                                                    << kBound - 2;
}

// A cell shows a value of up to the bound whole, and a longer one to the
// last character that ends within the bound, then an ellipsis.
void tst_KivDravoGui_ItemDelegatePaint::shownTextCutsAtACharacter()
{
    QFETCH(QByteArray, value);
    QFETCH(int, kept);

    const QString shown = KivDravoGui_ItemDelegate::shownText(value.constData());
    // Both functions have to agree on where a value counts as too long, as callers may use one
    // without the other.
    QCOMPARE(KivDravoGui_ItemDelegate::isCutWhenShown(value.constData()), kept >= 0);
    if (kept < 0)
        QCOMPARE(shown, QString::fromUtf8(value));
    else
        QCOMPARE(shown, QString::fromUtf8(value.left(kept)) + kEllipsis);
    // An attribute that does not exist gives a null string, and there is nothing to cut.
    QVERIFY(KivDravoGui_ItemDelegate::shownText(nullptr).isNull());
    QVERIFY(!KivDravoGui_ItemDelegate::isCutWhenShown(nullptr));

    // Nothing past the bound is read: the bytes after it need not even end.
    std::unique_ptr<char[]> unended(new char[kBound + 1]);
    std::fill(unended.get(), unended.get() + kBound + 1, 'b');
    QCOMPARE(KivDravoGui_ItemDelegate::shownText(unended.get()), QString(kBound, QLatin1Char('b')) + kEllipsis);
    QVERIFY(KivDravoGui_ItemDelegate::isCutWhenShown(unended.get()));
}

void tst_KivDravoGui_ItemDelegatePaint::longValuesDrawnAndSizedFromTheirStart_data()
{
    QTest::addColumn<QString>("variable");
    QTest::addColumn<QByteArray>("attribute"); // the attribute given the long text
    QTest::addColumn<qulonglong>("length");
    QTest::addColumn<bool>("hovered");
    QTest::addColumn<QString>("label"); // what the drawn text starts with before the value
    QTest::addColumn<bool>("separator"); // the long text is the ID of a separator row's set

    // 200 million bytes: far too long to be laid out or copied for each painting without being
    // noticed.
    const qulonglong huge = 200u * 1000u * 1000u;
    // Each kind of cell that draws its text in a way of its own, with the attribute the text comes
    // from: NAME for the labelled check box, VALUE for the others.
    const struct
    {
        const char* name;
        QString variable;
        QByteArray attribute;
        bool hovered;
        QString label;
    } kinds[] = {
        {"plain", QString(), "VALUE", false, QString()},
        {"text box", QStringLiteral("VIEWTYPE=\"TEXTBOX\""), "VALUE", false, QString()},
        {"text box under the mouse", QStringLiteral("VIEWTYPE=\"TEXTBOX\""), "VALUE", true, QString()},
        {"drop-down", QStringLiteral("VIEWTYPE=\"DROPDOWN\""), "VALUE", false, QString()},
        {"button", QStringLiteral("VIEWTYPE=\"BUTTON\""), "VALUE", false, QString()},
        {"interrupt range", QStringLiteral("VIEWTYPE=\"DROPDOWN\" IS_INTERRUPT=\"TRUE\" IS_RANGE=\"TRUE\""), "VALUE",
         false, QStringLiteral("L to H: ")},
        {"labelled check box", QStringLiteral("VIEWTYPE=\"CHECKBOX\" VALUE=\"TRUE\" IS_LABELED=\"TRUE\""), "NAME",
         false, QString()},
    };
    // Two rows for each kind: far over the bound, where the value is cut, and exactly at it, where
    // it must stay whole.
    for (const auto& kind : kinds) {
        QTest::addRow("%s, 200 MB", kind.name) << kind.variable << kind.attribute << huge << kind.hovered
                                               << kind.label << false;
        QTest::addRow("%s, at the bound", kind.name) << kind.variable << kind.attribute << qulonglong(kBound)
                                                     << kind.hovered << kind.label << false;
    }
    QTest::newRow("plain, one byte over the bound") << QString() << QByteArray("VALUE") << qulonglong(kBound + 1)
                                                    << false << QString() << false;
    // The set's ID is the title of a separator, so the long text goes there, while the cell keeps
    // its short value "v".
    QTest::newRow("separator title, 200 MB") << QStringLiteral("VALUE=\"v\"") << QByteArray("ID") << huge << false
                                             << QString() << true;
}

// Every kind of cell draws and sizes a value longer than the bound from its
// start, cut and elided, and one up to the bound as Qt's delegate does
// from the whole text.
void tst_KivDravoGui_ItemDelegatePaint::longValuesDrawnAndSizedFromTheirStart()
{
    QFETCH(QString, variable);
    QFETCH(QByteArray, attribute);
    QFETCH(qulonglong, length);
    QFETCH(bool, hovered);
    QFETCH(QString, label);
    QFETCH(bool, separator);

    Fixture fixture(oneCell(variable, separator ? QStringLiteral("CLASS=\"SEPARATOR\"") : QString()));
    // The element that gets the long text: the set for a separator, the cell's variable otherwise.
    // The set is found by its ID "cell", which has to happen before the ID is overwritten.
    Tessel::TesselElement* cell = separator ? KivDravoTest::findSet(fixture.model.getDravoContents(), "cell")
                                            : fixture.model.getVariableAtIndex(fixture.cell(), Qt::DisplayRole);
    QVERIFY(cell);
    {
        // The first 64 characters count through the digits, "0123456789012...", and the rest is
        // "x". The start of a drawn text can so be recognised, and its end told from the start.
        std::string text(length, 'x');
        for (std::size_t i = 0; i < 64 && i < text.size(); ++i)
            text[i] = char('0' + i % 10);
        // Set on the element itself after the view was filled, without a word to the model; the
        // test paints and measures the cell by hand afterwards.
        cell->setAttribute(attribute.constData(), text.c_str());
    }
    if (hovered)
        fixture.view.slotItemEntered(fixture.cell());
    const QStyleOptionViewItem option = cellOption();

    paint(*fixture.delegate, option, fixture.cell());
    // Elided in the middle, as the option asks: a cut text still ends in its ellipsis.
    QCOMPARE(option.textElideMode, Qt::ElideMiddle);
    // Equal to the bound is not cut.
    const bool cut = length > qulonglong(kBound);
    const QString start = label + QStringLiteral("0123456789");
    bool drawnFromStart = false;
    for (const DrawnText& text : m_texts) {
        // The cell is too narrow for any of these texts, so each is elided and contains an
        // ellipsis. A value shown whole loses its middle and still ends in "x"; a cut one has to
        // end in the ellipsis that marks the cut, even though the option elides in the middle.
        drawnFromStart = drawnFromStart
            || (text.text.startsWith(start) && text.text.contains(kEllipsis) && text.text.endsWith(kEllipsis) == cut);
    }
    QVERIFY(drawnFromStart);
    // Label, bound and one ellipsis are the most that may pass drawDisplay(); the characters here
    // take one byte each, so bytes and characters agree. The 200 MB text must not get this far.
    for (const auto& entry : fixture.delegate->displayed)
        QVERIFY(entry.first.size() <= label.size() + kBound + 1);

    const QSize size = fixture.delegate->sizeHint(option, fixture.cell());
    QItemDelegate qt;
    if (!cut || separator) { // a separator row's cells are sized by their own values
        // Qt's delegate measures the model's full text, which is the right reference as long as
        // nothing is cut.
        QCOMPARE(size, qt.sizeHint(option, fixture.cell()));
        return;
    }
    // As Qt's delegate sizes a cell that shows the value's start and an ellipsis.
    QStandardItemModel shown;
    // The reference is a plain cell that already holds the cut text. It has no "L to H: " before
    // it, so for an interrupt range the size expected is that of the value alone.
    auto* item = new QStandardItem(KivDravoGui_ItemDelegate::shownText(cell->getAttribute(attribute.constData())));
    // Gives the reference a check box where the cell has one, since its indicator adds to the
    // width.
    item->setData(fixture.cell().data(Qt::CheckStateRole), Qt::CheckStateRole);
    // The model takes ownership of the item.
    shown.appendRow(item);
    QCOMPARE(size, qt.sizeHint(option, shown.index(0, 0)));
}

// Supplies main() with a QApplication, which the views and setStyle() need, and runs the private
// slots as tests.
QTEST_MAIN(tst_KivDravoGui_ItemDelegatePaint)
#include "tst_KivDravoGui_ItemDelegatePaint.moc"
