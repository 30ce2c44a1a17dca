#include "XmlFastReader.h"

#include "TesselHooks.h"
#include "XmlNameTable.h"
#include "XmlTree.h"

#include <cstdlib>
#include <new>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <strings.h>
#include <utility>

namespace Tessel {

namespace {

// The most bytes parsed between two reports of the progress.
const std::size_t kParsePiece = std::size_t(4) << 20;

enum : unsigned char
{
    kSpace = 1, // markup white space
    kStart = 2, // may start a name
    kName = 4, // may stand in a name
    kValueStop = 8, // needs a look inside an attribute value
    kTextStop = 16 // needs a look inside text
};

struct CharTable
{
    unsigned char bits[256];
};

constexpr CharTable makeTable()
{
    CharTable table{};
    for (int c = 0; c < 256; ++c) {
        unsigned char b = 0;
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r')
            b |= kSpace;
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':' || c >= 0x80)
            b |= kStart | kName;
        if ((c >= '0' && c <= '9') || c == '-' || c == '.')
            b |= kName;
        if (c == 0 || c == '&' || c == '\t' || c == '\n' || c == '\r' || c == '"' || c == '\'')
            b |= kValueStop;
        if (c == 0 || c == '&' || c == '\r' || c == '<')
            b |= kTextStop;
        table.bits[c] = b;
    }
    return table;
}

constexpr CharTable kChars = makeTable();

inline bool is(char c, unsigned char what)
{
    return kChars.bits[static_cast<unsigned char>(c)] & what;
}

// Writes \a code as pugixml does: UTF-8 of up to four bytes, with no check
// of the range.
inline char* writeUtf8(char* out, std::uint32_t code)
{
    if (code < 0x80) {
        *out++ = static_cast<char>(code);
    } else if (code < 0x800) {
        *out++ = static_cast<char>(0xC0 | (code >> 6));
        *out++ = static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        *out++ = static_cast<char>(0xE0 | (code >> 12));
        *out++ = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (code & 0x3F));
    } else {
        *out++ = static_cast<char>(0xF0 | (code >> 18));
        *out++ = static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        *out++ = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (code & 0x3F));
    }
    return out;
}

// The reference at \a s ('&'), read as pugixml reads it: one of the five
// named entities, or a decimal or hexadecimal character reference counted
// in 32 bits, is written decoded at \a out; anything else leaves the '&'
// as it is. Returns where reading goes on, or null for a reference to the
// zero character, which is left to pugixml and its error. The decoded
// text is never longer than the reference, so \a out may trail \a s.
inline char* reference(char* s, char*& out)
{
    char decoded = 0;
    int length = 0;
    switch (s[1]) {
    case 'a':
        if (s[2] == 'm' && s[3] == 'p' && s[4] == ';') {
            decoded = '&';
            length = 5;
        } else if (s[2] == 'p' && s[3] == 'o' && s[4] == 's' && s[5] == ';') {
            decoded = '\'';
            length = 6;
        }
        break;
    case 'l':
        if (s[2] == 't' && s[3] == ';') {
            decoded = '<';
            length = 4;
        }
        break;
    case 'g':
        if (s[2] == 't' && s[3] == ';') {
            decoded = '>';
            length = 4;
        }
        break;
    case 'q':
        if (s[2] == 'u' && s[3] == 'o' && s[4] == 't' && s[5] == ';') {
            decoded = '"';
            length = 6;
        }
        break;
    case '#': {
        const bool hex = s[2] == 'x';
        char* digit = s + (hex ? 3 : 2);
        std::uint32_t code = 0;
        for (;; ++digit) {
            const unsigned char c = static_cast<unsigned char>(*digit);
            if (static_cast<unsigned>(c - '0') <= 9u)
                code = code * (hex ? 16u : 10u) + static_cast<unsigned>(c - '0');
            else if (hex && static_cast<unsigned>((c | ' ') - 'a') <= 5u)
                code = code * 16u + static_cast<unsigned>((c | ' ') - 'a' + 10);
            else
                break;
        }
        if (*digit != ';' || digit == s + (hex ? 3 : 2))
            break; // not a reference: the text stays as it is
        if (code == 0)
            return nullptr;
        out = writeUtf8(out, code);
        return digit + 1;
    }
    default:
        break;
    }
    if (length == 0) {
        *out++ = '&';
        return s + 1;
    }
    *out++ = decoded;
    return s + length;
}

