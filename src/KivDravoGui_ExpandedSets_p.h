#pragma once

// What recording and restoring expanded sets use: the id table of a set's children and the recursion's depth count.

#include <KivDravo/KivDravoXML.h>
#include <Tessel/TesselElement.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace KivDravoGui {

/// Counts one level of a recursion for as long as it lasts.
class DepthGuard
{
public:
    explicit DepthGuard(int& depth) : m_depth(depth) { ++m_depth; }
    ~DepthGuard() { --m_depth; }
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;

private:
    int& m_depth;
};

/// The set children of an element by ATTR_ID, the first one of each id, as a query by id selects them,
/// without a query per id. The children's ids are read only as far as a lookup needs them, each one once,
/// and so right when entries recorded in the document's order are restored: the child about to be marked
/// is the one whose id was just read. The ids are copied, so that nothing done to the document between
/// lookups can leave the table pointing into freed text.
class SetsById
{
public:
    explicit SetsById(Tessel::TesselElement* contents)
        : m_children(contents->getChildren(KivDravo::KivDravoXML::TAG_SET))
    {
        std::size_t size = 16;
        while (size < 2 * m_children->size())
            size *= 2;
        m_table.assign(size, 0);
        m_sets.reserve(m_children->size());
    }

    /// The first set child whose ATTR_ID is exactly \a id, or null.
    Tessel::TesselElement* find(const char* id)
    {
        const std::size_t length = std::strlen(id);
        const std::size_t hash = hashOf(id, length);
        std::size_t slot = hash & (m_table.size() - 1);
        for (; m_table[slot] != 0; slot = (slot + 1) & (m_table.size() - 1)) {
            const Set& set = m_sets[m_table[slot] - 1];
            if (sameId(set, id, length, hash))
                return set.element;
        }
        // Not among the ids read so far: read on until it turns up.
        while (m_read < m_children->size()) {
            Tessel::TesselElement* child = (*m_children)[m_read++];
            const char* childId = child ? child->getAttribute(KivDravo::KivDravoXML::ATTR_ID) : nullptr;
            if (childId && add(child, childId) && sameId(m_sets.back(), id, length, hash))
                return child;
        }
        return nullptr;
    }

private:
    struct Set
    {
        Tessel::TesselElement* element;
        std::size_t offset; // of the id in m_ids
        std::size_t length;
        std::size_t hash;
    };

    // Enters \a child under \a id unless an earlier child has that id; the result tells whether it did.
    bool add(Tessel::TesselElement* child, const char* id)
    {
        const std::size_t length = std::strlen(id);
        const std::size_t hash = hashOf(id, length);
        std::size_t slot = hash & (m_table.size() - 1);
        for (; m_table[slot] != 0; slot = (slot + 1) & (m_table.size() - 1))
            if (sameId(m_sets[m_table[slot] - 1], id, length, hash))
                return false;
        m_sets.push_back(Set{child, m_ids.size(), length, hash});
        m_ids.append(id, length);
        m_table[slot] = m_sets.size();
        return true;
    }

    static std::size_t hashOf(const char* text, std::size_t length)
    {
        // FNV-1a, folded so that the low bits that pick a slot depend on all of it.
        std::uint64_t hash = 14695981039346656037ull;
        for (std::size_t i = 0; i < length; ++i)
            hash = (hash ^ static_cast<unsigned char>(text[i])) * 1099511628211ull;
        return static_cast<std::size_t>(hash ^ (hash >> 29));
    }

    bool sameId(const Set& set, const char* id, std::size_t length, std::size_t hash) const
    {
        return set.hash == hash && set.length == length && m_ids.compare(set.offset, length, id, length) == 0;
    }

    const Tessel::ElementList m_children;
    std::size_t m_read = 0; // children whose ids have been read
    std::vector<Set> m_sets; // the first child of each id read, in document order
    std::vector<std::size_t> m_table; // position in m_sets + 1 of each id read; 0 is free
    std::string m_ids;
};

} // namespace KivDravoGui
