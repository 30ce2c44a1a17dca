// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include <Tessel/TesselExport.h>

// The process-wide table of attribute names. An XmlNode's attribute name is
// the table's copy whenever the table holds that text, so that a name
// resolved once (TesselName) is found by its address. The table only grows,
// and a name it cannot take once it never takes.

#include <cstddef>

namespace Tessel {
namespace NameTable {

/// The longest name the table takes.
const std::size_t kLongestName = 255;

/// The table's copy of the \a length bytes at \a text, made on first use;
/// null when the table has no room for it, now and ever after.
const char* intern(const char* text, std::size_t length);
/// The table's copy of the zero-terminated \a text when it holds one, else null; adds nothing.
TESSEL_EXPORT const char* find(const char* text); // exported for the tests
/// True when \a name is a copy held by the table (and so is never freed).
bool holds(const char* name);

} // namespace NameTable
} // namespace Tessel