class Reader
{
public:
    Reader(XmlTree& tree, char* text, char* end, const ReadProgress* progress)
        : m_tree(tree), m_base(text), m_s(text), m_end(end), m_progress(progress)
    {
        if (progress)
            m_nextReport = static_cast<std::size_t>(end - text) > kParsePiece ? text + kParsePiece : end;
        // Room for a zero every four bytes, more than documents hold.
        resizeZeros(static_cast<std::size_t>(end - text) / 4 + 64);
    }

    bool run();

private:
    bool document();

    bool declaration();
    bool element();
    bool closeTag();
    bool comment();
    bool text(char* start);
    struct Guesses;
    // Reads attributes up to "/>" (true in \a empty) or ">", with the names
    // \a guesses for the element's tag; false to give up.
    bool attributes(XmlNode* node, bool& empty, Guesses& guesses);
    // Decodes the attribute value at \a s up to \a quote and ends it in
    // place; the position after the quote, or null to give up.
    char* attributeValue(char* s, char quote);

    // Ends a name, value or text with a zero at \a at, keeping the byte it overwrites.
    void terminate(char* at)
    {
        if (m_zeroOut == m_zeroEnd)
            moreZeros();
        *m_zeroOut++ = *at;
        *at = '\0';
    }
    void moreZeros() { resizeZeros(m_tree.source.zeroRoom * 2); }
    // Gives the bytes under the zeros room for \a room, keeping those stored.
    void resizeZeros(std::size_t room)
    {
        XmlTree::Source& source = m_tree.source;
        const std::size_t used = source.zeros ? static_cast<std::size_t>(m_zeroOut - source.zeros.get()) : 0;
        checkAllocation(room);
        char* moved = static_cast<char*>(std::realloc(source.zeros.get(), room ? room : 1));
        if (!moved)
            throw std::bad_alloc();
        source.zeros.release();
        source.zeros.reset(moved);
        source.zeroRoom = room;
        source.zeroCount = used;
        m_zeroOut = moved + used;
        m_zeroEnd = moved + room;
    }
    // Before decoding in place from \a from up to \a last (the byte that
    // ends the value or text): keeps the original bytes.
    std::size_t keepDecoded(const char* from, const char* last)
    {
        std::string& bytes = m_tree.source.decodedBytes;
        const std::size_t at = bytes.size();
        bytes.append(from, static_cast<std::size_t>(last - from) + 1);
        return at;
    }
    // After decoding what keepDecoded() kept at \a at, from \a from, with
    // its zero at \a zero: keeps the original bytes up to the zero's.
    void endDecoded(std::size_t at, const char* from, char* zero)
    {
        const std::size_t length = static_cast<std::size_t>(zero - from) + 1;
        m_tree.source.decodedBytes.resize(at + length);
        m_tree.source.decoded.push_back(XmlTree::Source::Decoded{offset(zero), at, length});
        terminate(zero); // a place for it among the zeros
    }
    std::uint32_t offset(const char* at) const { return static_cast<std::uint32_t>(at - m_base); }

    // Tells the progress how far the parse has come; false when it says to stop.
    bool reportParsed()
    {
        const std::uint64_t size = static_cast<std::uint64_t>(m_end - m_base);
        const std::size_t left = static_cast<std::size_t>(m_end - m_s);
        m_nextReport = left > kParsePiece ? m_s + kParsePiece : m_end;
        m_stopped = !(*m_progress)(size + static_cast<std::uint64_t>(m_s - m_base), size);
        return !m_stopped;
    }

