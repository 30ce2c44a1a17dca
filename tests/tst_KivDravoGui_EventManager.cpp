// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

#include "support/TestSupport.h"

#include <KivDravoGui_DisplayPanel.h>
#include <KivDravoGui_Event.h>
#include <KivDravoGui_EventManager.h>

#include <Sova/MsgManData.h>
#include <Tessel/TesselInterface.h>

#include <QCoreApplication>
#include <QThread>
#include <QtTest>

#include <functional>
#include <memory>
#include <thread>
#include <vector>

using KivDravoGui::KivDravoGui_DisplayPanel;
using KivDravoGui::KivDravoGui_Event;
using KivDravoGui::KivDravoGui_EventManager;
using KivDravoGui::KivDravoGui_EventReceiver;
using KivDravoGui::KivDravoGui_IEventManagerListener;
using KivDravoTest::document;

// Qt Test cases for the library's events and for the manager that hands them to registered
// listeners. Events travel in two ways: straight through fireEvent() or fireEvents(), or posted to
// receiver(), which passes them on from the event loop. Recorder listeners append each call to the
// global deliveries list, which the tests compare with the expected order and contents.
// Registrations are global too, so a Recorder unregisters itself when destroyed and no later test
// calls a dead listener. init() empties the logs before each test, and cleanup() detaches the
// diagnostic sink.
class tst_KivDravoGui_EventManager : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void eventKeepsFields_data();
    void eventKeepsFields();
    void flags_data();
    void flags();
    void copiesShareGroupMembers();
    void deletingEventLeavesMembersAlive();

    void listenersVisitedInAddressOrder_data();
    void listenersVisitedInAddressOrder();
    void addingTwiceRemovingOnceUnregisters();
    void nullListenersAreIgnoredSilently();
    void fireEventPassesEventUnchanged();
    void fireEventsGivesEachListenerOwnCopy();
    void postedEventIsDeliveredThenDeleted();
    void eventPostedFromAnotherThreadArrivesInGuiThread();
    void foreignEventsPostedToReceiverAreIgnored_data();
    void foreignEventsPostedToReceiverAreIgnored();
    void listenerChangingRegistrationsDuringDelivery_data();
    void listenerChangingRegistrationsDuringDelivery();
    void listenerDestroyedDuringDeliveryIsNotCalled();
    void receiverIsOneObjectWithoutParent();
    void listenerIsDeletedThroughItsInterface();

private:
    // Filled by the sink installed in init(). Recorder also reads its length through messageLog,
    // to tell whether a text was written before or after a call.
    QStringList m_messages;
};

namespace {

// These four texts are compared character for character, including the line end and, in the last
// two, the space before it. A change of wording in the library has to be repeated here.
const QString kAdding = QStringLiteral("Adding KivDravoGui_EventManager Listener\n");
const QString kRemoving = QStringLiteral("Removing KivDravoGui_EventManager Listener\n");
const QString kFiring = QStringLiteral("KivDravoGui_EventManager firing event \n");
const QString kReceiving = QStringLiteral("KivDravoGui_EventReciever Firing custom event \n");

// An event that counts its destructions.
class CountedEvent : public KivDravoGui_Event
{
public:
    // The counter belongs to the test and must outlive the event, because the destructor writes to
    // it. That is also how a test notices a deletion made by Qt.
    explicit CountedEvent(int* destroyed, unsigned int type = 1)
        : KivDravoGui_Event(type, nullptr, nullptr, nullptr, "value", 0), destroyed(destroyed)
    {
    }
    ~CountedEvent() override { ++*destroyed; }
    int* destroyed;
};

// A snapshot of one listener call. A posted event is deleted after delivery, so the tests compare
// the stored pointer as an address and take the event's number from kind instead of following the
// pointer.
struct Delivery
{
    int listener;  // index of the listener
    bool batch;    // handleEvents rather than handleEvent
    KivDravoGui_Event* event;
    unsigned int kind;  // the event's getType(), read during the call
    std::vector<KivDravoGui_Event*> events;
    int messages;  // diagnostic texts written before the call
    QThread* thread;
};

// Every call of every listener, in order.
std::vector<Delivery> deliveries;
// Points to the running test's m_messages between init() and cleanup(). While it is null, record()
// stores 0 as the message count.
const QStringList* messageLog = nullptr;

// Records its calls and can act during them; unregisters itself when destroyed.
class Recorder final : public KivDravoGui_IEventManagerListener
{
public:
    // Construction does not register the listener. Tests do that themselves, because the order of
    // registration is part of what they check.
    explicit Recorder(int index = 0) : index(index) {}
    // Takes the pointer out of the manager before the object goes away, so listeners on a test's
    // stack leave nothing behind, even when a failed check returns early. It is harmless for a
    // listener that was never registered.
    ~Recorder() { KivDravoGui_EventManager::removeListener(this); }

