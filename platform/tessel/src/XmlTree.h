#pragma once

// The XML layer's own document tree: every node of a document (elements,
// texts, comments and the rest) as one object, linked to its parent,
// children and siblings, with its attributes in one array. The reader
// builds it while it parses; pugixml is used only to read what the fast
// reader leaves to it and to write what the faithful writer leaves to it.

#include <Tessel/TesselElement.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace Tessel {

class XmlTree;

enum class XmlKind : unsigned char
{
    Element,
    Text,
    CData,
    Comment,
    Pi,
    Declaration,
    Doctype,
    Free // a slot waiting for reuse
};

/// An attribute: its name is the name table's copy whenever the table holds
/// that text (see XmlNameTable.h), so that a resolved name is found by address.
struct XmlAttribute
{
    const char* name;
    const char* value;
};

/// One node. Strings point into the tree's read buffer or string blocks,
/// or are owned (new[]) when the matching flag says so. The attributes as
/// read belong to the tree; the first change gives the node an array of
/// its own, with its own copy of every name and value.
class XmlNode final : public TesselElement
{
public:
    explicit XmlNode(XmlTree* tree)
        : tree(tree), nameOwned(false), valueOwned(false), attributesOwned(false), changed(false)
    {
    }

    void removeAttribute(const char* name) override;
    void setAttribute(const char* name, int value) override;
    void setAttribute(const char* name, const char* value) override;
    TesselElement* addChild(const char* tag) override;
    void removeChild(TesselElement* child) override;
    void removeChildren(const char* tag) override;
    const char* getTag() override;
    const char* getText() override;
    const char* getAttribute(const char* name) override;
    TesselElement* getParent() override;
    ElementList getAllChildren() override;
    int getChildCount() override;
    TesselElement* getChild(int index) override;
    ElementList selectElements(const Sova::StringBase<char>& query) override;
    ElementList getChildren(const char* tag) override;
    const char* getNamedAttribute(const TesselName& name) override;

    /// The attribute called \a name, or null.
    const XmlAttribute* findAttribute(const char* wanted) const
    {
        for (std::uint32_t i = 0; i < attributeCount; ++i)
            if (sameName(attributes[i].name, wanted))
                return &attributes[i];
        return nullptr;
    }
    /// The attribute whose name is the name table's copy \a interned, or null.
    const XmlAttribute* findInterned(const char* interned) const
    {
        for (std::uint32_t i = 0; i < attributeCount; ++i)
            if (attributes[i].name == interned)
                return &attributes[i];
        return nullptr;
    }
    /// \a a equals \a b. Names are short and mostly differ early, so a
    /// plain loop beats a call to strcmp.
    static bool sameName(const char* a, const char* b)
    {
        while (*a == *b) {
            if (!*a)
                return true;
            ++a;
            ++b;
        }
        return false;
    }
    bool isElement() const { return kind == XmlKind::Element; }
    /// Frees what the node owns and leaves it empty.
    void release();
    /// Notes that the node or something below it changed since it was read:
    /// the node and its ancestors are marked, up to one marked already.
    void markChanged()
    {
        for (XmlNode* node = this; node && !node->changed; node = node->parent)
            node->changed = true;
    }
    /// The node stands in the tree's source text (see XmlTree::source).
    bool hasSource() const { return sourceEnd != 0; }

    XmlTree* tree;
    XmlNode* parent = nullptr; // null for the nodes at document level
    XmlNode* firstChild = nullptr;
    XmlNode* lastChild = nullptr;
    XmlNode* previousSibling = nullptr;
    XmlNode* nextSibling = nullptr;
    const char* name = ""; // element, processing instruction, declaration
    const char* value = ""; // text, CDATA, comment, processing instruction, document type
    XmlAttribute* attributes = nullptr;
    std::uint32_t attributeCount = 0;
    // Where the node stood in the source text: its first byte, and the
    // byte after its last (after the end tag of an element); 0 and 0 for a
    // node that was not read from it.
    std::uint32_t sourceBegin = 0;
    std::uint32_t sourceEnd = 0;
    XmlKind kind = XmlKind::Element;
    bool nameOwned : 1;
    bool valueOwned : 1;
    bool attributesOwned : 1; // the array and every string in it; see ownAttributes()
    bool changed : 1; // see markChanged()

private:
    // Gives the node an array of attributes of its own, with room for one more.
    void ownAttributes();
    // An attribute name for an array of the node's own: the table's copy, or
    // else one the node owns; and the same freed.
    const char* ownName(const char* text);
    void dropName(const char* text);
};

