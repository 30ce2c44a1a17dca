// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

// The viewer's looks: the themes and their keeping, a style named on the
// command line, rows coloured by the document in a dark theme, and the first
// window on a small screen.
#include "Appearance.h"
#include "ReadableColours.h"
#include "ViewerIcons.h"
#include "ViewerItemDelegate.h"
#include "ViewerTreeView.h"

#include <KivDravoGui_TreeModel.h>

#include <Tessel/TesselInterface.h>

#include <QAction>
#include <QHash>
#include <QHeaderView>
#include <QImage>
#include <QPainter>
#include <QApplication>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QStyle>
#include <QtTest>

using namespace KivDravoViewer;

// Exercises the viewer's appearance by rendering real widgets and icons and reading the drawn
// colours back. Qt Test calls the slots in turn, feeding a test one row at a time from its
// matching _data slot, and cleanup() returns to the system theme in between. The document tests
// parse an XML string, hand it to the tree model, show that in a ViewerTreeView, and then look at
// either the pen colours a TextRecorder kept or the pixels of a grabbed viewport. A theme applies
// to the whole application, so these tests apply it before they build the view.
Q_DECLARE_METATYPE(KivDravoViewer::Theme)

class tst_ViewerAppearance : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();

    void themesSetStyleAndPalette_data();
    void themesSetStyleAndPalette();
    void chosenThemeIsKeptForTheNextRun();
    void argumentsNamingAStyle_data();
    void argumentsNamingAStyle();
    void darkThemeKeepsTextReadableOnColouredRows();
    void readableColourKeepsItsHue_data();
    void readableColourKeepsItsHue();
    void documentTextColoursReadInEveryTheme_data();
    void documentTextColoursReadInEveryTheme();
    void buttonsAndCheckBoxesReadInEveryTheme_data();
    void buttonsAndCheckBoxesReadInEveryTheme();
    void labelsOnButtonsAndDropDownsReadInTheirDocumentColour_data();
    void labelsOnButtonsAndDropDownsReadInTheirDocumentColour();
    void desktopIconsGiveWayToOursOnTheDarkTheme();
    void ownIconsReadInEveryTheme_data();
    void ownIconsReadInEveryTheme();
    void documentPicturesShowTheirOutlineOnTheDarkTheme_data();
    void documentPicturesShowTheirOutlineOnTheDarkTheme();
    void firstWindowFitsTheScreen_data();
    void firstWindowFitsTheScreen();

private:
    // Style name and palette as they were before the first applyTheme(). Theme::System has to
    // bring back exactly these, so they are taken once, in initTestCase().
    QString m_systemStyle;
    QPalette m_systemPalette;
};

namespace {

// Keeps the text colour of every cell text it draws.
class TextRecorder : public ViewerItemDelegate
{
public:
    using ViewerItemDelegate::ViewerItemDelegate;
    // Mutable because drawDisplay() is const. The key is the cell's text, so two cells with the
    // same text share one entry and the last one drawn wins; the recorded rows therefore use
    // distinct texts.
    mutable QMap<QString, QColor> colours;

protected:
    void drawDisplay(QPainter* painter, const QStyleOptionViewItem& option, const QRect& rect,
                     const QString& text) const override
    {
        // The colour the text is drawn in: the pen the drawing leaves set.
        ViewerItemDelegate::drawDisplay(painter, option, rect, text);
        // Read after the base class has drawn, because the delegate may choose another colour than
        // the one in the option. This works only while the base leaves its pen set; if it restored
        // the painter, the pen from before the drawing would be recorded.
        colours[text] = painter->pen().color();
    }
};

} // namespace

// Runs once before the first test, while the application still has the look it started with.
void tst_ViewerAppearance::initTestCase()
{
    // The themes chosen here go to a settings file of the tests, not the user's.
    QStandardPaths::setTestModeEnabled(true);
    // The same organisation and application names that main() gives the application, so this opens
    // the store the themes are kept in.
    QSettings settings(QStringLiteral("KivDravoGui"), QStringLiteral("kivdravo-viewer"));
    // Must come before clear(): the macro returns from the function when the path is not the test
    // one, so the user's real settings are never emptied.
    QVERIFY2(settings.fileName().contains(QLatin1String("qttest")), qPrintable(settings.fileName()));
    settings.clear();
    // Has to be read before any test applies a theme, otherwise the checks for Theme::System would
    // compare against a changed look.
    m_systemStyle = QApplication::style()->objectName();
    m_systemPalette = QApplication::palette();
}

