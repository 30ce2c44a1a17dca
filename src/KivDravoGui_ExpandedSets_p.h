// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

#pragma once

// What recording and restoring expanded sets use: the id table of a set's children and the recursion's depth count.

#include "KivDravoGui_AttributeNames_p.h"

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
/// is among the ids just read. The ids are copied, so that nothing done to the document between lookups
/// can leave the table pointing into freed text.
///
/// Ids are read a batch of children at a time: the children of a large document lie far apart, and read
/// side by side their elements load together. Each slot of the table keeps part of its id's hash beside
/// the id's place, so that a probe reads no other id unless the hashes agree, and the slots of a batch are
/// fetched before they are filled.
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
        const std::uint64_t hash = hashOf(id, length);
        if (Tessel::TesselElement* known = lookUp(id, length, hash))
            return known;
        // Not among the ids read so far: read on until it turns up.
        while (m_read < m_children->size()) {
            const std::size_t before = m_sets.size();
            readBatch();
            for (std::size_t set = before; set < m_sets.size(); ++set)
                if (sameId(m_sets[set], id, length, hash))
                    return m_sets[set].element;
        }
        return nullptr;
    }

private:
    struct Set
    {
        Tessel::TesselElement* element;
        std::size_t offset; // of the id in m_ids
        std::size_t length;
        std::uint64_t hash;
    };
    struct Read
    {
        Tessel::TesselElement* child;
        const char* id;
        std::size_t length;
        std::uint64_t hash;
    };
    static constexpr std::size_t batchSize = 32;

    // A slot holds the upper half of the hash and the place in m_sets + 1; 0 is free.
    static std::uint64_t slotOf(std::uint64_t hash, std::size_t position)
    {
        return (hash & 0xFFFFFFFF00000000ull) | static_cast<std::uint64_t>(position + 1);
    }
    std::size_t firstSlot(std::uint64_t hash) const { return static_cast<std::size_t>(hash) & (m_table.size() - 1); }

    Tessel::TesselElement* lookUp(const char* id, std::size_t length, std::uint64_t hash) const
    {
        const std::size_t mask = m_table.size() - 1;
        for (std::size_t slot = firstSlot(hash); m_table[slot] != 0; slot = (slot + 1) & mask) {
            const std::uint64_t entry = m_table[slot];
            if ((entry ^ hash) >> 32 != 0)
                continue;
            const Set& set = m_sets[static_cast<std::size_t>(entry & 0xFFFFFFFFull) - 1];
            if (sameId(set, id, length, hash))
                return set.element;
        }
        return nullptr;
    }

    // Reads the ids of the next children and enters each under its id unless an earlier child has it.
    void readBatch()
    {
        Read batch[batchSize];
        std::size_t count = 0;
        while (count < batchSize && m_read < m_children->size()) {
            Tessel::TesselElement* child = (*m_children)[m_read++];
            if (const char* id = child ? child->getNamedAttribute(attributeNames().id) : nullptr)
                batch[count++] = Read{child, id, 0, 0};
        }
        for (std::size_t i = 0; i < count; ++i) {
            batch[i].length = std::strlen(batch[i].id);
            batch[i].hash = hashOf(batch[i].id, batch[i].length);
            __builtin_prefetch(&m_table[firstSlot(batch[i].hash)], 1);
        }
        for (std::size_t i = 0; i < count; ++i)
            add(batch[i]);
    }

    void add(const Read& read)
    {
        const std::size_t mask = m_table.size() - 1;
        std::size_t slot = firstSlot(read.hash);
        for (; m_table[slot] != 0; slot = (slot + 1) & mask) {
            const std::uint64_t entry = m_table[slot];
            if ((entry ^ read.hash) >> 32 == 0
                && sameId(m_sets[static_cast<std::size_t>(entry & 0xFFFFFFFFull) - 1], read.id, read.length,
                          read.hash))
                return;
        }
        m_table[slot] = slotOf(read.hash, m_sets.size());
        m_sets.push_back(Set{read.child, m_ids.size(), read.length, read.hash});
        m_ids.append(read.id, read.length);
    }

    static std::uint64_t hashOf(const char* text, std::size_t length)
    {
        // FNV-1a, folded so that the low bits that pick a slot depend on all of it.
        std::uint64_t hash = 14695981039346656037ull;
        for (std::size_t i = 0; i < length; ++i)
            hash = (hash ^ static_cast<unsigned char>(text[i])) * 1099511628211ull;
        return hash ^ (hash >> 29);
    }

    bool sameId(const Set& set, const char* id, std::size_t length, std::uint64_t hash) const
    {
        return set.hash == hash && set.length == length && m_ids.compare(set.offset, length, id, length) == 0;
    }

    const Tessel::ElementList m_children;
    std::size_t m_read = 0; // children whose ids have been read
    std::vector<Set> m_sets; // the first child of each id read, in document order
    std::vector<std::uint64_t> m_table;
    std::string m_ids;
};

} // namespace KivDravoGui
