// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

#include "XmlFaithfulWriter.h"

#include "XmlTree.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Tessel {

namespace {

inline bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

inline bool isIndent(char c)
{
    return c == ' ' || c == '\t';
}

inline bool isText(const XmlNode* node)
{
    return node && (node->kind == XmlKind::Text || node->kind == XmlKind::CData);
}

// An attribute as it stands in the source text.
struct AttributeSpan
{
    std::size_t spaceStart; // the white space before it
    std::size_t valueStart; // after the opening quote
    std::size_t valueEnd; // the closing quote
    char quote;
    const char* name; // as read, zero-terminated in the text
    const char* value;
};

// A start tag as it stands in the source text.
struct StartTag
{
    std::size_t nameEnd = 0;
    std::size_t closeStart = 0; // the white space before "/>" or '>'
    std::size_t tagEnd = 0; // after '>'
    bool empty = false; // "/>"
    std::vector<AttributeSpan> attributes;
};

// The length of the UTF-8 character at \a s and its number, or 0 for bytes that are none.
std::size_t characterAt(const unsigned char* s, std::uint32_t& code)
{
    std::size_t length = 0;
    if (s[0] >= 0xC2 && s[0] <= 0xDF) {
        length = 2;
        code = s[0] & 0x1F;
    } else if (s[0] >= 0xE0 && s[0] <= 0xEF) {
        length = 3;
        code = s[0] & 0x0F;
    } else if (s[0] >= 0xF0 && s[0] <= 0xF4) {
        length = 4;
        code = s[0] & 0x07;
    } else {
        return 0;
    }
    for (std::size_t i = 1; i < length; ++i) {
        if ((s[i] & 0xC0) != 0x80)
            return 0;
        code = (code << 6) | (s[i] & 0x3F);
    }
    static const std::uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < least[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    return length;
}

// \a text escaped for a value in \a quote. In a file of another encoding
// than UTF-8, a character the encoding cannot hold is written as a
// character reference; false for bytes that are no UTF-8 there, which only
// a file in UTF-8 can hold.
bool appendEscaped(std::string& out, const char* text, char quote, XmlEncoding encoding)
{
    const std::uint32_t highest = highestCharacter(encoding);
    for (const char* c = text; *c; ++c) {
        if (static_cast<unsigned char>(*c) >= 0x80 && encoding != XmlEncoding::Utf8) {
            std::uint32_t code = 0;
            const std::size_t length = characterAt(reinterpret_cast<const unsigned char*>(c), code);
            if (!length)
                return false;
            if (code <= highest) {
                out.append(c, length);
            } else {
                static const char digits[] = "0123456789ABCDEF";
                std::string hex;
                for (std::uint32_t rest = code; rest; rest >>= 4)
                    hex.insert(hex.begin(), digits[rest & 15]);
                out += "&#x" + hex + ';';
            }
            c += length - 1;
            continue;
        }
        switch (*c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '\t': out += "&#9;"; break;
        case '\n': out += "&#10;"; break;
        case '\r': out += "&#13;"; break;
        case '"':
            if (quote == '"')
                out += "&quot;";
            else
                out += '"';
            break;
        case '\'':
            if (quote == '\'')
                out += "&apos;";
            else
                out += '\'';
            break;
        default: out += *c; break;
        }
    }
    return true;
}

class Writer
{
public:
    Writer(const XmlTree& tree, std::string& out)
        : m_tree(tree), m_source(tree.source), m_text(tree.source.text), m_size(tree.source.size), m_out(out)
    {
    }

    // Looks at the text and the tree; false when this writer cannot write them.
    bool begin();
    // Writes on until about \a budget more bytes are written or all is; false
    // when the tree holds what this writer does not place.
    bool step(std::size_t budget);
    bool done() const { return m_done; }

private:
    // An element whose start tag was written, with its children still to come.
    struct Frame
    {
        XmlNode* element;
        XmlNode* next; // the child to write next
        std::size_t last; // where the child written last ended in the text
        StartTag tag;
        bool inserted; // new children written
        bool lastText; // the child written last is a text
        bool ownLine; // the new children stand on lines of their own
        std::string indent; // the new children's indentation
    };

    // Copies the text up to \a to, with the bytes under the zeros as read.
    void copyTo(std::size_t to) { advance(to, true); }
    // Leaves out the text up to \a to.
    void skipTo(std::size_t to) { advance(to, false); }
    void advance(std::size_t to, bool copy);
    // Where a copy from the current place towards \a to must stop next: at
    // the start or the end of the next decoded span (\a inDecoded when the
    // current place is inside one), or at \a to.
    std::size_t nextStop(std::size_t to, bool& inDecoded);
    // The start tag at \a begin, where the copy stands.
    bool readStartTag(std::size_t begin, StartTag& tag) const;
    // The white space before \a begin on its line, when only white space stands before it there.
    bool lineIndent(std::size_t begin, std::string& indent) const;
    // The text from \a from to \a to between two nodes: white space, and
    // removed nodes, which are cut out. \a textBefore and \a textAfter: a
    // text node stands right before or after, which the white space beside
    // the removed nodes would join.
    void between(std::size_t from, std::size_t to, bool textBefore = false, bool textAfter = false);
    // Writes the start tag of \a element with its changes and opens its frame.
    bool open(XmlNode* element, std::vector<Frame>& stack);
    // Fills m_nextByName and m_sameName with \a element's attributes from
    // \a from on (none is element->attributeCount).
    void indexByName(const XmlNode* element, std::uint32_t from);
    // Writes what follows the children of the frame's element.
    bool close(Frame& frame);
    // Writes the new child \a child of the frame's element.
    bool insert(Frame& frame, const XmlNode* child);
    // A new element and everything below it, at \a indent.
    bool writeNew(const XmlNode* element, const std::string& indent, bool ownLine);
    // One child of the innermost open element, or the end of that element.
    bool stepElement();

    const XmlTree& m_tree;
    const XmlTree::Source& m_source;
    const char* const m_text;
    const std::size_t m_size;
    std::string& m_out;
    std::size_t m_pos = 0; // the text is copied or left out up to here
    std::size_t m_zero = 0; // the index of the next zero in the text
    std::size_t m_decoded = 0; // the index of the next decoded span
    std::string m_lineEnd = "\n";
    std::string m_step = "  ";
    // For an element's own attributes: by name, the next one not yet
    // matched with the text's, and each one's next of the same name.
    std::unordered_map<std::string_view, std::uint32_t> m_nextByName;
    std::vector<std::uint32_t> m_sameName;
    XmlNode* m_top = nullptr; // the node outside the root to write next
    std::size_t m_lastTop = 0; // where the one written last ended
    std::vector<Frame> m_stack; // the open elements
    bool m_done = false;
};

std::size_t Writer::nextStop(std::size_t to, bool& inDecoded)
{
    inDecoded = false;
    if (m_decoded >= m_source.decoded.size())
        return to;
    const XmlTree::Source::Decoded& decoded = m_source.decoded[m_decoded];
    const std::size_t start = decoded.zero + 1 - decoded.length;
    if (m_pos < start)
        return std::min(to, start);
    inDecoded = true;
    return std::min(to, decoded.zero + 1);
}

void Writer::advance(std::size_t to, bool copy)
{
    while (m_pos < to) {
        bool inDecoded = false;
        const std::size_t stop = nextStop(to, inDecoded);
        if (inDecoded) {
            // Decoded in place: the original bytes, position for position.
            const XmlTree::Source::Decoded& decoded = m_source.decoded[m_decoded];
            const std::size_t start = decoded.zero + 1 - decoded.length;
            if (copy)
                m_out.append(m_source.decodedBytes, decoded.bytes + (m_pos - start), stop - m_pos);
            if (stop == decoded.zero + 1) {
                ++m_decoded;
                ++m_zero;
            }
            m_pos = stop;
            continue;
        }
        const char* p = m_text + m_pos;
        const char* const end = m_text + stop;
        while (p < end) {
            const char* zero = static_cast<const char*>(std::memchr(p, 0, static_cast<std::size_t>(end - p)));
            const char* const until = zero ? zero : end;
            if (copy)
                m_out.append(p, static_cast<std::size_t>(until - p));
            if (!zero)
                break;
            if (copy)
                m_out += m_source.zeros.get()[m_zero];
            ++m_zero;
            p = zero + 1;
        }
        m_pos = stop;
    }
}

bool Writer::readStartTag(std::size_t begin, StartTag& tag) const
{
    std::size_t zeroIndex = m_zero;
    std::size_t decodedIndex = m_decoded;
    // The byte that the zero at \a at overwrote.
    auto original = [&](std::size_t at, char& byte) {
        if (zeroIndex >= m_source.zeroCount)
            return false;
        if (decodedIndex < m_source.decoded.size() && m_source.decoded[decodedIndex].zero == at) {
            const XmlTree::Source::Decoded& decoded = m_source.decoded[decodedIndex++];
            byte = m_source.decodedBytes[decoded.bytes + decoded.length - 1];
        } else {
            byte = m_source.zeros.get()[zeroIndex];
        }
        ++zeroIndex;
        return true;
    };
    const char* const text = m_text;
    std::size_t i = begin;
    char byte = text[i];
    if (byte == '\0' && !original(i, byte))
        return false;
    if (byte != '<')
        return false;
    // The name and every name and value after it end with a zero.
    for (++i; text[i]; ++i) {
    }
    if (i >= m_size || !original(i, byte))
        return false;
    tag.nameEnd = i++;
    tag.attributes.clear();
    if (byte == '>' || byte == '/') {
        tag.empty = byte == '/';
        tag.closeStart = tag.nameEnd;
        tag.tagEnd = tag.empty ? i + 1 : i;
        return true;
    }
    std::size_t space = tag.nameEnd;
    for (;;) {
        while (isBlank(text[i]))
            ++i;
        if (text[i] == '/' || text[i] == '>') {
            tag.empty = text[i] == '/';
            std::size_t close = i;
            while (close > space && isBlank(text[close - 1]))
                --close;
            if (tag.attributes.empty())
                close = tag.nameEnd; // the byte under the name's zero is white space too
            tag.closeStart = close;
            tag.tagEnd = tag.empty ? i + 2 : i + 1;
            return true;
        }
        AttributeSpan attribute;
        attribute.spaceStart = space;
        attribute.name = text + i;
        if (!text[i])
            return false;
        for (; text[i]; ++i) {
        }
        if (i >= m_size || !original(i, byte))
            return false;
        ++i;
        if (byte != '=') {
            while (text[i] && text[i] != '=')
                ++i;
            if (text[i] != '=')
                return false;
            ++i;
        }
        while (isBlank(text[i]))
            ++i;
        attribute.quote = text[i];
        if (attribute.quote != '"' && attribute.quote != '\'')
            return false;
        attribute.valueStart = ++i;
        attribute.value = text + i;
        for (; text[i]; ++i) {
        }
        if (i >= m_size || !original(i, byte))
            return false;
        if (byte != attribute.quote) {
            // Decoded in place: the rest of the value is as read, up to its quote.
            for (++i; text[i] && text[i] != attribute.quote; ++i) {
            }
            if (text[i] != attribute.quote)
                return false;
        }
        attribute.valueEnd = i++;
        tag.attributes.push_back(attribute);
        space = i;
    }
}

bool Writer::lineIndent(std::size_t begin, std::string& indent) const
{
    std::size_t start = begin;
    while (start > 0 && isIndent(m_text[start - 1]))
        --start;
    if (start > 0 && m_text[start - 1] != '\n')
        return false;
    indent.assign(m_text + start, begin - start);
    return true;
}

void Writer::between(std::size_t from, std::size_t to, bool textBefore, bool textAfter)
{
    std::size_t first = from;
    while (first < to && isBlank(m_text[first]))
        ++first;
    if (first == to)
        return;
    std::size_t last = to;
    while (last > first && isBlank(m_text[last - 1]))
        --last;
    if (textBefore != textAfter) {
        // The text beside keeps what it held: the white space on its side goes with the nodes.
        copyTo(textBefore ? first : from);
        skipTo(textBefore ? to : last);
        return;
    }
    std::size_t lineStart = first;
    while (lineStart > from && isIndent(m_text[lineStart - 1]))
        --lineStart;
    std::size_t lineEnd = last;
    while (lineEnd < to && isIndent(m_text[lineEnd]))
        ++lineEnd;
    const bool startsLine = lineStart > from && m_text[lineStart - 1] == '\n';
    std::size_t lineBreak = 0;
    if (lineEnd < to && m_text[lineEnd] == '\n')
        lineBreak = 1;
    else if (lineEnd + 1 < to && m_text[lineEnd] == '\r' && m_text[lineEnd + 1] == '\n')
        lineBreak = 2;
    if (startsLine && lineBreak) {
        // Alone on its lines: the lines go.
        copyTo(lineStart);
        skipTo(lineEnd + lineBreak);
    } else if (startsLine) {
        // First on its line: the indentation stays for what follows.
        copyTo(first);
        skipTo(lineEnd);
    } else {
        copyTo(lineStart);
        skipTo(last);
    }
}

void Writer::indexByName(const XmlNode* element, std::uint32_t from)
{
    const std::uint32_t count = element->attributeCount;
    m_nextByName.clear();
    m_nextByName.reserve(count - from);
    m_sameName.assign(count, count);
    for (std::uint32_t j = count; j-- > from;) {
        const auto placed = m_nextByName.emplace(element->attributes[j].name, j);
        if (!placed.second) {
            m_sameName[j] = placed.first->second;
            placed.first->second = j;
        }
    }
}

bool Writer::open(XmlNode* element, std::vector<Frame>& stack)
{
    const std::size_t begin = element->sourceBegin;
    if (begin < m_pos)
        return false;
    copyTo(begin);
    Frame frame{element, element->firstChild(), 0, StartTag(), false, false, false, std::string()};
    StartTag& tag = frame.tag;
    if (!readStartTag(begin, tag))
        return false;
    frame.last = tag.tagEnd;

    if (element->attributesOwned) {
        const std::vector<AttributeSpan>& read = tag.attributes;
        const std::uint32_t count = element->attributeCount;
        std::vector<char> matched(count, 0);
        // The k-th occurrence of a name in the text is the k-th of the
        // element's attributes of that name, should a name stand twice. As
        // long as both stand in the same order, they are matched in step;
        // from the first that differs on, the rest of the element's are
        // found by name.
        std::uint32_t inStep = 0;
        bool byName = false;
        for (std::size_t k = 0; k < read.size(); ++k) {
            const XmlAttribute* now = nullptr;
            if (!byName && inStep < count && std::strcmp(element->attributes[inStep].name, read[k].name) == 0) {
                now = &element->attributes[inStep];
                matched[inStep++] = 1;
            } else {
                if (!byName) {
                    byName = true;
                    indexByName(element, inStep);
                }
                const auto next = m_nextByName.find(read[k].name);
                if (next != m_nextByName.end() && next->second != count) {
                    const std::uint32_t j = next->second;
                    now = &element->attributes[j];
                    matched[j] = 1;
                    next->second = m_sameName[j];
                }
            }
            if (!now) {
                copyTo(read[k].spaceStart);
                skipTo(read[k].valueEnd + 1);
            } else if (std::strcmp(now->value, m_source.valueAt(read[k].valueStart)) != 0) {
                copyTo(read[k].valueStart);
                if (!appendEscaped(m_out, now->value, read[k].quote, m_source.encoding))
                    return false;
                skipTo(read[k].valueEnd + 1);
                m_out += read[k].quote;
            }
        }
        const char quote = read.empty() ? '"' : read.back().quote;
        bool added = false;
        for (std::uint32_t j = 0; j < element->attributeCount; ++j) {
            if (matched[j])
                continue;
            if (!added)
                copyTo(read.empty() ? tag.nameEnd : read.back().valueEnd + 1);
            added = true;
            m_out += ' ';
            m_out += element->attributes[j].name;
            m_out += '=';
            m_out += quote;
            if (!appendEscaped(m_out, element->attributes[j].value, quote, m_source.encoding))
                return false;
            m_out += quote;
        }
    }
    stack.push_back(std::move(frame));
    return true;
}

bool Writer::insert(Frame& frame, const XmlNode* child)
{
    if (!frame.inserted) {
        frame.inserted = true;
        if (frame.tag.empty) {
            copyTo(frame.tag.closeStart);
            m_out += '>';
            skipTo(frame.tag.tagEnd);
        } else {
            copyTo(frame.last);
        }
        const XmlNode* previous = child->previousSibling();
        while (previous && !previous->isElement())
            previous = previous->previousSibling();
        bool mixed = false; // text beside the children: no white space of ours into it
        for (const XmlNode* sibling = frame.element->firstChild(); sibling; sibling = sibling->nextSibling())
            mixed = mixed || sibling->kind == XmlKind::Text || sibling->kind == XmlKind::CData;
        if (previous) {
            frame.ownLine = lineIndent(previous->sourceBegin, frame.indent);
        } else {
            frame.ownLine = lineIndent(frame.element->sourceBegin, frame.indent);
            frame.indent += m_step;
        }
        frame.ownLine = frame.ownLine && !mixed;
    }
    if (frame.ownLine) {
        m_out += m_lineEnd;
        m_out += frame.indent;
    }
    return writeNew(child, frame.indent, frame.ownLine);
}

bool Writer::writeNew(const XmlNode* element, const std::string& indent, bool ownLine)
{
    m_out += '<';
    m_out += element->name;
    for (std::uint32_t j = 0; j < element->attributeCount; ++j) {
        m_out += ' ';
        m_out += element->attributes[j].name;
        m_out += "=\"";
        if (!appendEscaped(m_out, element->attributes[j].value, '"', m_source.encoding))
            return false;
        m_out += '"';
    }
    if (!element->firstChild()) {
        m_out += "/>";
        return true;
    }
    m_out += '>';
    const std::string inner = indent + m_step;
    for (const XmlNode* child = element->firstChild(); child; child = child->nextSibling()) {
        if (!child->isElement() || child->hasSource())
            return false;
        if (ownLine) {
            m_out += m_lineEnd;
            m_out += inner;
        }
        if (!writeNew(child, inner, ownLine))
            return false;
    }
    if (ownLine) {
        m_out += m_lineEnd;
        m_out += indent;
    }
    m_out += "</";
    m_out += element->name;
    m_out += '>';
    return true;
}

bool Writer::close(Frame& frame)
{
    std::string indent;
    const bool ownLine = frame.inserted && frame.ownLine && lineIndent(frame.element->sourceBegin, indent);
    if (frame.tag.empty) {
        if (frame.inserted) {
            if (ownLine) {
                m_out += m_lineEnd;
                m_out += indent;
            }
            m_out += "</";
            m_out += frame.element->name;
            m_out += '>';
        }
        return true;
    }
    // The end tag holds neither '<' nor a zero but for its first byte.
    std::size_t endTag = frame.element->sourceEnd - 2;
    while (endTag > frame.last && m_text[endTag] != '<' && m_text[endTag] != '\0')
        --endTag;
    if (endTag < frame.last)
        return false;
    const bool lineBefore = std::memchr(m_text + frame.last, '\n', endTag - frame.last) != nullptr;
    between(frame.last, endTag, frame.lastText && !frame.inserted, false);
    if (ownLine && !lineBefore) {
        copyTo(endTag);
        m_out += m_lineEnd;
        m_out += indent;
    }
    return true;
}

bool Writer::stepElement()
{
    Frame& frame = m_stack.back();
    XmlNode* child = frame.next;
    if (!child) {
        if (!close(frame))
            return false;
        m_stack.pop_back();
        return true;
    }
    frame.next = child->nextSibling();
    if (!child->hasSource())
        return child->isElement() && insert(frame, child);
    // Children read stand before new ones, in the order read.
    if (frame.inserted || frame.tag.empty || child->sourceBegin < frame.last)
        return false;
    between(frame.last, child->sourceBegin, isText(child->previousSibling()), isText(child));
    frame.last = child->sourceEnd;
    frame.lastText = isText(child);
    if (child->changed) {
        if (!child->isElement() || child->valueOwned)
            return false;
        return open(child, m_stack); // frame is not used after this
    }
    return true;
}

bool Writer::begin()
{
    if (!m_text || m_source.zeroCount < m_source.decoded.size())
        return false;
    if (const char* lineFeed = static_cast<const char*>(std::memchr(m_text, '\n', m_size)))
        if (lineFeed > m_text && lineFeed[-1] == '\r')
            m_lineEnd = "\r\n";
    // One step of indentation: the root's first child's beyond the root's.
    if (const XmlNode* root = m_tree.root()) {
        const XmlNode* child = root->firstChild();
        while (child && !child->isElement())
            child = child->nextSibling();
        std::string outer;
        std::string inner;
        if (child && child->hasSource() && root->hasSource() && lineIndent(root->sourceBegin, outer)
            && lineIndent(child->sourceBegin, inner) && inner.size() > outer.size()
            && inner.compare(0, outer.size(), outer) == 0)
            m_step = inner.substr(outer.size());
    }
    m_out.reserve(m_size + m_size / 16 + 256);
    m_top = m_tree.firstTop();
    return true;
}

bool Writer::step(std::size_t budget)
{
    const std::size_t until = m_out.size() + std::min(budget, std::string::npos - m_out.size());
    while (!m_done && m_out.size() < until) {
        // The text read up to here is written as it is (but for the end of
        // an empty element's tag, which its new children rewrite); its copy is
        // made a budget's worth at a time, as it may be most of the file.
        const std::size_t verbatim = !m_stack.empty() ? (m_stack.back().tag.empty ? m_pos : m_stack.back().last)
            : m_top                                   ? m_lastTop
                                                      : m_size;
        if (verbatim > m_pos) {
            const std::size_t room = until - m_out.size();
            copyTo(verbatim - m_pos <= room ? verbatim : m_pos + room);
            continue;
        }
        if (!m_stack.empty()) {
            if (!stepElement())
                return false;
            continue;
        }
        if (!m_top) {
            copyTo(m_size);
            m_done = true;
            break;
        }
        XmlNode* top = m_top;
        m_top = top->nextSibling();
        if (!top->hasSource() || top->sourceBegin < m_lastTop)
            return false;
        m_lastTop = top->sourceEnd;
        if (top->changed && (!top->isElement() || !open(top, m_stack)))
            return false;
    }
    return true;
}

} // namespace

struct FaithfulWriter::Impl
{
    Impl(const XmlTree& tree, std::string& text)
        : writer(tree, text)
    {
    }
    Writer writer;
};

FaithfulWriter::FaithfulWriter(const XmlTree& tree, std::string& text)
    : m_tree(tree)
    , m_text(text)
{
    m_text.clear();
    m_impl.reset(new Impl(tree, text));
    m_failed = !m_impl->writer.begin();
}

FaithfulWriter::~FaithfulWriter() = default;

bool FaithfulWriter::step(std::size_t bytes)
{
    if (m_failed || m_impl->writer.done())
        return false;
    m_failed = !m_impl->writer.step(bytes)
        || (m_impl->writer.done() && !encodeFromUtf8(m_tree.source.encoding, m_text));
    return !m_failed && !m_impl->writer.done();
}

std::uint64_t FaithfulWriter::expected() const
{
    return m_tree.source.size;
}

bool writeFaithfully(const XmlTree& tree, std::string& text)
{
    FaithfulWriter writer(tree, text);
    while (writer.step(std::string::npos)) {
    }
    return !writer.failed();
}

} // namespace Tessel
