// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include <Tessel/TesselExport.h>

// The encodings a document is read and written back in besides UTF-8: the
// reader converts the text to UTF-8 before it parses, and the faithful
// writer converts what it wrote back to the file's own encoding.

#include <cstddef>
#include <cstdint>
#include <string>

namespace Tessel {

enum class XmlEncoding : unsigned char
{
    Utf8,
    Ascii, // read as UTF-8, as pugixml does; new characters above 127 are written as references
    Latin1, // ISO-8859-1
    Utf16Le, // with a byte order mark
    Utf16Be,
    Other // left to pugixml
};

/// The encoding of the \a size bytes at \a data, as pugixml picks it: a
/// byte order mark, else the name in the declaration (see declaredEncoding()).
TESSEL_EXPORT XmlEncoding guessEncoding(const char* data, std::size_t size); // exported for the fuzzers

/// The encoding name pugixml finds in the declaration at \a data ("<?xml"):
/// at the first "en" before any '?', read as `encoding = "NAME"`, even
/// inside another attribute's name or value. False without one.
bool declaredEncoding(const char* data, std::string& name);

/// What \a name names; Other for names of no encoding above.
XmlEncoding encodingNamed(const char* name, std::size_t length);

/// The highest character \a encoding holds.
std::uint32_t highestCharacter(XmlEncoding encoding);

/// \a data in \a encoding (Latin1, Utf16Le or Utf16Be) as UTF-8, the byte
/// order mark as UTF-8's. False for a text that is not in that encoding
/// (an unpaired surrogate, an odd size).
TESSEL_EXPORT bool decodeToUtf8(XmlEncoding encoding, const char* data, std::size_t size,
                                std::string& utf8); // exported for the fuzzers

/// \a utf8 in \a encoding, in place. False when it holds a character the
/// encoding cannot hold, or bytes that are not UTF-8.
bool encodeFromUtf8(XmlEncoding encoding, std::string& utf8);

} // namespace Tessel
