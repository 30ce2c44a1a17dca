// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

#pragma once

// Reading a document's input (XmlFileRead.cpp) and saving its file safely
// (XmlFileSave.cpp).

#include <Tessel/TesselInterface.h>

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <functional>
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

/// Told the bytes read so far and the input's size (0 when not known), also
/// while a pipe's writer sends nothing; false stops the read.
typedef std::function<bool(std::uint64_t bytesRead, std::uint64_t size)> ReadProgress;

/// What readInput() says when its progress stopped it.
extern const char* const kReadStopped;

/// Reads the whole input at \a path: a regular file straight into \a tree's
/// buffer (XmlTree::newBuffer; \a inBuffer true), anything else (a pipe, a
/// FIFO, a device) into \a text, without blocking on a FIFO that no one
/// writes to, and stopping after a zero byte outside a wide encoding. False with \a error set to
/// "0:0: ..." when the input cannot be read, or to kReadStopped when
/// \a progress (which may be null) stopped it. On success \a trace (which
/// may be null) is told the bytes and filled in.
bool readInput(const char* path, XmlTree& tree, bool& inBuffer, std::size_t& size, std::string& text,
               std::string* error, const ReadProgress* progress = nullptr,
               TesselInterface::FileTrace* trace = nullptr);

/// Told the bytes written so far and the text's size before each piece of
/// a save and once more before the file is replaced; false stops the save.
typedef std::function<bool(std::uint64_t bytesWritten, std::uint64_t size)> SaveGoOn;

/// What saveFile() says when \a goOn stopped it.
extern const char* const kSaveStopped;

/// The most bytes a save writes between two questions to its SaveGoOn.
const std::size_t kSavePiece = std::size_t(8) << 20;

/// Writes \a text to the file at \a path as one step: through a temporary
/// file beside it that is flushed to the disk and renamed over it, after
/// which the folder is flushed too. True once the file is replaced, with
/// trace->durable false when the folder could not be flushed; \a trace
/// (which may be null) is told the bytes and filled in. Stopped by \a goOn
/// (which may be null), it removes the temporary and leaves the file as it
/// was. See docs/robustness.md.
bool saveFile(const char* path, const std::string& text, std::string* error,
              TesselInterface::FileTrace* trace = nullptr, const SaveGoOn* goOn = nullptr);

/// Sets *\a error to \a text when \a error is not null.
inline void setError(std::string* error, const std::string& text)
{
    if (error)
        *error = text;
}

/// A file time in nanoseconds since the epoch, as traces carry it.
inline std::int64_t nanosecondsOf(const struct timespec& time)
{
    return std::int64_t(time.tv_sec) * 1000000000 + time.tv_nsec;
}

} // namespace Tessel