    // Records first, then spoils its own copy of the list, and runs the action last, because the
    // action may change registrations or destroy another listener.
    void handleEvents(std::vector<KivDravoGui_Event*> events) override
    {
        record(true, nullptr, events);
        // Changing this copy must not change what the next listener gets.
        events.clear();
        // A null entry besides the emptied list makes a shared list show up clearly in the next
        // listener's record.
        events.push_back(nullptr);
        if (action)
            action();
    }
    void handleEvent(KivDravoGui_Event* event) override
    {
        record(false, event, {});
        if (action)
            action();
    }

    int index;
    // Runs inside the delivery, while the manager is still going through its listeners. Empty by
    // default, in which case the listener just records.
    std::function<void()> action;

private:
    void record(bool batch, KivDravoGui_Event* event, const std::vector<KivDravoGui_Event*>& events)
    {
        // A null event is recorded with kind 0, so a listener can be handed null without a crash.
        // The message count is the number of texts written so far, which lets tests place a
        // message before or after the call.
        deliveries.push_back(Delivery{index, batch, event, event ? event->getType() : 0u, events,
                                      messageLog ? static_cast<int>(messageLog->size()) : 0,
                                      QThread::currentThread()});
    }
};

// Reduces the log to listener numbers in call order, so that a whole walk can be compared with one
// expected list.
QList<int> listenersCalled()
{
    QList<int> indexes;
    for (const Delivery& delivery : deliveries)
        indexes << delivery.listener;
    return indexes;
}

void deliverPostedEvents()
{
    // Delivers what is queued for the receiver at once, without running an event loop; type 0
    // stands for all event types. A test can then check for silence right away instead of waiting
    // for nothing to happen.
    QCoreApplication::sendPostedEvents(KivDravoGui_EventManager::receiver(), 0);
}

} // namespace

void tst_KivDravoGui_EventManager::init()
{
    deliveries.clear();
    m_messages.clear();
    // Set before any listener exists, so that every recorded call carries a true message count.
    messageLog = &m_messages;
    Sova_MsgManData::setSink([this](const char* text) { m_messages << QString::fromUtf8(text); });
}

void tst_KivDravoGui_EventManager::cleanup()
{
    // The installed sink holds a pointer to this test object, so it is replaced by an empty one
    // after each test.
    Sova_MsgManData::setSink(Sova_MsgManData::Sink());
    messageLog = nullptr;
}

void tst_KivDravoGui_EventManager::eventKeepsFields_data()
{
    QTest::addColumn<uint>("type");
    QTest::addColumn<bool>("withPointers");
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<uint>("flags");
    // The value has a space and bytes outside ASCII, and must come back byte for byte.
    QTest::newRow("all given") << 7u << true << QByteArray("0x40 \xc3\xa4") << 0x81u;
    // A null array is turned into a null pointer for the string's constructor, unlike the empty
    // text in the last row. Both read back as an empty string.
    QTest::newRow("all null") << 0u << false << QByteArray() << 0u;
    // The kind is the host's number, independent of the Qt type.
    QTest::newRow("largest kind") << 0xffffffffu << false << QByteArray("") << 0xffffffffu;
}

