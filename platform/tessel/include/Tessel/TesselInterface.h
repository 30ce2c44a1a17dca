// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include <Tessel/TesselExport.h>

#include <Tessel/TesselElement.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace Tessel {

/// Reading and writing documents.
///
/// The handle returned for a root element owns the whole document: when the
/// last copy goes, every element of the document is destroyed.
class TESSEL_EXPORT TesselInterface
{
public:
    /// Reads the file at \a path. Returns the root element, or a null handle
    /// with \a error set to "LINE:COLUMN: description" (LINE and COLUMN from 1;
    /// 0:0 when the file cannot be read at all). A pipe or FIFO is read without
    /// waiting for a writer that is not there; at most 4 GiB are read; a zero
    /// byte in the document is refused.
    /// \param path the file's path in the file system's encoding
    /// \param error receives the description of a failure; may be null
    static boost::shared_ptr<TesselElement> readFromFile(const char* path, std::string* error = nullptr);
    /// Reads the file at \a path as readFromFile does, telling \a progress how
    /// far the reading of its bytes has come, on the reading thread: once
    /// before the first byte, after each piece of at most 8 MiB and when all
    /// are read, and every tenth of a second while a pipe's writer sends
    /// nothing. When \a progress returns false the read stops there and
    /// returns a null handle with \a error set to "0:0: reading stopped",
    /// keeping nothing of what it read. Once the bytes of a regular file
    /// are read, the parse goes on telling \a progress every few MiB of
    /// elements, with the file's size plus the bytes parsed so far, so that
    /// a number above the size means parsing; it stops there the same way.
    /// The parse of a document that only the general reader reads (and the
    /// parse of a pipe's bytes) runs to its end.
    /// \param path the file's path in the file system's encoding
    /// \param progress called with the bytes read so far (then the size plus
    /// the bytes parsed) and the file's size (0 for a pipe or device, whose
    /// size is not known before its end); returns true to go on
    /// \param error receives the description of a failure; may be null
    static boost::shared_ptr<TesselElement>
    readFromFileWithProgress(const char* path,
                             const std::function<bool(std::uint64_t bytesRead, std::uint64_t size)>& progress,
                             std::string* error = nullptr);
    /// Reads a zero-terminated XML text, as readFromFile.
    /// \param text the XML text, UTF-8
    /// \param error receives the description of a failure; may be null
    static boost::shared_ptr<TesselElement> readFromBuffer(const char* text, std::string* error = nullptr);
    /// A new document whose root element has \a tag.
    /// \param tag the root element's tag
    static boost::shared_ptr<TesselElement> createElement(const char* tag);
    /// The element and everything below it as XML text, without a declaration.
    /// \param element the element to write
    static Sova::StringBase<char> writeToBuffer(TesselElement* element);
    /// As above, for the element a handle holds.
    /// \param element the element to write
    static Sova::StringBase<char> writeToBuffer(const boost::shared_ptr<TesselElement>& element);
    /// Writes the element as a UTF-8 XML document: a root element that was read
    /// from a file or a text as it was read, with only its changes written anew,
    /// any other element indented. The file is written to a temporary file in
    /// the same folder and renamed over \a path, so a failed
    /// write leaves an existing file as it was; the folder is flushed after
    /// the rename, and the file keeps its owner, group and mode where the
    /// process may set them. Refused, before anything is written: a file
    /// with more than one name (hard links); a path that is, or leads to,
    /// anything but a regular file (a FIFO, a device, a folder); an element
    /// or attribute name that the file could not be read back with (empty,
    /// holding a space, starting with a digit, ...). Returns false with
    /// \a error set on failure, true with \a error cleared once the file is
    /// replaced, also when its folder could not be flushed (the overload
    /// with a FileTrace tells that apart).
    /// \param element the element to write
    /// \param path the file's path in the file system's encoding
    /// \param error receives the description of a failure; may be null
    static bool writeToFile(TesselElement* element, const char* path, std::string* error = nullptr);
    /// As above, for the element a handle holds.
    /// \param element the element to write
    /// \param path the file's path in the file system's encoding
    /// \param error receives the description of a failure; may be null
    static bool writeToFile(const boost::shared_ptr<TesselElement>& element, const char* path,
                            std::string* error = nullptr);

