#pragma once

#include <Sova/StringBase.h>

#include <string>
#include <vector>

namespace Sova {

/// Builds a path from a head directory, sub-directories, a base name and an extension.
class FileName
{
public:
    FileName() = default;

    void SetHead(const char* dir);
    /// Appends a relative directory (which may itself hold several levels).
    void PushPathEnd(const char* dir);
    void SetBase(const char* name);
    /// The extension without its dot.
    void SetExtension(const char* ext);

    /// Head, sub-directories, base and extension joined with "/". Empty when
    /// there is no base. The pointer arguments, when not null, stand in for the
    /// stored head, sub-directory, base and extension; \a withExtension false
    /// leaves the extension off; \a native uses the platform's separator.
    StringBase<char> GetFullName(bool withExtension = true, const char* head = nullptr,
                                 const char* path = nullptr, const char* base = nullptr,
                                 const char* ext = nullptr, bool native = false) const;

private:
    std::string m_head;
    std::vector<std::string> m_path;
    std::string m_base;
    std::string m_extension;
};

} // namespace Sova