// Builds an event from one table row and reads each field back. The Qt type and the library's own
// kind are checked separately, because they are different numbers.
void tst_KivDravoGui_EventManager::eventKeepsFields()
{
    QFETCH(uint, type);
    QFETCH(bool, withPointers);
    QFETCH(QByteArray, value);
    QFETCH(uint, flags);

    KivDravoGui_DisplayPanel from(Sova::XUID(1));
    KivDravoGui_DisplayPanel to(Sova::XUID(2));
    boost::shared_ptr<Tessel::TesselElement> contents =
        document("<SET><VARIABLE VIEWDISP=\"Name\" VALUE=\"a\"/></SET>");
    QVERIFY(contents);
    // The event gets a raw pointer, so contents must stay in scope for as long as the event is
    // used.
    Tessel::TesselElement* variable = withPointers ? contents.get() : nullptr;

    Sova::StringBase<char> text(value.isNull() ? nullptr : value.constData());
    KivDravoGui_Event event(type, withPointers ? &from : nullptr, withPointers ? &to : nullptr, variable, text,
                            flags);
    // The event must hold its own copy of the text; otherwise the changed text would appear in
    // getChangedValue() below.
    text.Assign("changed afterwards");

    // All of the library's events share this one Qt type. What tells them apart is getType(),
    // which takes the full unsigned range, well beyond what a Qt event type can hold.
    QCOMPARE(KivDravoGui_Event::EventID(), QEvent::User);
    QCOMPARE(static_cast<int>(KivDravoGui_Event::EventID()), 1000);
    QCOMPARE(event.type(), QEvent::User);
    QCOMPARE(event.getType(), type);
    QCOMPARE(event.getSource(), withPointers ? &from : nullptr);
    QCOMPARE(event.getTarget(), withPointers ? &to : nullptr);
    QCOMPARE(event.getVariable(), variable);
    QCOMPARE(QByteArray(event.getChangedValue().c_str()), value.isNull() ? QByteArray("") : value);
    QCOMPARE(event.getFlags(), flags);
    QVERIFY(event.getGroupMembers().empty());
}

// isFlagSet() is true when at least one queried bit is set. After setting 1 and 4 the flags are 5:
// asking for 6 finds bit 4 and gives true, while asking for 2 finds nothing. Asking for no bits
// gives false even when the flags are 0xff.
void tst_KivDravoGui_EventManager::flags_data()
{
    QTest::addColumn<uint>("initial");
    QTest::addColumn<QList<uint>>("set");
    QTest::addColumn<uint>("expected");
    QTest::addColumn<uint>("query");
    QTest::addColumn<bool>("anySet");

    QTest::newRow("1 then 4, ask 2") << 0u << QList<uint>{0x1, 0x4} << 5u << 0x2u << false;
    QTest::newRow("1 then 4, ask 6") << 0u << QList<uint>{0x1, 0x4} << 5u << 0x6u << true;
    QTest::newRow("1 then 4, ask 5") << 0u << QList<uint>{0x1, 0x4} << 5u << 0x5u << true;
    QTest::newRow("ask no bits") << 0xffu << QList<uint>{} << 0xffu << 0x0u << false;
    QTest::newRow("setting bits keeps the given ones") << 0x8u << QList<uint>{0x1} << 9u << 0x8u << true;
    QTest::newRow("setting 0 clears nothing") << 0x3u << QList<uint>{0x0} << 3u << 0x2u << true;
    QTest::newRow("high bit") << 0u << QList<uint>{0x80000000u} << 0x80000000u << 0x80000000u << true;
}

// Applies the bits one after another. setFlag() adds to what is there, so 0x8 from the constructor
// and a later 0x1 make 9, and setting 0 changes nothing.
void tst_KivDravoGui_EventManager::flags()
{
    QFETCH(uint, initial);
    QFETCH(QList<uint>, set);
    QFETCH(uint, expected);
    QFETCH(uint, query);
    QFETCH(bool, anySet);

    KivDravoGui_Event event(1, nullptr, nullptr, nullptr, "", initial);
    for (uint bits : set)
        event.setFlag(bits);
    QCOMPARE(event.getFlags(), expected);
    QCOMPARE(event.isFlagSet(query), anySet);
}

