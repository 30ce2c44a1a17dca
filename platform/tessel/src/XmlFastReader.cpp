// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

#include "XmlFastReader.h"

#include "TesselHooks.h"
#include "XmlEncoding.h"
#include "XmlNameTable.h"
#include "XmlTree.h"

#include <cstdlib>
#include <memory>
#include <new>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <strings.h>
#include <unordered_map>
#include <utility>

namespace Tessel {

namespace {

// The most bytes parsed between two reports of the progress.
const std::size_t kParsePiece = std::size_t(4) << 20;
// The most bytes that references to entities of the document type may put
// into a document: this much, plus eight times the document's size.
const std::size_t kExpansionAllowance = std::size_t(1) << 20;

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
    Reader(XmlTree& tree, char* text, char* end, const ReadProgress* progress, XmlEncoding encoding)
        : m_tree(tree), m_base(text), m_s(text), m_end(end), m_progress(progress), m_encoding(encoding),
          m_expansionLeft(kExpansionAllowance + static_cast<std::size_t>(end - text) * 8)
    {
        if (progress)
            m_nextReport = static_cast<std::size_t>(end - text) > kParsePiece ? text + kParsePiece : end;
        // Room for a zero every four bytes, more than documents hold.
        resizeZeros(static_cast<std::size_t>(end - text) / 4 + 64);
    }

    bool run();
    // After run() gave up: puts back every byte the reader changed.
    void restore();

private:
    bool document();

    bool declaration();
    bool element();
    bool closeTag();
    bool comment();
    bool text(char* start);
    // The rarer markup after '<': processing instructions, CDATA, the document type.
    bool otherMarkup();
    bool processingInstruction();
    bool cdata();
    bool doctype();
    // The internal subset from \a s, past '['; the position after its ']', or null.
    char* internalSubset(char* s);
    // Notes the entity declared from \a s (past "<!ENTITY") up to \a end ('>').
    void declareEntity(const char* s, const char* end);
    // Ends the text of a comment or CDATA section at \a close, with its line ends read as line feeds.
    void endWithLineFeeds(char* s, char* close);
    // Where the value or text that begins at \a value and is decoded from
    // \a from up to \a close references entities of the document type:
    // \a value becomes a copy with their text put in. False when that
    // would put in more than the document is allowed.
    bool expand(const char*& value, const char* from, const char* close, bool attribute);
    struct Guesses;
    // Reads attributes up to "/>" (true in \a empty) or ">", with the names
    // \a guesses for the element's tag; false to give up.
    bool attributes(XmlNode* node, bool& empty, Guesses& guesses);
    // Decodes the attribute value at \a s (\a value) up to \a quote and
    // ends it in place; the position after the quote, or null to give up.
    char* attributeValue(char* s, char quote, const char*& value);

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
        m_pendingFrom = const_cast<char*>(from);
        m_pendingAt = at;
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
        m_pendingFrom = nullptr;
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
    const XmlEncoding m_encoding;
    // A decoding begun at m_pendingFrom, its original bytes at m_pendingAt
    // of the decoded bytes; null when none is under way.
    char* m_pendingFrom = nullptr;
    std::size_t m_pendingAt = 0;
    char* m_declarationClose = nullptr; // the '?' made '/' while the declaration is read
    bool m_doctype = false; // the document type was read
    bool m_declaresEntities = false;
    // The general entities the document type declares, by name: their
    // replacement text, or null for those not plain text.
    std::unordered_map<std::string, std::unique_ptr<std::string> > m_entities;
    std::size_t m_expansionLeft;

public:
    bool m_keepsText = true; // the records give back the whole text read
    bool m_stopped = false; // the progress stopped the parse
    const char* m_refused = nullptr;
    std::size_t m_refusedAt = 0;
};

bool Reader::run()
{
    const bool read = document();
    // Cut to what was stored.
    resizeZeros(static_cast<std::size_t>(m_zeroOut - m_tree.source.zeros.get()));
    m_tree.endRead();
    return read;
}

bool Reader::document()
{
    // A byte order mark stays in the text, before the first node.
    if (static_cast<unsigned char>(m_s[0]) == 0xEF && static_cast<unsigned char>(m_s[1]) == 0xBB
        && static_cast<unsigned char>(m_s[2]) == 0xBF)
        m_s += 3;
    if (std::strncmp(m_s, "<?xml", 5) == 0 && is(m_s[5], kSpace) && !declaration())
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
        } else if (!otherMarkup()) {
            return false;
        }
    }
    // The whole text read (no zero byte inside it), every element closed.
    if (m_s != m_end || m_cursor)
        return false;
    m_tree.endChildren(nullptr, m_last);
    return m_tree.root();
}