    // \a name of \a length bytes, or the same name met just before: a
    // document repeats few tags, and elements that share one copy of their
    // name let a walk tell tags apart by address.
    const char* sharedName(const char* name, std::size_t length)
    {
        for (int i = 0; i < 2; ++i) {
            if (m_recentLength[i] == length && std::memcmp(m_recent[i], name, length) == 0) {
                const char* shared = m_recent[i];
                if (i == 1) {
                    m_recent[1] = m_recent[0];
                    m_recentLength[1] = m_recentLength[0];
                    m_recent[0] = shared;
                    m_recentLength[0] = length;
                    std::swap(m_recentGuesses[0], m_recentGuesses[1]);
                }
                return shared;
            }
        }
        m_recent[1] = m_recent[0];
        m_recentLength[1] = m_recentLength[0];
        m_recent[0] = name;
        m_recentLength[0] = length;
        std::swap(m_recentGuesses[0], m_recentGuesses[1]);
        return name;
    }

    // The attribute names met last, by position, in elements of one tag:
    // elements of a tag mostly spell the same names in the same order, so a
    // name is mostly the guess, or the guess after it when an attribute is
    // left out; the name table is asked only for the others. A guess left
    // from another tag is only a guess that fails.
    struct Guess
    {
        const char* name = nullptr;
        std::size_t length = 0;
        // The name's first 16 bytes, and which of them are the name's.
        std::uint64_t words[2] = {0, 0};
        std::uint64_t masks[2] = {0, 0};

        void set(const char* text, std::size_t size)
        {
            name = text;
            length = size;
            unsigned char bytes[16] = {};
            unsigned char mask[16] = {};
            for (std::size_t i = 0; i < 16 && i < size; ++i) {
                bytes[i] = static_cast<unsigned char>(text[i]);
                mask[i] = 0xFF;
            }
            std::memcpy(words, bytes, sizeof words);
            std::memcpy(masks, mask, sizeof masks);
        }
        // The guessed name when the name at \a s is that one, with \a s moved
        // past it; else null. \a end is the zero after the text.
        const char* at(char*& s, const char* end) const
        {
            if (length < 16 && end - s >= 15) {
                // One look at 16 bytes instead of a loop over the name.
                std::uint64_t read[2];
                std::memcpy(read, s, sizeof read);
                if ((((read[0] ^ words[0]) & masks[0]) | ((read[1] ^ words[1]) & masks[1])) != 0)
                    return nullptr;
            } else if (!name || end - s < static_cast<std::ptrdiff_t>(length) || std::memcmp(s, name, length) != 0) {
                return nullptr;
            }
            // The name ends there (an empty guess never matches: a name starts at s).
            if (is(s[length], kName))
                return nullptr;
            s += length;
            return name;
        }
    };
    static const std::size_t kGuessed = 8;
    struct Guesses
    {
        Guess names[kGuessed + 1];
    };

    XmlTree& m_tree;
    Guesses m_guessStore[3];
    // The guesses of the two recent tags (see sharedName()), and of the declaration.
    Guesses* m_recentGuesses[2] = {&m_guessStore[0], &m_guessStore[1]};
    Guesses& m_declarationGuesses = m_guessStore[2];
    char* m_zeroOut = nullptr;
    char* m_zeroEnd = nullptr;
    const char* const m_base;
    const char* m_recent[2] = {nullptr, nullptr};
    std::size_t m_recentLength[2] = {0, 0};
    char* m_s;
    char* const m_end;
    const ReadProgress* const m_progress;
    // The element start from which on the progress is told next; the end,
    // where no element starts, without a progress.
    const char* m_nextReport = m_end;
    XmlNode* m_cursor = nullptr; // the open element; null at document level
    XmlNode* m_last = nullptr; // the node linked last below m_cursor, or null

public:
    bool m_keepsText = true; // the records give back the whole text read
    bool m_stopped = false; // the progress stopped the parse
};

