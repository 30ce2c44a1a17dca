#pragma once

#include "XmlFiles.h"

#include <cstddef>

namespace Tessel {

class XmlTree;

/// Reads the well-formed UTF-8 documents that make up nearly every file in
/// one pass, building \a tree in place over a copy of the text. It reads
/// them exactly as pugixml does with parse_full (same nodes, names,
/// values and attributes), and gives up on anything else: a reference to
/// the zero character, CDATA, document types, processing instructions
/// other than a leading declaration, text outside the root, another
/// encoding, any error. Returns false then, with \a tree left to be thrown
/// away, and the caller reads the text with pugixml instead.
/// On success the tree's source records (XmlTree::Source, XmlNode::sourceBegin)
/// describe the text, so that the faithful writer can give it back.
bool readFast(const char* text, std::size_t size, XmlTree& tree);
/// readFast() of the \a size bytes already in \a tree's buffer \a buffer
/// (XmlTree::newBuffer), which it changes whether it succeeds or not.
/// With \a progress, tells it every few MiB of elements read the number
/// \a size plus the bytes parsed, and the number \a size; when it returns
/// false the read gives up there with \a stopped (which may be null) set.
bool readFastInPlace(char* buffer, std::size_t size, XmlTree& tree, const ReadProgress* progress = nullptr,
                     bool* stopped = nullptr);

} // namespace Tessel
