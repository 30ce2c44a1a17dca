// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

#pragma once

// The attribute names the library reads during a build, a paint and a walk
// over every row, each resolved once for the process, so that a lookup
// compares no text.

#include <KivDravo/KivDravoXML.h>
#include <Tessel/TesselName.h>

namespace KivDravoGui {

struct AttributeNames
{
    Tessel::TesselName id{KivDravo::KivDravoXML::ATTR_ID};
    Tessel::TesselName name{KivDravo::KivDravoXML::ATTR_NAME};
    Tessel::TesselName value{KivDravo::KivDravoXML::ATTR_VALUE};
    Tessel::TesselName viewType{KivDravo::KivDravoXML::ATTR_VIEWTYPE};
    Tessel::TesselName viewDisp{KivDravo::KivDravoXML::ATTR_VIEWDISP};
    Tessel::TesselName viewIcon{KivDravo::KivDravoXML::ATTR_VIEWICON};
    Tessel::TesselName setClass{KivDravo::KivDravoXML::ATTR_CLASS};
    Tessel::TesselName rowIndex{KivDravo::KivDravoXML::ATTR_ROW_INDEX};
    Tessel::TesselName isLabeled{KivDravo::KivDravoXML::ATTR_IS_LABELED};
    Tessel::TesselName isEnable{KivDravo::KivDravoXML::ATTR_IS_ENABLE};
    Tessel::TesselName isInterrupt{KivDravo::KivDravoXML::ATTR_IS_INTERRUPT};
    Tessel::TesselName isRange{KivDravo::KivDravoXML::ATTR_IS_RANGE};
    Tessel::TesselName isVisible{KivDravo::KivDravoXML::ATTR_IS_VISIBLE};
    Tessel::TesselName isExpanded{KivDravo::KivDravoXML::ATTR_IS_EXPANDED};
    Tessel::TesselName foreground{"RGB_FG"};
    Tessel::TesselName background{"RGB_BG"};
};

/// The names, resolved on first use (from any thread).
inline const AttributeNames& attributeNames()
{
    static const AttributeNames names;
    return names;
}

} // namespace KivDravoGui