// Runs after each data row too, and also when the row failed, so a theme left on by an early
// return does not reach the next one.
void tst_ViewerAppearance::cleanup()
{
    // Applying a theme does not write to the store, so the store needs its own clearing on the
    // next line.
    applyTheme(Theme::System);
    QSettings(QStringLiteral("KivDravoGui"), QStringLiteral("kivdravo-viewer")).clear();
}

void tst_ViewerAppearance::themesSetStyleAndPalette_data()
{
    QTest::addColumn<Theme>("theme");
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << Theme::Light << false;
    QTest::newRow("dark") << Theme::Dark << true;
}

void tst_ViewerAppearance::themesSetStyleAndPalette()
{
    QFETCH(Theme, theme);
    QFETCH(bool, dark);

    applyTheme(theme);
    QCOMPARE(currentTheme(), theme);
    QCOMPARE(QApplication::style()->objectName(), QStringLiteral("fusion"));
    const QPalette palette = QApplication::palette();
    // Comparing the test's outcome with the flag checks both directions in one line: a dark theme
    // must be below 100, a light one must be 100 or above.
    QCOMPARE(palette.color(QPalette::Window).lightness() < 100, dark);
    QCOMPARE(palette.color(QPalette::Base).lightness() < 100, dark);
    QCOMPARE(palette.color(QPalette::Text).lightness() > 150, dark);
    // The limits above are not enough alone: a base of 99 with text of 151 would pass them as
    // dark, though only 52 apart. Lightness runs from 0 to 255 here.
    QVERIFY(qAbs(palette.color(QPalette::Text).lightness() - palette.color(QPalette::Base).lightness()) > 120);

    // System brings back what the application started with.
    applyTheme(Theme::System);
    QCOMPARE(currentTheme(), Theme::System);
    QCOMPARE(QApplication::style()->objectName(), m_systemStyle);
    QCOMPARE(QApplication::palette(), m_systemPalette);
}

void tst_ViewerAppearance::chosenThemeIsKeptForTheNextRun()
{
    // Relies on the store having been emptied: with nothing kept, the stored theme reads as
    // System.
    QCOMPARE(storedTheme(), Theme::System);
    ThemeMenu menu;
    QAction* dark = menu.findChild<QAction*>(QStringLiteral("darkThemeAction"));
    QVERIFY(dark);
    // Triggering the action does two things that are checked separately: it changes the theme in
    // effect and keeps the choice. applyTheme() further down does only the first.
    dark->trigger();
    QCOMPARE(currentTheme(), Theme::Dark);
    QCOMPARE(storedTheme(), Theme::Dark);
    QVERIFY(QApplication::palette().color(QPalette::Window).lightness() < 100);

    // The menu shows the theme in effect, whoever chose it.
    applyTheme(Theme::Light);
    // popup() returns at once, unlike exec(), so the test can go on to look at the actions while
    // the menu is open.
    menu.popup(QPoint(0, 0));
    QTRY_VERIFY(menu.isVisible());
    QVERIFY(menu.findChild<QAction*>(QStringLiteral("lightThemeAction"))->isChecked());
    QVERIFY(!dark->isChecked());
    menu.close();
    QCOMPARE(storedTheme(), Theme::Dark); // applying alone keeps nothing

    // Choosing System must overwrite the kept Dark, not merely change the look.
    menu.findChild<QAction*>(QStringLiteral("systemThemeAction"))->trigger();
    QCOMPARE(storedTheme(), Theme::System);
    QCOMPARE(QApplication::palette(), m_systemPalette);
}

void tst_ViewerAppearance::argumentsNamingAStyle_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("named");

    QTest::newRow("none") << QStringList{"file.xml", "--dump"} << false;
    QTest::newRow("-style NAME") << QStringList{"-style", "fusion", "file.xml"} << true;
    QTest::newRow("--style NAME") << QStringList{"--style", "fusion"} << true;
    QTest::newRow("-style=NAME") << QStringList{"-style=windows"} << true;
    // With no name after it the option names no style, so the kept theme still applies; main()
    // skips the kept theme only when this function returns true.
    QTest::newRow("-style without a name") << QStringList{"file.xml", "-style"} << false;
    // Another option that merely begins with the same letters; matching by prefix alone would take
    // it for a style.
    QTest::newRow("-stylesheet") << QStringList{"-stylesheet", "look.qss"} << false;
    QTest::newRow("a file named -style") << QStringList{"./-style"} << false;
}

