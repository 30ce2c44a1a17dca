// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

// The element queries: any query text against a small document selects only
// children or grandchildren and never crashes; a "%s[(@%s = %s)]" query built
// with any value selects exactly the children whose attribute is that value,
// before and after the document has been written and read again; a "%s/%s"
// query selects exactly the grandchildren of that path.

#include "FuzzSupport.h"

#include <KivDravo/KivDravoXML.h>
#include <Tessel/TesselElement.h>
#include <Tessel/TesselInterface.h>

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

using KivDravo::KivDravoXML;
using Tessel::ElementList;
using Tessel::TesselElement;
using Tessel::TesselInterface;

namespace {

// The last two have a hyphen and a dot, which XML allows inside names, so a query must read them
// as part of the tag. The draws below use fixed ranges, 0 to 4 for tags and 0 to 3 for attributes,
// which must be changed together with these tables.
const char* const kTags[] = {"SET", "VARIABLE", "CHOICE", "S-1", "x.y"};
// SERIAL must stay out of this list: a random value would overwrite the number by which idsOf()
// tells the children apart.
const char* const kAttributes[] = {"ID", "VALUE", "NAME", "ROW_INDEX"};

// Attribute values are zero-terminated texts: anything but the zero byte.
std::string valueFrom(FuzzedDataProvider& input, std::size_t maxLength)
{
    // With a zero byte kept, "a\0b" would be stored as "a" through c_str() but still compared as
    // three characters. Removing it gives "ab" on both sides. The result may be empty.
    std::string value = input.ConsumeRandomLengthString(maxLength);
    value.erase(std::remove(value.begin(), value.end(), '\0'), value.end());
    return value;
}

// Works out the answer without the query parser, by a plain scan in document order. A missing
// attribute does not match, not even an empty value.
std::vector<TesselElement*> expectedMatches(TesselElement* root, const char* tag, const char* name,
                                            const std::string& value)
{
    std::vector<TesselElement*> matches;
    ElementList children = root->getAllChildren();
    for (TesselElement* child : *children) {
        const char* attribute = child->getAttribute(name);
        if (std::strcmp(child->getTag(), tag) == 0 && attribute && value == attribute)
            matches.push_back(child);
    }
    return matches;
}

// Turns elements into their SERIAL texts, so that lists from two different trees can be compared,
// order included. Grandchildren carry no SERIAL and become "?".
std::vector<std::string> idsOf(const std::vector<TesselElement*>& elements)
{
    std::vector<std::string> ids;
    for (TesselElement* element : elements) {
        const char* id = element->getAttribute("SERIAL");
        ids.push_back(id ? id : "?");
    }
    return ids;
}

void checkValueQuery(TesselElement* root, const char* tag, const char* name, const std::string& value)
{
    // The value goes in without quotes or escaping. With SET, ID and the value "a)]" the query is
    // "SET[(@ID = a)])]", and it must still compare against the whole "a)]".
    const Sova::StringBase<char> query =
        Sova::StringBase<char>::doFormat("%s[(@%s = %s)]", tag, name, value.c_str());
    const ElementList selected = root->selectElements(query);
    FUZZ_CHECK(selected);
    const std::vector<TesselElement*> expected = expectedMatches(root, tag, name, value);
    FUZZ_CHECK(idsOf(*selected) == idsOf(expected), "query '%s' selected %zu, expected %zu", query.c_str(),
               selected->size(), expected.size());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Empty input needs no special case: the draws give their lowest values, so the root has no
    // children and the first query is "SET[(@ID = )]".
    FuzzedDataProvider input(data, size);

    boost::shared_ptr<TesselElement> root = TesselInterface::createElement(KivDravoXML::TAG_SET);
    const int children = input.ConsumeIntegralInRange(0, 8);
    std::vector<std::string> values;
    for (int serial = 0; serial < children; ++serial) {
        TesselElement* child = root->addChild(kTags[input.ConsumeIntegralInRange<std::size_t>(0, 4)]);
        child->setAttribute("SERIAL", serial);
        for (const char* name : kAttributes) {
            // The value is a copy, so the push_back() below may move the vector's storage. Reused
            // values are pushed again and so become likelier to be drawn.
            if (input.ConsumeBool()) {
                // Often a value met before, so that queries select several.
                const std::string value = !values.empty() && input.ConsumeBool()
                    ? values[input.ConsumeIntegralInRange<std::size_t>(0, values.size() - 1)]
                    : valueFrom(input, 24);
                child->setAttribute(name, value.c_str());
                values.push_back(value);
            }
        }
        for (int grandChildren = input.ConsumeIntegralInRange(0, 2); grandChildren > 0; --grandChildren)
            child->addChild(kTags[input.ConsumeIntegralInRange<std::size_t>(0, 4)]);
    }

    const char* tag = kTags[input.ConsumeIntegralInRange<std::size_t>(0, 4)];
    const char* name = kAttributes[input.ConsumeIntegralInRange<std::size_t>(0, 3)];
    // A value from the tree gives the query something to find, though it may belong to another
    // attribute. A fresh one can be up to 64 bytes, longer than the 24 of a stored one.
    const std::string value = !values.empty() && input.ConsumeBool()
        ? values[input.ConsumeIntegralInRange<std::size_t>(0, values.size() - 1)]
        : valueFrom(input, 64);
    checkValueQuery(root.get(), tag, name, value);

    // The path query.
    const char* second = kTags[input.ConsumeIntegralInRange<std::size_t>(0, 4)];
    const ElementList path = root->selectElements(Sova::StringBase<char>::doFormat("%s/%s", tag, second));
    // Sums over the children with the first tag: two SET children with one and two VARIABLE
    // children give 3 for "SET/VARIABLE". The loop after the check then tests the tag and the
    // depth of what was selected.
    std::size_t grandChildren = 0;
    ElementList all = root->getAllChildren();
    for (TesselElement* child : *all)
        if (std::strcmp(child->getTag(), tag) == 0)
            grandChildren += child->getChildren(second)->size();
    FUZZ_CHECK(path->size() == grandChildren);
    for (TesselElement* element : *path)
        FUZZ_CHECK(element->getParent() && element->getParent()->getParent() == root.get()
                   && std::strcmp(element->getTag(), second) == 0);

    // Any query text: only children and grandchildren, never a null entry.
    const std::string anyQuery = valueFrom(input, 128);
    // Even text that is no proper query must give a list, possibly empty, and not null.
    const ElementList any = root->selectElements(Sova::StringBase<char>(anyQuery.c_str()));
    FUZZ_CHECK(any);
    for (TesselElement* element : *any) {
        // Comes first because the next check follows the parent pointer.
        FUZZ_CHECK(element && element->getParent());
        FUZZ_CHECK(element->getParent() == root.get() || element->getParent()->getParent() == root.get());
    }

    // Values survive writing and reading: the same query selects the same
    // children of the document read back.
    std::string error;
    // The written text is a temporary that lives until the end of this statement, long enough for
    // the read. The reader's error becomes the message if the check fails.
    boost::shared_ptr<TesselElement> reread =
        TesselInterface::readFromBuffer(TesselInterface::writeToBuffer(root).c_str(), &error);
    FUZZ_CHECK(reread, "%s", error.c_str());
    ElementList before = root->getAllChildren();
    ElementList after = reread->getAllChildren();
    // Must hold before the loop, which uses one index for both lists.
    FUZZ_CHECK(before->size() == after->size());
    for (std::size_t i = 0; i < before->size(); ++i)
        for (const char* attribute : kAttributes) {
            const char* a = (*before)[i]->getAttribute(attribute);
            const char* b = (*after)[i]->getAttribute(attribute);
            // Absent and empty are kept apart: an attribute that was not set must not come back as
            // "", nor an empty one vanish.
            FUZZ_CHECK((!a && !b) || (a && b && std::strcmp(a, b) == 0), "%s: '%s' read back as '%s'",
                       attribute, a ? a : "(none)", b ? b : "(none)");
        }
    const Sova::StringBase<char> query = Sova::StringBase<char>::doFormat("%s[(@%s = %s)]", tag, name, value.c_str());
    // Compared by SERIAL because the two trees have different element addresses.
    FUZZ_CHECK(idsOf(*reread->selectElements(query)) == idsOf(*root->selectElements(query)));
    return 0;
}
