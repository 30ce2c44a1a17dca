// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include <Tessel/TesselExport.h>

/// Names of the module format.
namespace KivOrlin {

/// Names of the module format.
struct TESSEL_EXPORT KivOrlinXML
{
    static const char* const TAG_MODULE; ///< "MODULE": the class of a module set
    static const char* const ATTR_INSTANCE; ///< "INSTANCE": in a selection entry, the module instance of the row
};

} // namespace KivOrlin
