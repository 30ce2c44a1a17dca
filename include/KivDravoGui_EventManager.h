// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include "KivDravoGui_Event.h"
#include "kivdravogui_export.h"

#include <QObject>

#include <set>
#include <vector>

class QEvent;

namespace KivDravoGui {

/// What the event manager calls on a registered listener.
///
/// The manager owns no listener; a listener that is destroyed removes itself
/// from the manager first.
class KIVDRAVOGUI_EXPORT KivDravoGui_IEventManagerListener
{
public:
    /// Receives the events of one fireEvents() call, as the listener's own copy of the vector.
    /// \param events the events, still owned by whoever fired them
    virtual void handleEvents(std::vector<KivDravoGui_Event*> events) = 0;
    /// Receives the event of one fireEvent() call, or of one posted event.
    /// \param event the event (may be null), still owned by whoever fired it
    virtual void handleEvent(KivDravoGui_Event* event) = 0;
    /// Listeners may be deleted through this interface.
    virtual ~KivDravoGui_IEventManagerListener() = default;
};

/// Brings events posted through Qt's event queue to the event manager, in
/// the thread of the application object (the GUI thread).
///
/// Post only KivDravoGui_Event objects to it, from any thread:
/// \code
/// QCoreApplication::postEvent(KivDravoGui_EventManager::receiver(), event);
/// \endcode
/// Posting needs an application object, made before the receiver is first
/// asked for; without one the receiver stays in the thread that asked first.
/// Qt deletes a posted event after delivery, so listeners must not keep it.
class KIVDRAVOGUI_EXPORT KivDravoGui_EventReceiver : public QObject
{
    Q_OBJECT

public:
    /// A receiver without parent.
    KivDravoGui_EventReceiver();

protected:
    /// Hands a KivDravoGui_Event to KivDravoGui_EventManager::fireEvent();
    /// ignores every other event.
    /// \param event the event Qt delivers
    void customEvent(QEvent* event) override;
};

/// Process-wide switchboard: events handed to it go at once to every
/// registered listener, in ascending order of the listeners' addresses.
///
/// Delivery is synchronous, in the calling thread. The manager neither
/// deletes nor changes the events. Listeners may add or remove listeners
/// while they are being called: a walk visits the listeners registered when
/// it began, skipping those removed meanwhile.
///
/// Threads: receiver() may be called from any thread, and so may posting to
/// the receiver; addListener(), removeListener(), fireEvent() and
/// fireEvents() are for the GUI thread only. The single instance and its
/// receiver are made once, on first use from whichever thread, and live
/// until the process ends.
class KIVDRAVOGUI_EXPORT KivDravoGui_EventManager
{
public:
    /// Registers \a listener (not owned) unless it is registered already; nothing for null.
    /// \param listener the listener to call
    static void addListener(KivDravoGui_IEventManagerListener* listener);
    /// Unregisters \a listener if it is registered; nothing for null.
    /// \param listener the listener to call no more
    static void removeListener(KivDravoGui_IEventManagerListener* listener);
    /// Calls handleEvent(\a event) on every listener; \a event (may be null) stays the caller's.
    /// \param event the event to hand on
    static void fireEvent(KivDravoGui_Event* event);
    /// Calls handleEvents() on every listener, each with its own copy of \a events.
    /// \param events the events to hand on; they stay the caller's
    static void fireEvents(std::vector<KivDravoGui_Event*> events);
    /// The receiver to post events to; always the same object.
    static KivDravoGui_EventReceiver* receiver();

private:
    KivDravoGui_EventManager();
    ~KivDravoGui_EventManager();
    KivDravoGui_EventManager(const KivDravoGui_EventManager&) = delete;
    KivDravoGui_EventManager& operator=(const KivDravoGui_EventManager&) = delete;

    /// The single instance, made by the first call from any thread.
    static KivDravoGui_EventManager* _getInstance();

    // Registered listeners, ordered by address.
    std::set<KivDravoGui_IEventManagerListener*> listeners;
    // Made with the instance, without Qt parent; never deleted.
    KivDravoGui_EventReceiver* eventReceiver;

    static KivDravoGui_EventManager* pimpl;
};

} // namespace KivDravoGui
