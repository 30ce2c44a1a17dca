#include "PugiDocument.h"

#include <cstdint>
#include <cstring>
#include <new>
#include <string>

namespace Tessel {

namespace {

typedef std::vector<TesselElement*> Elements;

// Element lists are made by the thousand during a walk and mostly dropped
// at once. Each thread keeps a few spare lists, with their capacity, and
// the blocks of their shared counts, so that making one needs no heap
// allocation. The spares are plain data, so reaching them costs one
// thread-local access; a separate object frees them when the thread ends.
const std::size_t kSpares = 16;
const std::size_t kSpareCapacity = 256;

struct Spares
{
    Elements* lists[kSpares];
    std::size_t listCount;
    void* counts[kSpares];
    std::size_t countCount;
    std::size_t countSize;
    bool cleanupRegistered;
    bool gone;
};

// Initial-exec: a few hundred bytes of static TLS, reached without a call.
thread_local Spares t_spares __attribute__((tls_model("initial-exec"))) = {};

void freeSpares(Spares& spares)
{
    for (std::size_t i = 0; i < spares.listCount; ++i)
        delete spares.lists[i];
    for (std::size_t i = 0; i < spares.countCount; ++i)
        ::operator delete(spares.counts[i]);
    spares.listCount = 0;
    spares.countCount = 0;
}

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
        thread_local SparesCleanup cleanup;
        (void)cleanup;
    }
    return true;
}

