// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

#include <Tessel/TesselInterface.h>

#include "XmlFaithfulWriter.h"
#include "XmlFastReader.h"
#include "XmlFiles.h"
#include "XmlPugiBridge.h"
#include "XmlTree.h"

#include <pugixml.hpp>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>
#include <algorithm>

namespace Tessel {

namespace {

const unsigned int kParseOptions = pugi::parse_full;

struct StringWriter : pugi::xml_writer
{
    std::string text;
    void write(const void* data, size_t size) override
    {
        text.append(static_cast<const char*>(data), size);
    }
};

std::string positionOf(const char* data, std::size_t size, std::ptrdiff_t offset)
{
    std::size_t line = 1;
    std::size_t column = 1;
    const std::size_t end = offset < 0 ? 0 : std::min<std::size_t>(static_cast<std::size_t>(offset), size);
    for (std::size_t i = 0; i < end; ++i) {
        if (data[i] == '\n') {
            ++line;
            column = 1;
        } else if ((static_cast<unsigned char>(data[i]) & 0xC0) != 0x80) {
            ++column; // count characters, not UTF-8 continuation bytes
        }
    }
    return std::to_string(line) + ":" + std::to_string(column);
}

bool startsWith(const char* data, std::size_t size, std::size_t at, const char* prefix)
{
    const std::size_t length = std::strlen(prefix);
    return at + length <= size && std::memcmp(data + at, prefix, length) == 0;
}

// Just past the first \a close at or after \a from, or \a size.
std::size_t past(const char* data, std::size_t size, std::size_t from, const char* close)
{
    const std::size_t length = std::strlen(close);
    for (std::size_t i = from; i + length <= size; ++i)
        if (std::memcmp(data + i, close, length) == 0)
            return i + length;
    return size;
}

// End of the markup that starts at data[at] ('<'): a comment, CDATA section,
// processing instruction, document type (with its internal subset) or tag.
std::size_t endOfMarkup(const char* data, std::size_t size, std::size_t at)
{
    if (startsWith(data, size, at, "<!--"))
        return past(data, size, at + 4, "-->");
    if (startsWith(data, size, at, "<![CDATA["))
        return past(data, size, at + 9, "]]>");
    if (startsWith(data, size, at, "<?"))
        return past(data, size, at + 2, "?>");
    int depth = 0;
    for (std::size_t i = at + 1; i < size; ++i) {
        const char c = data[i];
        if (c == '"' || c == '\'') {
            const void* closing = std::memchr(data + i + 1, c, size - i - 1);
            if (!closing)
                return size;
            i = static_cast<std::size_t>(static_cast<const char*>(closing) - data);
        } else if (depth > 0 && startsWith(data, size, i, "<!--")) {
            i = past(data, size, i + 4, "-->") - 1;
        } else if (depth > 0 && startsWith(data, size, i, "<?")) {
            i = past(data, size, i + 2, "?>") - 1;
        } else if (c == '[') {
            ++depth;
        } else if (c == ']' && depth > 0) {
            --depth;
        } else if (c == '>' && depth == 0) {
            return i + 1;
        }
    }
    return size;
}

// True when data[at] starts a character reference whose value, counted in
// 32 bits as the reader counts it, is zero: "&#0;", "&#x00;", "&#4294967296;".
bool isZeroReference(const char* data, std::size_t size, std::size_t at)
{
    if (at + 3 >= size || data[at] != '&' || data[at + 1] != '#')
        return false;
    std::size_t i = at + 2;
    const bool hex = data[i] == 'x';
    if (hex)
        ++i;
    const std::size_t first = i;
    std::uint32_t value = 0;
    for (; i < size; ++i) {
        const char c = data[i];
        if (c >= '0' && c <= '9')
            value = value * (hex ? 16u : 10u) + static_cast<std::uint32_t>(c - '0');
        else if (hex && c >= 'a' && c <= 'f')
            value = value * 16u + static_cast<std::uint32_t>(c - 'a' + 10);
        else if (hex && c >= 'A' && c <= 'F')
            value = value * 16u + static_cast<std::uint32_t>(c - 'A' + 10);
        else
            break;
    }
    return i > first && i < size && data[i] == ';' && value == 0;
}

// Where a character reference to the zero character stands in text or in an
// attribute value of an ASCII-compatible text, or -1. The reader would put a
// zero there and so silently cut the text or value short.
std::ptrdiff_t zeroReference(const char* data, std::size_t size)
{
    if (std::string_view(data, size).find("&#") == std::string_view::npos)
        return -1;
    for (std::size_t i = 0; i < size;) {
        if (data[i] == '&') {
            if (isZeroReference(data, size, i))
                return static_cast<std::ptrdiff_t>(i);
            ++i;
        } else if (data[i] != '<') {
            ++i;
        } else if (startsWith(data, size, i, "<!") || startsWith(data, size, i, "<?")) {
            i = endOfMarkup(data, size, i);
        } else {
            // A tag: references count inside its quoted attribute values.
            for (++i; i < size && data[i] != '>'; ++i) {
                if (data[i] != '"' && data[i] != '\'')
                    continue;
                const char quote = data[i];
                for (++i; i < size && data[i] != quote; ++i)
                    if (data[i] == '&' && isZeroReference(data, size, i))
                        return static_cast<std::ptrdiff_t>(i);
                if (i >= size)
                    break;
            }
        }
    }
    return -1;
}

// Hands out a tree just read. A tree that pugixml read is written as UTF-8,
// and its declaration is held as UTF-8 whatever the text was read from: one
// naming another encoding would misname the file. A tree the fast reader
// read is written in its file's encoding.
boost::shared_ptr<TesselElement> adoptRead(std::unique_ptr<XmlTree> tree)
{
    XmlNode* first = tree->firstTop();
    const char* encoding = first && first->kind == XmlKind::Declaration ? first->getAttribute("encoding") : nullptr;
    if (encoding && strcasecmp(encoding, "UTF-8") != 0 && !tree->source.text)
        first->setAttribute("encoding", "UTF-8");
    return XmlTree::adopt(std::move(tree));
}

// A declaration of \a document that names another encoding than UTF-8 names UTF-8.
void declareUtf8(pugi::xml_document& document)
{
    const pugi::xml_node first = document.first_child();
    pugi::xml_attribute encoding = first.type() == pugi::node_declaration ? first.attribute("encoding") : pugi::xml_attribute();
    if (encoding && strcasecmp(encoding.value(), "UTF-8") != 0)
        encoding.set_value("UTF-8");
}

// The text through pugixml, for whatever the fast reader leaves to it:
// other encodings, references to the zero character, document types it does
// not read, text outside the root, errors. \a encoding: the text's, or
// pugi::encoding_auto for pugixml to tell.
bool parseWithPugixml(const char* data, std::size_t size, XmlTree& tree, std::string* error,
                      pugi::xml_encoding encoding = pugi::encoding_auto)
{
    pugi::xml_document document;
    const pugi::xml_parse_result result = document.load_buffer(data, size, kParseOptions, encoding);
    if (!result) {
        if (error)
            *error = positionOf(data, size, result.offset) + ": " + result.description();
        return false;
    }
    if (!document.document_element()) {
        if (error)
            *error = positionOf(data, size, static_cast<std::ptrdiff_t>(size)) + ": No document element found";
        return false;
    }
    if (result.encoding == pugi::encoding_utf8 || result.encoding == pugi::encoding_latin1) {
        const std::ptrdiff_t zero = zeroReference(data, size);
        if (zero >= 0) {
            if (error)
                *error = positionOf(data, size, zero) + ": Character reference to the zero character";
            return false;
        }
    }
    copyFromPugi(document, tree);
    return true;
}

// After the fast reader gave up on \a tree, whose buffer holds the text as
// read again (see FastReadEnd): the tree pugixml reads from it, or none.
boost::shared_ptr<TesselElement> readOtherwise(std::unique_ptr<XmlTree> tree, const FastReadEnd& end,
                                               std::string* error)
{
    // Only the text is kept: the nodes go before pugixml makes its own.
    const XmlTree::Buffer text = tree->releaseBuffer();
    tree.reset();
    const char* data = text ? text.get() : ""; // none for an empty text
    const std::size_t size = text ? end.size : 0;
    if (end.refused) {
        if (error)
            *error = positionOf(data, size, static_cast<std::ptrdiff_t>(end.refusedAt)) + ": " + end.refused;
        return boost::shared_ptr<TesselElement>();
    }
    // pugixml would stop at a zero byte without a word, and a save drop what follows it.
    const void* zero = !end.converted && wideEncoding(data, size) ? nullptr : std::memchr(data, 0, size);
    if (zero) {
        if (error)
            *error = positionOf(data, size, static_cast<const char*>(zero) - data) + ": zero byte in the document";
        return boost::shared_ptr<TesselElement>();
    }
    std::unique_ptr<XmlTree> read(new XmlTree);
    if (!parseWithPugixml(data, size, *read, error, end.converted ? pugi::encoding_utf8 : pugi::encoding_auto))
        return boost::shared_ptr<TesselElement>();
    if (error)
        error->clear();
    return adoptRead(std::move(read));
}

boost::shared_ptr<TesselElement> parse(const char* data, std::size_t size, std::string* error)
{
    std::unique_ptr<XmlTree> tree(new XmlTree);
    FastReadEnd end;
    if (!readFast(data, size, *tree, &end))
        return readOtherwise(std::move(tree), end, error);
    if (error)
        error->clear();
    return adoptRead(std::move(tree));
}

boost::shared_ptr<TesselElement> readFile(const char* path, std::string* error, const ReadProgress* progress,
                                          TesselInterface::FileTrace* trace)
{
    std::unique_ptr<XmlTree> tree(new XmlTree);
    bool inBuffer = false;
    std::size_t size = 0;
    std::string text;
    if (!readInput(path, *tree, inBuffer, size, text, error, progress, trace))
        return boost::shared_ptr<TesselElement>();
    if (inBuffer) {
        // A regular file, read straight into the tree's buffer: the fast reader
        // reads it there, and what it leaves to pugixml is read once more.
        std::uint64_t told = size;
        ReadProgress parsing;
        if (progress)
            parsing = [progress, &told](std::uint64_t done, std::uint64_t total) {
                told = done;
                return (*progress)(done, total);
            };
        FastReadEnd end;
        if (readFastInPlace(tree->buffer(), size, *tree, progress ? &parsing : nullptr, &end)) {
            if (error)
                error->clear();
            return adoptRead(std::move(tree));
        }
        if (end.stopped) {
            if (error)
                *error = kReadStopped;
            return boost::shared_ptr<TesselElement>();
        }
        // The text read once, parsed by pugixml from the buffer the fast reader gave back.
        return readOtherwise(std::move(tree), end, error);
    }
    return parse(text.data(), text.size(), error);
}

const char* const kNoMemory = "0:0: not enough memory to read the document";

// A carriage return in text content (read from "&#13;") is written as it is
// by pugixml, and a reader turns it into a line feed or drops it with the
// surrounding white space. Write it as a character reference instead; inside
// markup it stays as it is.
void escapeCarriageReturns(std::string& text)
{
    if (text.find('\r') == std::string::npos)
        return;
    std::string escaped;
    escaped.reserve(text.size() + 64);
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] == '<') {
            const std::size_t end = endOfMarkup(text.data(), text.size(), i);
            escaped.append(text, i, end - i);
            i = end;
        } else {
            if (text[i] == '\r')
                escaped += "&#13;";
            else
                escaped += text[i];
            ++i;
        }
    }
    text.swap(escaped);
}

