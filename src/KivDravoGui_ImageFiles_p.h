// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

#pragma once

// Where the library looks for pictures: the image directory, the roots and endings searched, the format of a file.

#include <Sova/StringBase.h>

#include <QString>

#include <cstring>

namespace KivDravoGui {
namespace ImageFiles {

const char* const defaultDir = "data/kemgui/img";

/// Searched in this order; the first root that is a directory and holds a readable picture wins.
const char* const roots[] = {"VANTIR_ROQ", "VANTIR"};
const char* const extensions[] = {"bmp", "jpg", "png", "xpm"};

/// The image directory below each root, as the host last set it.
inline Sova::StringBase<char>& imageDir()
{
    static Sova::StringBase<char> dir(defaultDir);
    return dir;
}

/// Format name handed to Qt's reader, from the ending of the path; null lets Qt work the format out from
/// the contents (so for JPEG files).
inline const char* formatOf(const QString& path)
{
    if (path.endsWith(QLatin1String(".bmp"), Qt::CaseInsensitive))
        return "BMP";
    if (path.endsWith(QLatin1String(".png"), Qt::CaseInsensitive))
        return "PNG";
    if (path.endsWith(QLatin1String(".xpm"), Qt::CaseInsensitive))
        return "XPM";
    return nullptr;
}

/// Picture names come from documents: a name that would leave the image directory is treated as a
/// missing picture.
inline bool isPlainName(const char* name)
{
    return !std::strchr(name, '/') && !std::strchr(name, '\\') && std::strcmp(name, "..") != 0;
}

} // namespace ImageFiles
} // namespace KivDravoGui
