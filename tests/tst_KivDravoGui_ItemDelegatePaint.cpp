// Painting of the item delegate, tested by what it asks the style to draw
// and by the texts that reach the paint engine, not by pixels.
#include <KivDravoGui_ItemDelegate.h>
#include <KivDravoGui_TreeModel.h>
#include <KivDravoGui_TreeView.h>

#include <Tessel/TesselInterface.h>

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QPaintEngine>
#include <QPainter>
#include <QProxyStyle>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QStyleOption>
#include <QTextItem>
#include <QtTest>

#include <climits>
#include <memory>

using KivDravoGui::KivDravoGui_ItemDelegate;
using KivDravoGui::KivDravoGui_TreeModel;
using KivDravoGui::KivDravoGui_TreeView;

namespace {

// One top-level call a painter made to the style.
struct StyleCall
{
    QString element;
    QStyle::State state;
    QRect rect;
};

// Records every call the delegate makes to the style, without the calls the
// style makes to itself while drawing one element.
class RecordingStyle : public QProxyStyle
{
public:
    QList<StyleCall> calls;

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override
    {
        record(primitiveName(element), option);
        ++depth;
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        --depth;
    }
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override
    {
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
        record(control == CC_ComboBox ? QStringLiteral("CC_ComboBox") : QStringLiteral("CC %1").arg(int(control)),
               option);
        ++depth;
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        --depth;
    }

    QStringList elements() const
    {
        QStringList names;
        for (const StyleCall& call : calls)
            names << call.element;
        return names;
    }

private:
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
        if (depth == 0)
            const_cast<RecordingStyle*>(this)->calls.append({element, option->state, option->rect});
    }

    mutable int depth = 0;
};

// A text as the paint engine received it.
struct DrawnText
{
    QString text;
    QFont font;
    QColor pen;
    QRectF box;
};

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

    RecordingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawPolygon(const QPoint*, int, PolygonDrawMode) override {}
    void drawPath(const QPainterPath&) override {}
    void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {}
    void drawTextItem(const QPointF& origin, const QTextItem& item) override
    {
        texts.append({item.text(), item.font(), painter()->pen().color(),
                      QRectF(origin.x(), origin.y() - item.ascent(), item.width(), item.ascent() + item.descent())});
    }
    void drawRects(const QRect* rects, int count) override
    {
        for (int i = 0; i < count; ++i)
            fills.append({rects[i], painter()->brush().color()});
    }
    void drawRects(const QRectF* rects, int count) override
    {
        for (int i = 0; i < count; ++i)
            fills.append({rects[i].toAlignedRect(), painter()->brush().color()});
    }
    Type type() const override { return QPaintEngine::User; }
};

class RecordingDevice : public QPaintDevice
{
public:
    QPaintEngine* paintEngine() const override { return &engine; }
    mutable RecordingEngine engine;

protected:
    int metric(PaintDeviceMetric metric) const override
    {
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
        case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
        default: return QPaintDevice::metric(metric);
        }
    }
};

// Records the font of each text that reaches the virtual drawDisplay().
class RecordingDelegate : public KivDravoGui_ItemDelegate
{
public:
    using KivDravoGui_ItemDelegate::KivDravoGui_ItemDelegate;
    mutable QList<QPair<QString, QFont>> displayed;

protected:
    void drawDisplay(QPainter* painter, const QStyleOptionViewItem& option, const QRect& rect,
                     const QString& text) const override
    {
        displayed.append({text, option.font});
        KivDravoGui_ItemDelegate::drawDisplay(painter, option, rect, text);
    }
};

const QColor kRowText(0x10, 0x20, 0x30);
const QColor kHighlight(1, 2, 3);
const QStyle::State kCellState = QStyle::State_Enabled | QStyle::State_Active;

boost::shared_ptr<Tessel::TesselElement> document(const QString& xml)
{
    std::string error;
    boost::shared_ptr<Tessel::TesselElement> root =
        Tessel::TesselInterface::readFromBuffer(xml.toUtf8().constData(), &error);
    if (!root)
        qWarning("fixture does not parse: %s", error.c_str());
    return root;
}

