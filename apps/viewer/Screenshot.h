// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include "MainWindow.h"

#include <QSize>
#include <QString>

namespace KivDravoViewer {

/// What a screenshot shows besides the document: the window as it opens, or
/// one of the states the manual pictures.
enum class Scene {
    /// The window as it opens, in the theme the style gives.
    Opened,
    /// The window as it opens, in the Light or the Dark theme.
    Light,
    Dark,
    /// The find bar with a search for "uart" and its match made current.
    Find,
    /// The recovery question, over edits a session that ended left.
    Question,
    /// The load's progress in the status bar, shortly before it is cancelled.
    Loading,
};

/// The scene called \a name ("light", "dark", "find", "question", "loading";
/// empty for Opened); false when there is none of that name.
bool sceneNamed(const QString& name, Scene* scene);

/// Opens \a file in a window of \a size (invalid: the default size) made with
/// \a settings, brings it into \a scene and writes the window, with a
/// question box it shows drawn over it, to the PNG \a picture. Returns the
/// program's exit code.
int takeScreenshot(const WindowSettings& settings, const QString& file, const QString& picture, QSize size,
                   Scene scene);

} // namespace KivDravoViewer
