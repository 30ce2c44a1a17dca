// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

// How the viewer's table draws its cells, painted into images: selected rows
// in an inactive window, the kept text layouts of either direction and of
// other metrics, the values set in the monospace font, and the current cell's
// frame on selected and other rows.
#include "ViewerItemDelegate.h"
#include "ViewerTreeView.h"

#include <KivDravoGui_TreeModel.h>

#include <Tessel/TesselInterface.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QStyleOptionViewItem>
#include <QtTest>

using namespace KivDravoViewer;

class tst_ViewerDrawing : public QObject
{
    Q_OBJECT
private slots:
    void selectedRowsOfAnInactiveWindowUseTheInactiveColours_data();
    void selectedRowsOfAnInactiveWindowUseTheInactiveColours();
    void keptLayoutsOfEitherDirectionStayApart();
    void keptLayoutsOfOtherMetricsStayApart();
    void directionValuesAreSetInTheMonospaceFont_data();
    void directionValuesAreSetInTheMonospaceFont();
    void currentCellFrameTakesTheColourThatShowsOnItsRow_data();
    void currentCellFrameTakesTheColourThatShowsOnItsRow();
};

namespace {

const char* const kDocument = R"(<SET ID="root">
  <SET ID="a"><VARIABLE VIEWDISP="Name" VALUE="a plain text that is long enough to be cut short"/></SET>
  <SET ID="b"><VARIABLE VIEWDISP="Name" VALUE="I"/></SET>
  <SET ID="c"><VARIABLE VIEWDISP="Name" VALUE="IO"/></SET>
  <SET ID="d"><VARIABLE VIEWDISP="Name" VALUE="io"/></SET>
  <SET ID="e"><VARIABLE VIEWDISP="Name" VALUE="O"/></SET>
  <SET ID="f"><VARIABLE VIEWDISP="Name" VALUE="IN"/></SET>
  <SET ID="g"><VARIABLE VIEWDISP="Name" VALUE="II"/></SET>
</SET>)";

// The viewer's delegate, telling the font each text is drawn in.
class FontRecorder : public ViewerItemDelegate
{
public:
    using ViewerItemDelegate::ViewerItemDelegate;
    mutable QMap<QString, QFont> fonts;

protected:
    void drawDisplay(QPainter* painter, const QStyleOptionViewItem& option, const QRect& rect,
                     const QString& text) const override
    {
        fonts[text] = option.font;
        ViewerItemDelegate::drawDisplay(painter, option, rect, text);
    }
};

// kDocument in the viewer's table, whose cells are painted one at a time into images.
struct Cells
{
    Q_DISABLE_COPY(Cells)

    Cells()
        : contents(Tessel::TesselInterface::readFromBuffer(kDocument))
        , delegate(new FontRecorder(&view))
    {
        model.setDravoContents(contents);
        view.setItemDelegate(delegate);
        view.setModel(&model);
    }

    QStyleOptionViewItem option(QStyle::State state, const QPalette& palette = QApplication::palette()) const
    {
        QStyleOptionViewItem option;
        option.initFrom(view.viewport());
        option.rect = QRect(0, 0, 160, 24);
        option.state = state;
        option.palette = palette;
        option.font = view.font();
        option.fontMetrics = QFontMetrics(option.font);
        option.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
        option.textElideMode = Qt::ElideRight;
        option.showDecorationSelected = true;
        option.widget = &view;
        return option;
    }

    QImage paint(int row, const QStyleOptionViewItem& option) const
    {
        QImage image(option.rect.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter painter(&image);
        delegate->paint(&painter, option, model.index(row, 0));
        painter.end();
        return image;
    }

    boost::shared_ptr<Tessel::TesselElement> contents;
    KivDravoGui::KivDravoGui_TreeModel model;
    ViewerTreeView view;
    FontRecorder* delegate;
};

const QStyle::State kEnabled = QStyle::State_Enabled;

// The left- and rightmost columns of \a image with a pixel other than white: the ink's extent.
QPair<int, int> inkColumns(const QImage& image)
{
    int left = image.width();
    int right = -1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != qRgb(255, 255, 255)) {
                left = qMin(left, x);
                right = qMax(right, x);
            }
        }
    }
    return qMakePair(left, right);
}

} // namespace

void tst_ViewerDrawing::selectedRowsOfAnInactiveWindowUseTheInactiveColours_data()
{
    QTest::addColumn<bool>("active");
    QTest::newRow("active window") << true;
    QTest::newRow("inactive window") << false;
}

