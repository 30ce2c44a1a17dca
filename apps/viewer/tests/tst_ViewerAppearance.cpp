// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

// The viewer's looks: the themes and their keeping, a style named on the
// command line, rows coloured by the document in a dark theme, and the first
// window on a small screen.
#include "Appearance.h"
#include "ViewerItemDelegate.h"
#include "ViewerTreeView.h"

#include <KivDravoGui_TreeModel.h>

#include <Tessel/TesselInterface.h>

#include <QAction>
#include <QApplication>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QStyle>
#include <QtTest>

using namespace KivDravoViewer;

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
    void firstWindowFitsTheScreen_data();
    void firstWindowFitsTheScreen();

private:
    QString m_systemStyle;
    QPalette m_systemPalette;
};

namespace {

// Keeps the text colour of every cell text it draws.
class TextRecorder : public ViewerItemDelegate
{
public:
    using ViewerItemDelegate::ViewerItemDelegate;
    mutable QMap<QString, QColor> colours;

protected:
    void drawDisplay(QPainter* painter, const QStyleOptionViewItem& option, const QRect& rect,
                     const QString& text) const override
    {
        colours[text] = option.palette.color(QPalette::Text);
        ViewerItemDelegate::drawDisplay(painter, option, rect, text);
    }
};

} // namespace

void tst_ViewerAppearance::initTestCase()
{
    // The themes chosen here go to a settings file of the tests, not the user's.
    QStandardPaths::setTestModeEnabled(true);
    QSettings settings(QStringLiteral("KivDravoGui"), QStringLiteral("kivdravo-viewer"));
    QVERIFY2(settings.fileName().contains(QLatin1String("qttest")), qPrintable(settings.fileName()));
    settings.clear();
    m_systemStyle = QApplication::style()->objectName();
    m_systemPalette = QApplication::palette();
}

void tst_ViewerAppearance::cleanup()
{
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
    QCOMPARE(palette.color(QPalette::Window).lightness() < 100, dark);
    QCOMPARE(palette.color(QPalette::Base).lightness() < 100, dark);
    QCOMPARE(palette.color(QPalette::Text).lightness() > 150, dark);
    QVERIFY(qAbs(palette.color(QPalette::Text).lightness() - palette.color(QPalette::Base).lightness()) > 120);

    // System brings back what the application started with.
    applyTheme(Theme::System);
    QCOMPARE(currentTheme(), Theme::System);
    QCOMPARE(QApplication::style()->objectName(), m_systemStyle);
    QCOMPARE(QApplication::palette(), m_systemPalette);
}

void tst_ViewerAppearance::chosenThemeIsKeptForTheNextRun()
{
    QCOMPARE(storedTheme(), Theme::System);
    ThemeMenu menu;
    QAction* dark = menu.findChild<QAction*>(QStringLiteral("darkThemeAction"));
    QVERIFY(dark);
    dark->trigger();
    QCOMPARE(currentTheme(), Theme::Dark);
    QCOMPARE(storedTheme(), Theme::Dark);
    QVERIFY(QApplication::palette().color(QPalette::Window).lightness() < 100);

    // The menu shows the theme in effect, whoever chose it.
    applyTheme(Theme::Light);
    menu.popup(QPoint(0, 0));
    QTRY_VERIFY(menu.isVisible());
    QVERIFY(menu.findChild<QAction*>(QStringLiteral("lightThemeAction"))->isChecked());
    QVERIFY(!dark->isChecked());
    menu.close();
    QCOMPARE(storedTheme(), Theme::Dark); // applying alone keeps nothing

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
    QTest::newRow("-style without a name") << QStringList{"file.xml", "-style"} << false;
    QTest::newRow("-stylesheet") << QStringList{"-stylesheet", "look.qss"} << false;
    QTest::newRow("a file named -style") << QStringList{"./-style"} << false;
}

void tst_ViewerAppearance::argumentsNamingAStyle()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, named);

    arguments.prepend(QStringLiteral("kivdravo-viewer"));
    std::vector<QByteArray> bytes;
    for (const QString& argument : arguments)
        bytes.push_back(argument.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& argument : bytes)
        argv.push_back(argument.data());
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
    auto* delegate = new TextRecorder(&view);
    view.setItemDelegate(delegate);
    view.setModel(&model);
    view.resize(400, 200);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    view.clearSelection();
    view.viewport()->repaint();

    QVERIFY(delegate->colours.contains(QStringLiteral("on light")));
    QCOMPARE(delegate->colours.value(QStringLiteral("on light")), QColor(Qt::black));
    // Rows without a colour of their own, and the document's own text colours, are left alone.
    QCOMPARE(delegate->colours.value(QStringLiteral("plain")), QApplication::palette().color(QPalette::Text));
    QVERIFY(delegate->colours.value(QStringLiteral("plain")).lightness() > 150);
    QCOMPARE(delegate->colours.value(QStringLiteral("own colour")), QColor(0x60, 0x30, 0x00));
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
    if (available.contains(QRect(available.topLeft(), size + QSize(16, 48))))
        QCOMPARE(window.size(), size);
    else
        QVERIFY(window.width() < size.width() && window.height() < size.height());
}

QTEST_MAIN(tst_ViewerAppearance)
#include "tst_ViewerAppearance.moc"
