// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

// The fast reader against pugixml on any bytes: whatever the fast reader
// accepts, pugixml (parse_full, encoding_auto, as the layer calls it) must
// accept too, in the same encoding, and the tree copied from pugixml's must
// equal the fast tree node for node, but for values where the fast reader
// put in entities of the document type, which pugixml leaves as written.
// What the fast reader turns down is left to pugixml: the reader gives
// back the text as it was (in UTF-8 when it converted it).

#include "FuzzSupport.h"

#include "XmlEncoding.h"
#include "XmlFastReader.h"
#include "XmlPugiBridge.h"
#include "XmlTree.h"
#include "XmlTreeDiff.h"

#include <pugixml.hpp>

#include <cstdint>
#include <cstring>
#include <string>

using Tessel::XmlTree;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const char* text = reinterpret_cast<const char*>(data);
    XmlTree fast;
    Tessel::FastReadEnd end;
    if (!Tessel::readFast(text, size, fast, &end)) {
        std::string expected(text, size);
        if (end.converted)
            FUZZ_CHECK(Tessel::decodeToUtf8(Tessel::guessEncoding(text, size), text, size, expected));
        FUZZ_CHECK(size == 0 || (end.size == expected.size() && expected.compare(0, end.size, fast.buffer(), end.size) == 0),
                   "the text given back differs from the text read");
        return 0;
    }
    const std::string broken = XmlTreeDiff::linkFault(fast);
    FUZZ_CHECK(broken.empty(), "the fast tree's links: %s", broken.c_str());
    FUZZ_CHECK(fast.root(), "accepted without a root element");

    pugi::xml_document document;
    const pugi::xml_parse_result result = document.load_buffer(text, size, pugi::parse_full, pugi::encoding_auto);
    FUZZ_CHECK(result, "the fast reader accepts what pugixml turns down at %d: %s", static_cast<int>(result.offset),
               result.description());
    pugi::xml_encoding encoding = pugi::encoding_utf8;
    switch (fast.source.encoding) {
    case Tessel::XmlEncoding::Latin1: encoding = pugi::encoding_latin1; break;
    case Tessel::XmlEncoding::Utf16Le: encoding = pugi::encoding_utf16_le; break;
    case Tessel::XmlEncoding::Utf16Be: encoding = pugi::encoding_utf16_be; break;
    default: break;
    }
    FUZZ_CHECK(!fast.source.text || result.encoding == encoding, "pugixml reads it as encoding %d",
               static_cast<int>(result.encoding));

    XmlTree slow;
    Tessel::copyFromPugi(document, slow);
    XmlTreeDiff::Options options;
    options.expandedIn = &fast;
    const std::string differs = XmlTreeDiff::difference(fast, slow, options);
    FUZZ_CHECK(differs.empty(), "fast and pugixml trees differ: %s", differs.c_str());
    for (const XmlTree* tree : {&fast, &slow}) {
        const std::string unshared = XmlTreeDiff::nameFault(*tree);
        FUZZ_CHECK(unshared.empty(), "%s tree's names: %s", tree == &fast ? "the fast" : "pugixml's", unshared.c_str());
    }
    return 0;
}
