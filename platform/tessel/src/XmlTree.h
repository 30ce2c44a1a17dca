// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include <Tessel/TesselExport.h>

// The XML layer's own document tree: every node of a document (elements,
// texts, comments and the rest) as one object, linked to its parent,
// children and siblings, with its attributes in one array. The reader
// builds it while it parses; pugixml is used only to read what the fast
// reader leaves to it and to write what the faithful writer leaves to it.

#include "XmlEncoding.h"

#include <Tessel/TesselElement.h>
#include <Tessel/TesselName.h>

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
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

/// One node, 56 bytes on 64-bit platforms. Strings point into the tree's read
/// buffer or string blocks, or are owned (new[]) when the matching flag says
/// so. The attributes as read belong to the tree; the first change gives the
/// node an array of its own, with its own copy of every name and value.
///
/// Links to other nodes are 32-bit numbers of the tree's slots (see XmlTree),
/// 0 for none; the node finds its tree from the head of its block. The last
/// child is the first child's previous link, as a sibling chain is closed
/// backwards.
class TESSEL_EXPORT XmlNode final : public TesselElement
{
public:
    explicit XmlNode(std::uint16_t slot)
        : value(""), nameOwned(false), valueOwned(false), attributesOwned(false), changed(false), m_slot(slot)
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
    TesselElement* getFirstChildElement() override;
    TesselElement* getNextSiblingElement() override;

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
    bool isElement() const { return kind == XmlKind::Element; }
    /// Elements and declarations hold attributes; the other kinds a value.
    static bool holdsAttributes(XmlKind kind) { return kind == XmlKind::Element || kind == XmlKind::Declaration; }
    /// Frees what the node owns and leaves it empty.
    void release();
    /// Notes that the node or something below it changed since it was read:
    /// the node and its ancestors are marked, up to one marked already.
    void markChanged()
    {
        for (XmlNode* node = this; node && !node->changed; node = node->parent())
            node->changed = true;
    }
    /// The node stands in the tree's source text (see XmlTree::source).
    bool hasSource() const { return sourceEnd != 0; }

    XmlTree* tree() const;
    /// Null for the nodes at document level.
    XmlNode* parent() const { return linked(m_parent); }
    XmlNode* firstChild() const { return linked(m_firstChild); }
    XmlNode* lastChild() const { return m_firstChild ? linked(linked(m_firstChild)->m_previous) : nullptr; }
    XmlNode* nextSibling() const { return linked(m_next); }
    XmlNode* previousSibling() const
    {
        // The first of its siblings links back to the last, which links on to nothing.
        XmlNode* previous = linked(m_previous);
        return previous && previous->m_next ? previous : nullptr;
    }
    /// The text of a text, CDATA, comment, processing instruction or document
    /// type; "" for the kinds that hold attributes.
    const char* text() const { return holdsAttributes(kind) ? "" : value; }
    /// The node's number in its tree.
    std::uint32_t number() const;

    const char* name = ""; // element, processing instruction, declaration
    union {
        const char* value; // the other kinds: see text()
        XmlAttribute* attributes; // element and declaration, attributeCount of them
    };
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
    friend class XmlTree;
    friend class XmlChildWalk;

    // Gives the node an array of attributes of its own, with room for one more
    // when \a appending (an array's room is never below ownedRoom of its count).
    void ownAttributes(bool appending);
    // An attribute name for an array of the node's own: the table's copy, or
    // else one the node owns; and the same freed.
    const char* ownName(const char* text);
    void dropName(const char* text);
    // The node numbered \a number in this node's tree, or null for 0.
    XmlNode* linked(std::uint32_t number) const;

    // Beside the flags, so that the node takes 56 bytes.
    std::uint16_t m_slot; // in its block, from 1; slot 0 holds the block's head
    std::uint32_t m_parent = 0;
    std::uint32_t m_firstChild = 0;
    std::uint32_t m_previous = 0; // for the first sibling: the last
    std::uint32_t m_next = 0;
};

/// The head of a block of nodes, in its slot 0.
struct XmlBlockHead
{
    XmlTree* tree;
    std::uint32_t first; // the number of slot 0
};

/// One slot of a block: the head, a node, or nothing yet.
union XmlSlot
{
    XmlSlot() {}
    ~XmlSlot() {}
    XmlBlockHead head;
    XmlNode node;
};

/// Frees a tree's read buffer: from the C heap, or for a large one its own
/// mapping of \a mapped bytes.
struct XmlBufferDelete
{
    std::size_t mapped = 0;
    void operator()(char* buffer) const;
};

/// Owns every node of one document, the text they were read from and the
/// strings copied into it. Nodes are made in blocks, many at a time, and
/// keep their address for their life; a removed node's slot is reused.
///
/// A node's number is its block's index times kBlockSlots plus its slot;
/// slot 0 of every block is the block's head, so that no node has the
/// number 0. The first blocks are small and use only the start of their
/// range of numbers.
// Exported for the layer's tests and benchmarks only; the header is not installed.
class TESSEL_EXPORT XmlTree
{
public:
    static const unsigned kSlotBits = 12;
    static const std::uint32_t kBlockSlots = std::uint32_t(1) << kSlotBits;
    /// As many blocks as 32-bit node numbers can tell apart.
    static const std::size_t kMaxBlocks = std::size_t(1) << (32 - kSlotBits);

