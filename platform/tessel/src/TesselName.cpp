// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

#include <Tessel/TesselName.h>

#include "XmlNameTable.h"

#include <cstring>

namespace Tessel {

TesselName::TesselName(const char* text)
    : m_interned(NameTable::intern(text ? text : "", text ? std::strlen(text) : 0))
{
    if (!m_interned && text)
        m_copy = text;
}

} // namespace Tessel
