// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include <Tessel/TesselExport.h>

#include <string>

namespace Tessel {

/// An attribute name resolved once, for looking attributes up again and again
/// (TesselElement::getNamedAttribute) without comparing texts.
///
/// Names are kept in one table for the whole process, shared by every
/// document and every thread; resolving a name enters it there, so a name
/// resolved before any document holds it is found in documents read, made
/// or changed later. Resolving takes a lock only for a name met the first
/// time; copies and lookups take none. A name the table has no room for
/// (it holds some thousands) is looked up by its text instead, with the
/// same results.
class TESSEL_EXPORT TesselName
{
public:
    /// Resolves \a text, a zero-terminated UTF-8 name; null is the empty name, which no attribute has.
    /// \param text the attribute's name
    explicit TesselName(const char* text);

    /// The name's text, zero-terminated; it lives as long as this object.
    const char* text() const { return m_interned ? m_interned : m_copy.c_str(); }
    /// The table's copy of the name, the same address for every TesselName of
    /// the same text; null when the table has no room for it.
    const char* interned() const { return m_interned; }

private:
    const char* m_interned;
    std::string m_copy; // the text, when the table has no room for it
};

/// True when the zero-terminated texts \a a and \a b are the same bytes, as
/// the XML layer matches names and tags. Names are short and mostly differ
/// early, so a plain loop beats a call to strcmp.
/// \param a one text
/// \param b the other text
inline bool sameName(const char* a, const char* b)
{
    while (*a == *b) {
        if (!*a)
            return true;
        ++a;
        ++b;
    }
    return false;
}

} // namespace Tessel
