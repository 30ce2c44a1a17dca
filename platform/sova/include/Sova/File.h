#pragma once

namespace Sova {

/// File-system tests.
class File
{
public:
    /// True when something exists at \a path; false for a null or empty path.
    static bool exist(const char* path);
    /// True when \a path names a directory; false for a null or empty path.
    static bool isdir(const char* path);
};

} // namespace Sova
