// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

#include "KivDravoGui_EventManager.h"

#include "KivDravoGui_Event.h"

#include <Sova/MsgManData.h>

#include <QCoreApplication>
#include <QEvent>

#include <mutex>

namespace KivDravoGui {

// event

KivDravoGui_Event::KivDravoGui_Event(unsigned int type, KivDravoGui_IWidget* source,
                                     KivDravoGui_IWidget* target, Tessel::TesselElement* variable,
                                     const Sova::StringBase<char>& changedValue, unsigned int flags)
    : QEvent(EventID()),
      eventType(type),
      source(source),
      target(target),
      variable(variable),
      changedValue(changedValue),
      flags(flags)
{
}

// Copies the pointers, not what they point to: both events then refer to the same widgets,
// variable and group members. The vector itself is separate, so a member added to one event does
// not appear in the other.
KivDravoGui_Event::KivDravoGui_Event(const KivDravoGui_Event& other)
    : QEvent(other),
      eventType(other.eventType),
      source(other.source),
      target(other.target),
      variable(other.variable),
      changedValue(other.changedValue),
      flags(other.flags),
      groupMembers(other.groupMembers)
{
}

KivDravoGui_Event& KivDravoGui_Event::operator=(const KivDravoGui_Event& other)
{
    if (this == &other)
        return *this;
    // The base part carries Qt's own state, such as the accepted flag, which the assignments below
    // do not cover.
    QEvent::operator=(other);
    eventType = other.eventType;
    source = other.source;
    target = other.target;
    variable = other.variable;
    changedValue = other.changedValue;
    flags = other.flags;
    groupMembers = other.groupMembers;
    return *this;
}

// Group members are not deleted here, since addGroupMember() only stores the pointer; whoever made
// them still has to free them.
KivDravoGui_Event::~KivDravoGui_Event()
{
}

#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
// Qt 6 copies events through this virtual. Without the override a copy would be a plain QEvent,
// which the dynamic_cast in customEvent() turns away.
KivDravoGui_Event* KivDravoGui_Event::clone() const
{
    return new KivDravoGui_Event(*this);
}
#endif

QEvent::Type KivDravoGui_Event::EventID()
{
    return QEvent::User;
}

// The kind of event given at construction, not to be confused with QEvent::type(), which is
// EventID() for events built by the main constructor.
unsigned int KivDravoGui_Event::getType() const
{
    return eventType;
}

KivDravoGui_IWidget* KivDravoGui_Event::getSource() const
{
    return source;
}

KivDravoGui_IWidget* KivDravoGui_Event::getTarget() const
{
    return target;
}

Tessel::TesselElement* KivDravoGui_Event::getVariable() const
{
    return variable;
}

const Sova::StringBase<char>& KivDravoGui_Event::getChangedValue() const
{
    return changedValue;
}

unsigned int KivDravoGui_Event::getFlags() const
{
    return flags;
}

// Adds bits and clears none: flags 0x1 with bits 0x4 become 0x5.
void KivDravoGui_Event::setFlag(unsigned int bits)
{
    flags |= bits;
}

// True when at least one of the bits is set, not necessarily all: flags 0x4 tested with 0x6 give
// true. Testing with 0 gives false.
bool KivDravoGui_Event::isFlagSet(unsigned int bits) const
{
    return (flags & bits) != 0;
}

// A reference to the event's own vector, so changes made by the caller stay in the event.
std::vector<KivDravoGui_Event*>& KivDravoGui_Event::getGroupMembers()
{
    return groupMembers;
}

void KivDravoGui_Event::addGroupMember(KivDravoGui_Event* member)
{
    groupMembers.push_back(member);
}

// receiver

KivDravoGui_EventReceiver::KivDravoGui_EventReceiver() : QObject(nullptr)
{
}

// The receiving end of events posted to receiver(). Qt deletes a posted event once it is
// delivered, so listeners must not keep the pointer beyond their call.
void KivDravoGui_EventReceiver::customEvent(QEvent* event)
{
    // Anything else posted here (another user type, or a plain QEvent of
    // type 1000) is no event of ours and must not be read as one.
    if (!event || event->type() != KivDravoGui_Event::EventID())
        return;
    KivDravoGui_Event* ours = dynamic_cast<KivDravoGui_Event*>(event);
    if (!ours)
        return;
    Sova_MsgManData::debugStub("KivDravoGui_EventReciever Firing custom event \n");
    KivDravoGui_EventManager::fireEvent(ours);
}

// manager

KivDravoGui_EventManager* KivDravoGui_EventManager::pimpl = nullptr;

// The receiver has no parent, as moveToThread() requires. When no application object exists yet,
// it stays in the thread that made the manager.
KivDravoGui_EventManager::KivDravoGui_EventManager() : eventReceiver(new KivDravoGui_EventReceiver())
{
    // Posted events are delivered in the receiver's thread: whichever thread
    // asks first, that is the GUI thread.
    if (QCoreApplication* application = QCoreApplication::instance())
        eventReceiver->moveToThread(application->thread());
}

KivDravoGui_EventManager::~KivDravoGui_EventManager()
{
    listeners.clear();
}

// Threads that ask at the same time wait until the one construction is done, then all get the same
// manager.
KivDravoGui_EventManager* KivDravoGui_EventManager::_getInstance()
{
    static std::once_flag made;
    std::call_once(made, [] { pimpl = new KivDravoGui_EventManager(); });
    return pimpl;
}

void KivDravoGui_EventManager::addListener(KivDravoGui_IEventManagerListener* listener)
{
    if (!listener)
        return;
    Sova_MsgManData::debugStub("Adding KivDravoGui_EventManager Listener\n");
    _getInstance()->listeners.insert(listener);
}

// The manager holds plain pointers, so a listener has to be removed before it is destroyed.
// Removing one during a dispatch also keeps it from being called later in that dispatch.
void KivDravoGui_EventManager::removeListener(KivDravoGui_IEventManagerListener* listener)
{
    if (!listener)
        return;
    KivDravoGui_EventManager* instance = _getInstance();
    Sova_MsgManData::debugStub("Removing KivDravoGui_EventManager Listener\n");
    instance->listeners.erase(listener);
}

// Calls the listeners directly in the caller's thread and returns when they are done. Suppose A, B
// and C are registered and A's handler removes C and adds D: B is called, C is skipped, and D
// first hears of the next event.
void KivDravoGui_EventManager::fireEvent(KivDravoGui_Event* event)
{
    KivDravoGui_EventManager* instance = _getInstance();
    Sova_MsgManData::debugStub("KivDravoGui_EventManager firing event \n");
    // A listener may add or remove listeners while it is called: walk a
    // snapshot, and skip whoever was removed meanwhile.
    const std::vector<KivDravoGui_IEventManagerListener*> snapshot(instance->listeners.begin(),
                                                                   instance->listeners.end());
    for (KivDravoGui_IEventManagerListener* listener : snapshot) {
        if (instance->listeners.count(listener))
            listener->handleEvent(event);
    }
}

// cppcheck-suppress passedByValue ; public signature: a reference would change the exported symbol
void KivDravoGui_EventManager::fireEvents(std::vector<KivDravoGui_Event*> events)
{
    // Hands the whole group over in one call per listener. The vectors are copies but hold the
    // same event pointers, so a flag set by one listener is seen by the next.
    KivDravoGui_EventManager* instance = _getInstance();
    const std::vector<KivDravoGui_IEventManagerListener*> snapshot(instance->listeners.begin(),
                                                                   instance->listeners.end());
    for (KivDravoGui_IEventManagerListener* listener : snapshot) {
        // Passed by value: every listener gets its own copy of the vector.
        if (instance->listeners.count(listener))
            listener->handleEvents(events);
    }
}

// The object to post events to from another thread; its customEvent() passes them on to
// fireEvent(). The first call creates the manager.
KivDravoGui_EventReceiver* KivDravoGui_EventManager::receiver()
{
    return _getInstance()->eventReceiver;
}

} // namespace KivDravoGui