    XmlTree();
    XmlTree(const XmlTree&) = delete;
    XmlTree& operator=(const XmlTree&) = delete;
    ~XmlTree();

    /// A new node of \a kind, not yet linked.
    XmlNode* newNode(XmlKind kind);
    /// Links \a node as the last child of \a parent (document level for null).
    void append(XmlNode* parent, XmlNode* node);
    /// Unlinks \a node and destroys it with everything below it.
    void destroy(XmlNode* node);
    /// append() for a reader, which links the nodes below \a parent in their
    /// order and knows the one linked last (\a last; null for none yet): it
    /// reads no other node. The first node's link back to the last waits for
    /// endChildren().
    void appendAfter(XmlNode* parent, XmlNode* last, XmlNode* node);
    /// Links the first node below \a parent back to \a last, the last one
    /// appendAfter() linked there.
    void endChildren(XmlNode* parent, XmlNode* last);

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
    /// Where \a node's own attribute called \a name stands in its array (the
    /// first of that name), or its attributeCount when it has none. An element
    /// of many attributes is looked up in an index the tree keeps for it, so
    /// that setting each of them is not a search through all the others.
    std::uint32_t ownAttributePlace(const XmlNode* node, const char* name);
    /// Notes that \a node's own attribute array grew by one at its end.
    void ownAttributeAppended(const XmlNode* node);
    /// Forgets the index of \a node's attributes, if any.
    void dropAttributeIndex(const XmlNode* node);
    /// The buffer the fast reader parses in place: \a size bytes and a zero.
    char* takeBuffer(const char* text, std::size_t size);
    /// A buffer of \a size bytes to be filled, with the zero after them.
    char* newBuffer(std::size_t size);
    /// The last buffer made by newBuffer() or takeBuffer().
    char* buffer() const { return m_buffer.get(); }
    typedef std::unique_ptr<char[], XmlBufferDelete> Buffer;
    /// Hands the buffer over; the tree holds none after.
    Buffer releaseBuffer() { return std::move(m_buffer); }

    /// The first element at document level, or null.
    XmlNode* root() const;
    /// The first and the last node at document level, or null.
    XmlNode* firstTop() const { return m_firstTop ? node(m_firstTop) : nullptr; }
    XmlNode* lastTop() const { return m_firstTop ? node(node(m_firstTop)->m_previous) : nullptr; }
    /// The node numbered \a number (not 0).
    XmlNode* node(std::uint32_t number) const
    {
        const std::size_t block = number >> kSlotBits;
        const std::uint32_t slot = number & (kBlockSlots - 1);
        // Slot 0 holds the block's head; the last block is used up to m_usedInLastBlock.
        assert(block < m_blocks.size() && slot != 0 && (block + 1 < m_blocks.size() || slot < m_usedInLastBlock));
        return &m_blocks[block][slot].node;
    }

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
        /// A value or text that references entities of the document type:
        /// the node holds this text with them put in, the source text as
        /// written.
        struct Expanded
        {
            std::size_t at; // offset of its first byte in the text
            const char* value;
        };
        std::vector<Expanded> expanded; // in the text's order
        /// The file's encoding; the text is UTF-8 whatever it is.
        XmlEncoding encoding = XmlEncoding::Utf8;

        /// The value that starts at \a at in the text, as the reader gave it to its node.
        const char* valueAt(std::size_t at) const;
    };
    Source source;

    /// A handle to the root element that owns this tree; null without a root.
    static boost::shared_ptr<TesselElement> adopt(std::unique_ptr<XmlTree> tree);

    /// For a reader that made all it will: gives back the room of the large
    /// pieces that nothing took, so that the tree holds no more than it uses.
    void endRead();
    /// Bytes that the trees of the process hold in mappings of their own (large
    /// pieces and read buffers), beside what the C heap counts (for the benchmarks).
    static std::size_t mappedBytes();

