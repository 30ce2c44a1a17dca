// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

#include "XmlNameTable.h"

#include <atomic>
#include <cassert>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>

namespace Tessel {

namespace {

// Open addressing; finding takes no lock (kept over a locked std::unordered_set
// by bench_structures.cpp). A copy is its length's byte, the name, a zero,
// never freed.
const std::size_t kSlots = std::size_t(1) << 14;
const std::size_t kMostNames = kSlots / 2; // so that every probe ends at a free slot
const std::size_t kBytes = std::size_t(256) * 1024;
static_assert((kSlots & (kSlots - 1)) == 0, "slots are picked by a mask");
static_assert(NameTable::kLongestName <= 255, "a copy's length fits its byte");

struct Table
{
    Table()
        : slots()
        , bytes(new char[kBytes])
    {
    }

    std::atomic<const char*> slots[kSlots];
    const std::unique_ptr<char[]> bytes;
    std::size_t used = 0; // of bytes; changed under the lock
    std::size_t names = 0; // changed under the lock
    std::mutex lock; // for adding names; finding one takes no lock
};

// Made on first use and kept to the end, so that documents destroyed late
// still find the table.
Table& table()
{
    static Table* const instance = new Table;
    return *instance;
}

std::uint32_t hashOf(const char* text, std::size_t length)
{
    std::uint32_t hash = 2166136261u;
    for (std::size_t i = 0; i < length; ++i)
        hash = (hash ^ static_cast<unsigned char>(text[i])) * 16777619u;
    return hash;
}

// The slot that holds the name, or the empty slot where it would go.
std::size_t probe(const Table& table, const char* text, std::size_t length, const char*& found)
{
    assert(length <= NameTable::kLongestName);
    const std::size_t first = hashOf(text, length) & (kSlots - 1);
    for (std::size_t slot = first;; slot = (slot + 1) & (kSlots - 1)) {
        const char* name = table.slots[slot].load(std::memory_order_acquire);
        if (!name || (static_cast<unsigned char>(name[-1]) == length && std::memcmp(name, text, length) == 0)) {
            found = name;
            return slot;
        }
        assert(NameTable::holds(name) && name[static_cast<unsigned char>(name[-1])] == '\0');
        // Half the slots stay free: a probe never comes round to where it began.
        assert(((slot + 1) & (kSlots - 1)) != first);
    }
}

} // namespace

const char* NameTable::intern(const char* text, std::size_t length)
{
    if (length > kLongestName)
        return nullptr;
    Table& names = table();
    const char* found = nullptr;
    probe(names, text, length, found);
    if (found)
        return found;
    std::lock_guard<std::mutex> guard(names.lock);
    // Another thread may have added it meanwhile.
    const std::size_t slot = probe(names, text, length, found);
    if (found)
        return found;
    if (names.names >= kMostNames || kBytes - names.used < length + 2)
        return nullptr;
    char* copy = names.bytes.get() + names.used + 1;
    copy[-1] = static_cast<char>(length);
    std::memcpy(copy, text, length);
    copy[length] = '\0';
    names.used += length + 2;
    ++names.names;
    assert(names.used <= kBytes && names.names <= kMostNames && !names.slots[slot].load(std::memory_order_relaxed));
    names.slots[slot].store(copy, std::memory_order_release);
    return copy;
}

const char* NameTable::find(const char* text)
{
    const std::size_t length = std::strlen(text);
    const char* found = nullptr;
    if (length <= kLongestName)
        probe(table(), text, length, found);
    return found;
}

bool NameTable::holds(const char* name)
{
    const std::uintptr_t at = reinterpret_cast<std::uintptr_t>(name);
    const std::uintptr_t begin = reinterpret_cast<std::uintptr_t>(table().bytes.get());
    return at >= begin && at < begin + kBytes;
}

} // namespace Tessel
