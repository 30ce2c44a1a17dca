// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

#include "FreeAside.h"

#include <QCoreApplication>
#include <QList>
#include <QPointer>
#include <QThread>

namespace KivDravoViewer {

namespace {

// The threads still freeing, touched on the application's thread only.
QList<QPointer<QThread>>& freeing()
{
    // A finished thread deletes itself, and its guarded pointer then turns null instead of
    // dangling.
    static QList<QPointer<QThread>> threads;
    return threads;
}

void waitForFreeing()
{
    for (const QPointer<QThread>& thread : freeing()) {
        if (!thread)
            continue;
        // No event loop may be left to carry out the deleteLater(), so the thread is deleted by
        // hand once it has ended.
        thread->wait();
        delete thread.data();
    }
    freeing().clear();
}

} // namespace

void freeAside(QObject* object)
{
    if (!object)
        return;
    Q_ASSERT(QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread());
    // A static is initialised once, so the routine is registered once.
    static const bool waited = (qAddPostRoutine(waitForFreeing), true);
    Q_UNUSED(waited)
    object->setParent(nullptr);
    QThread* thread = QThread::create([object]() { delete object; });
    // Must be called from the object's present thread, and works only without a parent.
    object->moveToThread(thread);
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    freeing().removeAll(QPointer<QThread>());
    freeing().append(thread);
    thread->start();
}

} // namespace KivDravoViewer
