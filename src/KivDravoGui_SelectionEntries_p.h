// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

#pragma once

// Matching the selection entries recorded in view settings to rows, and the key of a selected row.

#include <Sova/StringBase.h>
#include "KivDravoGui_AddressKey_p.h"

#include <Tessel/TesselElement.h>

#include <string>
#include <unordered_map>
#include <vector>

namespace KivDravoGui {

class KivDravoGui_TreeItem;

/// Key of a tree item in a selected-row map: its address as addressKey() writes it. Items are keyed
/// by their own address and rows in the model's item map by their set element's, so the two never match.
inline Sova::StringBase<char> selectedRowKey(const KivDravoGui_TreeItem* item)
{
    return addressKey(reinterpret_cast<std::uintptr_t>(item));
}

/// The selection entries of a view-settings element, read once, with lookups by id (and by parent) that
/// give each row only the entries that can match it. The result is that of testing every remaining
/// entry in list order: the first entry that matches wins.
class SelectionEntries
{
public:
    /// \a proxied: the view shows a sort/filter proxy, whose entries are matched by other rules.
    SelectionEntries(Tessel::TesselElement* selections, bool proxied);

    bool empty() const { return m_live == 0; }

    /// The first remaining entry that matches the row of \a set, or -1; \a consumed tells whether that
    /// match uses the entry up.
    int match(Tessel::TesselElement* set, bool& consumed);

    /// Removes the entry from the selections element, which destroys it, and from the lookups at the
    /// same moment, so nothing reaches it afterwards.
    void consume(int position);

private:
    struct Entry
    {
        Tessel::TesselElement* element = nullptr; // null once consumed
        std::string id;
        std::string parent;
        std::string instance;
        bool hasParent = false;
        bool hasInstance = false;
    };
    // Entry positions in list order; those before `head` are all consumed.
    struct Bucket
    {
        std::vector<int> positions;
        std::size_t head = 0;
    };
    typedef std::unordered_map<std::string, Bucket> Lookup;
    struct Found
    {
        int position = -1;
        bool consumed = false;
    };
    // What the rules read of a row, each worked out once and only when needed.
    struct Row
    {
        explicit Row(Tessel::TesselElement* set);
        Tessel::TesselElement* set;
        std::string id;
        std::string instance;
        std::string instanceWithoutSpaces;
        bool parentRead = false;
        Tessel::TesselElement* parent = nullptr;
        std::string parentId;
        bool moduleRead = false;
        Tessel::TesselElement* module = nullptr;
        std::string moduleId;
    };

    static Found earlier(const Found& a, const Found& b);
    Found firstMatch(Lookup& lookup, const std::string& key, Row& row);
    bool matches(const Entry& entry, Row& row, bool& consumed);
    static void readParent(Row& row);

    Tessel::TesselElement* m_selections;
    bool m_proxied;
    std::vector<Entry> m_entries;
    Lookup m_byId;
    Lookup m_byParent;
    int m_live = 0; // entries not consumed
};

} // namespace KivDravoGui
