// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

#include "XmlTree.h"

#include "TesselHooks.h"
#include "XmlNameTable.h"

#include <Sova/BlockSize.h>

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <unordered_map>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace Tessel {

// A million-row document holds about nine million nodes: each byte counts.
static_assert(sizeof(void*) != 8 || sizeof(XmlNode) == 56, "a node takes 56 bytes on 64-bit platforms");

namespace {

typedef std::vector<TesselElement*> Elements;

// Element lists are made by the thousand during a walk and mostly dropped
// at once. Each thread keeps a few spare lists, with their capacity, and
// the blocks of their shared counts, so that making one needs no heap
// allocation. The spares are plain data, so reaching them costs one
// thread-local access; a separate object frees them when the thread ends.
const std::size_t kSpares = 16;
// A returned list with more room than this is freed instead of kept, so the spares of a thread
// hold at most 16 times 256 pointers, which is 32 KB on a 64-bit platform.
const std::size_t kSpareCapacity = 256;

struct Spares
{
    Elements* lists[kSpares];
    std::size_t listCount;
    void* counts[kSpares];
    std::size_t countCount;
    // Size of the blocks in counts, 0 until the first one is kept. Blocks of another size go to
    // the heap, so the spares are interchangeable.
    std::size_t countSize;
    bool cleanupRegistered;
    // Set when the thread's cleanup has run. A list dropped later is freed at once, since nothing
    // would free a spare any more.
    bool gone;
};

// The default TLS model: the library is also loaded with dlopen (by Qt
// Designer through the plugin), where static TLS space may be used up.
thread_local Spares t_spares = {};

// Leaves both counts at zero, so a list made later on the same thread comes from the heap and not
// from a freed pointer.
void freeSpares(Spares& spares)
{
    for (std::size_t i = 0; i < spares.listCount; ++i)
        delete spares.lists[i];
    for (std::size_t i = 0; i < spares.countCount; ++i)
        ::operator delete(spares.counts[i]);
    spares.listCount = 0;
    spares.countCount = 0;
}

// Spares itself has no destructor, so t_spares can still be read after this one has run.
struct SparesCleanup
{
    ~SparesCleanup()
    {
        freeSpares(t_spares);
        t_spares.gone = true;
    }
};

// True when \a spares may take one more spare now.
bool mayKeep(Spares& spares)
{
    if (spares.gone)
        return false;
    if (!spares.cleanupRegistered) {
        spares.cleanupRegistered = true;
        // Reaching this line for the first time on a thread registers the destructor for the
        // thread's end. A thread that keeps no spare does not pay for it.
        thread_local SparesCleanup cleanup;
        (void)cleanup;
    }
    return true;
}

// The deleter of an element list. It runs on the thread that drops the last reference, so a list
// made on one thread may become a spare of another; t_spares belongs to the running thread and
// needs no lock.
struct ReturnList
{
    void operator()(Elements* list) const
    {
        Spares& spares = t_spares;
        if (list->capacity() <= kSpareCapacity && spares.listCount < kSpares && mayKeep(spares)) {
            // Clearing keeps the capacity, and newList() relies on a spare being empty.
            list->clear();
            spares.lists[spares.listCount++] = list;
        } else {
            delete list;
        }
    }
};

// Allocates the shared count of a list from the spare blocks.
template <typename T>
struct CountAllocator
{
    typedef T value_type;
    CountAllocator() = default;
    // The shared pointer converts the allocator to the type of its own count block, so T in
    // allocate() is that type and not Elements.
    template <typename U>
    CountAllocator(const CountAllocator<U>&) {}

    T* allocate(std::size_t n)
    {
        Spares& spares = t_spares;
        if (n == 1 && spares.countCount > 0 && spares.countSize == sizeof(T))
            return static_cast<T*>(spares.counts[--spares.countCount]);
        return static_cast<T*>(::operator new(n * sizeof(T)));
    }
    void deallocate(T* block, std::size_t n)
    {
        Spares& spares = t_spares;
        if (n == 1 && (spares.countSize == 0 || spares.countSize == sizeof(T)) && spares.countCount < kSpares
            && mayKeep(spares)) {
            spares.countSize = sizeof(T);
            spares.counts[spares.countCount++] = block;
            return;
        }
        ::operator delete(block);
    }
    // The allocator has no state, so a block taken through one instance may be given back through
    // another.
    template <typename U>
    bool operator==(const CountAllocator<U>&) const { return true; }
    template <typename U>
    bool operator!=(const CountAllocator<U>&) const { return false; }
};

// If the shared count cannot be allocated, the shared pointer calls the deleter before it throws,
// so the list is not lost.
ElementList newList()
{
    Spares& spares = t_spares;
    Elements* list = spares.listCount > 0 ? spares.lists[--spares.listCount] : new Elements();
    return ElementList(list, ReturnList(), CountAllocator<Elements>());
}

inline bool isElementNode(const XmlNode* node)
{
    return node && node->kind == XmlKind::Element;
}

// The pointer handed out is the root node, which lies inside one of the tree's blocks. It cannot
// be deleted by itself, so the deleter ignores it and deletes the tree.
struct TreeDeleter
{
    XmlTree* tree;
    void operator()(TesselElement*) const { delete tree; }
};

// Asks the kernel to back the whole 2 MiB pages inside a large block with huge
// pages where it allows that for blocks that ask: a read then takes one page
// fault per 2 MiB instead of 512, which from a cold heap is most of its time.
void adviseHugePages(void* block, std::size_t bytes)
{
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    const std::uintptr_t huge = std::uintptr_t(2) << 20;
    const std::uintptr_t begin = (reinterpret_cast<std::uintptr_t>(block) + huge - 1) & ~(huge - 1);
    const std::uintptr_t end = (reinterpret_cast<std::uintptr_t>(block) + bytes) & ~(huge - 1);
    if (end > begin)
        ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE); // advice only: failing is fine
#else
    (void)block;
    (void)bytes;
#endif
}

// Attribute blocks on the C heap before they come from the large pieces, and
// the size of those (1 MiB).
const std::size_t kHeapAttributeBlocks = 4;
const std::size_t kLargeAttributeBlock = 65536;

// The pool of a string of \a size bytes with its zero; kPools and above for the heap.
std::size_t poolOf(std::size_t size)
{
    // Rooms double from 16 bytes: a size of 16 gives pool 0, 17 gives pool 1 with 32 bytes, and
    // 100 gives pool 3 with 128.
    std::size_t pool = 0;
    for (std::size_t room = 16; room < size; room *= 2)
        ++pool;
    return pool;
}

} // namespace