// A copy takes over the fields and gets a list of its own, but the entries still point to the same
// member events. Adding to one list leaves the other as it was, while the members themselves are
// shared and not duplicated.
void tst_KivDravoGui_EventManager::copiesShareGroupMembers()
{
    KivDravoGui_DisplayPanel from(Sova::XUID(1));
    KivDravoGui_Event first(11, nullptr, nullptr, nullptr, "m1", 0);
    KivDravoGui_Event second(12, nullptr, nullptr, nullptr, "m2", 0);
    KivDravoGui_Event third(13, nullptr, nullptr, nullptr, "m3", 0);

    KivDravoGui_Event event(3, &from, nullptr, nullptr, "value", 0x2);
    event.addGroupMember(&first);
    event.addGroupMember(&second);
    // An event starts out accepted, so ignoring this one makes it visible whether copying and
    // assignment carry over the state of the QEvent base.
    event.ignore();

    KivDravoGui_Event copy(event);
    QCOMPARE(copy.type(), QEvent::User);
    QVERIFY(!copy.isAccepted());
    QCOMPARE(copy.getType(), 3u);
    QCOMPARE(copy.getSource(), &from);
    QCOMPARE(QByteArray(copy.getChangedValue().c_str()), QByteArray("value"));
    QCOMPARE(copy.getFlags(), 0x2u);
    QCOMPARE(copy.getGroupMembers(), (std::vector<KivDravoGui_Event*>{&first, &second}));

    copy.addGroupMember(&third);
    QCOMPARE(copy.getGroupMembers().size(), std::size_t(3));
    QCOMPARE(event.getGroupMembers(), (std::vector<KivDravoGui_Event*>{&first, &second}));

    // Assignment replaces every field of an event that had others.
    KivDravoGui_Event assigned(99, nullptr, &from, nullptr, "old", 0x100);
    assigned.addGroupMember(&third);
    assigned = event;
    QCOMPARE(assigned.getType(), 3u);
    QCOMPARE(assigned.getSource(), &from);
    QCOMPARE(assigned.getTarget(), nullptr);
    QCOMPARE(QByteArray(assigned.getChangedValue().c_str()), QByteArray("value"));
    QCOMPARE(assigned.getFlags(), 0x2u);
    QVERIFY(!assigned.isAccepted());
    QCOMPARE(assigned.getGroupMembers(), (std::vector<KivDravoGui_Event*>{&first, &second}));

    KivDravoGui_Event& self = assigned;
    // self refers to the same object, so this is self-assignment. An assignment that emptied its
    // own list before copying would leave no members instead of two.
    assigned = self;
    QCOMPARE(assigned.getGroupMembers().size(), std::size_t(2));

    // The list is the event's own and can be changed through the reference.
    event.getGroupMembers().clear();
    QVERIFY(event.getGroupMembers().empty());
    // The copy still has its three entries, so clearing the original's list did not reach it.
    QCOMPARE(copy.getGroupMembers().size(), std::size_t(3));
}

// An event does not own its group members. Deleting the group raises the counter to 1, the members
// can still be read, and the two deletions by the test bring it to 3.
void tst_KivDravoGui_EventManager::deletingEventLeavesMembersAlive()
{
    int destroyed = 0;
    CountedEvent* first = new CountedEvent(&destroyed);
    CountedEvent* second = new CountedEvent(&destroyed);
    // Held through the base class, so the count also depends on a virtual destructor.
    KivDravoGui_Event* event = new CountedEvent(&destroyed);
    event->addGroupMember(first);
    event->addGroupMember(second);
    // Neither null nor a repeated member is refused.
    event->addGroupMember(nullptr);
    // The list is now first, second, null, first. If the group deleted its members, first would be
    // destroyed twice, which makes the repeated entry a sharp test of ownership.
    event->addGroupMember(first);
    QCOMPARE(event->getGroupMembers().size(), std::size_t(4));

    delete event;
    QCOMPARE(destroyed, 1);
    QCOMPARE(first->getType(), 1u);
    QCOMPARE(QByteArray(second->getChangedValue().c_str()), QByteArray("value"));
    delete first;
    delete second;
    QCOMPARE(destroyed, 3);
}

void tst_KivDravoGui_EventManager::listenersVisitedInAddressOrder_data()
{
    QTest::addColumn<QList<int>>("registration");
    QTest::newRow("ascending") << QList<int>{0, 1, 2};
    QTest::newRow("descending") << QList<int>{2, 1, 0};
    QTest::newRow("mixed") << QList<int>{1, 2, 0};
}