struct ReturnList
{
    void operator()(Elements* list) const
    {
        Spares& spares = t_spares;
        if (list->capacity() <= kSpareCapacity && spares.listCount < kSpares && mayKeep(spares)) {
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
    template <typename U>
    bool operator==(const CountAllocator<U>&) const { return true; }
    template <typename U>
    bool operator!=(const CountAllocator<U>&) const { return false; }
};

ElementList newList()
{
    Spares& spares = t_spares;
    Elements* list = spares.listCount > 0 ? spares.lists[--spares.listCount] : new Elements();
    return ElementList(list, ReturnList(), CountAllocator<Elements>());
}

// pugixml's own name test: \a nodeName equals \a name. Names are short and
// mostly differ early, so a plain loop beats a call to strcmp.
inline bool hasName(const char* nodeName, const char* name)
{
    while (*nodeName == *name) {
        if (!*name)
            return true;
        ++nodeName;
        ++name;
    }
    return false;
}

bool isElement(const pugi::xml_node& node)
{
    return node.type() == pugi::node_element;
}

struct DocumentDeleter
{
    PugiDocument* document;
    void operator()(TesselElement*) const { delete document; }
};

// Element objects per block: small documents take little, large ones few blocks.
std::size_t blockSize(std::size_t block)
{
    return block >= 8 ? 4096 : std::size_t(16) << block;
}

} // namespace

PugiDocument::~PugiDocument()
{
    for (PugiElement* element : m_table)
        if (element)
            element->~PugiElement();
}

inline std::size_t PugiDocument::home(const pugi::xml_node_struct* node) const
{
    // Nodes lie in document order in pugixml's pages, at least 64 bytes
    // apart. Each 4 KiB of nodes keeps its order in a run of entries, so a
    // walk of the document stays on few cache lines, while the runs
    // themselves are scattered so that they do not pile up.
    const std::uintptr_t address = reinterpret_cast<std::uintptr_t>(node);
    const std::uint64_t run = static_cast<std::uint64_t>(address >> 12) * 0x9E3779B97F4A7C15ull;
    return (static_cast<std::size_t>(run >> 32) + ((address >> 6) & 63)) & (m_table.size() - 1);
}

void PugiDocument::expectElements(std::size_t count)
{
    m_expected = count;
}

void PugiDocument::grow()
{
    std::size_t size = m_table.empty() ? 16 : m_table.size() * 2;
    // Once a walk is well under way, go to the size the whole document
    // needs at once instead of doubling step by step.
    if (m_expected > 0 && m_count * 8 >= m_expected) {
        while (size < 2 * m_expected)
            size *= 2;
        m_expected = 0;
    }
    std::vector<PugiElement*> old(size, nullptr);
    old.swap(m_table);
    const std::size_t mask = m_table.size() - 1;
    for (PugiElement* element : old) {
        if (!element)
            continue;
        std::size_t i = home(element->node().internal_object());
        while (m_table[i])
            i = (i + 1) & mask;
        m_table[i] = element;
    }
}

PugiElement* PugiDocument::newElement(pugi::xml_node node)
{
    Slot* slot = m_freeSlots;
    if (slot) {
        m_freeSlots = slot->nextFree;
    } else {
        if (m_blocks.empty() || m_usedInLastBlock == blockSize(m_blocks.size() - 1)) {
            m_blocks.emplace_back(new Slot[blockSize(m_blocks.size())]);
            m_usedInLastBlock = 0;
        }
        slot = &m_blocks.back()[m_usedInLastBlock++];
    }
    return new (&slot->element) PugiElement(this, node);
}

void PugiDocument::deleteElement(PugiElement* element)
{
    Slot* slot = reinterpret_cast<Slot*>(element);
    element->~PugiElement();
    slot->nextFree = m_freeSlots;
    m_freeSlots = slot;
}

PugiElement* PugiDocument::wrap(pugi::xml_node node)
{
    const pugi::xml_node_struct* key = node.internal_object();
    if (!key)
        return nullptr;
    if ((m_count + 1) * 2 > m_table.size())
        grow();
    const std::size_t mask = m_table.size() - 1;
    for (std::size_t i = home(key);; i = (i + 1) & mask) {
        PugiElement* element = m_table[i];
        if (!element) {
            element = newElement(node);
            m_table[i] = element;
            ++m_count;
            return element;
        }
        if (element->node().internal_object() == key)
            return element;
    }
}

void PugiDocument::erase(std::size_t hole)
{
    // Backward-shift deletion: entries after the hole that may not stay
    // behind it move up, so that every entry stays reachable from its home.
    const std::size_t mask = m_table.size() - 1;
    for (std::size_t next = (hole + 1) & mask; m_table[next]; next = (next + 1) & mask) {
        const std::size_t wanted = home(m_table[next]->node().internal_object());
        const bool staysBehind = hole <= next ? (hole < wanted && wanted <= next)
                                              : (hole < wanted || wanted <= next);
        if (staysBehind)
            continue;
        m_table[hole] = m_table[next];
        hole = next;
    }
    m_table[hole] = nullptr;
}

void PugiDocument::forget(pugi::xml_node top)
{
    if (!top || m_count == 0)
        return;
    const std::size_t mask = m_table.size() - 1;
    // Walk the subtree without recursion: documents may nest very deeply.
    pugi::xml_node node = top;
    for (;;) {
        if (isElement(node)) {
            const pugi::xml_node_struct* key = node.internal_object();
            for (std::size_t i = home(key); m_table[i]; i = (i + 1) & mask) {
                if (m_table[i]->node().internal_object() == key) {
                    deleteElement(m_table[i]);
                    erase(i);
                    --m_count;
                    break;
                }
            }
        }
        if (node.first_child()) {
            node = node.first_child();
            continue;
        }
        while (node != top && !node.next_sibling())
            node = node.parent();
        if (node == top)
            break;
        node = node.next_sibling();
    }
}

boost::shared_ptr<TesselElement> PugiDocument::adopt(std::unique_ptr<PugiDocument> document)
{
    PugiElement* root = document->wrap(document->xml.document_element());
    if (!root)
        return boost::shared_ptr<TesselElement>();
    PugiDocument* owned = document.release();
    return boost::shared_ptr<TesselElement>(root, DocumentDeleter{owned});
}

void PugiElement::removeAttribute(const char* name)
{
    if (name)
        m_node.remove_attribute(name);
}

void PugiElement::setAttribute(const char* name, int value)
{
    setAttribute(name, std::to_string(value).c_str());
}

void PugiElement::setAttribute(const char* name, const char* value)
{
    if (!name || !*name)
        return;
    pugi::xml_attribute attribute = m_node.attribute(name);
    if (!attribute)
        attribute = m_node.append_attribute(name);
    attribute.set_value(value ? value : "");
}

TesselElement* PugiElement::addChild(const char* tag)
{
    return m_document->wrap(m_node.append_child(tag ? tag : ""));
}

void PugiElement::removeChild(TesselElement* child)
{
    PugiElement* element = dynamic_cast<PugiElement*>(child);
    if (!element || element->m_document != m_document || element->m_node.parent() != m_node)
        return;
    const pugi::xml_node node = element->m_node;
    m_document->forget(node);
    m_node.remove_child(node);
}

void PugiElement::removeChildren(const char* tag)
{
    if (!tag)
        return;
    pugi::xml_node child = m_node.child(tag);
    while (child) {
        const pugi::xml_node next = child.next_sibling(tag);
        m_document->forget(child);
        m_node.remove_child(child);
        child = next;
    }
}

const char* PugiElement::getTag()
{
    return m_node.name();
}

const char* PugiElement::getText()
{
    return m_node.child_value();
}

const char* PugiElement::getAttribute(const char* name)
{
    if (!name)
        return nullptr;
    const pugi::xml_attribute attribute = m_node.attribute(name);
    return attribute ? attribute.value() : nullptr;
}

TesselElement* PugiElement::getParent()
{
    const pugi::xml_node parent = m_node.parent();
    return isElement(parent) ? m_document->wrap(parent) : nullptr;
}

ElementList PugiElement::getAllChildren()
{
    ElementList list = newList();
    for (pugi::xml_node child = m_node.first_child(); child; child = child.next_sibling())
        if (isElement(child))
            list->push_back(m_document->wrap(child));
    return list;
}

int PugiElement::getChildCount()
{
    int count = 0;
    for (pugi::xml_node child = m_node.first_child(); child; child = child.next_sibling())
        if (isElement(child))
            ++count;
    return count;
}

TesselElement* PugiElement::getChild(int index)
{
    if (index < 0)
        return nullptr;
    for (pugi::xml_node child = m_node.first_child(); child; child = child.next_sibling()) {
        if (!isElement(child))
            continue;
        if (index-- == 0)
            return m_document->wrap(child);
    }
    return nullptr;
}

ElementList PugiElement::getChildren(const char* tag)
{
    ElementList list = newList();
    if (!tag)
        return list;
    // Element children only: a processing instruction may carry the same name.
    for (pugi::xml_node child = m_node.first_child(); child; child = child.next_sibling())
        if (isElement(child) && hasName(child.name(), tag))
            list->push_back(m_document->wrap(child));
    return list;
}

ElementList PugiElement::selectElements(const Sova::StringBase<char>& query)
{
    const std::string& text = query.str();

    // "TAG[(@ATTR = VALUE)]": the value is everything after the first " = "
    // up to the final ")]", taken literally.
    const std::string open = "[(@";
    const std::string close = ")]";
    const std::string equals = " = ";
    const std::size_t bracket = text.find(open);
    if (bracket != std::string::npos) {
        ElementList list = newList();
        if (text.size() < bracket + open.size() + close.size()
            || text.compare(text.size() - close.size(), close.size(), close) != 0)
            return list;
        const std::size_t nameStart = bracket + open.size();
        const std::size_t equalsAt = text.find(equals, nameStart);
        if (equalsAt == std::string::npos || equalsAt + equals.size() > text.size() - close.size())
            return list;
        const std::string tag = text.substr(0, bracket);
        const std::string name = text.substr(nameStart, equalsAt - nameStart);
        const std::string value = text.substr(equalsAt + equals.size(),
                                              text.size() - close.size() - equalsAt - equals.size());
        if (tag.empty() || name.empty())
            return list;
        for (pugi::xml_node child = m_node.child(tag.c_str()); child;
             child = child.next_sibling(tag.c_str())) {
            const pugi::xml_attribute attribute = child.attribute(name.c_str());
            if (attribute && value == attribute.value())
                list->push_back(m_document->wrap(child));
        }
        return list;
    }

    // "TAG1/TAG2"
    const std::size_t slash = text.find('/');
    ElementList list = newList();
    if (slash == std::string::npos || slash == 0 || slash + 1 >= text.size()
        || text.find('/', slash + 1) != std::string::npos)
        return list;
    const std::string first = text.substr(0, slash);
    const std::string second = text.substr(slash + 1);
    for (pugi::xml_node child = m_node.child(first.c_str()); child;
         child = child.next_sibling(first.c_str()))
        for (pugi::xml_node grandChild = child.child(second.c_str()); grandChild;
             grandChild = grandChild.next_sibling(second.c_str()))
            list->push_back(m_document->wrap(grandChild));
    return list;
}

} // namespace Tessel