private:
    /// Large pieces mapped from the system, in 2 MiB pages backed by huge
    /// pages where the kernel allows it, handed out from the front: the
    /// node blocks and attribute blocks of large documents. A read from a
    /// cold heap takes a page fault per page it fills, and so one per 2 MiB
    /// instead of 512 here.
    class Pieces
    {
    public:
        Pieces() = default;
        Pieces(const Pieces&) = delete;
        Pieces& operator=(const Pieces&) = delete;
        ~Pieces();
        /// \a bytes (a multiple of 16) for the life of the tree.
        void* take(std::size_t bytes);
        /// Unmaps the whole pages after what was taken of the last piece; the
        /// next take() maps a new one.
        void trim();
        /// Takes back the last \a bytes taken, which end at \a end, unless
        /// something was taken after them; true when it did.
        bool giveBack(void* end, std::size_t bytes);

    private:
        struct Piece
        {
            char* begin;
            std::size_t size;
        };
        std::vector<Piece> m_pieces;
        char* m_next = nullptr;
        std::size_t m_left = 0;
    };

    XmlAttribute* newAttributeRoom(XmlAttribute* current, std::size_t kept, std::size_t count);

    // Unlinks \a node from its parent or the document level.
    void unlink(XmlNode* node);

    // The first blocks are small and on the C heap (kHeapBlocks of them), the
    // others taken from m_pieces.
    static const std::size_t kHeapBlocks = 8;
    std::vector<XmlSlot*> m_blocks;
    std::size_t m_usedInLastBlock = 0; // slot 0 included
    std::uint32_t m_free = 0; // chained through their next links
    std::uint32_t m_firstTop = 0;

    std::vector<std::unique_ptr<XmlAttribute[]> > m_attributeBlocks; // the first few; then m_pieces
    bool m_attributesInPieces = false; // the current block
    std::size_t m_attributesLeft = 0;
    XmlAttribute* m_nextAttribute = nullptr;

    std::vector<std::unique_ptr<char[]> > m_strings;
    std::size_t m_stringLeft = 0;
    char* m_nextString = nullptr;

    Buffer m_buffer;

    struct AttributeIndexes; // see ownAttributePlace()
    std::unique_ptr<AttributeIndexes> m_attributeIndexes;

    // Pools of owned strings of up to 16, 32, 64 and 128 bytes; a dropped
    // one is chained through its first bytes.
    static const std::size_t kPools = 4;
    char* m_freeStrings[kPools] = {};
    std::vector<std::unique_ptr<char[]> > m_poolBlocks;
    char* m_poolNext = nullptr;
    std::size_t m_poolLeft = 0;
    bool m_dying = false;
    // The nodes in its pieces are released by ~XmlTree() before it unmaps them.
    Pieces m_pieces;
};

/// Walks the children of a node in their order, keeping the block of the
/// current one at hand, so that a step inside a block reads only the link:
///     for (XmlChildWalk walk(parent); XmlNode* child = walk.get(); walk.next())
class XmlChildWalk
{
public:
    explicit XmlChildWalk(const XmlNode* parent) : m_node(parent->firstChild()) { enter(); }
    XmlNode* get() const { return m_node; }
    void next()
    {
        const std::uint32_t number = m_node->m_next;
        if (number && (number ^ m_first) < XmlTree::kBlockSlots) {
            m_node = &m_block[number - m_first].node;
            return;
        }
        m_node = number ? m_block->head.tree->node(number) : nullptr;
        enter();
    }

private:
    void enter()
    {
        if (!m_node)
            return;
        m_block = reinterpret_cast<XmlSlot*>(m_node) - m_node->m_slot;
        m_first = m_block->head.first;
    }

    XmlNode* m_node;
    XmlSlot* m_block = nullptr; // slot 0 of the current node's block
    std::uint32_t m_first = 0; // its number
};

inline void XmlTree::appendAfter(XmlNode* parent, XmlNode* last, XmlNode* node)
{
    assert(node && node->tree() == this && (!parent || (parent != node && parent->tree() == this)));
    assert(!last || (last->tree() == this && last->m_next == 0 && last->parent() == parent));
    const std::uint32_t number = node->number();
    node->m_parent = parent ? parent->number() : 0;
    node->m_next = 0;
    if (last) {
        last->m_next = number;
        node->m_previous = last->number();
    } else {
        (parent ? parent->m_firstChild : m_firstTop) = number;
        node->m_previous = number;
    }
}

inline void XmlTree::endChildren(XmlNode* parent, XmlNode* last)
{
    const std::uint32_t first = parent ? parent->m_firstChild : m_firstTop;
    if (first) {
        assert(last && last->m_next == 0 && last->parent() == parent);
        node(first)->m_previous = last->number();
    }
}

inline XmlTree* XmlNode::tree() const
{
    return reinterpret_cast<const XmlSlot*>(this)[-std::ptrdiff_t(m_slot)].head.tree;
}

inline std::uint32_t XmlNode::number() const
{
    return reinterpret_cast<const XmlSlot*>(this)[-std::ptrdiff_t(m_slot)].head.first + m_slot;
}

inline XmlNode* XmlNode::linked(std::uint32_t number) const
{
    if (!number)
        return nullptr;
    const XmlSlot* own = reinterpret_cast<const XmlSlot*>(this);
    const XmlBlockHead& head = own[-std::ptrdiff_t(m_slot)].head;
    // Most links stay inside the block: read in order, relatives are made side by side.
    XmlNode* const node = (number ^ head.first) < XmlTree::kBlockSlots
        ? const_cast<XmlNode*>(&own[std::ptrdiff_t(number - head.first) - std::ptrdiff_t(m_slot)].node)
        : head.tree->node(number);
    // Links stay within the tree and never lead to a freed slot.
    assert(node->number() == number && node->tree() == head.tree && node->kind != XmlKind::Free);
    return node;
}

} // namespace Tessel