// The order in which listeners are called follows their addresses and not their registration:
// registered as 2, 1, 0 they are still called as 0, 1, 2. Code that needs another order cannot get
// it by registering earlier.
void tst_KivDravoGui_EventManager::listenersVisitedInAddressOrder()
{
    QFETCH(QList<int>, registration);
    // Array elements lie at ascending addresses.
    Recorder listeners[3] = {Recorder(0), Recorder(1), Recorder(2)};
    for (int index : registration)
        KivDravoGui_EventManager::addListener(&listeners[index]);

    KivDravoGui_Event event(1, nullptr, nullptr, nullptr, "", 0);
    KivDravoGui_EventManager::fireEvent(&event);
    QCOMPARE(listenersCalled(), (QList<int>{0, 1, 2}));

    deliveries.clear();
    // The batch call must walk the listeners in the same order as the single one.
    KivDravoGui_EventManager::fireEvents({&event});
    QCOMPARE(listenersCalled(), (QList<int>{0, 1, 2}));
}

// Registration works like a set: the second add creates no second entry, so one removal is enough.
// Callers cannot count on balanced pairs of add and remove.
void tst_KivDravoGui_EventManager::addingTwiceRemovingOnceUnregisters()
{
    Recorder listener;
    KivDravoGui_EventManager::addListener(&listener);
    KivDravoGui_EventManager::addListener(&listener);
    KivDravoGui_EventManager::removeListener(&listener);
    // Removing one that is not registered changes nothing but is still reported.
    KivDravoGui_EventManager::removeListener(&listener);
    // Four calls give four messages, although the second add and the second removal change
    // nothing.
    QCOMPARE(m_messages, (QStringList{kAdding, kAdding, kRemoving, kRemoving}));

    KivDravoGui_Event event(1, nullptr, nullptr, nullptr, "", 0);
    KivDravoGui_EventManager::fireEvent(&event);
    KivDravoGui_EventManager::fireEvents({&event});
    QVERIFY(deliveries.empty());
}

// A null listener is dropped before the message is written, unlike a repeated or unknown one,
// which is still reported.
void tst_KivDravoGui_EventManager::nullListenersAreIgnoredSilently()
{
    KivDravoGui_EventManager::addListener(nullptr);
    KivDravoGui_EventManager::removeListener(nullptr);
    QVERIFY(m_messages.isEmpty());
    KivDravoGui_Event event(1, nullptr, nullptr, nullptr, "", 0);
    KivDravoGui_EventManager::fireEvent(&event);
    // Firing afterwards gives just its own message, and no null pointer is called.
    QCOMPARE(m_messages, QStringList{kFiring});
}

// fireEvent() hands on the very pointer it was given, null included, and writes its message even
// when nobody is registered.
void tst_KivDravoGui_EventManager::fireEventPassesEventUnchanged()
{
    // With no listeners: the message only.
    KivDravoGui_Event event(4, nullptr, nullptr, nullptr, "v", 0x1);
    KivDravoGui_EventManager::fireEvent(&event);
    QCOMPARE(m_messages, QStringList{kFiring});

    Recorder listeners[2] = {Recorder(0), Recorder(1)};
    KivDravoGui_EventManager::addListener(&listeners[1]);
    KivDravoGui_EventManager::addListener(&listeners[0]);
    // Drops the two registration messages, so the counts stored with the deliveries start from the
    // first fireEvent().
    m_messages.clear();
    KivDravoGui_EventManager::fireEvent(&event);
    KivDravoGui_EventManager::fireEvent(nullptr);
    QCOMPARE(m_messages, (QStringList{kFiring, kFiring}));
    QCOMPARE(deliveries.size(), std::size_t(4));
    // Two listeners and two calls give four deliveries. Numbers 0 and 1 carry the event after one
    // message, and 2 and 3 carry null after two.
    for (std::size_t i = 0; i < deliveries.size(); ++i) {
        QVERIFY(!deliveries[i].batch);
        QCOMPARE(deliveries[i].event, i < 2 ? &event : nullptr);
        // The message comes before the listeners are called.
        QCOMPARE(deliveries[i].messages, i < 2 ? 1 : 2);
    }
    QCOMPARE(event.getFlags(), 0x1u);
    QCOMPARE(event.getType(), 4u);
}