// ---- the tree -------------------------------------------------------------

TesselHooks& tesselHooks()
{
    static TesselHooks hooks;
    return hooks;
}

// An installed hook can make an allocation fail as if memory had run out. The callers here ask
// before they allocate, so a refusal leaves the tree's blocks and buffer as they were.
void checkAllocation(std::size_t bytes)
{
    if (tesselHooks().failAllocation && tesselHooks().failAllocation(bytes))
        throw std::bad_alloc();
}

char* XmlTree::ownString(const char* text)
{
    const std::size_t size = std::strlen(text) + 1;
    const std::size_t pool = poolOf(size);
    char* copy = nullptr;
    if (pool >= kPools) {
        copy = new char[size];
    } else if (m_freeStrings[pool]) {
        copy = m_freeStrings[pool];
        std::memcpy(&m_freeStrings[pool], copy, sizeof m_freeStrings[pool]);
    } else {
        const std::size_t room = std::size_t(16) << pool;
        if (m_poolLeft < room) {
            const std::size_t blockBytes = 64 * 1024;
            m_poolBlocks.emplace_back(new char[blockBytes]);
            m_poolNext = m_poolBlocks.back().get();
            m_poolLeft = blockBytes;
        }
        copy = m_poolNext;
        m_poolNext += room;
        m_poolLeft -= room;
    }
    std::memcpy(copy, text, size);
    return copy;
}

void XmlTree::dropString(const char* text)
{
    const std::size_t pool = poolOf(std::strlen(text) + 1);
    if (pool >= kPools) {
        delete[] text;
    } else if (!m_dying) {
        char* slot = const_cast<char*>(text);
        std::memcpy(slot, &m_freeStrings[pool], sizeof m_freeStrings[pool]);
        m_freeStrings[pool] = slot;
    }
}

// Below this many attributes a search of the array is quicker than an index.
const std::uint32_t kIndexedAttributes = 64;

// Per element of many attributes: the place of each name in its array, for
// the array and count it was made for (a removal, or a new array, drops it;
// it is made again at the next look-up). Open addressing in one array: a slot holds the
// upper half of the name's hash and its place + 1, so that a probe reads no
// name unless the hashes agree (0 is free).
struct XmlTree::AttributeIndexes
{
    struct Index
    {
        const XmlAttribute* array = nullptr;
        std::uint32_t count = 0;
        std::vector<std::uint64_t> slots;

