// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include "kivdravogui_export.h"

#include <Sova/StringBase.h>

#include <QEvent>
#include <QtGlobal>

#include <vector>

namespace Tessel {
class TesselElement;
}

namespace KivDravoGui {

class KivDravoGui_IWidget;

/// One change a host widget wants others to hear about: where it comes
/// from, whom it is meant for, which variable element changed and its new
/// value, a kind, flags, and optionally a group of events that belong with it.
///
/// Every event of this class has the Qt event type 1000 (QEvent::User), so it
/// can travel through Qt's event queue to the event receiver. The event owns
/// its value text and its group list, but none of the widgets, the element or
/// the group members: destroying an event never destroys its members.
class KIVDRAVOGUI_EXPORT KivDravoGui_Event : public QEvent
{
public:
    /// An event of kind \a type (the host's own numbers, not the Qt type) with
    /// a copy of \a changedValue; the pointers are borrowed and may be null.
    /// The group starts empty.
    /// \param type the host's kind of event
    /// \param source the widget the event comes from
    /// \param target the widget the event is meant for
    /// \param variable the variable element that changed
    /// \param changedValue the new value
    /// \param flags the event's flag bits
    KivDravoGui_Event(unsigned int type, KivDravoGui_IWidget* source, KivDravoGui_IWidget* target,
                      Tessel::TesselElement* variable, const Sova::StringBase<char>& changedValue,
                      unsigned int flags);
    /// A copy whose group lists the same member pointers.
    /// \param other the event to copy
    KivDravoGui_Event(const KivDravoGui_Event& other);
    /// Copies every field; the group then lists the same member pointers as \a other's.
    /// \param other the event to copy
    KivDravoGui_Event& operator=(const KivDravoGui_Event& other);
    /// Leaves the group members alive.
    ~KivDravoGui_Event() override;

#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    /// A copy of the same class.
    KivDravoGui_Event* clone() const override;
#endif

    /// The Qt event type of every event of this class: 1000.
    static QEvent::Type EventID();

    // fields
    /// The event's kind, as given by the host.
    unsigned int getType() const;
    /// The widget the event comes from, or null.
    KivDravoGui_IWidget* getSource() const;
    /// The widget the event is meant for, or null.
    KivDravoGui_IWidget* getTarget() const;
    /// The variable element the event is about (borrowed), or null.
    Tessel::TesselElement* getVariable() const;
    /// The new value as text.
    const Sova::StringBase<char>& getChangedValue() const;

    // flags
    /// The flag bits.
    unsigned int getFlags() const;
    /// Sets the given bits; bits set before stay set.
    /// \param bits the bits to set
    void setFlag(unsigned int bits);
    /// True when any of the given bits is set.
    /// \param bits the bits to test
    bool isFlagSet(unsigned int bits) const;

    // group
    /// The further events of the group, in the order added; modifiable.
    std::vector<KivDravoGui_Event*>& getGroupMembers();
    /// Appends \a member to the group (no check for null or duplicates).
    /// \param member the event to append (not owned)
    void addGroupMember(KivDravoGui_Event* member);

protected:
    /// The host's kind of event (not the Qt event type).
    unsigned int eventType;
    /// The widget the event comes from, or null.
    KivDravoGui_IWidget* source;
    /// The widget the event is meant for, or null.
    KivDravoGui_IWidget* target;
    /// The variable element that changed; borrowed.
    Tessel::TesselElement* variable;
    /// The new value.
    Sova::StringBase<char> changedValue;
    /// The flag bits.
    unsigned int flags;
    /// The further events of the group; not owned.
    std::vector<KivDravoGui_Event*> groupMembers;
};

} // namespace KivDravoGui