XmlNode* asNode(TesselElement* element)
{
    XmlNode* node = dynamic_cast<XmlNode*>(element);
    return node && node->isElement() ? node : nullptr;
}

// True when the readers read \a name back as that name: an XML name in its
// ASCII characters; the bytes of other characters they take as they come.
bool readsBackAsName(const char* name)
{
    const auto start = [](unsigned char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':' || c >= 0x80;
    };
    const unsigned char* c = reinterpret_cast<const unsigned char*>(name);
    if (!start(*c))
        return false;
    for (++c; *c; ++c)
        if (!start(*c) && !(*c >= '0' && *c <= '9') && *c != '-' && *c != '.')
            return false;
    return true;
}

// The error of a save of \a top when an element or attribute name below it
// would not read back, else "". Elements as read, with nothing below them
// changed, hold the names they were read with and are passed over.
std::string badNameBelow(const XmlNode* top)
{
    std::vector<const XmlNode*> stack{top};
    while (!stack.empty()) {
        const XmlNode* node = stack.back();
        stack.pop_back();
        if (node->hasSource() && !node->changed)
            continue;
        if (!readsBackAsName(node->name))
            return std::string("cannot save: the element name \"") + node->name + "\" is not an XML name";
        for (std::uint32_t i = 0; i < node->attributeCount; ++i)
            if (!readsBackAsName(node->attributes[i].name))
                return std::string("cannot save: the attribute name \"") + node->attributes[i].name + "\" of <"
                    + node->name + "> is not an XML name";
        for (const XmlNode* child = node->lastChild(); child; child = child->previousSibling())
            if (child->isElement())
                stack.push_back(child);
    }
    return std::string();
}

} // namespace