void tst_ViewerAppearance::argumentsNamingAStyle()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, named);

    // Stands for the program's own name, so that the real arguments begin at index 1 as they do in
    // main().
    arguments.prepend(QStringLiteral("kivdravo-viewer"));
    std::vector<QByteArray> bytes;
    for (const QString& argument : arguments)
        bytes.push_back(argument.toLocal8Bit());
    // These pointers lead into the arrays in bytes, which therefore has to outlive the call below.
    // The loop takes non-const references because argv needs writable characters.
    std::vector<char*> argv;
    for (QByteArray& argument : bytes)
        argv.push_back(argument.data());
    // The vector has no closing null pointer, so the count is the only limit. For "file.xml",
    // "-style" the count is 3 and the option sits at index 2: looking for its name at index 3
    // would read past the end.
    QCOMPARE(argumentsNameStyle(static_cast<int>(argv.size()), argv.data()), named);
}

void tst_ViewerAppearance::darkThemeKeepsTextReadableOnColouredRows()
{
    const char* const document = R"(<SET ID="root">
      <SET ID="light" RGB_BG="E8F0FF"><VARIABLE VIEWDISP="Name" VALUE="on light"/></SET>
      <SET ID="own" RGB_BG="E8F0FF" RGB_FG="603000"><VARIABLE VIEWDISP="Name" VALUE="own colour"/></SET>
      <SET ID="plain"><VARIABLE VIEWDISP="Name" VALUE="plain"/></SET>
    </SET>)";
    const boost::shared_ptr<Tessel::TesselElement> contents = Tessel::TesselInterface::readFromBuffer(document);
    QVERIFY(contents);
    KivDravoGui::KivDravoGui_TreeModel model;
    model.setDravoContents(contents);
    applyTheme(Theme::Dark);
    ViewerTreeView view;
    // The view does not take ownership in setItemDelegate(); being its child is what gets the
    // delegate deleted.
    auto* delegate = new TextRecorder(&view);
    view.setItemDelegate(delegate);
    view.setModel(&model);
    view.resize(400, 200);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // Selected rows may be drawn in the palette's highlight colours, which would hide the colours
    // under test.
    view.clearSelection();
    // repaint() draws before it returns, where update() would only schedule it, so the recorder is
    // filled by the next line.
    view.viewport()->repaint();

    QVERIFY(delegate->colours.contains(QStringLiteral("on light")));
    // The dark theme's text colour is light and would vanish on the row's E8F0FF, so a row with a
    // background but no text colour gets black.
    QCOMPARE(delegate->colours.value(QStringLiteral("on light")), QColor(Qt::black));
    // Rows without a colour of their own, and the document's own text colours, are left alone.
    QCOMPARE(delegate->colours.value(QStringLiteral("plain")), QApplication::palette().color(QPalette::Text));
    QVERIFY(delegate->colours.value(QStringLiteral("plain")).lightness() > 150);
    QCOMPARE(delegate->colours.value(QStringLiteral("own colour")), QColor(0x60, 0x30, 0x00));
}

void tst_ViewerAppearance::readableColourKeepsItsHue_data()
{
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<QColor>("background");
    // True where readableOn() must hand the colour back untouched; false where it must change it.
    QTest::addColumn<bool>("kept");
    QTest::newRow("navy on white") << QColor(0x00, 0x00, 0x80) << QColor(Qt::white) << true;
    QTest::newRow("navy on a dark field") << QColor(0x00, 0x00, 0x80) << QColor(30, 30, 32) << false;
    QTest::newRow("brown on a dark field") << QColor(0x60, 0x30, 0x00) << QColor(30, 30, 32) << false;
    QTest::newRow("pale on white") << QColor(0xf0, 0xf0, 0xf0) << QColor(Qt::white) << false;
    QTest::newRow("grey on a dark field") << QColor(0x80, 0x80, 0x80) << QColor(30, 30, 32) << true;
    // Black cannot get any darker, so the only way to a readable colour is up.
    QTest::newRow("black on black") << QColor(Qt::black) << QColor(Qt::black) << false;
    // No contrast at all to start from, and room to move both ways; the result only has to read.
    QTest::newRow("mid grey on itself") << QColor(0x77, 0x77, 0x77) << QColor(0x77, 0x77, 0x77) << false;
}

