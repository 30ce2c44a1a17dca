#pragma once

#include <Tessel/TesselElement.h>

#include <string>

namespace Tessel {

/// Reading and writing documents.
///
/// The handle returned for a root element owns the whole document: when the
/// last copy goes, every element of the document is destroyed.
class TesselInterface
{
public:
    /// Reads the file at \a path. Returns the root element, or a null handle
    /// with \a error set to "LINE:COLUMN: description" (LINE and COLUMN from 1;
    /// 0:0 when the file cannot be read at all).
    static boost::shared_ptr<TesselElement> readFromFile(const char* path, std::string* error = nullptr);
    /// Reads a zero-terminated XML text, as readFromFile.
    static boost::shared_ptr<TesselElement> readFromBuffer(const char* text, std::string* error = nullptr);
    /// A new document whose root element has \a tag.
    static boost::shared_ptr<TesselElement> createElement(const char* tag);
    /// The element and everything below it as XML text, without a declaration.
    static Sova::StringBase<char> writeToBuffer(TesselElement* element);
    static Sova::StringBase<char> writeToBuffer(const boost::shared_ptr<TesselElement>& element);
    /// Writes the element as an indented UTF-8 XML document. The file is written to a
    /// temporary file in the same folder and renamed over \a path, so a failed
    /// write leaves an existing file as it was. Returns false with \a error set
    /// on failure.
    static bool writeToFile(TesselElement* element, const char* path, std::string* error = nullptr);
    static bool writeToFile(const boost::shared_ptr<TesselElement>& element, const char* path,
                            std::string* error = nullptr);
};

} // namespace Tessel