boost::shared_ptr<TesselElement> TesselInterface::readFromFile(const char* path, std::string* error)
{
    return readFromFileWithProgress(path, nullptr, error);
}

boost::shared_ptr<TesselElement> TesselInterface::readFromFileWithProgress(
    const char* path, const std::function<bool(std::uint64_t bytesRead, std::uint64_t size)>& progress,
    std::string* error)
{
    return readFromFileWithProgress(path, progress, error, nullptr);
}

boost::shared_ptr<TesselElement> TesselInterface::readFromFileWithProgress(
    const char* path, const std::function<bool(std::uint64_t bytesRead, std::uint64_t size)>& progress,
    std::string* error, FileTrace* trace)
{
    if (!path || !*path) {
        if (error)
            *error = "0:0: no file name given";
        return boost::shared_ptr<TesselElement>();
    }
    try {
        return readFile(path, error, progress ? &progress : nullptr, trace);
    } catch (const std::bad_alloc&) {
        if (error)
            *error = kNoMemory;
    }
    return boost::shared_ptr<TesselElement>();
}

boost::shared_ptr<TesselElement> TesselInterface::readFromBuffer(const char* text, std::string* error)
{
    if (!text) {
        if (error)
            *error = "1:1: No document element found";
        return boost::shared_ptr<TesselElement>();
    }
    try {
        return parse(text, std::strlen(text), error);
    } catch (const std::bad_alloc&) {
        if (error)
            *error = kNoMemory;
    }
    return boost::shared_ptr<TesselElement>();
}