void tst_ViewerAppearance::readableColourKeepsItsHue()
{
    QFETCH(QColor, colour);
    QFETCH(QColor, background);
    QFETCH(bool, kept);
    using namespace ReadableColours;
    // Three promises are checked on this result: a colour that already reads is unchanged, the
    // result always reads, and a changed colour keeps its hue and moves no further than needed.
    const QColor readable = readableOn(colour, background);
    QCOMPARE(readable == colour, kept);
    QVERIFY2(contrast(readable, background) >= kReadable, qPrintable(readable.name()));
    // Greys have no hue, so they are left out. Two degrees allow for rounding to 8-bit channels. A
    // plain difference is enough because the hues used, 240 for navy and 30 for brown, lie well
    // away from the wrap at 360.
    if (!kept && colour.hslSaturation() > 0)
        QVERIFY(qAbs(readable.hslHue() - colour.hslHue()) <= 2);
    // Just readable: a step less lightness change would not read.
    if (!kept && readable != QColor(Qt::white) && readable != QColor(Qt::black)) {
        // Goes 0.02 back towards the original colour. Navy starts at a lightness of about 0.25; if
        // it were raised to 0.60, then 0.58 must not read yet. Pure white and black are left out,
        // being the ends of the scale.
        const double nearer = readable.lightnessF() + (readable.lightnessF() > colour.lightnessF() ? -0.02 : 0.02);
        const QColor step = QColor::fromHslF(readable.hslHueF(), readable.hslSaturationF(), nearer);
        QVERIFY(contrast(step, background) < kReadable);
    }
}

namespace {

// Rows of the document's text colours, with a button and an unchecked box.
const char* const kColouredDocument = R"(<SET ID="root">
  <SET ID="navy" RGB_FG="000080"><VARIABLE VIEWDISP="Name" VALUE="navy text"/>
    <VARIABLE VIEWDISP="Act" VIEWTYPE="BUTTON" VALUE="Recalculate"/></SET>
  <SET ID="pale" RGB_FG="F4F4F4"><VARIABLE VIEWDISP="Name" VALUE="pale text"/></SET>
  <SET ID="own" RGB_BG="E8F0FF" RGB_FG="603000"><VARIABLE VIEWDISP="Name" VALUE="own colours"/></SET>
  <SET ID="box"><VARIABLE VIEWDISP="Name" VALUE="box"/><VARIABLE VIEWDISP="Act" VIEWTYPE="CHECKBOX" VALUE="FALSE"/></SET>
</SET>)";

// kColouredDocument shown in a ViewerTreeView, its texts' colours recorded.
struct ColouredView
{
    // The view points at the model member and is the delegate's parent, so the object has to stay
    // where it was built.
    Q_DISABLE_COPY(ColouredView)

    ColouredView()
        : contents(Tessel::TesselInterface::readFromBuffer(kColouredDocument))
        , delegate(new TextRecorder(&view))
    {
        model.setDravoContents(contents);
        view.setItemDelegate(delegate);
        view.setModel(&model);
        view.resize(500, 200);
        view.show();
    }

    // Draws the view and keeps the picture that cell() cuts from. Returns false when the document
    // did not parse or the window never showed, so check it before using cell() or the recorded
    // colours. Call it again after a layout change, since the old picture no longer matches the
    // cells' places.
    bool paint()
    {
        if (!contents || !QTest::qWaitForWindowExposed(&view))
            return false;
        view.clearSelection();
        // Clearing the selection leaves the current cell set, and that one may be drawn with a
        // mark of its own.
        view.setCurrentIndex(QModelIndex());
        view.viewport()->repaint();
        image = view.viewport()->grab().toImage();
        return true;
    }

    // The pixels of the cell of \a row, \a column as painted.
    QImage cell(int row, int column) const
    {
        // Rows are the top-level sets in document order: 0 is navy, 3 is the box.
        const QRect rect = view.visualRect(model.index(row, column));
        // The view measures in logical pixels, the picture in device pixels. At a ratio of 2, a
        // cell at (100, 20) of 160x30 is copied from (200, 40) at 320x60.
        const qreal ratio = image.devicePixelRatio();
        return image.copy(QRect(rect.topLeft() * ratio, rect.size() * ratio));
    }

    boost::shared_ptr<Tessel::TesselElement> contents;
    // Declared before the view, so it is destroyed after it and the view never outlives its model.
    // The view also has to come before the delegate, which is created with it as parent.
    KivDravoGui::KivDravoGui_TreeModel model;
    ViewerTreeView view;
    TextRecorder* delegate;
    QImage image;
};

// The colour most of \a image has, and the one that stands out most from it.
QPair<QColor, QColor> groundAndMark(const QImage& image)
{
    // Counts exact colours. Smoothed text leaves many shades between background and stroke, so the
    // label cannot be found by count; it is taken as the shade with the strongest contrast to the
    // commonest one.
    QHash<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ++counts[image.pixel(x, y)];
    QRgb ground = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            ground = it.key();
        }
    }
    // Starts as the background itself, so a picture of a single colour gives the same colour
    // twice, which fails the callers' contrast check.
    QColor mark(ground);
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (ReadableColours::contrast(QColor(it.key()), QColor(ground)) > ReadableColours::contrast(mark, QColor(ground)))
            mark = QColor(it.key());
    }
    return qMakePair(QColor(ground), mark);
}

} // namespace

