// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

// The library's hand-made lookups against the standard containers that would
// replace them, each used as the library uses it: the id table of expanded
// sets restoring an entry for every set child, the rows held by persistent
// indexes asked about every row in the model's order, and the attribute name
// table asked for names already in it.
#include "bench_support.h"

#include "KivDravoGui_ExpandedSets_p.h"
#include "KivDravoGui_PersistentRows_p.h"
#include "XmlNameTable.h"

#include <KivDravo/KivDravoXML.h>
#include <Tessel/TesselName.h>

#include <QByteArray>
#include <QHash>
#include <QSet>

#include <cstdint>
#include <cstdio>
#include <deque>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {

using KivDravo::KivDravoXML;

// ---- expanded sets by id ----------------------------------------------------

// A set with one set child per row of the generated document of \a modules,
// each with an id of its own and, like a row, a few variables, so that the
// children lie apart as in a document; and the ids in document order.
struct SetChildren
{
    explicit SetChildren(int modules)
    {
        const std::size_t count = KivDravoBench::documentRows(modules);
        const std::string set = KivDravoXML::TAG_SET;
        const std::string variable = std::string("<") + KivDravoXML::TAG_VARIABLE + " " + KivDravoXML::ATTR_VIEWDISP;
        std::string text = "<" + set + ">";
        char id[32];
        for (std::size_t i = 0; i < count; ++i) {
            std::snprintf(id, sizeof id, "MODULE_%07zu", i * 7919 % 10000019);
            ids.emplace_back(id);
            text += "<" + set + " " + KivDravoXML::ATTR_ID + "=\"" + id + "\">";
            for (const char* column : {"Name", "Value", "Unit", "Comment"})
                text += variable + "=\"" + column + "\" " + KivDravoXML::ATTR_VALUE + "=\"" + id + "\"/>";
            text += "</" + set + ">";
        }
        text += "</" + set + ">";
        contents = KivDravoBench::readText(text);
    }

    boost::shared_ptr<Tessel::TesselElement> contents;
    std::vector<std::string> ids;
};

// Every id looked up once in document order, as restoring recorded entries does.
template <typename Table>
void restoreEveryId(benchmark::State& state, int modules)
{
    const SetChildren sets(modules);
    for (auto _ : state) {
        Table table(sets.contents.get());
        std::size_t found = 0;
        for (const std::string& id : sets.ids)
            found += table.find(id.c_str()) != nullptr;
        if (found != sets.ids.size())
            state.SkipWithError("an id was not found");
    }
}

// SetsById's lazy reading over a standard container: ids are read child by
// child until the one wanted turns up, the first of each id kept.
template <typename Map, typename Key>
class StandardSetsById
{
public:
    explicit StandardSetsById(Tessel::TesselElement* contents)
        : m_children(contents->getChildren(KivDravoXML::TAG_SET))
    {
        m_map.reserve(static_cast<int>(m_children->size()));
    }

    Tessel::TesselElement* find(const char* id)
    {
        const Key key(id);
        const auto known = m_map.find(key);
        if (known != m_map.end())
            return known.value();
        const Tessel::TesselName& name = KivDravoGui::attributeNames().id;
        while (m_read < m_children->size()) {
            Tessel::TesselElement* child = (*m_children)[m_read++];
            const char* childId = child ? child->getNamedAttribute(name) : nullptr;
            if (!childId)
                continue;
            const auto added = m_map.insert(Key(childId), child);
            if (added.second && added.first.key() == key)
                return child;
        }
        return nullptr;
    }

private:
    const Tessel::ElementList m_children;
    std::size_t m_read = 0;
    Map m_map;
};

// The two maps behind one interface: QHash's insert replaces, find's iterator has value().
struct UnorderedMap
{
    typedef std::unordered_map<std::string, Tessel::TesselElement*> Map;
    struct Iterator
    {
        Map::iterator it;
        bool operator!=(const Iterator& other) const { return it != other.it; }
        Tessel::TesselElement* value() const { return it->second; }
        const std::string& key() const { return it->first; }
    };
    void reserve(int count) { map.reserve(static_cast<std::size_t>(count)); }
    Iterator find(const std::string& key) { return Iterator{map.find(key)}; }
    Iterator end() { return Iterator{map.end()}; }
    std::pair<Iterator, bool> insert(std::string key, Tessel::TesselElement* set)
    {
        const auto added = map.emplace(std::move(key), set);
        return {Iterator{added.first}, added.second};
    }
    Map map;
};

struct Hash
{
    typedef QHash<QByteArray, Tessel::TesselElement*> Map;
    struct Iterator
    {
        Map::iterator it;
        bool operator!=(const Iterator& other) const { return it != other.it; }
        Tessel::TesselElement* value() const { return it.value(); }
        const QByteArray& key() const { return it.key(); }
    };
    void reserve(int count) { map.reserve(count); }
    Iterator find(const QByteArray& key) { return Iterator{map.find(key)}; }
    Iterator end() { return Iterator{map.end()}; }
    std::pair<Iterator, bool> insert(const QByteArray& key, Tessel::TesselElement* set)
    {
        const Map::iterator known = map.find(key);
        if (known != map.end())
            return {Iterator{known}, false};
        return {Iterator{map.insert(key, set)}, true};
    }
    Map map;
};

void setsByIdTable(benchmark::State& state, int modules)
{
    restoreEveryId<KivDravoGui::SetsById>(state, modules);
}
KIVDRAVO_BENCH_RATIO_CASE("expandedSets_SetsById", setsByIdTable);

void setsByIdUnorderedMap(benchmark::State& state, int modules)
{
    restoreEveryId<StandardSetsById<UnorderedMap, std::string> >(state, modules);
}
KIVDRAVO_BENCH_ALTERNATIVE("expandedSets_unordered_map", setsByIdUnorderedMap, 0);