boost::shared_ptr<TesselElement> TesselInterface::createElement(const char* tag)
{
    std::unique_ptr<XmlTree> tree(new XmlTree);
    XmlNode* root = tree->newNode(XmlKind::Element);
    root->name = tree->ownString(tag ? tag : "");
    root->nameOwned = true;
    tree->append(nullptr, root);
    return XmlTree::adopt(std::move(tree));
}

Sova::StringBase<char> TesselInterface::writeToBuffer(TesselElement* element)
{
    const XmlNode* node = asNode(element);
    if (!node)
        return Sova::StringBase<char>();
    pugi::xml_document copy;
    copyToPugi(node, copy);
    StringWriter writer;
    copy.first_child().print(writer, "", pugi::format_raw);
    escapeCarriageReturns(writer.text);
    return Sova::StringBase<char>(writer.text);
}

Sova::StringBase<char> TesselInterface::writeToBuffer(const boost::shared_ptr<TesselElement>& element)
{
    return writeToBuffer(element.get());
}

bool TesselInterface::writeToFile(TesselElement* element, const char* path, std::string* error)
{
    return writeToFile(element, path, error, nullptr);
}

bool TesselInterface::writeToFile(TesselElement* element, const char* path, std::string* error, FileTrace* trace)
{
    if (!path || !*path) {
        if (error)
            *error = "nothing to write or no file name given";
        return false;
    }
    std::string text;
    return writeToText(element, &text, error) && saveFile(path, text, error, trace);
}

bool TesselInterface::writeToFile(const boost::shared_ptr<TesselElement>& element, const char* path,
                                  std::string* error)
{
    return writeToFile(element.get(), path, error, nullptr);
}

bool TesselInterface::writeToFile(const boost::shared_ptr<TesselElement>& element, const char* path,
                                  std::string* error, FileTrace* trace)
{
    return writeToFile(element.get(), path, error, trace);
}

std::string TesselInterface::findNotUtf8(const char* data, std::size_t size)
{
    if (!data || wideEncoding(data, size))
        return std::string();
    const XmlEncoding encoding = guessEncoding(data, size);
    if (encoding == XmlEncoding::Latin1 || encoding == XmlEncoding::Utf16Le || encoding == XmlEncoding::Utf16Be
        || (encoding == XmlEncoding::Other && size >= 4 && std::memchr(data, 0, 4)))
        return std::string();
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(data);
    std::size_t i = 0;
    while (i < size) {
        // Eight bytes of ASCII at a time: nearly every document is nearly all of it.
        if (i + 8 <= size) {
            std::uint64_t word;
            std::memcpy(&word, bytes + i, 8);
            if (!(word & 0x8080808080808080ull)) {
                i += 8;
                continue;
            }
        }
        const unsigned char lead = bytes[i];
        if (lead < 0x80) {
            ++i;
            continue;
        }
        // The well-formed sequences: no overlong forms, no surrogates, nothing above U+10FFFF.
        std::size_t length = 0;
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            low = lead == 0xE0 ? 0xA0 : 0x80;
            high = lead == 0xED ? 0x9F : 0xBF;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            low = lead == 0xF0 ? 0x90 : 0x80;
            high = lead == 0xF4 ? 0x8F : 0xBF;
        }
        bool whole = length > 0 && i + length <= size && bytes[i + 1] >= low && bytes[i + 1] <= high;
        for (std::size_t k = 2; whole && k < length; ++k)
            whole = bytes[i + k] >= 0x80 && bytes[i + k] <= 0xBF;
        if (!whole)
            return positionOf(data, size, static_cast<std::ptrdiff_t>(i));
        i += length;
    }
    return std::string();
}