bool Reader::run()
{
    const bool read = document();
    // Cut to what was stored.
    resizeZeros(static_cast<std::size_t>(m_zeroOut - m_tree.source.zeros.get()));
    return read;
}

bool Reader::document()
{
    if (m_s[0] == '<' && m_s[1] == '?' && !declaration())
        return false;
    for (;;) {
        char* mark = m_s;
        char* s = m_s;
        while (is(*s, kSpace))
            ++s;
        m_s = s;
        if (!*m_s)
            break;
        if (*m_s != '<') {
            // Text; outside the root element pugixml drops it, which is left to pugixml.
            if (!m_cursor || !text(mark))
                return false;
        } else {
            ++m_s;
        }
        // Just past '<'.
        if (is(*m_s, kStart)) {
            if (m_s >= m_nextReport && !reportParsed())
                return false;
            if (!element())
                return false;
        } else if (*m_s == '/') {
            if (!closeTag())
                return false;
        } else if (m_s[0] == '!' && m_s[1] == '-' && m_s[2] == '-') {
            if (!comment())
                return false;
        } else {
            return false; // CDATA, document types, processing instructions, errors
        }
    }
    // The whole text read (no zero byte inside it), every element closed.
    if (m_s != m_end || m_cursor)
        return false;
    m_tree.endChildren(nullptr, m_last);
    return m_tree.root();
}

// pugixml picks the encoding before it parses: from the first "en" in the
// declaration at \a s, before any '?', read as `encoding = "NAME"`, even
// inside another attribute's name or value. True when that names anything
// but UTF-8, which pugixml may then convert.
bool otherEncodingGuessed(const char* s)
{
    for (const char* p = s + 6; p[0] && p[1]; ++p) {
        if (*p == '?')
            return false;
        if (p[0] != 'e' || p[1] != 'n')
            continue;
        if (std::strncmp(p, "encoding", 8) != 0)
            return false;
        p += 8;
        while (is(*p, kSpace))
            ++p;
        if (*p++ != '=')
            return false;
        while (is(*p, kSpace))
            ++p;
        const char quote = *p == '"' ? '"' : '\'';
        if (*p++ != quote)
            return false;
        const char* name = p;
        while (is(*p, kName))
            ++p;
        if (*p != quote)
            return false;
        return !(p - name == 5 && strncasecmp(name, "UTF-8", 5) == 0);
    }
    return false;
}

// Whether \a at lies inside a quoted value of the attributes that begin at
// \a s: such a "?>" would be decoded with the value, and pugixml reads it.
static bool insideValue(const char* s, const char* at)
{
    char quote = 0;
    for (; s != at; ++s) {
        if (quote ? *s == quote : (*s == '"' || *s == '\''))
            quote = quote ? 0 : *s;
    }
    return quote != 0;
}

bool Reader::declaration()
{
    if (std::strncmp(m_s, "<?xml", 5) != 0 || !is(m_s[5], kSpace) || otherEncodingGuessed(m_s))
        return false;
    XmlNode* node = m_tree.newNode(XmlKind::Declaration);
    node->name = m_s + 2;
    node->sourceBegin = offset(m_s);
    terminate(m_s + 5);
    m_s += 6;
    // As pugixml does: the declaration ends at the first "?>", and its
    // attributes are read as an element's up to a "/>" put in its place.
    char* close = std::strstr(m_s, "?>");
    if (!close || insideValue(m_s, close))
        return false;
    *close = '/';
    bool empty = false;
    if (!attributes(node, empty, m_declarationGuesses) || !empty)
        return false;
    // The text stays as it was read but for the zeros. A declaration that
    // ended at a "/>" of its own before that "?>" leaves the '/' there, as
    // pugixml does; such a text is not written back as it was read.
    if (m_s == close + 2)
        *close = '?';
    else
        m_keepsText = false;
    node->sourceEnd = offset(m_s);
    const XmlAttribute* encoding = node->findAttribute("encoding");
    if (encoding && strcasecmp(encoding->value, "UTF-8") != 0)
        return false; // pugixml may read it as another encoding
    m_tree.appendAfter(nullptr, m_last, node);
    m_last = node;
    return true;
}

