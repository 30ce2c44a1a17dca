// The XML reader on any bytes: a document that reads must write to text that
// reads again into the same tree (elements, attributes, texts), and a
// document that does not read must say where and why.

#include "FuzzSupport.h"

#include "XmlTreeDiff.h"

#include <Tessel/TesselElement.h>
#include <Tessel/TesselInterface.h>

#include <cctype>
#include <cstdint>
#include <string>

using Tessel::TesselElement;
using Tessel::TesselInterface;

namespace {

const Tessel::XmlNode* nodeOf(TesselElement* element)
{
    const Tessel::XmlNode* node = dynamic_cast<Tessel::XmlNode*>(element);
    FUZZ_CHECK(node);
    return node;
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
    // The root element and everything below it: the same types, names, values
    // and attributes. Text made only of white space (written as references
    // such as "&#32;" in the input) is written as it is and then dropped by
    // the next read, like the indentation between elements; the writer breaks
    // up "--" in a comment, which XML does not allow there.
    XmlTreeDiff::Options options;
    options.siblings = false;
    options.skipBlankText = true;
    options.commentsWithoutSpaces = true;
    const std::string differs = XmlTreeDiff::difference(nodeOf(first.get()), nodeOf(second.get()), options);
    FUZZ_CHECK(differs.empty(), "%s\n%s", differs.c_str(), written.c_str());

    // Writing is stable from then on (blank text may go in the first round).
    const Sova::StringBase<char> again = TesselInterface::writeToBuffer(second);
    boost::shared_ptr<TesselElement> third = TesselInterface::readFromBuffer(again.c_str(), &error);
    FUZZ_CHECK(third, "%s", error.c_str());
    FUZZ_CHECK(TesselInterface::writeToBuffer(third).str() == again.str());
    return 0;
}