// Whether the declaration's \a encoding (null for none), and \a guessed,
// the name pugixml picks the encoding by (null for none; see
// declaredEncoding()), agree with the encoding the text was read in.
bool encodingFits(XmlEncoding read, const char* guessed, const char* encoding)
{
    switch (read) {
    case XmlEncoding::Utf8:
        return (!guessed || strcasecmp(guessed, "UTF-8") == 0) && (!encoding || strcasecmp(encoding, "UTF-8") == 0);
    case XmlEncoding::Ascii:
    case XmlEncoding::Latin1:
        return encoding && encodingNamed(encoding, std::strlen(encoding)) == read;
    case XmlEncoding::Utf16Le:
    case XmlEncoding::Utf16Be:
        // pugixml reads the byte order mark, whatever the declaration names.
        return !encoding || strncasecmp(encoding, "UTF-16", 6) == 0;
    case XmlEncoding::Other:
        break;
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
    std::string guessed;
    const bool named = declaredEncoding(m_s, guessed);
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
    m_declarationClose = close;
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
    if (!encodingFits(m_encoding, named ? guessed.c_str() : nullptr, encoding ? encoding->value : nullptr))
        return false;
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
            const char* value = ++s;
            s = attributeValue(s, quote, value);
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

char* Reader::attributeValue(char* s, char quote, const char*& value)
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
    if (m_declaresEntities && !expand(value, from, close, true))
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
    if (m_declaresEntities && !expand(node->value, from, close, false))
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
    endWithLineFeeds(s, close);
    return true;
}

void Reader::endWithLineFeeds(char* s, char* close)
{
    char* carriageReturn = static_cast<char*>(std::memchr(s, '\r', static_cast<std::size_t>(close - s)));
    if (!carriageReturn) {
        terminate(close);
        return;
    }
    s = carriageReturn;
    const char* from = s;
    const std::size_t kept = keepDecoded(from, close);
    char* out = s;
    for (;;) {
        const char c = *s;
        if (s == close) {
            endDecoded(kept, from, out);
            return;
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

bool Reader::otherMarkup()
{
    // Just past '<'.
    if (*m_s == '?')
        return processingInstruction();
    if (std::strncmp(m_s, "![CDATA[", 8) == 0)
        return m_cursor && cdata();
    if (std::strncmp(m_s, "!DOCTYPE", 8) == 0)
        return doctype();
    return false; // an error
}

bool Reader::processingInstruction()
{
    char* s = m_s + 1;
    if (!is(*s, kStart))
        return false;
    char* name = s;
    while (is(*s, kName))
        ++s;
    // A declaration past the start of the text (pugixml's, or its error), or one in capitals (its error).
    if (s - name == 3 && strncasecmp(name, "xml", 3) == 0)
        return false;
    char* close = s;
    char* value = nullptr;
    if (s[0] != '?' || s[1] != '>') {
        if (!is(*s, kSpace))
            return false;
        value = s + 1;
        while (is(*value, kSpace))
            ++value;
        close = std::strstr(value, "?>");
        if (!close)
            return false;
    }
    XmlNode* node = m_tree.newNode(XmlKind::Pi);
    node->sourceBegin = offset(m_s - 1);
    node->name = name;
    m_tree.appendAfter(m_cursor, m_last, node);
    m_last = node;
    terminate(s);
    if (value && value != close) {
        node->value = value;
        terminate(close);
    }
    m_s = close + 2;
    node->sourceEnd = offset(m_s);
    return true;
}

bool Reader::cdata()
{
    XmlNode* node = m_tree.newNode(XmlKind::CData);
    node->sourceBegin = offset(m_s - 1);
    char* s = m_s + 8;
    node->value = s;
    m_tree.appendAfter(m_cursor, m_last, node);
    m_last = node;
    char* close = std::strstr(s, "]]>");
    if (!close)
        return false;
    node->sourceEnd = offset(close + 3);
    m_s = close + 3;
    endWithLineFeeds(s, close);
    return true;
}

bool Reader::doctype()
{
    // One, at document level and before the root: where pugixml reads others, it reads them.
    if (m_cursor || m_doctype || m_tree.root())
        return false;
    char* s = m_s + 8;
    if (!is(*s, kSpace))
        return false;
    while (is(*s, kSpace))
        ++s;
    char* value = s;
    if (!is(*s, kStart))
        return false;
    bool subset = false;
    // The name, an external identifier (never opened), the internal subset.
    for (;;) {
        const char c = *s;
        if (c == '"' || c == '\'') {
            const char* quote = std::strchr(s + 1, c);
            if (!quote)
                return false;
            s = const_cast<char*>(quote) + 1;
        } else if (c == '[' && !subset) {
            subset = true;
            s = internalSubset(s + 1);
            if (!s)
                return false;
        } else if (c == '>') {
            break;
        } else if (is(c, kName) || is(c, kSpace)) {
            ++s;
        } else {
            return false;
        }
    }
    m_doctype = true;
    XmlNode* node = m_tree.newNode(XmlKind::Doctype);
    node->sourceBegin = offset(m_s - 1);
    node->value = value;
    m_tree.appendAfter(nullptr, m_last, node);
    m_last = node;
    terminate(s);
    m_s = s + 1;
    node->sourceEnd = offset(m_s);
    return true;
}

char* Reader::internalSubset(char* s)
{
    // Declarations after a reference to a parameter entity may depend on it: they are not read.
    bool declaring = true;
    for (;;) {
        while (is(*s, kSpace))
            ++s;
        if (*s == ']')
            return s + 1;
        if (std::strncmp(s, "<!--", 4) == 0) {
            char* close = std::strstr(s + 4, "-->");
            if (!close)
                return nullptr;
            s = close + 3;
        } else if (s[0] == '<' && s[1] == '?') {
            char* close = std::strstr(s + 2, "?>");
            if (!close)
                return nullptr;
            s = close + 2;
        } else if (s[0] == '<' && s[1] == '!' && s[2] >= 'A' && s[2] <= 'Z') {
            char* start = s;
            for (s += 2; *s != '>'; ++s) {
                if (*s == '"' || *s == '\'') {
                    const char* quote = std::strchr(s + 1, *s);
                    if (!quote)
                        return nullptr;
                    s = const_cast<char*>(quote);
                } else if (*s == '<' || *s == '[' || *s == ']' || !*s) {
                    return nullptr;
                }
            }
            if (declaring && std::strncmp(start, "<!ENTITY", 8) == 0 && is(start[8], kSpace))
                declareEntity(start + 8, s);
            ++s;
        } else if (*s == '%' && is(s[1], kStart)) {
            for (++s; is(*s, kName); ++s) {
            }
            if (*s++ != ';')
                return nullptr;
            declaring = false;
        } else {
            return nullptr;
        }
    }
}

void Reader::declareEntity(const char* s, const char* end)
{
    while (is(*s, kSpace))
        ++s;
    if (!is(*s, kStart))
        return; // a parameter entity, or no name
    const char* name = s;
    while (is(*s, kName))
        ++s;
    if (!is(*s, kSpace))
        return;
    std::string key(name, static_cast<std::size_t>(s - name));
    if (m_entities.count(key) || key == "amp" || key == "lt" || key == "gt" || key == "quot" || key == "apos")
        return; // the first declaration binds, and the five of XML itself keep their meaning
    std::unique_ptr<std::string>& entity = m_entities[key];
    while (is(*s, kSpace))
        ++s;
    const char quote = *s;
    if (quote != '"' && quote != '\'')
        return; // external, and never opened
    const char* close = static_cast<const char*>(std::memchr(s + 1, quote, static_cast<std::size_t>(end - s - 1)));
    if (!close)
        return;
    for (const char* after = close + 1; after != end; ++after)
        if (!is(*after, kSpace))
            return; // an unparsed entity, or an error
    // Plain text: no markup, no references but to characters, which are put in now.
    std::string text;
    for (s = s + 1; s != close;) {
        const char c = *s;
        if (c == '<' || c == '%')
            return;
        if (c == '&') {
            if (s[1] != '#')
                return;
            char decoded[8];
            char* out = decoded;
            char* next = reference(const_cast<char*>(s), out);
            if (!next || next == s + 1 || next > close)
                return;
            text.append(decoded, static_cast<std::size_t>(out - decoded));
            s = next;
        } else if (c == '\r') {
            text += '\n';
            s += s[1] == '\n' ? 2 : 1;
        } else {
            text += c;
            ++s;
        }
    }
    if (text.find_first_of("<&") != std::string::npos)
        return;
    entity.reset(new std::string(std::move(text)));
    m_declaresEntities = true;
}

bool Reader::expand(const char*& value, const char* from, const char* close, bool attribute)
{
    std::string text(value, static_cast<std::size_t>(from - value)); // nothing to decode before from
    bool expanded = false;
    for (const char* s = from; s < close;) {
        const char c = *s;
        if (c == '&') {
            const char* name = s + 1;
            const char* after = name;
            while (is(*after, kName))
                ++after;
            if (is(*name, kStart) && *after == ';') {
                const auto found = m_entities.find(std::string(name, static_cast<std::size_t>(after - name)));
                if (found != m_entities.end() && found->second) {
                    const std::string& put = *found->second;
                    if (put.size() > m_expansionLeft) {
                        m_refused = "entity references put in more text than the document may hold";
                        m_refusedAt = offset(s);
                        return false;
                    }
                    m_expansionLeft -= put.size();
                    const std::size_t start = text.size();
                    text += put;
                    if (attribute)
                        for (std::size_t i = start; i < text.size(); ++i)
                            if (is(text[i], kSpace))
                                text[i] = ' ';
                    expanded = true;
                    s = after + 1;
                    continue;
                }
            }
            char decoded[8];
            char* out = decoded;
            const char* next = reference(const_cast<char*>(s), out);
            if (!next)
                return true; // a reference to the zero character, turned down by the decoding
            text.append(decoded, static_cast<std::size_t>(out - decoded));
            s = next;
        } else if (c == '\r') {
            text += attribute ? ' ' : '\n';
            s += s[1] == '\n' ? 2 : 1;
        } else {
            text += attribute && (c == '\t' || c == '\n') ? ' ' : c;
            ++s;
        }
    }
    if (!expanded)
        return true;
    const char* copy = m_tree.keepString(text.data(), text.size());
    m_tree.source.expanded.push_back(XmlTree::Source::Expanded{offset(value), copy});
    value = copy;
    return true;
}

void Reader::restore()
{
    XmlTree::Source& source = m_tree.source;
    char* const text = const_cast<char*>(m_base);
    const std::size_t size = static_cast<std::size_t>(m_end - m_base);
    const std::size_t zeros = static_cast<std::size_t>(m_zeroOut - source.zeros.get());
    std::size_t zero = 0;
    std::size_t decoded = 0;
    std::size_t at = 0;
    while (zero < zeros) {
        std::size_t next = size;
        if (decoded < source.decoded.size())
            next = source.decoded[decoded].zero + 1 - source.decoded[decoded].length;
        char* found = static_cast<char*>(std::memchr(text + at, 0, next - at));
        if (found) {
            *found = source.zeros.get()[zero++];
            at = static_cast<std::size_t>(found - text) + 1;
            continue;
        }
        if (next == size)
            break;
        // Decoded in place: its bytes as read, and its zero among the zeros.
        const XmlTree::Source::Decoded& span = source.decoded[decoded++];
        std::memcpy(text + next, source.decodedBytes.data() + span.bytes, span.length);
        ++zero;
        at = next + span.length;
    }
    if (m_pendingFrom)
        std::memcpy(m_pendingFrom, source.decodedBytes.data() + m_pendingAt, source.decodedBytes.size() - m_pendingAt);
    if (m_declarationClose)
        *m_declarationClose = '?';
}

} // namespace

bool readFast(const char* text, std::size_t size, XmlTree& tree, FastReadEnd* end)
{
    if (size == 0) {
        if (end)
            *end = FastReadEnd();
        return false;
    }
    return readFastInPlace(tree.takeBuffer(text, size), size, tree, nullptr, end);
}

bool readFastInPlace(char* buffer, std::size_t size, XmlTree& tree, const ReadProgress* progress, FastReadEnd* end)
{
    FastReadEnd ended;
    ended.size = size;
    const std::size_t fileSize = size;
    ReadProgress toldOfFile;
    const XmlEncoding encoding = size ? guessEncoding(buffer, size) : XmlEncoding::Other;
    if (encoding == XmlEncoding::Latin1 || encoding == XmlEncoding::Utf16Le || encoding == XmlEncoding::Utf16Be) {
        // Read as UTF-8, written back in the file's encoding.
        std::string utf8;
        if (decodeToUtf8(encoding, buffer, size, utf8)) {
            size = utf8.size();
            buffer = tree.newBuffer(size);
            std::memcpy(buffer, utf8.data(), size);
            ended.size = size;
            ended.converted = true;
            if (progress && size) {
                // The progress counts the file's bytes, not those of its UTF-8.
                toldOfFile = [progress, fileSize, size](std::uint64_t done, std::uint64_t) {
                    const std::uint64_t parsed = (done - size) * fileSize / size;
                    return (*progress)(fileSize + parsed, fileSize);
                };
                progress = &toldOfFile;
            }
        } else {
            size = 0;
        }
    }
    if (encoding == XmlEncoding::Other || size == 0) {
        if (end)
            *end = ended;
        return false;
    }
    Reader reader(tree, buffer, buffer + size, progress, encoding);
    if (!reader.run()) {
        ended.stopped = reader.m_stopped;
        ended.refused = reader.m_refused;
        ended.refusedAt = reader.m_refusedAt;
        if (end) {
            reader.restore();
            *end = ended;
        }
        return false;
    }
    // Offsets into the text are held in 32 bits.
    if (size < 0xFFFFFFFFu && reader.m_keepsText) {
        tree.source.text = buffer;
        tree.source.size = size;
        tree.source.encoding = encoding;
    }
    return true;
}

} // namespace Tessel