        static std::uint64_t hashOf(const char* name)
        {
            std::uint64_t hash = 14695981039346656037ull; // FNV-1a
            for (; *name; ++name)
                hash = (hash ^ static_cast<unsigned char>(*name)) * 1099511628211ull;
            return hash;
        }
        // The slot of \a name's place, or the free one where it would go.
        std::uint64_t& slotOf(const XmlAttribute* attributes, const char* name, std::uint64_t hash)
        {
            const std::size_t mask = slots.size() - 1;
            for (std::size_t slot = static_cast<std::size_t>(hash) & mask;; slot = (slot + 1) & mask) {
                std::uint64_t& entry = slots[slot];
                if (entry == 0
                    || ((entry ^ hash) >> 32 == 0
                        && sameName(attributes[static_cast<std::uint32_t>(entry) - 1].name, name)))
                    return entry;
            }
        }
        // Enters the attribute at \a place unless an earlier one has its name.
        void enter(const XmlAttribute* attributes, std::uint32_t place)
        {
            const std::uint64_t hash = hashOf(attributes[place].name);
            std::uint64_t& entry = slotOf(attributes, attributes[place].name, hash);
            if (entry == 0)
                entry = (hash & 0xFFFFFFFF00000000ull) | (std::uint64_t(place) + 1);
        }
        void make(const XmlNode* node)
        {
            std::size_t size = 2 * kIndexedAttributes;
            while (size < 2 * (std::size_t(node->attributeCount) + 1))
                size *= 2;
            slots.assign(size, 0);
            array = node->attributes;
            count = node->attributeCount;
            for (std::uint32_t i = 0; i < count; ++i)
                enter(array, i);
        }
    };
    std::unordered_map<const XmlNode*, Index> byNode;
};

std::uint32_t XmlTree::ownAttributePlace(const XmlNode* node, const char* name)
{
    const std::uint32_t count = node->attributeCount;
    if (count < kIndexedAttributes) {
        for (std::uint32_t i = 0; i < count; ++i)
            if (sameName(node->attributes[i].name, name))
                return i;
        return count;
    }
    if (!m_attributeIndexes)
        m_attributeIndexes.reset(new AttributeIndexes);
    AttributeIndexes::Index& index = m_attributeIndexes->byNode[node];
    if (index.array != node->attributes || index.count != count)
        index.make(node);
    const std::uint64_t entry = index.slotOf(node->attributes, name, AttributeIndexes::Index::hashOf(name));
    const std::uint32_t place = entry ? static_cast<std::uint32_t>(entry) - 1 : count;
    assert(place == count || sameName(node->attributes[place].name, name));
    return place;
}

void XmlTree::ownAttributeAppended(const XmlNode* node)
{
    if (!m_attributeIndexes)
        return;
    const auto found = m_attributeIndexes->byNode.find(node);
    if (found == m_attributeIndexes->byNode.end())
        return;
    AttributeIndexes::Index& index = found->second;
    const std::uint32_t last = node->attributeCount - 1;
    if (index.array != node->attributes || index.count != last)
        return; // made again when next asked
    // Kept at most half full.
    if (2 * (std::size_t(last) + 1) > index.slots.size()) {
        index.make(node);
        return;
    }
    index.enter(node->attributes, last);
    index.count = node->attributeCount;
}

void XmlTree::dropAttributeIndex(const XmlNode* node)
{
    if (m_attributeIndexes)
        m_attributeIndexes->byNode.erase(node);
}

XmlTree::XmlTree() = default;

XmlTree::~XmlTree()
{
    // Pooled strings go with their blocks; only the others need freeing.
    m_dying = true;
    for (std::size_t block = 0; block < m_blocks.size(); ++block) {
        const std::size_t used = block + 1 == m_blocks.size() ? m_usedInLastBlock : Sova::blockSize(block);
        for (std::size_t i = 1; i < used; ++i) {
            XmlNode& node = m_blocks[block][i].node;
            node.release();
            node.~XmlNode();
        }
        if (block < kHeapBlocks)
            delete[] m_blocks[block];
    }
}

XmlNode* XmlTree::newNode(XmlKind kind)
{
    XmlNode* node = nullptr;
    if (m_free) {
        node = this->node(m_free);
        assert(node->kind == XmlKind::Free);
        m_free = node->m_next;
        node->m_next = 0;
    } else {
        if (m_blocks.empty() || m_usedInLastBlock == Sova::blockSize(m_blocks.size() - 1)) {
            const std::size_t block = m_blocks.size();
            if (block == kMaxBlocks)
                throw std::bad_alloc(); // no numbers left for more nodes
            checkAllocation(Sova::blockSize(block) * sizeof(XmlSlot));
            m_blocks.reserve(m_blocks.size() + 1);
            m_blocks.push_back(block < kHeapBlocks
                                   ? new XmlSlot[Sova::blockSize(block)]
                                   : static_cast<XmlSlot*>(m_pieces.take(Sova::blockSize(block) * sizeof(XmlSlot))));
            new (&m_blocks.back()[0].head) XmlBlockHead{this, static_cast<std::uint32_t>(block << kSlotBits)};
            m_usedInLastBlock = 1;
        }
        node = new (&m_blocks.back()[m_usedInLastBlock].node) XmlNode(static_cast<std::uint16_t>(m_usedInLastBlock));
        ++m_usedInLastBlock;
    }
    node->kind = kind;
    if (XmlNode::holdsAttributes(kind))
        node->attributes = nullptr;
    else
        node->value = "";
    return node;
}