// fireEvents() passes the list by value to each listener, so what one does to it cannot reach the
// next.
void tst_KivDravoGui_EventManager::fireEventsGivesEachListenerOwnCopy()
{
    KivDravoGui_Event a(1, nullptr, nullptr, nullptr, "", 0);
    KivDravoGui_Event b(2, nullptr, nullptr, nullptr, "", 0);
    KivDravoGui_Event c(3, nullptr, nullptr, nullptr, "", 0);
    const std::vector<KivDravoGui_Event*> events{&a, &b, &c};

    Recorder listeners[3] = {Recorder(0), Recorder(1), Recorder(2)};
    for (Recorder& listener : listeners)
        KivDravoGui_EventManager::addListener(&listener);
    m_messages.clear();

    // Every listener empties its copy and adds a null pointer to it.
    KivDravoGui_EventManager::fireEvents(events);
    QCOMPARE(listenersCalled(), (QList<int>{0, 1, 2}));
    for (const Delivery& delivery : deliveries) {
        QVERIFY(delivery.batch);
        // Listeners 1 and 2 were called after an earlier one had emptied its list, and still
        // received a, b and c in order.
        QCOMPARE(delivery.events, events);
    }
    // Unlike fireEvent(), the batch call writes no message.
    QVERIFY(m_messages.isEmpty());

    deliveries.clear();
    // An empty batch is not skipped: each registered listener is still called, with an empty list.
    KivDravoGui_EventManager::fireEvents({});
    QCOMPARE(deliveries.size(), std::size_t(3));
    QVERIFY(deliveries[0].events.empty());
}

// Follows a posted event through the receiver to both listeners and on to its deletion by Qt.
void tst_KivDravoGui_EventManager::postedEventIsDeliveredThenDeleted()
{
    Recorder listeners[2] = {Recorder(0), Recorder(1)};
    KivDravoGui_EventManager::addListener(&listeners[0]);
    KivDravoGui_EventManager::addListener(&listeners[1]);
    m_messages.clear();

    int destroyed = 0;
    // Lives on the stack, so it must not be deleted along with the event that lists it.
    CountedEvent member(&destroyed, 2);
    // Must come from the heap, because postEvent() takes ownership and Qt deletes the event after
    // delivery. The test may not delete it or read it afterwards.
    CountedEvent* event = new CountedEvent(&destroyed, 5);
    event->addGroupMember(&member);
    QCoreApplication::postEvent(KivDravoGui_EventManager::receiver(), event);
    // Posting only queues the event. Listeners hear of it once the event loop runs, which the wait
    // below takes care of.
    QVERIFY(deliveries.empty());

    QTRY_COMPARE(deliveries.size(), std::size_t(2));
    QCOMPARE(m_messages, (QStringList{kReceiving, kFiring}));
    for (const Delivery& delivery : deliveries) {
        QVERIFY(!delivery.batch);
        // The event is already deleted, so this compares addresses and does not follow the
        // pointer.
        QCOMPARE(delivery.event, static_cast<KivDravoGui_Event*>(event));
        // The receiver's message and the manager's message both come before the first listener is
        // called.
        QCOMPARE(delivery.messages, 2);
        QCOMPARE(delivery.thread, QThread::currentThread());
    }
    // Qt deleted the posted event, not its group member.
    QCOMPARE(destroyed, 1);
    QCOMPARE(member.getType(), 2u);
}

void tst_KivDravoGui_EventManager::eventPostedFromAnotherThreadArrivesInGuiThread()
{
    Recorder listener;
    KivDravoGui_EventManager::addListener(&listener);
    // Fetched in the main thread before the other thread starts. Posted events are handled in the
    // thread the receiver belongs to, which receiverIsOneObjectWithoutParent() shows to be this
    // one.
    KivDravoGui_EventReceiver* receiver = KivDravoGui_EventManager::receiver();

    int destroyed = 0;
    std::thread poster([receiver, &destroyed] {
        QCoreApplication::postEvent(receiver, new CountedEvent(&destroyed, 9));
    });
    // After the join the event is certainly in the queue, and no other thread touches destroyed
    // any more.
    poster.join();

    QTRY_COMPARE(deliveries.size(), std::size_t(1));
    QCOMPARE(deliveries[0].thread, QThread::currentThread());
    // Read from the snapshot, since the event itself no longer exists.
    QCOMPARE(deliveries[0].kind, 9u);
    QCOMPARE(destroyed, 1);
}

