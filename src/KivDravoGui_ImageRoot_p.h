// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

#pragma once

// Where an installed library's pictures lie, found from the library's own file.

#include <QDir>
#include <QFileInfo>
#include <QString>

namespace KivDravoGui {
namespace ImageRoot {

/// The image root beside \a libraryFile: the folder \a fromLibraryDir (relative to
/// the library's folder) when it holds \a imageDir. Empty for a file that is not
/// this library (the program itself, when the library is linked in statically)
/// and where the folder or the pictures are missing, as in the build tree.
inline QString beside(const QString& libraryFile, const QString& fromLibraryDir, const QString& imageDir)
{
    const QFileInfo library(libraryFile);
    if (libraryFile.isEmpty() || !library.fileName().startsWith(QLatin1String("libKivDravoGui")))
        return QString();
    const QString root = QDir::cleanPath(library.absolutePath() + QLatin1Char('/') + fromLibraryDir);
    if (!QFileInfo(root + QLatin1Char('/') + imageDir).isDir())
        return QString();
    return root;
}

} // namespace ImageRoot
} // namespace KivDravoGui
