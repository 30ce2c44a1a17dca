// The fast reader against pugixml on any bytes: whatever the fast reader
// accepts, pugixml (parse_full, encoding_auto, as the layer calls it) must
// accept too, and the tree copied from pugixml's must equal the fast tree
// node for node. What the fast reader turns down is left to pugixml and
// needs no check here.

#include "FuzzSupport.h"

#include "XmlFastReader.h"
#include "XmlPugiBridge.h"
#include "XmlTree.h"
#include "XmlTreeDiff.h"

#include <pugixml.hpp>

#include <cstdint>
#include <string>
#include <vector>

using Tessel::XmlKind;
using Tessel::XmlNode;
using Tessel::XmlTree;

namespace {

// The links of the fast tree agree with each other: every child names its
// parent, the sibling chains run both ways and end at first and last child.
void checkLinks(const XmlTree& tree)
{
    std::vector<const XmlNode*> stack;
    FUZZ_CHECK(!tree.firstTop || !tree.firstTop->previousSibling);
    FUZZ_CHECK(!tree.lastTop || !tree.lastTop->nextSibling);
    for (const XmlNode* top = tree.firstTop; top; top = top->nextSibling) {
        FUZZ_CHECK(!top->parent);
        FUZZ_CHECK(top->nextSibling || top == tree.lastTop);
        stack.push_back(top);
    }
    while (!stack.empty()) {
        const XmlNode* node = stack.back();
        stack.pop_back();
        FUZZ_CHECK(node->kind != XmlKind::Free);
        FUZZ_CHECK(node->tree == &tree);
        FUZZ_CHECK(node->attributeCount <= node->attributeCapacity);
        FUZZ_CHECK(!node->firstChild == !node->lastChild);
        const XmlNode* previous = nullptr;
        for (const XmlNode* child = node->firstChild; child; child = child->nextSibling) {
            FUZZ_CHECK(child->parent == node);
            FUZZ_CHECK(child->previousSibling == previous);
            FUZZ_CHECK(node->kind == XmlKind::Element, "children below a %s", XmlTreeDiff::kindName(node->kind));
            previous = child;
            stack.push_back(child);
        }
        FUZZ_CHECK(previous == node->lastChild);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const char* text = reinterpret_cast<const char*>(data);
    XmlTree fast;
    if (!Tessel::readFast(text, size, fast))
        return 0;
    checkLinks(fast);
    FUZZ_CHECK(fast.root(), "accepted without a root element");

    pugi::xml_document document;
    const pugi::xml_parse_result result = document.load_buffer(text, size, pugi::parse_full, pugi::encoding_auto);
    FUZZ_CHECK(result, "the fast reader accepts what pugixml turns down at %d: %s", static_cast<int>(result.offset),
               result.description());
    FUZZ_CHECK(result.encoding == pugi::encoding_utf8, "pugixml reads it as encoding %d",
               static_cast<int>(result.encoding));

    XmlTree slow;
    Tessel::copyFromPugi(document, slow);
    const std::string differs = XmlTreeDiff::difference(fast, slow);
    FUZZ_CHECK(differs.empty(), "fast and pugixml trees differ: %s", differs.c_str());
    return 0;
}