// The Qt type alone does not make an event one of the library's: a plain QEvent of type 1000
// carries the right number but lacks the library's class and fields. The receiver must ignore it
// just like events of other user types.
void tst_KivDravoGui_EventManager::foreignEventsPostedToReceiverAreIgnored_data()
{
    QTest::addColumn<int>("type");
    // A plain QEvent that merely carries the type of the library's events.
    QTest::newRow("plain event of type 1000") << 1000;
    QTest::newRow("next user type") << 1001;
    QTest::newRow("registered type") << QEvent::registerEventType();
    QTest::newRow("last user type") << static_cast<int>(QEvent::MaxUser);
}

void tst_KivDravoGui_EventManager::foreignEventsPostedToReceiverAreIgnored()
{
    QFETCH(int, type);
    Recorder listener;
    KivDravoGui_EventManager::addListener(&listener);
    m_messages.clear();

    QCoreApplication::postEvent(KivDravoGui_EventManager::receiver(), new QEvent(static_cast<QEvent::Type>(type)));
    // The foreign event has now really been delivered, so the empty logs below mean that it was
    // ignored and not that it is still waiting.
    deliverPostedEvents();
    QVERIFY(deliveries.empty());
    QVERIFY(m_messages.isEmpty());

    // The receiver still works afterwards.
    int destroyed = 0;
    QCoreApplication::postEvent(KivDravoGui_EventManager::receiver(), new CountedEvent(&destroyed));
    deliverPostedEvents();
    QCOMPARE(deliveries.size(), std::size_t(1));
    QCOMPARE(destroyed, 1);
}

// firstWalk is the walk during which the registrations change, and secondWalk the one after. When
// listener 0 removes 2, the running walk already leaves it out and gives 0, 1. When listener 0
// adds 3, the running walk stays 0, 1, 2 and 3 joins in the next, although its address comes last.
// A listener that removes itself does not stop the ones after it.
void tst_KivDravoGui_EventManager::listenerChangingRegistrationsDuringDelivery_data()
{
    QTest::addColumn<bool>("batch");
    QTest::addColumn<int>("actor");
    QTest::addColumn<QString>("change");  // "remove" or "add"
    QTest::addColumn<int>("subject");
    QTest::addColumn<QList<int>>("firstWalk");
    QTest::addColumn<QList<int>>("secondWalk");

    // Listeners 0, 1, 2 are registered; 3 is not.
    for (bool batch : {false, true}) {
        const char* kind = batch ? "fireEvents" : "fireEvent";
        QTest::addRow("%s: removes itself", kind)
            << batch << 1 << QStringLiteral("remove") << 1 << QList<int>{0, 1, 2} << QList<int>{0, 2};
        QTest::addRow("%s: first removes itself", kind)
            << batch << 0 << QStringLiteral("remove") << 0 << QList<int>{0, 1, 2} << QList<int>{1, 2};
        QTest::addRow("%s: removes one not yet visited", kind)
            << batch << 0 << QStringLiteral("remove") << 2 << QList<int>{0, 1} << QList<int>{0, 1};
        QTest::addRow("%s: removes one visited", kind)
            << batch << 2 << QStringLiteral("remove") << 0 << QList<int>{0, 1, 2} << QList<int>{1, 2};
        QTest::addRow("%s: adds another", kind)
            << batch << 0 << QStringLiteral("add") << 3 << QList<int>{0, 1, 2} << QList<int>{0, 1, 2, 3};
    }
}

// Lets one listener change the registrations from inside its own call, then fires again to see the
// settled state.
void tst_KivDravoGui_EventManager::listenerChangingRegistrationsDuringDelivery()
{
    QFETCH(bool, batch);
    QFETCH(int, actor);
    QFETCH(QString, change);
    QFETCH(int, subject);
    QFETCH(QList<int>, firstWalk);
    QFETCH(QList<int>, secondWalk);

    // Array elements have ascending addresses, so the index is also the place in the walk.
    Recorder listeners[4] = {Recorder(0), Recorder(1), Recorder(2), Recorder(3)};
    for (int index = 0; index < 3; ++index)
        KivDravoGui_EventManager::addListener(&listeners[index]);
    Recorder* target = &listeners[subject];
    const bool add = change == QLatin1String("add");
    bool done = false;
    // Acts just once, so the second walk runs on registrations that no longer change. done is
    // captured by reference and must outlive the calls; target is a copy of the pointer.
    listeners[actor].action = [target, add, &done] {
        if (done)
            return;
        done = true;
        if (add)
            KivDravoGui_EventManager::addListener(target);
        else
            KivDravoGui_EventManager::removeListener(target);
    };

    KivDravoGui_Event event(1, nullptr, nullptr, nullptr, "", 0);
    auto fire = [&] {
        if (batch)
            KivDravoGui_EventManager::fireEvents({&event});
        else
            KivDravoGui_EventManager::fireEvent(&event);
    };
    fire();
    QCOMPARE(listenersCalled(), firstWalk);
    deliveries.clear();
    fire();
    QCOMPARE(listenersCalled(), secondWalk);
}