// A document of one row whose set carries \a setAttributes and whose cell
// "Cell" is a variable with \a variableAttributes; a second column "Other"
// has no variable in that row.
boost::shared_ptr<Tessel::TesselElement> oneCell(const QString& variableAttributes,
                                                 const QString& setAttributes = QString())
{
    return document(QStringLiteral("<SET>"
                                   "<SET ID=\"cell\" RGB_FG=\"102030\" %2>"
                                   "<VARIABLE VIEWDISP=\"Cell\" %1/>"
                                   "</SET>"
                                   "<SET><VARIABLE VIEWDISP=\"Other\" VALUE=\"x\"/></SET>"
                                   "</SET>")
                        .arg(variableAttributes, setAttributes));
}

QFont cellFont()
{
    return QFont(QStringLiteral("DejaVu Sans"), 10);
}

QStyleOptionViewItem cellOption(const QRect& rect = QRect(40, 10, 300, 24))
{
    QStyleOptionViewItem option;
    option.rect = rect;
    option.state = kCellState;
    option.font = cellFont();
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
        model.setDravoContents(contents);
        proxy.setSourceModel(&model);
        view.setModel(behindProxy ? static_cast<QAbstractItemModel*>(&proxy) : &model);
        delegate = new RecordingDelegate(&view);
        view.setItemDelegate(delegate);
        view.resize(640, 240);
        view.show();
    }
    QModelIndex cell() const { return view.model()->index(0, 0); }

    KivDravoGui_TreeModel model;
    QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::Fatal};
    QSortFilterProxyModel proxy;
    KivDravoGui_TreeView view;
    RecordingDelegate* delegate = nullptr;
};

} // namespace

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

private:
    // Paints \a index with \a option and keeps what was drawn.
    void paint(const KivDravoGui_ItemDelegate& delegate, const QStyleOptionViewItem& option,
               const QModelIndex& index);
    const DrawnText* drawn(const QString& text) const;

    RecordingStyle* m_style = nullptr;
    QList<DrawnText> m_texts;
    QList<Fill> m_fills;
};

void tst_KivDravoGui_ItemDelegatePaint::initTestCase()
{
    m_style = new RecordingStyle;
    QApplication::setStyle(m_style); // the application owns it
}

void tst_KivDravoGui_ItemDelegatePaint::paint(const KivDravoGui_ItemDelegate& delegate,
                                              const QStyleOptionViewItem& option, const QModelIndex& index)
{
    RecordingDevice device;
    m_style->calls.clear();
    {
        QPainter painter(&device);
        delegate.paint(&painter, option, index);
    }
    m_texts = device.engine.texts;
    m_fills = device.engine.fills;
}

