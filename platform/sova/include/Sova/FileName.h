// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include <Sova/SovaExport.h>

#include <Sova/StringBase.h>

#include <string>
#include <vector>

namespace Sova {

/// Builds a path from a head directory, sub-directories, a base name and an extension.
class SOVA_EXPORT FileName
{
public:
    /// An empty name: no head, sub-directories, base or extension.
    FileName() = default;

    /// Sets the head directory the name starts with.
    /// \param dir the directory; null clears it
    void SetHead(const char* dir);
    /// Appends a relative directory (which may itself hold several levels).
    /// \param dir the directory; null or empty appends nothing
    void PushPathEnd(const char* dir);
    /// Sets the base name, the file's name without its extension.
    /// \param name the base name; null clears it
    void SetBase(const char* name);
    /// Sets the extension.
    /// \param ext the extension without its dot; null clears it
    void SetExtension(const char* ext);

    /// Head, sub-directories, base and extension joined with "/". Empty when
    /// there is no base. The pointer arguments, when not null, stand in for the
    /// stored head, sub-directory, base and extension; \a withExtension false
    /// leaves the extension off; \a native uses the platform's separator.
    /// \param withExtension whether the extension is appended
    /// \param head the head directory to use instead of the stored one
    /// \param path the sub-directory to use instead of the stored ones
    /// \param base the base name to use instead of the stored one
    /// \param ext the extension to use instead of the stored one
    /// \param native whether to join with the platform's separator ("\\" on Windows)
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
