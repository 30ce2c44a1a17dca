// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

#include <Sova/FileName.h>

namespace Sova {

namespace {

// Joins part to path with one "/" at the seam: "a" and "b", "a/" and "b", and "a/" and "/b" all
// give "a/b". An empty path gets no separator, so a relative part stays relative and "/b" stays
// absolute.
void appendPart(std::string& path, const std::string& part)
{
    if (part.empty())
        return;
    if (!path.empty() && path.back() != '/' && part.front() != '/')
        path += '/';
    else if (!path.empty() && path.back() == '/' && part.front() == '/') {
        // Both sides bring a slash here, so copying starts at index 1 to drop the part's own.
        path.append(part, 1, std::string::npos);
        return;
    }
    path += part;
}

} // namespace

void FileName::SetHead(const char* dir)
{
    m_head = dir ? dir : "";
}

void FileName::PushPathEnd(const char* dir)
{
    if (dir && *dir)
        m_path.push_back(dir);
}

void FileName::SetBase(const char* name)
{
    m_base = name ? name : "";
}

void FileName::SetExtension(const char* ext)
{
    m_extension = ext ? ext : "";
}

StringBase<char> FileName::GetFullName(bool withExtension, const char* head, const char* path,
                                       const char* base, const char* ext, bool native) const
{
    // Only null falls back to the stored value. An empty string counts as given: an empty base
    // makes the whole result empty, and an empty path leaves out every stored sub-directory.
    const std::string theBase = base ? base : m_base;
    if (theBase.empty())
        return StringBase<char>();
    std::string result = head ? head : m_head;
    if (path) {
        appendPart(result, path);
    } else {
        for (const std::string& dir : m_path)
            appendPart(result, dir);
    }
    appendPart(result, theBase);
    const std::string theExtension = ext ? ext : m_extension;
    // The dot is added here, so an extension stored as "png" turns "x" into "x.png".
    if (withExtension && !theExtension.empty())
        result += '.' + theExtension;
#ifdef _WIN32
    if (native)
        for (char& c : result)
            if (c == '/')
                c = '\\';
#else
    (void)native;
#endif
    return StringBase<char>(result);
}

} // namespace Sova
