// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

// The XML reader on any bytes: a document that reads must write to text that
// reads again into the same tree (elements, attributes, texts), and a
// document that does not read must say where and why. A document the
// one-pass reader read is written back faithfully: with no change as the
// same bytes, with one attribute changed with only the bytes of its value
// differing.

#include "FuzzSupport.h"

#include "XmlEncoding.h"
#include "XmlFaithfulWriter.h"
#include "XmlTree.h"
#include "XmlTreeDiff.h"

#include <Tessel/TesselElement.h>
#include <Tessel/TesselInterface.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <string>
#include <vector>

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

// Every element in document order.
void collect(Tessel::XmlNode* node, std::vector<Tessel::XmlNode*>& elements)
{
    for (; node; node = node->nextSibling()) {
        if (node->isElement())
            elements.push_back(node);
        collect(node->firstChild(), elements);
    }
}

// Writes \a root's document faithfully: the same bytes as \a text, and with
// one attribute (picked by \a seed) changed, only the bytes of its value differ.
void checkFaithful(TesselElement* root, const std::string& original, std::size_t seed)
{
    Tessel::XmlNode* node = dynamic_cast<Tessel::XmlNode*>(root);
    const Tessel::XmlTree& tree = *node->tree();
    std::string written;
    if (!tree.source.text) {
        FUZZ_CHECK(!Tessel::writeFaithfully(tree, written));
        return;
    }
    FUZZ_CHECK(Tessel::writeFaithfully(tree, written));
    FUZZ_CHECK(written == original, "written unchanged:\n%s\nread:\n%s", written.c_str(), original.c_str());
    // Offsets into the tree's text count its UTF-8, whatever the encoding read.
    const bool latin1 = tree.source.encoding == Tessel::XmlEncoding::Latin1;
    auto inUtf8 = [latin1](std::string& bytes) {
        std::string utf8;
        if (latin1 && Tessel::decodeToUtf8(Tessel::XmlEncoding::Latin1, bytes.data(), bytes.size(), utf8))
            bytes.swap(utf8);
    };
    std::string text = original;
    inUtf8(text);

    std::vector<Tessel::XmlNode*> elements;
    collect(tree.firstTop(), elements);
    std::vector<Tessel::XmlNode*> withAttributes;
    for (Tessel::XmlNode* element : elements)
        if (element->attributeCount > 0)
            withAttributes.push_back(element);
    if (withAttributes.empty())
        return;
    Tessel::XmlNode* element = withAttributes[seed % withAttributes.size()];
    const char* name = element->attributes[(seed / 7) % element->attributeCount].name;
    // The first attribute of that name is the one set.
    const char* before = element->findAttribute(name)->value;
    std::size_t valueStart = static_cast<std::size_t>(before - tree.source.text);
    for (const Tessel::XmlTree::Source::Expanded& expanded : tree.source.expanded)
        if (expanded.value == before)
            valueStart = expanded.at; // entities of the document type put in
    FUZZ_CHECK(valueStart > 0 && valueStart < text.size());
    const char quote = text[valueStart - 1];
    const std::size_t valueEnd = text.find(quote, valueStart);
    FUZZ_CHECK(valueEnd != std::string::npos);
    const std::string nameCopy(name);
    element->setAttribute(nameCopy.c_str(), "<new & \"value\" 'here'>");
    FUZZ_CHECK(Tessel::writeFaithfully(tree, written));
    const std::string writtenAsIs = written;
    inUtf8(written);
    const std::size_t tail = text.size() - valueEnd;
    FUZZ_CHECK(written.size() >= valueStart + tail && written.compare(0, valueStart, text, 0, valueStart) == 0
                   && written.compare(written.size() - tail, tail, text, valueEnd, tail) == 0,
               "changed %s at %zu..%zu:\n%s\nread:\n%s", nameCopy.c_str(), valueStart, valueEnd, written.c_str(),
               text.c_str());
    boost::shared_ptr<TesselElement> again = TesselInterface::readFromBuffer(writtenAsIs.c_str());
    FUZZ_CHECK(again, "%s", written.c_str());
    std::vector<Tessel::XmlNode*> read;
    collect(dynamic_cast<Tessel::XmlNode*>(again.get())->tree()->firstTop(), read);
    const std::size_t index = static_cast<std::size_t>(
        std::find(elements.begin(), elements.end(), element) - elements.begin());
    FUZZ_CHECK(read.size() == elements.size());
    const char* value = read[index]->getAttribute(nameCopy.c_str());
    FUZZ_CHECK(value && std::string(value) == "<new & \"value\" 'here'>");

    // Then a few changes of every kind picked by the seed: what is written
    // reads again into the changed tree.
    for (int step = 0; step < 6; ++step) {
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        elements.clear();
        collect(tree.firstTop(), elements);
        Tessel::XmlNode* target = elements[(seed >> 8) % elements.size()];
        const std::size_t pick = (seed >> 40) % 1000;
        switch ((seed >> 20) % 5) {
        case 0:
            target->setAttribute("A", std::to_string(pick).c_str());
            break;
        case 1:
            if (target->attributeCount > 0)
                target->removeAttribute(std::string(target->attributes[pick % target->attributeCount].name).c_str());
            break;
        case 2:
            target->addChild("N")->setAttribute("B", "1");
            break;
        case 3:
            // Two texts that come together read as one: not a change to compare.
            if (TesselElement* parent = target->getParent())
                if (!(target->previousSibling() && target->previousSibling()->kind == Tessel::XmlKind::Text
                      && target->nextSibling() && target->nextSibling()->kind == Tessel::XmlKind::Text))
                    parent->removeChild(target);
            break;
        default:
            if (target->attributeCount > 0) {
                // Removed and set again as it was: no change.
                const std::string nameOf(target->attributes[pick % target->attributeCount].name);
                const std::string valueOf(target->getAttribute(nameOf.c_str()));
                target->removeAttribute(nameOf.c_str());
                target->setAttribute(nameOf.c_str(), valueOf.c_str());
            }
            break;
        }
    }
    if (!Tessel::writeFaithfully(tree, written)) {
        // Only a file in UTF-8 holds a value set again that is no UTF-8 (from
        // a reference beyond Unicode): the general writer writes the others then.
        FUZZ_CHECK(latin1);
        return;
    }
    boost::shared_ptr<TesselElement> changed = TesselInterface::readFromBuffer(written.c_str());
    FUZZ_CHECK(changed, "%s", written.c_str());
    XmlTreeDiff::Options options;
    options.skipBlankText = true;
    options.attributesInAnyOrder = true;
    const std::string differs = XmlTreeDiff::difference(tree.firstTop(), nodeOf(changed.get())->tree()->firstTop(), options);
    FUZZ_CHECK(differs.empty(), "%s\nwritten:\n%s\nread:\n%s", differs.c_str(), written.c_str(), text.c_str());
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

    std::size_t seed = size;
    for (std::size_t i = 0; i < size && i < 64; ++i)
        seed = seed * 31 + data[i];
    checkFaithful(first.get(), std::string(text.c_str()), seed);
    return 0;
}
