// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

// The event manager asked for first from worker threads, in a process of its
// own: the instance is process-wide, so no other test may have made it.
#include <KivDravoGui_Event.h>
#include <KivDravoGui_EventManager.h>

#include <QCoreApplication>
#include <QSemaphore>
#include <QThread>
#include <QtTest>

#include <algorithm>
#include <atomic>
#include <memory>
#include <vector>

using KivDravoGui::KivDravoGui_Event;
using KivDravoGui::KivDravoGui_EventManager;
using KivDravoGui::KivDravoGui_EventReceiver;
using KivDravoGui::KivDravoGui_IEventManagerListener;

class tst_KivDravoGui_EventManagerFirstUse : public QObject
{
    Q_OBJECT
private slots:
    void firstCallsFromWorkersDeliverInTheGuiThread();
};

namespace {

// Records the type and the thread of every event it is handed.
class Recorder : public KivDravoGui_IEventManagerListener
{
public:
    void handleEvents(std::vector<KivDravoGui_Event*>) override {}
    void handleEvent(KivDravoGui_Event* event) override
    {
        types << (event ? int(event->getType()) : -1);
        threads << QThread::currentThread();
    }

    QList<int> types;
    QList<QThread*> threads;
};

} // namespace

void tst_KivDravoGui_EventManagerFirstUse::firstCallsFromWorkersDeliverInTheGuiThread()
{
    // The workers wait for one another, so that their first calls meet.
    const int workers = 8;
    QSemaphore ready;
    QSemaphore go;
    std::atomic<KivDravoGui_EventReceiver*> receivers[workers] = {};
    std::vector<std::unique_ptr<QThread> > threads;
    for (int i = 0; i < workers; ++i) {
        threads.emplace_back(QThread::create([i, &ready, &go, &receivers] {
            ready.release();
            go.acquire();
            KivDravoGui_EventReceiver* receiver = KivDravoGui_EventManager::receiver();
            receivers[i] = receiver;
            QCoreApplication::postEvent(receiver, new KivDravoGui_Event(100 + i, nullptr, nullptr, nullptr, "", 0));
        }));
        threads.back()->start();
    }
    ready.acquire(workers);
    go.release(workers);
    for (const auto& thread : threads)
        QVERIFY(thread->wait(10000));

    KivDravoGui_EventReceiver* receiver = receivers[0];
    QVERIFY(receiver);
    for (int i = 1; i < workers; ++i)
        QCOMPARE(receivers[i].load(), receiver);
    QCOMPARE(receiver->thread(), QCoreApplication::instance()->thread());

    Recorder listener;
    KivDravoGui_EventManager::addListener(&listener);
    QTRY_COMPARE(listener.types.size(), workers);
    KivDravoGui_EventManager::removeListener(&listener);
    std::sort(listener.types.begin(), listener.types.end());
    for (int i = 0; i < workers; ++i) {
        QCOMPARE(listener.types[i], 100 + i);
        QCOMPARE(listener.threads[i], QThread::currentThread());
    }
}

QTEST_GUILESS_MAIN(tst_KivDravoGui_EventManagerFirstUse)
#include "tst_KivDravoGui_EventManagerFirstUse.moc"