const DrawnText* tst_KivDravoGui_ItemDelegatePaint::drawn(const QString& text) const
{
    for (const DrawnText& item : m_texts) {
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
    const int raised = int(QStyle::State_Raised);
    const int sunken = int(QStyle::State_Sunken);

    QTest::newRow("drop-down") << "VIEWTYPE=\"DROPDOWN\" VALUE=\"Crystal\"" << false << combo << kOptionState
                               << "Crystal" << false << false << false << true;
    QTest::newRow("drop-down word found in any case and place")
        << "VIEWTYPE=\"my_dropdown_button\" VALUE=\"Crystal\"" << false << combo << kOptionState << "Crystal"
        << false << false << false << true;
    // The hexadecimal rule belongs to drawDisplay(), which combo boxes bypass.
    QTest::newRow("drop-down, hexadecimal value") << "VIEWTYPE=\"DROPDOWN\" VALUE=\"BEEF\"" << false << combo
                                                  << kOptionState << "BEEF" << false << false << false << true;
    QTest::newRow("drop-down, direction io") << "VIEWTYPE=\"DROPDOWN\" VALUE=\"io\"" << false << combo
                                             << kOptionState << "io" << true << false << false << true;
    QTest::newRow("drop-down, direction I") << "VIEWTYPE=\"DROPDOWN\" VALUE=\"I\"" << false << combo
                                            << kOptionState << "I" << true << false << false << true;
    QTest::newRow("drop-down, direction O") << "VIEWTYPE=\"DROPDOWN\" VALUE=\"O\"" << false << combo
                                            << kOptionState << "O" << false << false << false << true;
    QTest::newRow("interrupt range")
        << "VIEWTYPE=\"DROPDOWN\" VALUE=\"5\" IS_INTERRUPT=\"true\" IS_RANGE=\"NOT TRUE\"" << false << button
        << raised << "L to H: 5" << false << false << false << false;
    QTest::newRow("interrupt without range") << "VIEWTYPE=\"DROPDOWN\" VALUE=\"5\" IS_INTERRUPT=\"TRUE\""
                                             << false << combo << kOptionState << "5" << false << false
                                             << false << true;
    QTest::newRow("range without interrupt") << "VIEWTYPE=\"DROPDOWN\" VALUE=\"5\" IS_RANGE=\"TRUE\"" << false
                                             << combo << kOptionState << "5" << false << false << false << true;
    QTest::newRow("button") << "VIEWTYPE=\"BUTTON\" VALUE=\"Recalculate\"" << false << button << raised
                            << "Recalculate" << false << false << false << true;
    QTest::newRow("hovered text box") << "VIEWTYPE=\"TEXTBOX\" VALUE=\"console\"" << true << frame << sunken
                                      << "console" << false << true << false << true;
    QTest::newRow("hovered hexadecimal text box") << "VIEWTYPE=\"TEXTBOX\" VALUE=\"48\"" << true << frame
                                                  << sunken << "48" << true << true << false << true;
    QTest::newRow("text box") << "VIEWTYPE=\"TEXTBOX\" VALUE=\"console\"" << false << none << 0 << "console"
                              << false << true << true << true;
    QTest::newRow("hexadecimal text box") << "VIEWTYPE=\"TEXTBOX\" VALUE=\"BEEF\"" << false << none << 0
                                          << "BEEF" << true << false << true << true;
    QTest::newRow("plain xyz") << "VALUE=\"xyz\"" << false << none << 0 << "xyz" << false << false << true
                               << true;
    QTest::newRow("plain BEEF") << "VALUE=\"BEEF\"" << false << none << 0 << "BEEF" << true << false << true
                                << true;
    QTest::newRow("plain 42") << "VALUE=\"42\"" << false << none << 0 << "42" << true << false << true << true;
    QTest::newRow("plain io") << "VALUE=\"io\"" << false << none << 0 << "io" << true << false << true << true;
    QTest::newRow("plain O") << "VALUE=\"O\"" << false << none << 0 << "O" << false << false << true << true;
    QTest::newRow("header address") << "VIEWTYPE=\"HEADER\" VALUE=\"0x4000C000\"" << false << none << 0
                                    << "0x4000C000" << true << false << true << true;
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
    if (hovered)
        fixture.view.slotItemEntered(fixture.cell());
    const QStyleOptionViewItem option = cellOption();
    paint(*fixture.delegate, option, fixture.cell());

    QCOMPARE(m_style->elements(), elements);
    if (state == kOptionState)
        QCOMPARE(int(m_style->calls.first().state), int(option.state));
    else if (state != 0)
        QCOMPARE(int(m_style->calls.first().state), state);
    for (const StyleCall& call : m_style->calls)
        QVERIFY(option.rect.contains(call.rect));

    const DrawnText* item = drawn(text);
    QVERIFY2(item, qPrintable(text));
    QCOMPARE(item->font.family() == QLatin1String("Monospace"), monospace);
    if (!monospace)
        QCOMPARE(item->font.family(), cellFont().family());
    QCOMPARE(item->font.pointSize(), cellFont().pointSize());
    QCOMPARE(item->font.italic(), italic);
    QCOMPARE(item->font.bold(), false);
    QCOMPARE(item->pen, rowColours ? kRowText : option.palette.color(QPalette::Text));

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
    fixture.proxy.sort(0, Qt::DescendingOrder);
    const QModelIndex two = fixture.proxy.index(0, 0);
    const QModelIndex one = fixture.proxy.index(1, 0);
    QCOMPARE(two.data().toString(), QStringLiteral("two"));
    QCOMPARE(fixture.proxy.mapToSource(two).row(), 1);
    fixture.view.slotItemEntered(two);

    paint(*fixture.delegate, cellOption(), two);
    QCOMPARE(m_style->elements(), QStringList{QStringLiteral("PE_FrameLineEdit")});
    QVERIFY(drawn(QStringLiteral("two")));
    paint(*fixture.delegate, cellOption(), one);
    QCOMPARE(m_style->elements(), QStringList());
    QVERIFY(drawn(QStringLiteral("one")));

    // Without a parent view there is no hover look.
    RecordingDelegate orphan;
    paint(orphan, cellOption(), two);
    QCOMPARE(m_style->elements(), QStringList());
    QVERIFY(drawn(QStringLiteral("two"))->font.italic());
}

void tst_KivDravoGui_ItemDelegatePaint::comboTextKeepsClearOfArrow()
{
    const QString value = QStringLiteral("A choice much longer than its narrow cell");
    Fixture fixture(oneCell(QStringLiteral("VIEWTYPE=\"DROPDOWN\" VALUE=\"%1\"").arg(value)));
    QStyleOptionViewItem option = cellOption(QRect(40, 10, 140, 24));
    // A selected cell's text rectangle is filled with the highlight.
    option.state |= QStyle::State_Selected;
    paint(*fixture.delegate, option, fixture.cell());

    QCOMPARE(m_style->elements(), QStringList{QStringLiteral("CC_ComboBox")});
    const QRect laidOut = m_style->calls.first().rect;
    QVERIFY(laidOut.isValid());
    QList<QRect> highlighted;
    for (const Fill& fill : m_fills) {
        if (fill.colour == kHighlight)
            highlighted << fill.rect;
    }
    QCOMPARE(highlighted, QList<QRect>{laidOut.adjusted(0, 0, -16, 0)});
    QVERIFY(!m_texts.isEmpty());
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
    QVERIFY(QTest::qWaitForWindowExposed(&fixture.view));
    RecordingDelegate orphan;
    const KivDravoGui_ItemDelegate& delegate = withView ? *fixture.delegate : orphan;
    const QStyleOptionViewItem option = cellOption();
    paint(delegate, option, fixture.cell());

    QCOMPARE(m_style->elements(), QStringList{QStringLiteral("PE_PanelItemViewRow")});
    const QRect panel = m_style->calls.first().rect;
    QCOMPARE(int(m_style->calls.first().state), int(option.state));
    if (withView) {
        QCOMPARE(panel.left(), 20);
        QCOMPARE(panel.width(), fixture.view.viewport()->width());
    } else {
        QCOMPARE(panel, option.rect);
    }
    QCOMPARE(panel.top(), option.rect.top());
    QCOMPARE(panel.height(), option.rect.height());

    QVERIFY(!drawn(QStringLiteral("value")));
    const DrawnText* item = drawn(title);
    QVERIFY2(item, qPrintable(title));
    QVERIFY(item->font.bold());
    QCOMPARE(item->font.pointSize(), cellFont().pointSize() + 1);
    QCOMPARE(item->font.family(), cellFont().family());
    // Centred on the panel, in the view's own colours.
    QVERIFY2(qAbs(item->box.center().x() - QRectF(panel).center().x()) <= 2,
             qPrintable(QStringLiteral("%1 in %2").arg(item->box.center().x()).arg(panel.center().x())));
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
}

void tst_KivDravoGui_ItemDelegatePaint::cellsWithoutRowOrVariable()
{
    QFETCH(QString, kind);
    Fixture fixture(oneCell(QStringLiteral("VIEWTYPE=\"DROPDOWN\" VALUE=\"Crystal\""),
                            kind == QLatin1String("separator") ? QStringLiteral("CLASS=\"SEPARATOR\"") : QString()));
    QStandardItemModel foreign;
    foreign.appendRow(new QStandardItem(QStringLiteral("BEEF")));

    QModelIndex index;
    if (kind == QLatin1String("separator") || kind == QLatin1String("no variable"))
        index = fixture.model.index(0, fixture.model.getColumnIndex(QStringLiteral("Other")));
    else if (kind == QLatin1String("foreign"))
        index = foreign.index(0, 0);
    QVERIFY(kind == QLatin1String("no model") || index.isValid());

    paint(*fixture.delegate, cellOption(), index);
    QCOMPARE(m_style->elements(), QStringList());
    if (kind == QLatin1String("foreign")) {
        // Qt's paint still passes the text through this class's drawDisplay().
        QVERIFY(drawn(QStringLiteral("BEEF")));
        QCOMPARE(drawn(QStringLiteral("BEEF"))->font.family(), QStringLiteral("Monospace"));
    } else {
        QVERIFY(m_texts.isEmpty());
    }
}

QTEST_MAIN(tst_KivDravoGui_ItemDelegatePaint)
#include "tst_KivDravoGui_ItemDelegatePaint.moc"
