// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include <QSize>
#include <QString>
#include <QStringList>

namespace KivDravoViewer {

/// What the command line asks of the viewer.
struct ViewerOptions
{
    /// The document to open; empty for the shipped sample.
    QString file;
    /// Render the window into this PNG file and exit; empty for the normal window.
    QString screenshot;
    /// Window size for the screenshot; invalid for the default size.
    QSize size;
    /// Print the rows as a text table and exit.
    bool dump = false;
    /// Neither read nor write the FILE.view.xml sidecar.
    bool noViewSettings = false;
    /// Print the usage and exit.
    bool help = false;
    /// Print the program's name, its version and Qt's, and exit.
    bool version = false;
    /// The language of the texts, a code such as "de"; empty for the system's.
    QString language;
    /// What the screenshot shows besides the document (the manual's pictures:
    /// light, dark, find, question, loading); empty for the window as it opens.
    QString scene;
    /// Print the Keyboard Shortcuts dialog's lines ("Action\tKeys") and exit.
    bool listShortcuts = false;

    /// True when the viewer shows no window a user works with.
    bool headless() const { return dump || listShortcuts || !screenshot.isEmpty(); }
};

/// Reads \a arguments (without the program name) into \a options; false with
/// \a error set when they are not understood.
bool parseViewerArguments(const QStringList& arguments, ViewerOptions& options, QString* error);

/// True when \a code names a language QLocale knows, such as "de", "de_AT" or "C".
bool isLanguageCode(const QString& code);

/// The usage text.
QString viewerUsage();

/// The document opened when none is named: the sample installed next to the
/// program, else the one in the source tree; empty when neither exists.
QString defaultDocument(const QString& applicationDir);

/// The picture root to use when the environment names none: the installed
/// data next to the program, else the source tree.
QString defaultImageRoot(const QString& applicationDir);

} // namespace KivDravoViewer