void XmlTree::append(XmlNode* parent, XmlNode* node)
{
    assert(node->tree() == this && node != parent && (!parent || parent->tree() == this));
    const std::uint32_t number = node->number();
    std::uint32_t& first = parent ? parent->m_firstChild : m_firstTop;
    node->m_parent = parent ? parent->number() : 0;
    node->m_next = 0;
    if (first) {
        XmlNode* head = this->node(first);
        this->node(head->m_previous)->m_next = number;
        node->m_previous = head->m_previous;
        head->m_previous = number;
    } else {
        first = number;
        node->m_previous = number;
    }
    // The first sibling links back to the last, which links on to nothing.
    assert(this->node(this->node(first)->m_previous) == node && node->m_next == 0);
}

void XmlTree::unlink(XmlNode* node)
{
    assert(node->tree() == this);
    XmlNode* parent = node->parent();
    std::uint32_t& first = parent ? parent->m_firstChild : m_firstTop;
    const std::uint32_t number = node->number();
    if (first == number) {
        first = node->m_next;
        if (node->m_next)
            this->node(node->m_next)->m_previous = node->m_previous; // the last
    } else {
        this->node(node->m_previous)->m_next = node->m_next;
        // After the last, the first sibling's link back names the new last.
        this->node(node->m_next ? node->m_next : first)->m_previous = node->m_previous;
    }
    node->m_parent = node->m_previous = node->m_next = 0;
    assert(!first || this->node(this->node(first)->m_previous)->m_next == 0);
}

void XmlTree::destroy(XmlNode* top)
{
    assert(top->kind != XmlKind::Free);
    // Unlink, then free the subtree without recursion: documents may nest very deeply.
    unlink(top);
    XmlNode* node = top;
    while (node) {
        if (node->m_firstChild) {
            node = node->firstChild();
            continue;
        }
        // A leaf: free it and go on with its next sibling or an ancestor.
        XmlNode* next = node == top ? nullptr : (node->m_next ? node->nextSibling() : node->parent());
        if (next && next == node->parent())
            next->m_firstChild = 0; // its children are all gone now
        const std::uint32_t number = node->number();
        node->release();
        node->kind = XmlKind::Free;
        node->m_next = m_free;
        m_free = number;
        node = next;
    }
}

XmlAttribute* XmlTree::newAttributeRoom(XmlAttribute* current, std::size_t kept, std::size_t count)
{
    // The kept attributes move along to wherever the room is.
    const std::size_t wanted = kept + count;
    if (m_attributesLeft < wanted) {
        // The first blocks from the C heap, then blocks of 1 MiB or more from the large pieces.
        const bool large = m_attributeBlocks.size() >= kHeapAttributeBlocks;
        const std::size_t size = std::max<std::size_t>(wanted * 2, large ? kLargeAttributeBlock : 4096);
        if (large) {
            checkAllocation(size * sizeof(XmlAttribute));
            m_nextAttribute = static_cast<XmlAttribute*>(m_pieces.take(size * sizeof(XmlAttribute)));
        } else {
            m_attributeBlocks.emplace_back(new XmlAttribute[size]);
            m_nextAttribute = m_attributeBlocks.back().get();
        }
        m_attributesInPieces = large;
        m_attributesLeft = size;
    }
    XmlAttribute* room = m_nextAttribute;
    if (kept && current && current != room)
        std::copy(current, current + kept, room);
    m_nextAttribute += wanted;
    m_attributesLeft -= wanted;
    return room;
}

// ---- large pieces ----------------------------------------------------------

