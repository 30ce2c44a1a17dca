#pragma once

// The pugixml-backed element and the document that owns its element objects.

#include <Tessel/TesselElement.h>

#include <pugixml.hpp>

#include <cstddef>
#include <memory>
#include <vector>

namespace Tessel {

class PugiDocument;

class PugiElement final : public TesselElement
{
public:
    PugiElement(PugiDocument* document, pugi::xml_node node) : m_document(document), m_node(node) {}

    void removeAttribute(const char* name) override;
    void setAttribute(const char* name, int value) override;
    void setAttribute(const char* name, const char* value) override;
    TesselElement* addChild(const char* tag) override;
    void removeChild(TesselElement* child) override;
    void removeChildren(const char* tag) override;
    const char* getTag() override;
    const char* getText() override;
    const char* getAttribute(const char* name) override;
    TesselElement* getParent() override;
    ElementList getAllChildren() override;
    int getChildCount() override;
    TesselElement* getChild(int index) override;
    ElementList selectElements(const Sova::StringBase<char>& query) override;
    ElementList getChildren(const char* tag) override;

    pugi::xml_node node() const { return m_node; }
    PugiDocument* document() const { return m_document; }

private:
    PugiDocument* m_document;
    pugi::xml_node m_node;
};

/// Owns the pugixml document and one element object per element node that
/// has been reached, so that an element keeps its address for its life.
///
/// Element objects are made on first use, many at a time in blocks, and
/// found again by node through an open-addressing table; a document of a
/// hundred thousand rows makes them without a heap allocation each.
class PugiDocument
{
public:
    PugiDocument() = default;
    PugiDocument(const PugiDocument&) = delete;
    PugiDocument& operator=(const PugiDocument&) = delete;
    ~PugiDocument();

    pugi::xml_document xml;

    /// The element object of \a node, created on first use; null for a null node.
    PugiElement* wrap(pugi::xml_node node);
    /// Destroys the element objects of \a node and of everything below it.
    void forget(pugi::xml_node node);
    /// About how many elements the document has, so that the table of
    /// element objects can take its full size early when they are all reached.
    void expectElements(std::size_t count);
    /// A handle to the root element that owns this document.
    static boost::shared_ptr<TesselElement> adopt(std::unique_ptr<PugiDocument> document);

private:
    union Slot
    {
        Slot() {}
        ~Slot() {}
        PugiElement element;
        Slot* nextFree;
    };

    PugiElement* newElement(pugi::xml_node node);
    void deleteElement(PugiElement* element);
    std::size_t home(const pugi::xml_node_struct* node) const;
    void grow();
    void erase(std::size_t position);

    // Blocks of element storage; a freed element's slot is reused.
    std::vector<std::unique_ptr<Slot[]> > m_blocks;
    std::size_t m_usedInLastBlock = 0;
    Slot* m_freeSlots = nullptr;

    // Node to element, linear probing; a null entry is empty. At most half full.
    std::vector<PugiElement*> m_table;
    std::size_t m_count = 0;
    std::size_t m_expected = 0;
};

} // namespace Tessel
