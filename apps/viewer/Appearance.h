// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include <QMenu>

class QWidget;

namespace KivDravoViewer {

/// The looks the viewer offers.
enum class Theme { System, Light, Dark };

/// The theme in effect: System until applyTheme() chose another.
Theme currentTheme();
/// Puts \a theme into effect for the whole application: System brings back
/// the style and palette the application started with, Light is the Fusion
/// style in its own palette, Dark the Fusion style in a dark palette.
void applyTheme(Theme theme);

/// The theme chosen last, as kept in the user's settings; System when none.
Theme storedTheme();
/// Keeps \a theme in the user's settings for the next runs.
void storeTheme(Theme theme);

/// Whether the arguments \a argv name a style for Qt ("-style NAME",
/// "-style=NAME", also with two dashes); such a style wins over the stored theme.
bool argumentsNameStyle(int argc, char** argv);

/// Makes \a window, not yet shown, fit into the available geometry of its
/// screen, frame included, and places it there.
void fitToScreen(QWidget* window);

/// View ▸ Theme: System, Light and Dark; a choice takes effect at once and is kept.
class ThemeMenu : public QMenu
{
    Q_OBJECT

public:
    explicit ThemeMenu(QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;
};

} // namespace KivDravoViewer
