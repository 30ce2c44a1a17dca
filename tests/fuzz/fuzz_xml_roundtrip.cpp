// The XML reader on any bytes: a document that reads must write to text that
// reads again into the same tree (elements, attributes, texts), and a
// document that does not read must say where and why.

#include "FuzzSupport.h"

#include "PugiDocument.h"

#include <Tessel/TesselElement.h>
#include <Tessel/TesselInterface.h>

#include <cctype>
#include <cstdint>
#include <string>

using Tessel::TesselElement;
using Tessel::TesselInterface;

namespace {

pugi::xml_node nodeOf(TesselElement* element)
{
    Tessel::PugiElement* pugiElement = dynamic_cast<Tessel::PugiElement*>(element);
    FUZZ_CHECK(pugiElement);
    return pugiElement->node();
}

// "LINE:COLUMN: description" with LINE and COLUMN numbers.
bool wellFormedError(const std::string& error)
{
    std::size_t at = 0;
    for (int part = 0; part < 2; ++part) {
        const std::size_t start = at;
        while (at < error.size() && std::isdigit(static_cast<unsigned char>(error[at])))
            ++at;
        if (at == start || at >= error.size() || error[at] != ':')
            return false;
        ++at;
    }
    return at + 1 < error.size() && error[at] == ' ';
}

std::string withoutSpaces(const char* text)
{
    std::string result;
    for (; *text; ++text)
        if (*text != ' ')
            result += *text;
    return result;
}

// Text made only of white space (written as references such as "&#32;" in
// the input) is written as it is and then dropped by the next read, like the
// indentation between elements. Such text is left out of the comparison.
bool isBlankText(const pugi::xml_node& node)
{
    if (node.type() != pugi::node_pcdata)
        return false;
    for (const char* c = node.value(); *c; ++c)
        if (*c != ' ' && *c != '\t' && *c != '\n' && *c != '\r')
            return false;
    return true;
}

pugi::xml_node kept(pugi::xml_node node)
{
    while (node && isBlankText(node))
        node = node.next_sibling();
    return node;
}

// Both subtrees hold the same nodes in the same order: types, names, values
// and attributes. Iterative, as documents may nest deeply.
void compareTrees(pugi::xml_node a, pugi::xml_node b)
{
    const pugi::xml_node topA = a;
    for (;;) {
        FUZZ_CHECK(a.type() == b.type(), "node types %d and %d", a.type(), b.type());
        FUZZ_CHECK(std::string(a.name()) == b.name(), "names '%s' and '%s'", a.name(), b.name());
        if (a.type() == pugi::node_comment) {
            // The writer breaks up "--" in a comment, which XML does not allow
            // there; comments are no document data.
            FUZZ_CHECK(withoutSpaces(a.value()) == withoutSpaces(b.value()), "comments '%s' and '%s'", a.value(),
                       b.value());
        } else {
            FUZZ_CHECK(std::string(a.value()) == b.value(), "values '%s' and '%s'", a.value(), b.value());
        }
        pugi::xml_attribute attributeA = a.first_attribute();
        pugi::xml_attribute attributeB = b.first_attribute();
        for (; attributeA && attributeB;
             attributeA = attributeA.next_attribute(), attributeB = attributeB.next_attribute()) {
            FUZZ_CHECK(std::string(attributeA.name()) == attributeB.name(), "attributes '%s' and '%s'",
                       attributeA.name(), attributeB.name());
            FUZZ_CHECK(std::string(attributeA.value()) == attributeB.value(),
                       "attribute %s: '%s' and '%s'", attributeA.name(), attributeA.value(),
                       attributeB.value());
        }
        FUZZ_CHECK(!attributeA && !attributeB, "attribute counts differ on <%s>", a.name());

        const pugi::xml_node childA = kept(a.first_child());
        const pugi::xml_node childB = kept(b.first_child());
        if (childA || childB) {
            FUZZ_CHECK(childA && childB, "child counts differ on <%s>", a.name());
            a = childA;
            b = childB;
            continue;
        }
        while (a != topA && !kept(a.next_sibling())) {
            FUZZ_CHECK(!kept(b.next_sibling()), "sibling counts differ below <%s>", a.parent().name());
            a = a.parent();
            b = b.parent();
        }
        if (a == topA)
            return;
        FUZZ_CHECK(kept(b.next_sibling()), "sibling counts differ below <%s>", a.parent().name());
        a = kept(a.next_sibling());
        b = kept(b.next_sibling());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The reader takes zero-terminated text.
    const std::string text(reinterpret_cast<const char*>(data), size);

    std::string error;
    boost::shared_ptr<TesselElement> first = TesselInterface::readFromBuffer(text.c_str(), &error);
    if (!first) {
        FUZZ_CHECK(wellFormedError(error), "error text '%s'", error.c_str());
        return 0;
    }
    FUZZ_CHECK(error.empty());

    const Sova::StringBase<char> written = TesselInterface::writeToBuffer(first);
    boost::shared_ptr<TesselElement> second = TesselInterface::readFromBuffer(written.c_str(), &error);
    FUZZ_CHECK(second, "written text does not read again: %s\n%s", error.c_str(), written.c_str());
    compareTrees(nodeOf(first.get()), nodeOf(second.get()));

    // Writing is stable from then on (blank text may go in the first round).
    const Sova::StringBase<char> again = TesselInterface::writeToBuffer(second);
    boost::shared_ptr<TesselElement> third = TesselInterface::readFromBuffer(again.c_str(), &error);
    FUZZ_CHECK(third, "%s", error.c_str());
    FUZZ_CHECK(TesselInterface::writeToBuffer(third).str() == again.str());
    return 0;
}