void tst_ViewerAppearance::documentTextColoursReadInEveryTheme_data()
{
    QTest::addColumn<Theme>("theme");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QColor>("document");
    QTest::addColumn<bool>("kept");
    const QColor navy(0x00, 0x00, 0x80);
    const QColor pale(0xf4, 0xf4, 0xf4);
    const QColor brown(0x60, 0x30, 0x00);
    QTest::newRow("light, navy") << Theme::Light << "navy text" << navy << true;
    QTest::newRow("dark, navy") << Theme::Dark << "navy text" << navy << false;
    QTest::newRow("light, pale") << Theme::Light << "pale text" << pale << false;
    QTest::newRow("dark, pale") << Theme::Dark << "pale text" << pale << true;
    QTest::newRow("light, own colours") << Theme::Light << "own colours" << brown << true;
    // Kept in the dark theme too, because this row brings its own light background and the theme's
    // field does not show behind the text.
    QTest::newRow("dark, own colours") << Theme::Dark << "own colours" << brown << true;
}

void tst_ViewerAppearance::documentTextColoursReadInEveryTheme()
{
    QFETCH(Theme, theme);
    QFETCH(QString, text);
    QFETCH(QColor, document);
    QFETCH(bool, kept);
    applyTheme(theme);
    ColouredView shown;
    QVERIFY(shown.paint());
    QVERIFY(shown.delegate->colours.contains(text));
    const QColor drawn = shown.delegate->colours.value(text);
    // The document's colour where it reads, else the nearest that does; the document keeps its own.
    QCOMPARE(drawn == document, kept);
    // The colour the text really stands on: the row's RGB_BG where it has one, else the theme's
    // field.
    const QColor ground = text == QLatin1String("own colours") ? QColor(0xe8, 0xf0, 0xff)
                                                               : QApplication::palette().color(QPalette::Base);
    QVERIFY2(ReadableColours::contrast(drawn, ground) >= ReadableColours::kReadable, qPrintable(drawn.name()));
    // Looks at the first set, the navy row, whichever text is being tested: adjusting a colour for
    // display must not be written back to the document.
    QCOMPARE(QString::fromUtf8(shown.contents->getChildren("SET")->front()->getAttribute("RGB_FG")),
             QStringLiteral("000080"));
}

void tst_ViewerAppearance::buttonsAndCheckBoxesReadInEveryTheme_data()
{
    QTest::addColumn<Theme>("theme");
    QTest::newRow("light") << Theme::Light;
    QTest::newRow("dark") << Theme::Dark;
}

void tst_ViewerAppearance::buttonsAndCheckBoxesReadInEveryTheme()
{
    QFETCH(Theme, theme);
    applyTheme(theme);
    ColouredView shown;
    QVERIFY(shown.paint());
    const int act = shown.model.getColumnIndex(QStringLiteral("Act"));
    QVERIFY(act > 0);
    // Gives the label room. The picture taken above still has the old column width, hence the
    // second paint().
    shown.view.header()->resizeSection(act, 160);
    QVERIFY(shown.paint());

    // The button's label in the document's navy reads on the button's face.
    const QPair<QColor, QColor> button = groundAndMark(shown.cell(0, act));
    QVERIFY2(ReadableColours::contrast(button.first, button.second) >= ReadableColours::kReadable,
             qPrintable(button.first.name() + QLatin1Char(' ') + button.second.name()));

    // An unchecked box has a frame that shows on the field around it.
    const QImage box = shown.cell(3, act);
    const QPair<QColor, QColor> frame = groundAndMark(box);
    QVERIFY2(ReadableColours::contrast(frame.first, frame.second) >= ReadableColours::kReadable,
             qPrintable(frame.first.name() + QLatin1Char(' ') + frame.second.name()));
}

namespace {

// Buttons and drop-downs whose labels are in a document colour, dark and light.
const char* const kColouredControls = R"(<SET ID="root">
  <SET ID="navy" RGB_FG="000080"><VARIABLE VIEWDISP="Name" VALUE="navy"/>
    <VARIABLE VIEWDISP="Act" VIEWTYPE="BUTTON" VALUE="Recalculate"/>
    <VARIABLE VIEWDISP="Pick" VIEWTYPE="DROPDOWN" VALUE="WWWWWWWW"/></SET>
  <SET ID="pale" RGB_FG="F4F4F4"><VARIABLE VIEWDISP="Name" VALUE="pale"/>
    <VARIABLE VIEWDISP="Act" VIEWTYPE="BUTTON" VALUE="Recalculate"/>
    <VARIABLE VIEWDISP="Pick" VIEWTYPE="DROPDOWN" VALUE="WWWWWWWW"/></SET>
  <SET ID="grey" RGB_FG="808080"><VARIABLE VIEWDISP="Name" VALUE="grey"/>
    <VARIABLE VIEWDISP="Act" VIEWTYPE="BUTTON" VALUE="Recalculate"/>
    <VARIABLE VIEWDISP="Pick" VIEWTYPE="DROPDOWN" VALUE="WWWWWWWW"/></SET>
</SET>)";