void tst_KivDravoGui_EventManager::listenerDestroyedDuringDeliveryIsNotCalled()
{
    // Whichever of the two is called first destroys the other, which must
    // then not be called (the sanitizer build catches a call on it).
    Recorder* first = new Recorder(0);
    // Two separate allocations can lie in either order, so the test does not assume which listener
    // is called first and gives both an action.
    Recorder* second = new Recorder(1);
    first->action = [&second] {
        delete second;
        second = nullptr;
    };
    second->action = [&first] {
        delete first;
        first = nullptr;
    };
    KivDravoGui_EventManager::addListener(first);
    KivDravoGui_EventManager::addListener(second);

    KivDravoGui_Event event(1, nullptr, nullptr, nullptr, "", 0);
    KivDravoGui_EventManager::fireEvent(&event);
    // One call was made. The listener called first deleted the other, whose destructor
    // unregistered it in the middle of the walk.
    QCOMPARE(deliveries.size(), std::size_t(1));
    // Exactly one of the two pointers has been set to null by an action; the other belongs to the
    // survivor.
    QVERIFY((first == nullptr) != (second == nullptr));
    Recorder* survivor = first ? first : second;
    // With the action gone the second walk only records, which shows that the manager's list is
    // intact after the deletion.
    survivor->action = nullptr;

    deliveries.clear();
    KivDravoGui_EventManager::fireEvents({&event});
    QCOMPARE(deliveries.size(), std::size_t(1));
    QCOMPARE(deliveries[0].listener, survivor->index);
    delete survivor;
}

// The receiver is one shared object that lives in the main thread. It has no parent that would
// delete it, so callers may keep the pointer, as the thread test does while it posts.
void tst_KivDravoGui_EventManager::receiverIsOneObjectWithoutParent()
{
    KivDravoGui_EventReceiver* receiver = KivDravoGui_EventManager::receiver();
    QVERIFY(receiver);
    QCOMPARE(KivDravoGui_EventManager::receiver(), receiver);
    QVERIFY(!receiver->parent());
    QCOMPARE(receiver->thread(), QThread::currentThread());
    const QMetaObject* meta = receiver->metaObject();
    QCOMPARE(QString::fromLatin1(meta->className()), QStringLiteral("KivDravoGui::KivDravoGui_EventReceiver"));
    // Equal numbers mean that the class adds no signals, slots or invokable methods of its own.
    // Events reach it through posting.
    QCOMPARE(meta->methodCount(), meta->methodOffset());
    // Asking for the receiver writes no diagnostic text.
    QVERIFY(m_messages.isEmpty());
}

void tst_KivDravoGui_EventManager::listenerIsDeletedThroughItsInterface()
{
    // A host may own its listeners through the interface.
    class Owned : public KivDravoGui_IEventManagerListener
    {
    public:
        explicit Owned(bool* deleted) : deleted(deleted) {}
        // Runs only if the interface has a virtual destructor. Without one, deleting through the
        // interface pointer would be undefined behaviour, and hosts could not own their listeners
        // that way.
        ~Owned() override { *deleted = true; }
        void handleEvents(std::vector<KivDravoGui_Event*>) override {}
        void handleEvent(KivDravoGui_Event*) override {}
        bool* deleted;
    };
    bool deleted = false;
    KivDravoGui_IEventManagerListener* listener = new Owned(&deleted);
    delete listener;
    QVERIFY(deleted);
}

// Supplies main() with the application object that the display panels and posted events need.
QTEST_MAIN(tst_KivDravoGui_EventManager)
#include "tst_KivDravoGui_EventManager.moc"