bool Reader::element()
{
    char* s = m_s;
    XmlNode* node = m_tree.newNode(XmlKind::Element);
    node->sourceBegin = offset(s - 1);
    char* name = s;
    while (is(*s, kName))
        ++s;
    node->name = sharedName(name, static_cast<std::size_t>(s - name));
    const char after = *s;
    terminate(s++);
    m_s = s;
    m_tree.appendAfter(m_cursor, m_last, node);
    m_last = node;
    if (after == '>') {
        m_cursor = node;
        m_last = nullptr;
        return true;
    }
    if (after == '/') {
        if (*s != '>')
            return false;
        m_s = s + 1;
        node->sourceEnd = offset(m_s);
        return true;
    }
    if (!is(after, kSpace))
        return false;
    bool empty = false;
    if (!attributes(node, empty, *m_recentGuesses[0]))
        return false;
    if (!empty) {
        m_cursor = node;
        m_last = nullptr;
    } else {
        node->sourceEnd = offset(m_s);
    }
    return true;
}

bool Reader::attributes(XmlNode* node, bool& empty, Guesses& guesses)
{
    // A local cursor: stores through char pointers could otherwise alias m_s.
    char* s = m_s;
    XmlAttribute* list = nullptr;
    std::size_t count = 0;
    for (;;) {
        while (is(*s, kSpace))
            ++s;
        if (is(*s, kStart)) {
            char* name = s;
            // The table's copy of the name, or the name in place when the table has no room for it.
            const char* known = nullptr;
            if (count < kGuessed) {
                known = guesses.names[count].at(s, m_end);
                if (!known)
                    known = guesses.names[count + 1].at(s, m_end);
            }
            if (!known) {
                while (is(*s, kName))
                    ++s;
                const std::size_t length = static_cast<std::size_t>(s - name);
                known = NameTable::intern(name, length);
                if (!known)
                    known = name;
                if (count < kGuessed)
                    guesses.names[count].set(known, length);
            }
            char after = *s;
            terminate(s++);
            if (is(after, kSpace)) {
                while (is(*s, kSpace))
                    ++s;
                after = *s++;
            }
            if (after != '=')
                return false;
            while (is(*s, kSpace))
                ++s;
            const char quote = *s;
            if (quote != '"' && quote != '\'')
                return false;
            char* value = ++s;
            s = attributeValue(s, quote);
            if (!s)
                return false;
            list = m_tree.attributeRoom(list, count, 1);
            list[count++] = XmlAttribute{known, value};
            // Attributes stand apart: a name right after a value is an error.
            if (is(*s, kStart))
                return false;
        } else if (*s == '/') {
            if (s[1] != '>')
                return false;
            s += 2;
            empty = true;
            break;
        } else if (*s == '>') {
            ++s;
            empty = false;
            break;
        } else {
            return false;
        }
    }
    node->attributes = list;
    node->attributeCount = static_cast<std::uint32_t>(count);
    m_s = s;
    return true;
}

char* Reader::attributeValue(char* s, char quote)
{
    // Most values need no change: find the end without copying.
    while (!is(*s, kValueStop))
        ++s;
    if (*s == quote) {
        terminate(s);
        return s + 1;
    }
    const char* from = s;
    const char* close = std::strchr(s, quote);
    if (!close)
        return nullptr;
    const std::size_t kept = keepDecoded(from, close);
    char* out = s;
    for (;;) {
        const char c = *s;
        if (!is(c, kValueStop)) {
            *out++ = c;
            ++s;
        } else if (c == quote) {
            endDecoded(kept, from, out);
            return s + 1;
        } else if (c == '\t' || c == '\n') {
            *out++ = ' ';
            ++s;
        } else if (c == '\r') {
            *out++ = ' ';
            s += s[1] == '\n' ? 2 : 1;
        } else if (c == '&') {
            s = reference(s, out);
            if (!s)
                return nullptr;
        } else if (c == '\0') {
            return nullptr;
        } else {
            *out++ = c; // the other quote
            ++s;
        }
    }
}

