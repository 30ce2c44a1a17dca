// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

#pragma once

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
bool writeFaithfully(const XmlTree& tree, std::string& text);

} // namespace Tessel
