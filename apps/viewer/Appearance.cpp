// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

#include "Appearance.h"

#include "ReadableColours.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QPainter>
#include <QPalette>
#include <QProxyStyle>
#include <QScreen>
#include <QSettings>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOption>

#include <cstring>

namespace KivDravoViewer {

namespace {

// Switches the whole application between its startup look and the Fusion style in a light or dark
// palette, and keeps a choice in the user's settings. applyTheme() works on two function-local
// statics: the startup look, recorded on its first call, and the theme in effect, which
// currentTheme() returns and the menu's check marks follow. Applying and storing are separate
// steps; a pick in the menu does both, in that order. Two helpers stand apart: one scans the
// command line for a style, the other sizes and places a window before it is shown.
const char* const kThemeKey = "appearance/theme";

// The style and palette the application started with, taken before the first change.
struct SystemLook
{
    // The object name doubles as the key with which applyTheme() has the style factory create this
    // style again.
    QString style = QApplication::style()->objectName();
    QPalette palette = QApplication::palette();
};

const SystemLook& systemLook()
{
    // Filled on the first call, so that call must come before any change of style or palette, or
    // the changed look would pass for the system's.
    static const SystemLook look;
    return look;
}

Theme& themeInEffect()
{
    static Theme theme = Theme::System;
    return theme;
}

// The Fusion style with frames that show in a dark palette too: it frames a
// check box in a shade of the window colour, which a dark theme's fields share.
class ReadableStyle : public QProxyStyle
{
public:
    ReadableStyle()
        : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion")))
    {
        // The proxy takes over its base style's name, so that code asking the application style
        // for its name gets Fusion's.
        setObjectName(baseStyle()->objectName());
    }

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override
    {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        if (element != PE_IndicatorCheckBox || !option || !painter)
            return;
        // Drawn over the style's own frame, in its shade where that reads on
        // the box and around it (a window, a field, a row of another shade).
        const QPalette& palette = option->palette;
        // In the dark palette the window's brightest channel, 48, darkens to about 34, hardly
        // apart from the field's 32; hence the adjustment below.
        QColor frame = palette.color(QPalette::Window).darker(140);
        // Each step adjusts the colour the step before left, so a change made for the window may
        // upset the match with the fields; the second pass looks at them again.
        for (int pass = 0; pass < 2; ++pass) {
            for (const QPalette::ColorRole around : {QPalette::Base, QPalette::AlternateBase, QPalette::Window})
                frame = ReadableColours::readableOn(frame, palette.color(around));
        }
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing, false);
        painter->setPen(QPen(frame, 1));
        painter->setBrush(Qt::NoBrush);
        // A one-pixel outline covers one pixel more than its rectangle's width and height: a
        // 13-pixel box needs a 12-pixel rectangle to stay inside.
        painter->drawRect(option->rect.adjusted(0, 0, -1, -1));
        painter->restore();
    }
};

QPalette darkPalette()
{
    const QColor window(45, 45, 48);
    const QColor base(30, 30, 32);
    const QColor text(225, 225, 225);
    const QColor disabled(120, 120, 120);
    QPalette palette;
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Base, base);
    palette.setColor(QPalette::AlternateBase, window);
    palette.setColor(QPalette::ToolTipBase, base);
    palette.setColor(QPalette::ToolTipText, text);
    palette.setColor(QPalette::PlaceholderText, disabled);
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Button, window);
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::BrightText, QColor(255, 80, 80));
    palette.setColor(QPalette::Light, window.lighter(150));
    palette.setColor(QPalette::Midlight, window.lighter(125));
    palette.setColor(QPalette::Mid, window.darker(120));
    palette.setColor(QPalette::Dark, window.darker(150));
    palette.setColor(QPalette::Shadow, Qt::black);
    palette.setColor(QPalette::Highlight, QColor(42, 130, 218));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::Link, QColor(80, 160, 240));
    palette.setColor(QPalette::LinkVisited, QColor(160, 120, 230));
    // Must follow the calls above: setColor() without a group sets the role in all groups and
    // would overwrite these disabled shades.
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, disabled);
    palette.setColor(QPalette::Disabled, QPalette::Highlight, window.lighter(130));
    return palette;
}

// These names are written to the settings and form the menu actions' object names; after a
// renaming, a stored choice would read back as System.
QString themeName(Theme theme)
{
    switch (theme) {
    case Theme::Light:
        return QStringLiteral("light");
    case Theme::Dark:
        return QStringLiteral("dark");
    case Theme::System:
        break;
    }
    return QStringLiteral("system");
}

} // namespace