// The face of the control drawn in \a cell on \a base, and the label's pixel that stands out most from
// it: only the middle of the control, inside its frame.
QPair<QColor, QColor> faceAndLabel(const QImage& cell, const QColor& base)
{
    // Leaves out the frame's top and bottom edges. In a cell 30 pixels high, rows 9 to 20 are
    // looked at.
    const int top = cell.height() * 3 / 10;
    const int bottom = cell.height() * 7 / 10;
    // Begins as an empty range. If nothing stands out from the base, the counting loop below never
    // runs, and both colours come out equal and fail the caller's check.
    int left = cell.width();
    int right = -1;
    for (int y = top; y < bottom; ++y) {
        for (int x = 0; x < cell.width(); ++x) {
            // Finds the control's left and right edges as the outermost pixels that differ from
            // the field. The small margin keeps near-identical shades from counting.
            if (ReadableColours::contrast(QColor(cell.pixel(x, y)), base) > 1.05) {
                left = qMin(left, x);
                right = qMax(right, x);
            }
        }
    }
    QHash<QRgb, int> counts;
    // Four pixels in from each side, so the frame is taken neither for the face nor for the label.
    for (int y = top; y < bottom; ++y)
        for (int x = left + 4; x <= right - 4; ++x)
            ++counts[cell.pixel(x, y)];
    QRgb face = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            face = it.key();
        }
    }
    QColor label(face);
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (ReadableColours::contrast(QColor(it.key()), QColor(face)) > ReadableColours::contrast(label, QColor(face)))
            label = QColor(it.key());
    }
    return qMakePair(QColor(face), label);
}

} // namespace

void tst_ViewerAppearance::labelsOnButtonsAndDropDownsReadInTheirDocumentColour_data()
{
    QTest::addColumn<Theme>("theme");
    QTest::addColumn<int>("row");
    for (const Theme theme : {Theme::Light, Theme::Dark}) {
        const char* name = theme == Theme::Light ? "light" : "dark";
        QTest::addRow("%s, navy", name) << theme << 0;
        QTest::addRow("%s, pale", name) << theme << 1;
        QTest::addRow("%s, grey", name) << theme << 2;
    }
}

void tst_ViewerAppearance::labelsOnButtonsAndDropDownsReadInTheirDocumentColour()
{
    QFETCH(Theme, theme);
    QFETCH(int, row);
    applyTheme(theme);
    boost::shared_ptr<Tessel::TesselElement> contents = Tessel::TesselInterface::readFromBuffer(kColouredControls);
    QVERIFY(contents);
    KivDravoGui::KivDravoGui_TreeModel model;
    model.setDravoContents(contents);
    ViewerTreeView view;
    view.setItemDelegate(new ViewerItemDelegate(&view));
    view.setModel(&model);
    view.resize(600, 200);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // Column 0 holds the names and keeps its width; the columns with controls are widened so their
    // labels have room.
    for (int column = 1; column < model.columnCount(); ++column)
        view.header()->resizeSection(column, 140);
    view.clearSelection();
    view.setCurrentIndex(QModelIndex());
    view.viewport()->repaint();
    const QImage image = view.viewport()->grab().toImage();
    // The field around a control, against which faceAndLabel() finds its edges.
    const QColor base = QApplication::palette().color(QPalette::Base);
    for (const char* header : {"Act", "Pick"}) {
        const QRect rect = view.visualRect(model.index(row, model.getColumnIndex(QLatin1String(header))));
        const qreal ratio = image.devicePixelRatio();
        const QImage cell = image.copy(QRect(rect.topLeft() * ratio, rect.size() * ratio));
        const QPair<QColor, QColor> drawn = faceAndLabel(cell, base);
        QVERIFY2(ReadableColours::contrast(drawn.first, drawn.second) >= ReadableColours::kReadable,
                 qPrintable(QLatin1String(header) + QLatin1Char(' ') + drawn.first.name() + QLatin1Char(' ')
                            + drawn.second.name()));
        // The face stays on its theme's side where the label reads there at all: a grey label
        // does not turn a light button black (a navy one does turn a dark button light).
        const QColor side = theme == Theme::Light ? QColor(Qt::white) : QColor(Qt::black);
        // Uses the label as drawn, not as the document names it. Where it does not read even on
        // pure white (light theme) or pure black (dark theme), the face may change sides and
        // nothing more is asked.
        if (ReadableColours::contrast(side, drawn.second) >= ReadableColours::kReadable)
            QVERIFY2((drawn.first.lightnessF() >= 0.5) == (theme == Theme::Light),
                     qPrintable(QLatin1String(header) + QLatin1Char(' ') + drawn.first.name()));
    }
    // The document keeps its colours.
    QCOMPARE(QString::fromUtf8(contents->getChildren("SET")->front()->getAttribute("RGB_FG")), QStringLiteral("000080"));
}

