// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include <Tessel/TesselExport.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace Tessel {

class XmlTree;

/// Writes \a tree as the text it was read from, with only what changed since
/// written anew: a changed attribute value between its own quotes, an added
/// attribute at the end of its start tag, a removed attribute or element cut
/// out (an element with its line when it stood alone on it), an added
/// element indented like its siblings. Every other byte is the byte read,
/// in the encoding it was read in (XmlTree::Source::encoding).
/// False, with \a text unspecified, when the tree was not read by the fast
/// reader or holds what this writer does not place; the caller writes it
/// the general way then.
TESSEL_EXPORT bool writeFaithfully(const XmlTree& tree, std::string& text); // exported for the fuzzers

/// writeFaithfully() in steps, for a caller with other work between them;
/// the tree must not change until it is done.
class FaithfulWriter
{
public:
    /// Writes \a tree into \a text, which it clears.
    FaithfulWriter(const XmlTree& tree, std::string& text);
    ~FaithfulWriter();
    FaithfulWriter(const FaithfulWriter&) = delete;
    FaithfulWriter& operator=(const FaithfulWriter&) = delete;

    /// Writes about \a bytes more; true while there is more to write.
    bool step(std::size_t bytes);
    /// The tree holds what this writer does not place (\a text is then unspecified).
    bool failed() const { return m_failed; }
    /// About the size of the whole text: the size of the text read.
    std::uint64_t expected() const;

private:
    struct Impl;
    const XmlTree& m_tree;
    std::string& m_text;
    std::unique_ptr<Impl> m_impl;
    bool m_failed = false;
};

} // namespace Tessel