void tst_ViewerDrawing::selectedRowsOfAnInactiveWindowUseTheInactiveColours()
{
    QFETCH(bool, active);
    Cells cells;
    QPalette palette = QApplication::palette();
    palette.setColor(QPalette::Active, QPalette::Highlight, QColor(0, 0, 200));
    palette.setColor(QPalette::Inactive, QPalette::Highlight, QColor(200, 200, 200));
    palette.setColor(QPalette::Active, QPalette::HighlightedText, QColor(255, 255, 0));
    palette.setColor(QPalette::Inactive, QPalette::HighlightedText, QColor(0, 120, 0));
    QStyle::State state = kEnabled | QStyle::State_Selected;
    if (active)
        state |= QStyle::State_Active;
    const QImage image = cells.paint(0, cells.option(state, palette));
    const QPalette::ColorGroup group = active ? QPalette::Active : QPalette::Inactive;
    // The fill behind the text, and the text itself in the group's colour.
    QCOMPARE(QColor(image.pixel(image.width() - 3, 2)), palette.color(group, QPalette::Highlight));
    bool textInGroupColour = false;
    for (int y = 0; y < image.height() && !textInGroupColour; ++y)
        for (int x = 0; x < image.width() && !textInGroupColour; ++x)
            textInGroupColour = QColor(image.pixel(x, y)) == palette.color(group, QPalette::HighlightedText);
    QVERIFY(textInGroupColour);
}

void tst_ViewerDrawing::keptLayoutsOfEitherDirectionStayApart()
{
    Cells cells;
    QStyleOptionViewItem option = cells.option(kEnabled);
    option.rect = QRect(0, 0, 400, 24); // room for the whole text
    const QPair<int, int> leftToRight = inkColumns(cells.paint(0, option));
    option.direction = Qt::RightToLeft;
    const QPair<int, int> rightToLeft = inkColumns(cells.paint(0, option));
    option.direction = Qt::LeftToRight;
    QCOMPARE(inkColumns(cells.paint(0, option)), leftToRight);
    // Left-aligned text starts at the left in one direction and ends at the right in the other.
    QVERIFY2(leftToRight.first < 20, qPrintable(QString::number(leftToRight.first)));
    QVERIFY2(rightToLeft.second > option.rect.width() - 20, qPrintable(QString::number(rightToLeft.second)));
}

void tst_ViewerDrawing::keptLayoutsOfOtherMetricsStayApart()
{
    // The same text in the same font and room, cut short by the metrics of a
    // smaller and of a larger font: each is drawn as its metrics cut it.
    Cells cells;
    QStyleOptionViewItem option = cells.option(kEnabled);
    QFont large = option.font;
    large.setPointSizeF(option.font.pointSizeF() * 2);
    const QImage small = cells.paint(0, option);
    option.fontMetrics = QFontMetrics(large);
    const QImage cutEarlier = cells.paint(0, option);
    option.fontMetrics = QFontMetrics(cells.view.font());
    QCOMPARE(cells.paint(0, option), small);
    QVERIFY(cutEarlier != small);
    QVERIFY(inkColumns(cutEarlier).second < inkColumns(small).second);
}

void tst_ViewerDrawing::directionValuesAreSetInTheMonospaceFont_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("monospace");
    QTest::newRow("I") << 1 << "I" << true;
    QTest::newRow("IO") << 2 << "IO" << true;
    QTest::newRow("io") << 3 << "io" << true;
    QTest::newRow("O") << 4 << "O" << false;
    QTest::newRow("IN") << 5 << "IN" << false;
    QTest::newRow("II") << 6 << "II" << false;
}

void tst_ViewerDrawing::directionValuesAreSetInTheMonospaceFont()
{
    QFETCH(int, row);
    QFETCH(QString, value);
    QFETCH(bool, monospace);
    Cells cells;
    cells.paint(row, cells.option(kEnabled));
    cells.paint(2, cells.option(kEnabled)); // "IO", a direction value
    QVERIFY(cells.delegate->fonts.contains(value));
    QCOMPARE(cells.delegate->fonts.value(value) == cells.delegate->fonts.value(QStringLiteral("IO")), monospace);
    QCOMPARE(cells.delegate->fonts.value(value) == cells.view.font(), !monospace);
}

void tst_ViewerDrawing::currentCellFrameTakesTheColourThatShowsOnItsRow_data()
{
    QTest::addColumn<bool>("selected");
    QTest::newRow("selected row") << true;
    QTest::newRow("other row") << false;
}

void tst_ViewerDrawing::currentCellFrameTakesTheColourThatShowsOnItsRow()
{
    QFETCH(bool, selected);
    Cells cells;
    QPalette palette = QApplication::palette();
    palette.setColor(QPalette::Highlight, QColor(0, 0, 200));
    palette.setColor(QPalette::HighlightedText, QColor(255, 255, 0));
    QStyle::State state = kEnabled | QStyle::State_Active | QStyle::State_HasFocus;
    if (selected)
        state |= QStyle::State_Selected;
    const QImage image = cells.paint(0, cells.option(state, palette));
    // The frame runs along the cell's edges, a pixel in: the highlight on
    // another row, the highlighted text's colour on the highlight.
    const QColor frame = selected ? palette.color(QPalette::HighlightedText) : palette.color(QPalette::Highlight);
    QCOMPARE(QColor(image.pixel(image.width() / 2, 1)), frame);
    QCOMPARE(QColor(image.pixel(1, image.height() / 2)), frame);
    QCOMPARE(QColor(image.pixel(image.width() - 2, image.height() / 2)), frame);
}

QTEST_MAIN(tst_ViewerDrawing)
#include "tst_ViewerDrawing.moc"