namespace {

const std::size_t kHugePage = std::size_t(2) << 20;
// The smallest piece; each new piece takes as much as those before, up to the largest.
const std::size_t kFirstPiece = kHugePage;
const std::size_t kLargestPiece = std::size_t(64) << 20;
// The most bytes mapped in all (by every tree of the process) for which huge
// pages are asked: a document of some hundred thousand rows.
const std::size_t kHugeBudget = std::size_t(256) << 20;
// Free huge pages left to others when a mapping asks for some.
const std::size_t kSpareHugePages = 64;

// The free blocks of 2 MiB the kernel can hand out without compacting
// memory (its free lists of order 9 and 10, /proc/buddyinfo); 0 where it
// does not say.
std::size_t freeHugePages()
{
#if defined(__linux__)
    std::FILE* info = std::fopen("/proc/buddyinfo", "re");
    if (!info)
        return 0;
    std::size_t pages = 0;
    char line[512];
    while (std::fgets(line, sizeof line, info)) {
        // "Node 0, zone   Normal  n0 n1 ... n10": the free blocks of 4 KiB << order.
        const char* zone = std::strstr(line, "zone");
        if (!zone || std::strstr(zone, " DMA "))
            continue;
        char* at = const_cast<char*>(zone + 4);
        while (*at == ' ')
            ++at;
        while (*at && *at != ' ')
            ++at; // the zone's name
        for (int order = 0; order <= 10; ++order) {
            char* end = nullptr;
            const unsigned long long count = std::strtoull(at, &end, 10);
            if (end == at)
                break;
            at = end;
            if (order >= 9)
                pages += static_cast<std::size_t>(count) << (order - 9);
        }
    }
    std::fclose(info);
    return pages;
#else
    return 0;
#endif
}
// Read buffers from this size up have a mapping of their own.
const std::size_t kLargeBuffer = std::size_t(4) << 20;

std::atomic<std::size_t> g_mappedBytes{0};

// A block of \a size bytes (a multiple of kHugePage) of its own mapping,
// aligned to a huge page and advised to be backed by huge pages.
char* mapHuge(std::size_t size)
{
#if defined(__linux__)
    // Mapped with a huge page's room to spare, then cut to a huge page's alignment.
    void* map = ::mmap(nullptr, size + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (map == MAP_FAILED)
        throw std::bad_alloc();
    char* raw = static_cast<char*>(map);
    char* begin = reinterpret_cast<char*>((reinterpret_cast<std::uintptr_t>(raw) + kHugePage - 1) & ~(kHugePage - 1));
    if (begin > raw)
        ::munmap(raw, static_cast<std::size_t>(begin - raw));
    if (begin + size < raw + size + kHugePage)
        ::munmap(begin + size, static_cast<std::size_t>(raw + size + kHugePage - (begin + size)));
    // Huge pages only for the first kHugeBudget mapped in all, and only where
    // the system has them free: otherwise the kernel finds them by compacting
    // and reclaiming memory at the fault, and a first read of a million rows
    // took 2.3-2.7 s that way on a loaded machine, against 0.9 s without.
    if (g_mappedBytes.load(std::memory_order_relaxed) + size <= kHugeBudget
        && size / kHugePage + kSpareHugePages <= freeHugePages())
        adviseHugePages(begin, size);
#else
    char* begin = static_cast<char*>(::operator new(size));
#endif
    g_mappedBytes += size;
    return begin;
}

void unmapHuge(char* begin, std::size_t size)
{
#if defined(__linux__)
    ::munmap(begin, size);
#else
    ::operator delete(begin);
#endif
    g_mappedBytes -= size;
}

} // namespace

std::size_t XmlTree::mappedBytes()
{
    return g_mappedBytes.load(std::memory_order_relaxed);
}

void XmlTree::endRead()
{
    // The room left in the last attribute block goes back with the rest.
    if (m_attributesInPieces && m_attributesLeft
        && m_pieces.giveBack(m_nextAttribute + m_attributesLeft, m_attributesLeft * sizeof(XmlAttribute)))
        m_attributesLeft = 0;
    m_pieces.trim();
}

bool XmlTree::Pieces::giveBack(void* end, std::size_t bytes)
{
    if (m_pieces.empty() || static_cast<char*>(end) != m_next)
        return false;
    assert(static_cast<std::size_t>(m_next - m_pieces.back().begin) >= bytes);
    m_next -= bytes;
    m_left += bytes;
    return true;
}

void* XmlTree::Pieces::take(std::size_t bytes)
{
    assert(bytes % 16 == 0);
    if (m_left < bytes) {
        trim(); // what is left of the last piece is too small: it goes back
        std::size_t mapped = 0;
        for (const Piece& piece : m_pieces)
            mapped += piece.size;
        std::size_t size = std::min(std::max(mapped, kFirstPiece), kLargestPiece);
        size = std::max(size, (bytes + kHugePage - 1) & ~(kHugePage - 1));
        m_pieces.reserve(m_pieces.size() + 1);
        char* begin = mapHuge(size);
        m_pieces.push_back(Piece{begin, size});
        m_next = begin;
        m_left = size;
    }
    void* room = m_next;
    m_next += bytes;
    m_left -= bytes;
    return room;
}

void XmlTree::Pieces::trim()
{
    if (m_pieces.empty() || m_left == 0)
        return;
#if defined(__linux__)
    const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    const std::size_t spare = m_left / page * page;
    if (spare > 0) {
        Piece& last = m_pieces.back();
        ::munmap(last.begin + last.size - spare, spare);
        last.size -= spare;
        g_mappedBytes -= spare;
    }
#endif
    m_left = 0;
}

XmlTree::Pieces::~Pieces()
{
    for (const Piece& piece : m_pieces)
        unmapHuge(piece.begin, piece.size);
}

// Copies size bytes and adds a zero. The copy lasts as long as the tree and must not be given to
// dropString().
char* XmlTree::keepString(const char* text, std::size_t size)
{
    if (m_stringLeft < size + 1) {
        // What is left of the previous block is given up. A string too long for 64 KB gets a block
        // of just its size and the zero.
        const std::size_t blockBytes = std::max<std::size_t>(size + 1, 64 * 1024);
        m_strings.emplace_back(new char[blockBytes]);
        m_nextString = m_strings.back().get();
        m_stringLeft = blockBytes;
    }
    char* copy = m_nextString;
    std::memcpy(copy, text, size);
    copy[size] = '\0';
    m_nextString += size + 1;
    m_stringLeft -= size + 1;
    return copy;
}

// The text must not lie in the tree's present buffer, which newBuffer() frees before the copy is
// made.
char* XmlTree::takeBuffer(const char* text, std::size_t size)
{
    char* buffer = newBuffer(size);
    std::memcpy(buffer, text, size);
    return buffer;
}

char* XmlTree::newBuffer(std::size_t size)
{
    checkAllocation(size + 1);
    // A large one in a mapping of its own: advising huge pages for a block of
    // the C heap would leave the advice on the host's heap after it.
    const std::size_t mapped = size + 1 >= kLargeBuffer ? (size + 1 + kHugePage - 1) & ~(kHugePage - 1) : 0;
    m_buffer = Buffer(mapped ? mapHuge(mapped) : new char[size + 1], XmlBufferDelete{mapped});
    m_buffer[size] = '\0';
    return m_buffer.get();
}

void XmlBufferDelete::operator()(char* buffer) const
{
    if (mapped)
        unmapHuge(buffer, mapped);
    else
        delete[] buffer;
}

const char* XmlTree::Source::valueAt(std::size_t at) const
{
    if (!expanded.empty()) {
        const auto found = std::lower_bound(expanded.begin(), expanded.end(), at,
                                            [](const Expanded& e, std::size_t offset) { return e.at < offset; });
        if (found != expanded.end() && found->at == at)
            return found->value;
    }
    return text + at;
}

XmlNode* XmlTree::root() const
{
    for (XmlNode* node = firstTop(); node; node = node->nextSibling())
        if (node->kind == XmlKind::Element)
            return node;
    return nullptr;
}

// A tree without an element, such as one with just comments, gives a null pointer and is deleted
// on return.
boost::shared_ptr<TesselElement> XmlTree::adopt(std::unique_ptr<XmlTree> tree)
{
    XmlNode* root = tree->root();
    if (!root)
        return boost::shared_ptr<TesselElement>();
    // Ownership passes to the deleter here. Should the shared pointer fail to allocate its count,
    // it calls the deleter, so the tree is still freed.
    XmlTree* owned = tree.release();
    return boost::shared_ptr<TesselElement>(root, TreeDeleter{owned});
}

// ---- one node -------------------------------------------------------------

void XmlNode::release()
{
    if (nameOwned)
        tree()->dropString(name);
    if (valueOwned)
        tree()->dropString(value);
    if (attributesOwned) {
        for (std::uint32_t i = 0; i < attributeCount; ++i) {
            dropName(attributes[i].name);
            tree()->dropString(attributes[i].value);
        }
        delete[] attributes;
        tree()->dropAttributeIndex(this);
    }
    name = "";
    if (holdsAttributes(kind))
        attributes = nullptr;
    else
        value = "";
    attributeCount = 0;
    nameOwned = false;
    valueOwned = false;
    attributesOwned = false;
    changed = false;
    sourceBegin = sourceEnd = 0;
}

// The result must be given back through dropName(), which tells the table's copies from the tree's
// by address. A table copy must not enter the tree's list of free strings, where it would be
// overwritten.
const char* XmlNode::ownName(const char* text)
{
    const char* interned = NameTable::intern(text, std::strlen(text));
    return interned ? interned : tree()->ownString(text);
}

void XmlNode::dropName(const char* text)
{
    if (!NameTable::holds(text))
        tree()->dropString(text);
}

namespace {

// Room in an array of attributes of a node's own that holds \a count: 4, or
// the power of two at or above \a count. Holding no capacity keeps the node
// small; after a removal the array may be larger than this says, never smaller.
std::size_t ownedRoom(std::size_t count)
{
    // Counts of 0 to 4 give 4, and 5 to 8 give 8.
    std::size_t room = 4;
    while (room < count)
        room *= 2;
    return room;
}

} // namespace

void XmlNode::ownAttributes(bool appending)
{
    if (attributesOwned && (!appending || attributeCount < ownedRoom(attributeCount)))
        return;
    XmlAttribute* own = new XmlAttribute[ownedRoom(std::size_t(attributeCount) + 1)];
    for (std::uint32_t i = 0; i < attributeCount; ++i)
        own[i] = attributesOwned ? attributes[i]
                                 : XmlAttribute{ownName(attributes[i].name), tree()->ownString(attributes[i].value)};
    if (attributesOwned) {
        delete[] attributes;
        // A later array may come at the freed one's address with the same count: the index goes with it.
        tree()->dropAttributeIndex(this);
    }
    attributes = own;
    attributesOwned = true;
}

void XmlNode::removeAttribute(const char* wanted)
{
    if (!wanted || !findAttribute(wanted))
        return;
    markChanged();
    ownAttributes(false);
    for (std::uint32_t i = 0; i < attributeCount; ++i) {
        if (!sameName(attributes[i].name, wanted))
            continue;
        dropName(attributes[i].name);
        tree()->dropString(attributes[i].value);
        std::copy(attributes + i + 1, attributes + attributeCount, attributes + i);
        --attributeCount;
        // The places after it moved: an addition could bring the count back to the index's.
        tree()->dropAttributeIndex(this);
        return;
    }
}

void XmlNode::setAttribute(const char* wanted, int number)
{
    setAttribute(wanted, std::to_string(number).c_str());
}

void XmlNode::setAttribute(const char* wanted, const char* text)
{
    if (!wanted || !*wanted)
        return;
    markChanged();
    ownAttributes(false);
    char* copy = tree()->ownString(text ? text : "");
    const std::uint32_t place = tree()->ownAttributePlace(this, wanted);
    if (place < attributeCount) {
        tree()->dropString(attributes[place].value);
        attributes[place].value = copy;
        return;
    }
    ownAttributes(true); // a new array when this one is full: the name's place is still the end
    attributes[attributeCount++] = XmlAttribute{ownName(wanted), copy};
    tree()->ownAttributeAppended(this);
}

TesselElement* XmlNode::addChild(const char* tag)
{
    XmlNode* child = tree()->newNode(XmlKind::Element);
    child->name = tree()->ownString(tag ? tag : "");
    child->nameOwned = true;
    markChanged();
    tree()->append(this, child);
    return child;
}

// Null, an element of another tree and an element that is not a direct child are ignored.
// Otherwise the pointer and those to elements below it become invalid, as their nodes may be
// reused.
void XmlNode::removeChild(TesselElement* element)
{
    XmlNode* child = dynamic_cast<XmlNode*>(element);
    if (!isElementNode(child) || child->tree() != tree() || child->parent() != this)
        return;
    markChanged();
    tree()->destroy(child);
}

void XmlNode::removeChildren(const char* tag)
{
    if (!tag)
        return;
    for (XmlNode* child = firstChild(); child;) {
        XmlNode* next = child->nextSibling();
        if (child->kind == XmlKind::Element && sameName(child->name, tag)) {
            markChanged();
            tree()->destroy(child);
        }
        child = next;
    }
}

const char* XmlNode::getTag()
{
    return name;
}

// Gives the first text or CDATA child, not all of them joined: with text a, an element and text b,
// the result is a. Without such a child it is an empty string, not null.
const char* XmlNode::getText()
{
    for (XmlChildWalk walk(this); XmlNode* child = walk.get(); walk.next())
        if (child->kind == XmlKind::Text || child->kind == XmlKind::CData)
            return child->value;
    return "";
}

// Null means that the attribute is absent; one that is present but empty gives an empty string.
const char* XmlNode::getAttribute(const char* wanted)
{
    if (!wanted)
        return nullptr;
    const XmlAttribute* attribute = findAttribute(wanted);
    return attribute ? attribute->value : nullptr;
}

const char* XmlNode::getNamedAttribute(const TesselName& wanted)
{
    // A name the table holds is held by every attribute of that name; one it
    // has no room for is compared as text.
    const XmlAttribute* attribute =
        wanted.interned() ? findInterned(wanted.interned()) : findAttribute(wanted.text());
    return attribute ? attribute->value : nullptr;
}

TesselElement* XmlNode::getFirstChildElement()
{
    for (XmlChildWalk walk(this); XmlNode* child = walk.get(); walk.next())
        if (child->kind == XmlKind::Element)
            return child;
    return nullptr;
}

TesselElement* XmlNode::getNextSiblingElement()
{
    for (XmlNode* node = nextSibling(); node; node = node->nextSibling())
        if (node->kind == XmlKind::Element)
            return node;
    return nullptr;
}

TesselElement* XmlNode::getParent()
{
    XmlNode* node = parent();
    return isElementNode(node) ? node : nullptr;
}

// The list holds plain pointers and does not keep the tree alive. It is a snapshot: children added
// later are missing, and removed ones leave stale pointers.
ElementList XmlNode::getAllChildren()
{
    ElementList list = newList();
    for (XmlChildWalk walk(this); XmlNode* child = walk.get(); walk.next())
        if (child->kind == XmlKind::Element)
            list->push_back(child);
    return list;
}

int XmlNode::getChildCount()
{
    int count = 0;
    for (XmlChildWalk walk(this); XmlNode* child = walk.get(); walk.next())
        if (child->kind == XmlKind::Element)
            ++count;
    return count;
}

// Counts elements from 0 and starts over on each call, so a loop over all children is cheaper with
// getNextSiblingElement(). An index out of range gives null.
TesselElement* XmlNode::getChild(int index)
{
    if (index < 0)
        return nullptr;
    for (XmlChildWalk walk(this); XmlNode* child = walk.get(); walk.next()) {
        if (child->kind != XmlKind::Element)
            continue;
        if (index-- == 0)
            return child;
    }
    return nullptr;
}

ElementList XmlNode::getChildren(const char* tag)
{
    ElementList list = newList();
    if (!tag)
        return list;
    // Element children only: a processing instruction may carry the same name.
    for (XmlChildWalk walk(this); XmlNode* child = walk.get(); walk.next())
        if (child->kind == XmlKind::Element && sameName(child->name, tag))
            list->push_back(child);
    return list;
}

ElementList XmlNode::selectElements(const Sova::StringBase<char>& query)
{
    const std::string& text = query.str();

    // "TAG[(@ATTR = VALUE)]": the value is everything after the first " = "
    // up to the final ")]", taken literally.
    const std::string open = "[(@";
    const std::string close = ")]";
    const std::string equals = " = ";
    const std::size_t bracket = text.find(open);
    ElementList list = newList();
    if (bracket != std::string::npos) {
        if (text.size() < bracket + open.size() + close.size()
            || text.compare(text.size() - close.size(), close.size(), close) != 0)
            return list;
        const std::size_t nameStart = bracket + open.size();
        const std::size_t equalsAt = text.find(equals, nameStart);
        if (equalsAt == std::string::npos || equalsAt + equals.size() > text.size() - close.size())
            return list;
        const std::string tag = text.substr(0, bracket);
        const std::string attributeName = text.substr(nameStart, equalsAt - nameStart);
        const std::string wanted = text.substr(equalsAt + equals.size(),
                                               text.size() - close.size() - equalsAt - equals.size());
        if (tag.empty() || attributeName.empty())
            return list;
        for (XmlChildWalk walk(this); XmlNode* child = walk.get(); walk.next()) {
            if (child->kind != XmlKind::Element || !sameName(child->name, tag.c_str()))
                continue;
            const XmlAttribute* attribute = child->findAttribute(attributeName.c_str());
            if (attribute && wanted == attribute->value)
                list->push_back(child);
        }
        return list;
    }

    // "TAG1/TAG2"
    const std::size_t slash = text.find('/');
    if (slash == std::string::npos || slash == 0 || slash + 1 >= text.size()
        || text.find('/', slash + 1) != std::string::npos)
        return list;
    const std::string first = text.substr(0, slash);
    const std::string second = text.substr(slash + 1);
    for (XmlChildWalk walk(this); XmlNode* child = walk.get(); walk.next()) {
        if (child->kind != XmlKind::Element || !sameName(child->name, first.c_str()))
            continue;
        for (XmlChildWalk inner(child); XmlNode* grandChild = inner.get(); inner.next())
            if (grandChild->kind == XmlKind::Element && sameName(grandChild->name, second.c_str()))
                list->push_back(grandChild);
    }
    return list;
}

} // namespace Tessel
