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

using Tessel::XmlTree;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const char* text = reinterpret_cast<const char*>(data);
    XmlTree fast;
    if (!Tessel::readFast(text, size, fast))
        return 0;
    const std::string broken = XmlTreeDiff::linkFault(fast);
    FUZZ_CHECK(broken.empty(), "the fast tree's links: %s", broken.c_str());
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
    for (const XmlTree* tree : {&fast, &slow}) {
        const std::string unshared = XmlTreeDiff::nameFault(*tree);
        FUZZ_CHECK(unshared.empty(), "%s tree's names: %s", tree == &fast ? "the fast" : "pugixml's", unshared.c_str());
    }
    return 0;
}
