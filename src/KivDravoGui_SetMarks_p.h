// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

#pragma once

// What the view reads of set elements: their visibility and expansion marks, their module and instance variable.

#include "KivDravoGui_AttributeNames_p.h"

#include <KivDravo/KivDravoXML.h>
#include <KivOrlin/KivOrlinXML.h>
#include <Sova/StringBase.h>
#include <Tessel/TesselElement.h>

#include <cstring>
#include <string>

namespace KivDravoGui {
namespace SetMarks {

/// Texts are equal as the base library's kind-1 comparison says: ASCII letter case is ignored and an
/// absent text reads as empty.
inline bool equalText(const char* text, const char* other)
{
    return Sova::StringBase<char>(text).Compare(other, 1) == 0;
}

/// A text folded so that two texts are equal under equalText() exactly when their folded forms are the
/// same bytes.
inline std::string folded(const char* text)
{
    std::string result(text ? text : "");
    for (char& c : result)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return result;
}

/// The query that selects the \a tag children whose \a name attribute is \a value.
inline Sova::StringBase<char> childQuery(const char* tag, const char* name, const char* value)
{
    return Sova::StringBase<char>::doFormat("%s[(@%s = %s)]", tag, name, value ? value : "");
}

inline Tessel::TesselElement* firstOf(const Tessel::ElementList& list)
{
    return list && !list->empty() ? list->front() : nullptr;
}

inline bool isModuleSet(Tessel::TesselElement* set)
{
    return set
        && equalText(set->getAttribute(KivDravo::KivDravoXML::ATTR_CLASS), KivOrlin::KivOrlinXML::TAG_MODULE);
}

/// A set marked ATTR_IS_VISIBLE = VALUE_FALSE; any other text, or none, shows it.
inline bool isHiddenSet(Tessel::TesselElement* set)
{
    const char* mark = set->getNamedAttribute(attributeNames().isVisible);
    return mark && equalText(mark, KivDravo::KivDravoXML::VALUE_FALSE);
}

/// A set marked ATTR_IS_EXPANDED = VALUE_TRUE.
inline bool isExpandedSet(Tessel::TesselElement* set)
{
    const char* mark = set->getNamedAttribute(attributeNames().isExpanded);
    return mark && equalText(mark, KivDravo::KivDravoXML::VALUE_TRUE);
}

/// Marks \a set expanded with VALUE_TRUE. A mark of exactly that text is left as it is; any other
/// spelling is written anew.
inline void markExpanded(Tessel::TesselElement* set)
{
    const char* mark = set->getNamedAttribute(attributeNames().isExpanded);
    if (!mark || std::strcmp(mark, KivDravo::KivDravoXML::VALUE_TRUE) != 0)
        set->setAttribute(KivDravo::KivDravoXML::ATTR_IS_EXPANDED, KivDravo::KivDravoXML::VALUE_TRUE);
}

/// The nearest module set above \a element: the first ancestor, climbing towards the document root,
/// that carries both ATTR_ID and ATTR_CLASS and whose class is the module tag. The root is no row.
inline Tessel::TesselElement* moduleAbove(Tessel::TesselElement* element)
{
    for (Tessel::TesselElement* ancestor = element ? element->getParent() : nullptr; ancestor && ancestor->getParent();
         ancestor = ancestor->getParent()) {
        const char* id = ancestor->getAttribute(KivDravo::KivDravoXML::ATTR_ID);
        const char* type = ancestor->getAttribute(KivDravo::KivDravoXML::ATTR_CLASS);
        if (id && type && equalText(type, KivOrlin::KivOrlinXML::TAG_MODULE))
            return ancestor;
    }
    return nullptr;
}

/// The set's instance variable: its first TAG_VARIABLE child named ATTR_INSTANCE.
inline Tessel::TesselElement* instanceVariable(Tessel::TesselElement* set)
{
    return firstOf(set->selectElements(childQuery(KivDravo::KivDravoXML::TAG_VARIABLE,
                                                  KivDravo::KivDravoXML::ATTR_NAME,
                                                  KivOrlin::KivOrlinXML::ATTR_INSTANCE)));
}

} // namespace SetMarks
} // namespace KivDravoGui