void tst_ViewerAppearance::desktopIconsGiveWayToOursOnTheDarkTheme()
{
    // A desktop icon theme whose find icon is a dark square, as a light desktop's may be.
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("test/32x32")));
    QFile index(dir.filePath(QStringLiteral("test/index.theme")));
    QVERIFY(index.open(QIODevice::WriteOnly));
    // The least an icon theme needs here: the directory is listed and its size matches the 32
    // pixels asked for below.
    index.write("[Icon Theme]\nName=test\nDirectories=32x32\n\n[32x32]\nSize=32\n");
    index.close();
    QImage square(32, 32, QImage::Format_ARGB32);
    square.fill(QColor(0x20, 0x20, 0x20));
    QVERIFY(square.save(dir.filePath(QStringLiteral("test/32x32/edit-find.png"))));
    // The icon theme is shared by the whole application and cleanup() does not restore it, so the
    // test has to.
    const QStringList paths = QIcon::themeSearchPaths();
    const QString name = QIcon::themeName();
    QIcon::setThemeSearchPaths({dir.path()});
    QIcon::setThemeName(QStringLiteral("test"));

    // One icon object is drawn under both themes, so the choice between desktop and own drawing
    // has to be made at drawing time, not when the icon is created.
    const QIcon find = ViewerIcons::icon(ViewerIcons::Find);
    const QImage own = ViewerIcons::fallback(ViewerIcons::Find).pixmap(32, 32).toImage();
    applyTheme(Theme::Light);
    const QImage light = find.pixmap(32, 32).toImage();
    applyTheme(Theme::Dark);
    const QImage dark = find.pixmap(32, 32).toImage();
    // Restored before the first comparison, because a failing one returns at once and would leave
    // the later tests with the test icon theme.
    QIcon::setThemeSearchPaths(paths);
    QIcon::setThemeName(name);

    QCOMPARE(QColor(light.pixel(16, 16)), QColor(0x20, 0x20, 0x20));
    // Images of different formats compare as unequal even with the same pixels, so both are
    // converted first. The own drawing was made before either theme was applied, so it must not
    // depend on the theme.
    QCOMPARE(dark.convertToFormat(QImage::Format_ARGB32), own.convertToFormat(QImage::Format_ARGB32));
    // Ours reads on the dark tool bar.
    bool reads = false;
    const QColor bar = QApplication::palette().color(QPalette::Window);
    for (int y = 0; y < dark.height() && !reads; ++y)
        for (int x = 0; x < dark.width() && !reads; ++x)
            reads = qAlpha(dark.pixel(x, y)) == 255 && ReadableColours::contrast(QColor(dark.pixel(x, y)), bar) >= 3;
    // One fully opaque pixel that stands out is enough here; ownIconsReadInEveryTheme() asks for a
    // share of the drawing.
    QVERIFY(reads);
}

void tst_ViewerAppearance::ownIconsReadInEveryTheme_data()
{
    QTest::addColumn<Theme>("theme");
    QTest::addColumn<int>("kind");
    for (const Theme theme : {Theme::Light, Theme::Dark}) {
        // Walks the enum by number, so a kind is covered only if its value lies between Open and
        // CloseBar. Keep new kinds within that range.
        for (int kind = ViewerIcons::Open; kind <= ViewerIcons::CloseBar; ++kind) {
            QTest::addRow("%s %s", theme == Theme::Light ? "Light" : "Dark",
                          qPrintable(ViewerIcons::themeName(static_cast<ViewerIcons::Kind>(kind))))
                << theme << kind;
        }
    }
}

