// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

#include "RowMarks.h"

namespace KivDravoViewer {

MarkChangeEvent::MarkChangeEvent(Tessel::TesselElement* set, const QString& oldMark, const QString& newMark)
    : ValueChangeEvent(MarkChangedEvent, set, oldMark, newMark)
{
}

#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
MarkChangeEvent* MarkChangeEvent::clone() const
{
    return new MarkChangeEvent(*this);
}
#endif

} // namespace KivDravoViewer