/// Owns every node of one document, the text they were read from and the
/// strings copied into it. Nodes are made in blocks, many at a time, and
/// keep their address for their life; a removed node's slot is reused.
class XmlTree
{
public:
    XmlTree() = default;
    XmlTree(const XmlTree&) = delete;
    XmlTree& operator=(const XmlTree&) = delete;
    ~XmlTree();

    /// A new node of \a kind, not yet linked.
    XmlNode* newNode(XmlKind kind);
    /// Links \a node as the last child of \a parent (document level for null).
    void append(XmlNode* parent, XmlNode* node);
    /// Unlinks \a node and destroys it with everything below it.
    void destroy(XmlNode* node);

    /// Room for \a count attributes of the node being read, after the
    /// \a kept ones already placed at \a current (copied along when they
    /// cannot grow where they are). The room belongs to the tree.
    XmlAttribute* attributeRoom(XmlAttribute* current, std::size_t kept, std::size_t count)
    {
        if ((current ? current + kept == m_nextAttribute : kept == 0) && m_attributesLeft >= count) {
            XmlAttribute* room = m_nextAttribute - kept;
            m_nextAttribute += count;
            m_attributesLeft -= count;
            return room;
        }
        return newAttributeRoom(current, kept, count);
    }
    /// A copy of \a size bytes of \a text, zero-terminated, kept by the tree.
    char* keepString(const char* text, std::size_t size);
    /// A copy of \a text owned by a node until dropString(): names and values
    /// set by changes. Short ones come from pools of the tree, so that a
    /// change makes no heap allocation and the tree goes away at once.
    char* ownString(const char* text);
    void dropString(const char* text);
    /// The buffer the fast reader parses in place: \a size bytes and a zero.
    char* takeBuffer(const char* text, std::size_t size);
    /// A buffer of \a size bytes to be filled, with the zero after them.
    char* newBuffer(std::size_t size);
    /// The last buffer made by newBuffer() or takeBuffer().
    char* buffer() const { return m_buffer.get(); }

    /// The first element at document level, or null.
    XmlNode* root() const;

    /// The text the fast reader read the nodes from, as it left it: it ends
    /// names, values and texts with a zero in place and decodes values and
    /// texts in place. What it overwrote is kept here, so that the faithful
    /// writer can give back every byte that no change touched.
    struct Source
    {
        /// A value, text or comment decoded in place: the original bytes
        /// from where decoding began up to and with the byte under its zero.
        struct Decoded
        {
            std::size_t zero; // offset of the zero in the text
            std::size_t bytes; // offset in decodedBytes
            std::size_t length;
        };
        const char* text = nullptr; // null when the nodes were not read by the fast reader
        std::size_t size = 0;
        // The original byte under each zero, in the text's order, in a block of
        // the C heap: realloc grows and cuts a large one without copying it.
        std::unique_ptr<char, void (*)(void*)> zeros{nullptr, std::free};
        std::size_t zeroCount = 0;
        std::size_t zeroRoom = 0;
        std::vector<Decoded> decoded; // in the text's order
        std::string decodedBytes;
    };
    Source source;

    XmlNode* firstTop = nullptr;
    XmlNode* lastTop = nullptr;

    /// A handle to the root element that owns this tree; null without a root.
    static boost::shared_ptr<TesselElement> adopt(std::unique_ptr<XmlTree> tree);

private:
    XmlAttribute* newAttributeRoom(XmlAttribute* current, std::size_t kept, std::size_t count);

    union Slot
    {
        Slot() {}
        ~Slot() {}
        XmlNode node;
    };

    std::vector<std::unique_ptr<Slot[]> > m_blocks;
    std::size_t m_usedInLastBlock = 0;
    XmlNode* m_free = nullptr; // chained through nextSibling

    std::vector<std::unique_ptr<XmlAttribute[]> > m_attributeBlocks;
    std::size_t m_attributesLeft = 0;
    XmlAttribute* m_nextAttribute = nullptr;

    std::vector<std::unique_ptr<char[]> > m_strings;
    std::size_t m_stringLeft = 0;
    char* m_nextString = nullptr;

    std::unique_ptr<char[]> m_buffer;

    // Pools of owned strings of up to 16, 32, 64 and 128 bytes; a dropped
    // one is chained through its first bytes.
    static const std::size_t kPools = 4;
    char* m_freeStrings[kPools] = {};
    std::vector<std::unique_ptr<char[]> > m_poolBlocks;
    char* m_poolNext = nullptr;
    std::size_t m_poolLeft = 0;
    bool m_dying = false;
};

} // namespace Tessel
