// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include <Tessel/TesselExport.h>

#include "XmlFiles.h"

#include <cstddef>

namespace Tessel {

class XmlTree;

/// How a read that gave up ended.
struct FastReadEnd
{
    bool stopped = false; // the progress stopped it
    // Refused for good, not to be read otherwise: what and where in the text.
    const char* refused = nullptr;
    std::size_t refusedAt = 0;
    // The text as read is in the tree's buffer again, of this size, and in
    // UTF-8 when the reader converted it (converted).
    std::size_t size = 0;
    bool converted = false;
};

/// Reads well-formed documents in UTF-8 (with or without a byte order mark),
/// US-ASCII, ISO-8859-1 and UTF-16 with a byte order mark in one pass,
/// building \a tree in place over a UTF-8 copy of the text. It reads them as
/// pugixml does with parse_full (same nodes, names, values and attributes),
/// but that references to entities the document type declares as plain
/// text are replaced by that text, and gives up on anything else: a
/// reference to the zero character, text outside the root, a document type
/// after the root or beyond its plain grammar, another encoding, any error.
/// Returns false then, with \a tree left to be thrown away, and the caller
/// reads the text with pugixml instead, unless \a end says it is refused.
/// On success the tree's source records (XmlTree::Source, XmlNode::sourceBegin)
/// describe the text, so that the faithful writer can give it back.
TESSEL_EXPORT bool readFast(const char* text, std::size_t size, XmlTree& tree, // exported for the tests
                            FastReadEnd* end = nullptr);
/// readFast() of the \a size bytes already in \a tree's buffer \a buffer
/// (XmlTree::newBuffer). When it gives up, the buffer holds the text as
/// read again (see FastReadEnd). With \a progress, tells it every few MiB
/// of elements read the number \a size plus the bytes parsed, and the
/// number \a size; when it returns false the read gives up there with
/// \a end's stopped set.
bool readFastInPlace(char* buffer, std::size_t size, XmlTree& tree, const ReadProgress* progress = nullptr,
                     FastReadEnd* end = nullptr);

} // namespace Tessel
