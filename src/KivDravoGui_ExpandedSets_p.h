// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

#pragma once

// What recording and restoring expanded sets use: the id table of a set's children and the recursion's depth count.

#include "KivDravoGui_AttributeNames_p.h"

#include <KivDravo/KivDravoXML.h>
#include <Tessel/TesselElement.h>

#include <QtGlobal>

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
/// without a query per id. Ids are read, and copied, only as far as a lookup needs them: restoring entries
/// recorded in document order finds each among the ids just read, and nothing done to the document between
/// lookups can leave the table pointing into freed text. Ids are read a batch at a time, so that the
/// elements of far-apart children load together and their slots are fetched before they are filled; a slot
/// keeps the upper half of its id's hash, so that a probe compares no id whose hash differs. Kept over
/// QHash and std::unordered_map by bench_structures.cpp.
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
        // Ids are mostly short: copied without the copies of a growing string.
        m_ids.reserve(16 * m_children->size());
        Q_ASSERT((size & (size - 1)) == 0);
        // A slot's place in m_sets + 1 takes its lower 32 bits.
        Q_ASSERT(m_children->size() < 0xFFFFFFFFull);
    }

    /// The first set child whose ATTR_ID is exactly \a id, or null.
    Tessel::TesselElement* find(const char* id)
    {
        const std::size_t length = std::strlen(id);
        const std::uint64_t hash = hashOf(id, length);
        // m_sets holds only the first child of each id: the batch read last answers
        // lookups in document order without a probe of the table.
        for (std::size_t set = m_lastBatch; set < m_sets.size(); ++set)
            if (sameId(m_sets[set], id, length, hash))
                return m_sets[set].element;
        if (Tessel::TesselElement* known = lookUp(id, length, hash))
            return known;
        // Not among the ids read so far: read on until it turns up.
        while (m_read < m_children->size()) {
            m_lastBatch = m_sets.size();
            readBatch();
            for (std::size_t set = m_lastBatch; set < m_sets.size(); ++set)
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
            const Set& set = setOf(entry);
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
            if ((entry ^ read.hash) >> 32 == 0 && sameId(setOf(entry), read.id, read.length, read.hash))
                return;
        }
        m_table[slot] = slotOf(read.hash, m_sets.size());
        m_sets.push_back(Set{read.child, m_ids.size(), read.length, read.hash});
        m_ids.append(read.id, read.length);
        // Less than half full, so that every probe ends at a free slot.
        Q_ASSERT(2 * m_sets.size() <= m_table.size());
        Q_ASSERT(m_sets.size() <= m_read && m_read <= m_children->size());
    }

    const Set& setOf(std::uint64_t entry) const
    {
        const std::size_t position = static_cast<std::size_t>(entry & 0xFFFFFFFFull);
        Q_ASSERT(position >= 1 && position <= m_sets.size());
        const Set& set = m_sets[position - 1];
        Q_ASSERT(set.offset + set.length <= m_ids.size() && (set.hash ^ entry) >> 32 == 0);
        return set;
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
    std::size_t m_lastBatch = 0; // the first of m_sets that the last batch added
    std::vector<Set> m_sets; // the first child of each id read, in document order
    std::vector<std::uint64_t> m_table;
    std::string m_ids;
};

} // namespace KivDravoGui
