// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include "ViewerModel.h"

#include <QString>

namespace Tessel {
class TesselElement;
}

namespace KivDravoViewer {

/// A set's invisible mark (ATTR_IS_VISIBLE) was written, removed or put back.
class MarkChangeEvent : public ValueChangeEvent
{
public:
    /// \a oldMark and \a newMark are null where the set has no mark.
    MarkChangeEvent(Tessel::TesselElement* set, const QString& oldMark, const QString& newMark);
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    MarkChangeEvent* clone() const override;
#endif
    /// The set whose mark changed.
    Tessel::TesselElement* set() const { return getVariable(); }
};

} // namespace KivDravoViewer