bool Reader::text(char* start)
{
    XmlNode* node = m_tree.newNode(XmlKind::Text);
    node->value = start;
    node->sourceBegin = offset(start);
    m_tree.appendAfter(m_cursor, m_last, node);
    m_last = node;
    // From the start: the white space before the first character is kept too.
    char* s = start;
    while (!is(*s, kTextStop))
        ++s;
    if (*s == '<') {
        node->sourceEnd = offset(s);
        terminate(s);
        m_s = s + 1;
        return true;
    }
    const char* from = s;
    const char* close = std::strchr(s, '<');
    if (!close)
        return false;
    const std::size_t kept = keepDecoded(from, close);
    char* out = s;
    for (;;) {
        const char c = *s;
        if (!is(c, kTextStop)) {
            *out++ = c;
            ++s;
        } else if (c == '<') {
            node->sourceEnd = offset(s);
            endDecoded(kept, from, out);
            m_s = s + 1;
            return true;
        } else if (c == '\r') {
            *out++ = '\n';
            s += s[1] == '\n' ? 2 : 1;
        } else if (c == '&') {
            s = reference(s, out);
            if (!s)
                return false;
        } else {
            return false; // the text ends inside an element
        }
    }
}

bool Reader::closeTag()
{
    char* s = m_s + 1;
    if (!m_cursor)
        return false;
    const char* name = m_cursor->name;
    while (is(*s, kName))
        if (*s++ != *name++)
            return false;
    if (*name)
        return false;
    while (is(*s, kSpace))
        ++s;
    if (*s != '>')
        return false;
    m_s = s + 1;
    m_cursor->sourceEnd = offset(m_s);
    m_tree.endChildren(m_cursor, m_last);
    m_last = m_cursor;
    m_cursor = m_cursor->parent();
    return true;
}

bool Reader::comment()
{
    XmlNode* node = m_tree.newNode(XmlKind::Comment);
    node->sourceBegin = offset(m_s - 1);
    m_s += 3;
    node->value = m_s;
    m_tree.appendAfter(m_cursor, m_last, node);
    m_last = node;
    char* s = m_s;
    char* close = std::strstr(s, "-->");
    if (!close)
        return false;
    node->sourceEnd = offset(close + 3);
    m_s = close + 3;
    char* carriageReturn = static_cast<char*>(std::memchr(s, '\r', static_cast<std::size_t>(close - s)));
    if (!carriageReturn) {
        terminate(close);
        return true;
    }
    s = carriageReturn;
    const char* from = s;
    const std::size_t kept = keepDecoded(from, close);
    char* out = s;
    for (;;) {
        const char c = *s;
        if (s == close) {
            endDecoded(kept, from, out);
            return true;
        }
        if (c == '\r') {
            *out++ = '\n';
            s += s[1] == '\n' ? 2 : 1;
        } else {
            *out++ = c;
            ++s;
        }
    }
}

} // namespace

bool readFast(const char* text, std::size_t size, XmlTree& tree)
{
    return size > 0 && readFastInPlace(tree.takeBuffer(text, size), size, tree);
}

bool readFastInPlace(char* buffer, std::size_t size, XmlTree& tree, const ReadProgress* progress, bool* stopped)
{
    if (stopped)
        *stopped = false;
    if (size == 0)
        return false;
    Reader reader(tree, buffer, buffer + size, progress);
    if (!reader.run()) {
        if (stopped)
            *stopped = reader.m_stopped;
        return false;
    }
    // Offsets into the text are held in 32 bits.
    if (size < 0xFFFFFFFFu && reader.m_keepsText) {
        tree.source.text = buffer;
        tree.source.size = size;
    }
    return true;
}

} // namespace Tessel