    /// What a read or a save saw of its file, for a caller that keeps track
    /// of what the file holds: the bytes as they passed, and the file as the
    /// descriptor they passed through saw it.
    struct FileTrace
    {
        /// Set by the caller, may stay empty: told the file's bytes in their
        /// order, in one or more pieces; those read once all are read and
        /// before they are parsed, those written before they reach the file.
        std::function<void(const char* data, std::size_t size)> bytes;
        /// The number of bytes read or written.
        std::uint64_t size = 0;
        /// True for a regular file, false for a pipe or a device.
        bool regular = false;
        /// The file's time of last modification, in nanoseconds since the
        /// epoch: as it stood before the first byte was read, or once the
        /// bytes written were flushed.
        std::int64_t modified = 0;
        /// For a save that returned true: false when the file was replaced
        /// but its folder could not be flushed to the disk, so that a crash
        /// of the system may still bring back the old file; \a warning then
        /// says so.
        bool durable = true;
        /// Why a save is not known to be durable, as a clause to follow
        /// "the file was saved, but "; empty otherwise.
        std::string warning;
    };
    /// readFromFileWithProgress() that also fills \a trace (which may be
    /// null) with what it read, on success.
    /// \param path the file's path in the file system's encoding
    /// \param progress as readFromFileWithProgress() above
    /// \param error receives the description of a failure; may be null
    /// \param trace receives what was read; may be null
    static boost::shared_ptr<TesselElement>
    readFromFileWithProgress(const char* path,
                             const std::function<bool(std::uint64_t bytesRead, std::uint64_t size)>& progress,
                             std::string* error, FileTrace* trace);
    /// writeToFile() that also fills \a trace (which may be null) with what
    /// it wrote, on success: true when the file was replaced, whether its
    /// folder was flushed (trace->durable) or not.
    /// \param element the element to write
    /// \param path the file's path in the file system's encoding
    /// \param error receives the description of a failure; may be null
    /// \param trace receives what was written; may be null
    static bool writeToFile(TesselElement* element, const char* path, std::string* error, FileTrace* trace);
    /// As above, for the element a handle holds.
    /// \param element the element to write
    /// \param path the file's path in the file system's encoding
    /// \param error receives the description of a failure; may be null
    /// \param trace receives what was written; may be null
    static bool writeToFile(const boost::shared_ptr<TesselElement>& element, const char* path, std::string* error,
                            FileTrace* trace);
    /// Where the first byte that is not UTF-8 stands among the \a size bytes
    /// at \a data, a document as read from its file (FileTrace::bytes), as
    /// "LINE:COLUMN" in the manner of an error; empty when every byte is
    /// UTF-8, and for a document in UTF-16 or ISO-8859-1, which is read
    /// converted. Such bytes are read as they are and saved as they were.
    /// \param data the document's bytes
    /// \param size the number of bytes
    static std::string findNotUtf8(const char* data, std::size_t size);
    /// The text writeToFile() writes for \a element, into \a text, refused
    /// as writeToFile() refuses it; false with \a error set then. With
    /// writeTextToFile() it parts a save in two: this on the thread that
    /// owns the document, that one on any thread, as it reads no element.
    /// \param element the element to write
    /// \param text receives the file's text
    /// \param error receives the description of a failure; may be null
    static bool writeToText(TesselElement* element, std::string* text, std::string* error);
    /// Writes \a text (from writeToText()) to the file at \a path as
    /// writeToFile() writes it, filling \a trace (which may be null) as that
    /// does. \a goOn, when set, is told the bytes written so far and the
    /// text's size before each piece of at most 8 MiB and once more before
    /// the file is replaced; when it returns false the save stops there,
    /// leaves the file as it was, and returns false with \a error set to
    /// "saving stopped".
    /// \param text the file's text
    /// \param path the file's path in the file system's encoding
    /// \param error receives the description of a failure; may be null
    /// \param trace receives what was written; may be null
    /// \param goOn told the bytes written and the text's size; returns true to go on
    static bool writeTextToFile(const std::string& text, const char* path, std::string* error, FileTrace* trace,
                                const std::function<bool(std::uint64_t bytesWritten, std::uint64_t size)>& goOn);
    /// writeToText() in steps, for the thread that owns the document when it
    /// has other work between them: beginText() makes nothing yet, each
    /// stepText() about \a bytes more of the text, takeText() hands it over.
    /// The document must not change from beginText() until takeText().
    struct TextSteps;
    /// Begins the text of \a element.
    /// \param element the element to write
    static std::shared_ptr<TextSteps> beginText(TesselElement* element);
    /// Makes about \a bytes more of the text (a document the general writer
    /// writes is made whole in one step); true while more is to be made.
    /// \a made and \a expected, when given, receive the bytes made so far
    /// and about the size of the whole text.
    /// \param steps the text begun by beginText()
    /// \param bytes about how many bytes to make in this step
    /// \param made receives the bytes made so far; may be null
    /// \param expected receives about the size of the whole text; may be null
    static bool stepText(TextSteps& steps, std::size_t bytes, std::uint64_t* made = nullptr,
                         std::uint64_t* expected = nullptr);
    /// Makes what is left and hands the text over into \a text, true; or
    /// false with \a error set as writeToText() sets it.
    /// \param steps the text begun by beginText()
    /// \param text receives the file's text
    /// \param error receives the description of a failure; may be null
    static bool takeText(TextSteps& steps, std::string* text, std::string* error);
};

} // namespace Tessel