Theme currentTheme()
{
    return themeInEffect();
}

void applyTheme(Theme theme)
{
    // Taken before anything else, so that the first call records the look not yet changed.
    const SystemLook& system = systemLook();
    if (theme == Theme::System) {
        // The factory returns null for a name it does not know; the present style then stays and
        // just the palette goes back.
        if (QStyle* style = QStyleFactory::create(system.style))
            QApplication::setStyle(style);
        QApplication::setPalette(system.palette);
    } else {
        QStyle* fusion = new ReadableStyle;
        // The application takes ownership of the style and deletes it when another replaces it, so
        // a new one is created each time.
        QApplication::setStyle(fusion);
        QApplication::setPalette(theme == Theme::Dark ? darkPalette() : fusion->standardPalette());
    }
    themeInEffect() = theme;
}

Theme storedTheme()
{
    const QSettings settings(QStringLiteral("KivDravoGui"), QStringLiteral("kivdravo-viewer"));
    const QString name = settings.value(QLatin1String(kThemeKey)).toString();
    // A missing or unknown name matches neither theme and falls through to System.
    for (const Theme theme : {Theme::Light, Theme::Dark}) {
        if (name == themeName(theme))
            return theme;
    }
    return Theme::System;
}

void storeTheme(Theme theme)
{
    QSettings settings(QStringLiteral("KivDravoGui"), QStringLiteral("kivdravo-viewer"));
    settings.setValue(QLatin1String(kThemeKey), themeName(theme));
}

bool argumentsNameStyle(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        const char* argument = argv[i];
        // Skipping one dash lets "--style" be compared as "-style".
        if (std::strncmp(argument, "--", 2) == 0)
            ++argument;
        // A bare "-style" counts when another argument follows it, so as the last one it names
        // nothing. "-stylesheet" matches neither form.
        if (std::strcmp(argument, "-style") == 0 ? i + 1 < argc : std::strncmp(argument, "-style=", 7) == 0)
            return true;
    }
    return false;
}

void fitToScreen(QWidget* window)
{
    const QScreen* screen = window->screen();
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    // The frame is not known before the window is shown: leave room for a title bar and borders.
    const QSize frame(16, 48);
    // An available area of 1366 by 728 leaves room for 1350 by 680; the lower bound keeps the size
    // positive on a tiny screen.
    const QSize room = (available.size() - frame).expandedTo(QSize(1, 1));
    QSize size = window->size().boundedTo(room);
    // The minimum size wins over the room, so the window may still be larger than the screen.
    size = size.expandedTo(window->minimumSize());
    window->resize(size);
    QRect placed(QPoint(), size + frame);
    placed.moveCenter(available.center());
    // Centring a window wider or taller than the screen gives it a negative offset; this pulls the
    // top left corner, and so the title bar, back into view.
    placed.moveTopLeft(QPoint(qMax(placed.left(), available.left()), qMax(placed.top(), available.top())));
    window->move(placed.topLeft());
}

ThemeMenu::ThemeMenu(QWidget* parent)
    : QMenu(tr("&Theme"), parent)
{
    setObjectName(QStringLiteral("themeMenu"));
    auto* group = new QActionGroup(this);
    const struct
    {
        Theme theme;
        QString text;
    } choices[] = {{Theme::System, tr("&System")}, {Theme::Light, tr("&Light")}, {Theme::Dark, tr("&Dark")}};
    for (const auto& choice : choices) {
        QAction* action = addAction(choice.text);
        action->setObjectName(themeName(choice.theme) + QStringLiteral("ThemeAction"));
        action->setCheckable(true);
        action->setData(static_cast<int>(choice.theme));
        group->addAction(action);
        const Theme theme = choice.theme;
        // triggered() comes from the user's pick and not from setChecked(), so the marks set in
        // showEvent() neither apply nor store a theme.
        connect(action, &QAction::triggered, this, [theme]() {
            applyTheme(theme);
            storeTheme(theme);
        });
    }
}

void ThemeMenu::showEvent(QShowEvent* event)
{
    // Marks are renewed at each showing, since applyTheme() can also be called from outside the
    // menu.
    for (QAction* action : actions())
        action->setChecked(action->data().toInt() == static_cast<int>(currentTheme()));
    QMenu::showEvent(event);
}

} // namespace KivDravoViewer
