#pragma once

// Reading a document's file and saving one safely.

#include <cstddef>
#include <cstdint>
#include <string>

namespace Tessel {

class XmlTree;

/// The most bytes read from any input; a larger regular file is refused
/// before reading.
const std::uint64_t kMaxInputBytes = std::uint64_t(4) << 30;

/// True when \a data (of \a size bytes) starts as a text in UTF-16 or
/// UTF-32 does, whose characters hold zero bytes; in any other text a zero
/// byte is refused.
bool wideEncoding(const char* data, std::size_t size);

/// Reads the whole input at \a path: a regular file straight into \a tree's
/// buffer (XmlTree::newBuffer; \a inBuffer true), anything else (a pipe, a
/// FIFO, a device) into \a text, without blocking on a FIFO that no one
/// writes to, and stopping after a zero byte outside a wide encoding. False with \a error set to
/// "0:0: ..." when the input cannot be read.
bool readInput(const char* path, XmlTree& tree, bool& inBuffer, std::size_t& size, std::string& text,
               std::string* error);

/// Writes \a text to the file at \a path as one step: through a temporary
/// file beside it that is flushed to the disk and renamed over it, after
/// which the folder is flushed too. See docs/robustness.md.
bool saveFile(const char* path, const std::string& text, std::string* error);

} // namespace Tessel