void setsByIdHash(benchmark::State& state, int modules)
{
    restoreEveryId<StandardSetsById<Hash, QByteArray> >(state, modules);
}
KIVDRAVO_BENCH_ALTERNATIVE("expandedSets_QHash", setsByIdHash, 0);

// ---- rows held by persistent indexes ----------------------------------------

// One address per row of the generated document of \a modules, rising as the
// model makes its rows, and the one row in eight that a view holds (expanded
// or hidden), spread as a hash spreads them.
struct HeldRows
{
    explicit HeldRows(int modules)
    {
        const std::size_t count = KivDravoBench::documentRows(modules);
        const std::uintptr_t base = 4096;
        for (std::size_t i = 0; i < count; ++i) {
            rows.push_back(base + i * 128);
            if ((i * 2654435761u) % 8 == 0)
                held.push_back(rows.back());
        }
    }

    std::vector<std::uintptr_t> rows;
    std::vector<std::uintptr_t> held;
};

// Reads the held rows, then asks about every row in order, as the view does for each expanded set.
template <typename Held>
void askEveryRow(benchmark::State& state, int modules)
{
    const HeldRows rows(modules);
    for (auto _ : state) {
        Held held(rows.held);
        std::size_t count = 0;
        for (std::uintptr_t row : rows.rows)
            count += held.mayBeHeld(row);
        if (count != rows.held.size())
            state.SkipWithError("a held row was missed");
    }
}

template <typename Set>
struct StandardHeld
{
    explicit StandardHeld(const std::vector<std::uintptr_t>& items)
    {
        set.reserve(static_cast<int>(items.size()));
        for (std::uintptr_t item : items)
            set.insert(item);
    }
    bool mayBeHeld(std::uintptr_t item) const { return set.find(item) != set.end(); }
    Set set;
};

void heldRowsPersistentRows(benchmark::State& state, int modules)
{
    askEveryRow<KivDravoGui::PersistentRows>(state, modules);
}
KIVDRAVO_BENCH_RATIO_CASE("heldRows_PersistentRows", heldRowsPersistentRows);

void heldRowsUnorderedSet(benchmark::State& state, int modules)
{
    askEveryRow<StandardHeld<std::unordered_set<std::uintptr_t> > >(state, modules);
}
KIVDRAVO_BENCH_ALTERNATIVE("heldRows_unordered_set", heldRowsUnorderedSet, 0);

void heldRowsSet(benchmark::State& state, int modules)
{
    askEveryRow<StandardHeld<QSet<quintptr> > >(state, modules);
}
KIVDRAVO_BENCH_ALTERNATIVE("heldRows_QSet", heldRowsSet, 0);

// ---- the attribute name table -----------------------------------------------

// The attribute names of the contents format and a few of a host's, as
// attributes name them: texts of their own, not the table's copies.
std::vector<std::string> attributeTexts()
{
    const char* const names[] = {KivDravoXML::ATTR_ID,        KivDravoXML::ATTR_NAME,       KivDravoXML::ATTR_VALUE,
                                 KivDravoXML::ATTR_VIEWTYPE,  KivDravoXML::ATTR_VIEWDISP,   KivDravoXML::ATTR_VIEWICON,
                                 KivDravoXML::ATTR_CLASS,     KivDravoXML::ATTR_ROW_INDEX,  KivDravoXML::ATTR_IS_LABELED,
                                 KivDravoXML::ATTR_IS_ENABLE, KivDravoXML::ATTR_IS_EXPANDED, "RGB_FG",
                                 "RGB_BG",                    "UNIT",                       "MIN",
                                 "MAX"};
    // Only those the table holds: the cases run before may have filled it with
    // other names (the table only grows), and then a new one is not taken.
    std::vector<std::string> texts;
    for (const char* name : names) {
        (void)Tessel::TesselName(name);
        if (Tessel::NameTable::find(name))
            texts.emplace_back(name);
    }
    return texts;
}

// A lookup of a name the table holds per row of the generated document of \a modules, spread over them.
template <typename Find>
void findNames(benchmark::State& state, int modules, Find find)
{
    const std::vector<std::string> texts = attributeTexts();
    if (texts.empty()) {
        state.SkipWithError("the name table holds none of the names");
        return;
    }
    const std::size_t count = KivDravoBench::documentRows(modules);
    std::vector<const char*> asked;
    for (std::size_t i = 0; i < count; ++i)
        asked.push_back(texts[(i * 2654435761u >> 7) % texts.size()].c_str());
    for (auto _ : state) {
        std::size_t found = 0;
        for (const char* text : asked)
            found += find(text) != nullptr;
        if (found != asked.size())
            state.SkipWithError("a name was not found");
    }
}

void namesNameTable(benchmark::State& state, int modules)
{
    findNames(state, modules, [](const char* text) { return Tessel::NameTable::find(text); });
}
KIVDRAVO_BENCH_RATIO_CASE("findName_NameTable", namesNameTable);

// The standard set that would replace the table: its copies never move, and
// since documents are read on several threads at once, a lookup takes the lock.
void namesUnorderedSet(benchmark::State& state, int modules)
{
    std::mutex lock;
    const std::vector<std::string> texts = attributeTexts();
    const std::deque<std::string> copies(texts.begin(), texts.end());
    std::unordered_set<std::string_view> names(copies.begin(), copies.end());
    findNames(state, modules, [&](const char* text) -> const char* {
        const std::lock_guard<std::mutex> guard(lock);
        const auto found = names.find(std::string_view(text));
        return found == names.end() ? nullptr : found->data();
    });
}
KIVDRAVO_BENCH_ALTERNATIVE("findName_unordered_set", namesUnorderedSet, 0);

} // namespace