void tst_ViewerAppearance::ownIconsReadInEveryTheme()
{
    // Each of our drawings shows on the tool bar and the find bar of either
    // theme: a third of what it paints, at least, stands out from the window.
    QFETCH(Theme, theme);
    QFETCH(int, kind);
    applyTheme(theme);
    const QColor bar = QApplication::palette().color(QPalette::Window);
    const QImage icon = ViewerIcons::fallback(static_cast<ViewerIcons::Kind>(kind))
                            .pixmap(32, 32)
                            .toImage()
                            .convertToFormat(QImage::Format_ARGB32);
    int painted = 0;
    int reading = 0;
    for (int y = 0; y < icon.height(); ++y) {
        for (int x = 0; x < icon.width(); ++x) {
            // Mostly transparent pixels show the bar through them, so their own colour says little
            // about what is seen.
            if (qAlpha(icon.pixel(x, y)) < 128)
                continue;
            ++painted;
            if (ReadableColours::contrast(QColor(icon.pixel(x, y)), bar) >= 2)
                ++reading;
        }
    }
    // Without this an empty icon would pass the next check, as 0 >= 0.
    QVERIFY(painted > 0);
    // Whole-number form of one third: of 100 painted pixels 34 are needed, since 33 * 3 is only
    // 99.
    QVERIFY2(reading * 3 >= painted, qPrintable(QStringLiteral("%1 of %2").arg(reading).arg(painted)));
}

void tst_ViewerAppearance::documentPicturesShowTheirOutlineOnTheDarkTheme_data()
{
    QTest::addColumn<QString>("picture");
    QTest::newRow("chip") << "chip.png";
    QTest::newRow("clock") << "clock.png";
}

void tst_ViewerAppearance::documentPicturesShowTheirOutlineOnTheDarkTheme()
{
    // The pictures the sample's rows name, on the dark theme's field and rows:
    // four fifths of a picture's outline, at least, read there.
    QFETCH(QString, picture);
    // The pictures are found through the VANTIR environment variable, which has to be set for the
    // test run; otherwise the image is null and the next check stops the test.
    const QImage image = QImage(qEnvironmentVariable("VANTIR") + QStringLiteral("/data/kemgui/img/") + picture)
                             .convertToFormat(QImage::Format_ARGB32);
    QVERIFY(!image.isNull());
    applyTheme(Theme::Dark);
    const QPalette palette = QApplication::palette();
    // Places outside the picture count as transparent, so a shape that touches the picture's edge
    // has its outline there.
    auto opaque = [&image](int x, int y) {
        return x >= 0 && y >= 0 && x < image.width() && y < image.height() && qAlpha(image.pixel(x, y)) >= 128;
    };
    // A row may have either colour behind it, so the outline has to read on both.
    for (const QPalette::ColorRole around : {QPalette::Base, QPalette::AlternateBase}) {
        int outline = 0;
        int reading = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                // An outline pixel is opaque with at least one of its four direct neighbours not
                // opaque; diagonals do not count. In a solid 3x3 square that is every pixel but
                // the centre, 8 in all.
                if (!opaque(x, y) || (opaque(x - 1, y) && opaque(x + 1, y) && opaque(x, y - 1) && opaque(x, y + 1)))
                    continue;
                ++outline;
                if (ReadableColours::contrast(QColor(image.pixel(x, y)), palette.color(around)) >= 2)
                    ++reading;
            }
        }
        QVERIFY(outline > 0);
        // Whole-number form of four fifths: of 8 outline pixels 7 must read, as 7 * 5 = 35 reaches
        // 32 and 6 * 5 = 30 does not.
        QVERIFY2(reading * 5 >= outline * 4, qPrintable(QStringLiteral("%1 of %2").arg(reading).arg(outline)));
    }
}

void tst_ViewerAppearance::firstWindowFitsTheScreen_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("larger than the screen") << QSize(5000, 4000);
    QTest::newRow("small") << QSize(300, 200);
}

void tst_ViewerAppearance::firstWindowFitsTheScreen()
{
    QFETCH(QSize, size);

    QWidget window;
    window.resize(size);
    fitToScreen(&window);
    QVERIFY(window.screen());
    const QRect available = window.screen()->availableGeometry();
    QVERIFY(available.contains(QRect(window.pos(), window.size())));
    // The 16x48 leaves room for the window's frame and title bar. On a screen with 1920x1080 free,
    // 300x200 needs 316x248 and must keep its size, while 5000x4000 must shrink both ways. Placing
    // the rectangle at the area's corner makes this a question of size alone.
    if (available.contains(QRect(available.topLeft(), size + QSize(16, 48))))
        QCOMPARE(window.size(), size);
    else
        QVERIFY(window.width() < size.width() && window.height() < size.height());
}

// Creates the QApplication that widgets, styles and palettes need, then runs the slots. The
// include after it is required because a class with Q_OBJECT is defined in this source file rather
// than in a header.
QTEST_MAIN(tst_ViewerAppearance)
#include "tst_ViewerAppearance.moc"