bool TesselInterface::writeToText(TesselElement* element, std::string* text, std::string* error)
{
    const XmlNode* node = asNode(element);
    if (!node || !text) {
        if (error)
            *error = "nothing to write or no file name given";
        return false;
    }
    // A file that would not read back is no file to put in a good one's place.
    const std::string badName = badNameBelow(node);
    if (!badName.empty()) {
        if (error)
            *error = badName;
        return false;
    }

    // The root element writes the whole document, comments and processing
    // instructions outside the root included: as it was read, with only the
    // changes written anew, or else indented in the general way.
    try {
        StringWriter writer;
        if (node->parent() || !writeFaithfully(*node->tree(), writer.text)) {
            pugi::xml_document copy;
            if (!node->parent())
                copyToPugi(*node->tree(), copy);
            else
                copyToPugi(node, copy);
            declareUtf8(copy);
            writer.text.clear();
            copy.save(writer, "  ", pugi::format_indent, pugi::encoding_utf8);
            escapeCarriageReturns(writer.text);
        }
        text->swap(writer.text);
        if (error)
            error->clear();
        return true;
    } catch (const std::bad_alloc&) {
        if (error)
            *error = "not enough memory to write the file";
    }
    return false;
}

bool TesselInterface::writeTextToFile(const std::string& text, const char* path, std::string* error, FileTrace* trace,
                                      const std::function<bool(std::uint64_t, std::uint64_t)>& goOn)
{
    if (!path || !*path) {
        if (error)
            *error = "nothing to write or no file name given";
        return false;
    }
    try {
        return saveFile(path, text, error, trace, goOn ? &goOn : nullptr);
    } catch (const std::bad_alloc&) {
        if (error)
            *error = "not enough memory to write the file";
    }
    return false;
}

struct TesselInterface::TextSteps
{
    TesselElement* element = nullptr;
    std::string text;
    std::string error;
    std::unique_ptr<FaithfulWriter> faithful;
    bool started = false;
    bool done = false;
    bool made = false;
};

std::shared_ptr<TesselInterface::TextSteps> TesselInterface::beginText(TesselElement* element)
{
    std::shared_ptr<TextSteps> steps = std::make_shared<TextSteps>();
    steps->element = element;
    return steps;
}

bool TesselInterface::stepText(TextSteps& steps, std::size_t bytes, std::uint64_t* made, std::uint64_t* expected)
{
    // What writeToText() makes, with the faithful writer's copy in steps.
    auto inOneGo = [&steps]() {
        steps.faithful.reset();
        steps.made = writeToText(steps.element, &steps.text, &steps.error);
        steps.done = true;
    };
    try {
        if (!steps.done && !steps.started) {
            steps.started = true;
            const XmlNode* node = asNode(steps.element);
            if (node && !node->parent() && badNameBelow(node).empty())
                steps.faithful.reset(new FaithfulWriter(*node->tree(), steps.text));
            if (!steps.faithful || steps.faithful->failed())
                inOneGo();
        }
        if (!steps.done && !steps.faithful->step(bytes)) {
            if (steps.faithful->failed()) {
                inOneGo();
            } else {
                steps.faithful.reset();
                steps.made = true;
                steps.done = true;
            }
        }
    } catch (const std::bad_alloc&) {
        steps.faithful.reset();
        steps.text = std::string();
        steps.error = "not enough memory to write the file";
        steps.made = false;
        steps.done = true;
    }
    if (made)
        *made = steps.text.size();
    if (expected)
        *expected = steps.faithful ? std::max<std::uint64_t>(steps.faithful->expected(), steps.text.size())
                                   : steps.text.size();
    return !steps.done;
}

bool TesselInterface::takeText(TextSteps& steps, std::string* text, std::string* error)
{
    while (stepText(steps, std::string::npos)) {
    }
    if (error)
        *error = steps.error;
    if (steps.made && text)
        text->swap(steps.text);
    return steps.made;
}

} // namespace Tessel
