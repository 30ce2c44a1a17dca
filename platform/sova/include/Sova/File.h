// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include <Sova/SovaExport.h>

namespace Sova {

/// File-system tests.
class SOVA_EXPORT File
{
public:
    /// True when something exists at \a path; false for a null or empty path.
    /// \param path a zero-terminated path in the file system's encoding
    static bool exist(const char* path);
    /// True when \a path names a directory; false for a null or empty path.
    /// \param path a zero-terminated path in the file system's encoding
    static bool isdir(const char* path);
};

} // namespace Sova
