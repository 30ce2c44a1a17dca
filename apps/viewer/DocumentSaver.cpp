// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

#include "DocumentSaver.h"

#include <Tessel/TesselInterface.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <cstdint>
#include <memory>

namespace KivDravoViewer {

namespace {

// A save that takes longer than this shows the busy indicator.
const int kBusyDelayMs = 500;
// How often the progress is looked at while a save runs.
const int kProgressIntervalMs = 100;
// How long the text is made for before the window's events are handled, and in what steps.
const qint64 kSliceMs = 10;
const std::size_t kSliceBytes = std::size_t(256) << 10;

} // namespace

// What the saving thread shares with the caller's.
struct DocumentSaver::Work
{
    std::atomic<bool> stop{false};
    std::atomic<std::uint64_t> made{0};
    std::atomic<std::uint64_t> written{0};
    std::atomic<std::uint64_t> size{0};
};

DocumentSaver::DocumentSaver(QObject* parent)
    : QObject(parent)
{
}

DocumentSaver::Outcome DocumentSaver::save(const std::function<std::shared_ptr<TextSteps>()>& begin,
                                           const QString& path, TracedFingerprint& print, std::string* message)
{
    Q_ASSERT(!m_loop);
    Work work;
    QEventLoop loop;
    m_loop = &loop;
    m_work = &work;
    QTimer slowTimer;
    slowTimer.setSingleShot(true);
    connect(&slowTimer, &QTimer::timeout, this, &DocumentSaver::slow);
    slowTimer.start(kBusyDelayMs);
    QTimer progressTimer;
    qint64 told = -1;
    connect(&progressTimer, &QTimer::timeout, this, [this, &work, &told]() {
        const qint64 done = static_cast<qint64>(work.made.load() + work.written.load());
        if (done != told)
            emit progress(told = done, 2 * static_cast<qint64>(work.size.load()));
    });
    progressTimer.start(kProgressIntervalMs);

    // The text is made here, where the document lives, a slice at a time
    // with the events between.
    std::string text;
    bool made = false;
    std::shared_ptr<TextSteps> steps;
    m_restart = true;
    QTimer slices;
    connect(&slices, &QTimer::timeout, this, [&]() {
        if (work.stop) {
            loop.quit();
            return;
        }
        if (m_restart) {
            m_restart = false;
            steps = begin();
        }
        QElapsedTimer clock;
        clock.start();
        std::uint64_t bytes = 0;
        std::uint64_t size = 0;
        bool more = true;
        while (more && clock.elapsed() < kSliceMs)
            more = Tessel::TesselInterface::stepText(*steps, kSliceBytes, &bytes, &size);
        work.made = bytes;
        work.size = size;
        if (more)
            return;
        slices.stop();
        made = Tessel::TesselInterface::takeText(*steps, &text, message);
        steps.reset();
        loop.quit();
    });
    slices.start(0);
    loop.exec();
    slices.stop();
    if (!made) {
        m_loop = nullptr;
        m_work = nullptr;
        return work.stop ? Outcome::Cancelled : Outcome::Failed;
    }

    // The copy is written on a thread of its own, which reads no document,
    // and freed there too: letting go of a large text takes a while.
    work.size = text.size();
    work.made = text.size();
    const QByteArray name = QFile::encodeName(path);
    bool saved = false;
    const PieceObserver observer = m_observer;
    waitForThread([&]() {
        saved = Tessel::TesselInterface::writeTextToFile(
            text, name.constData(), message, print.trace(),
            [&work, &observer](std::uint64_t written, std::uint64_t size) {
                work.written = written;
                if (observer)
                    observer(static_cast<qint64>(written), static_cast<qint64>(size));
                return !work.stop;
            });
        std::string().swap(text);
    });
    m_loop = nullptr;
    m_work = nullptr;
    if (saved)
        return Outcome::Saved;
    return work.stop ? Outcome::Cancelled : Outcome::Failed;
}

bool DocumentSaver::runAside(const std::function<void(const std::atomic<bool>& stop)>& work)
{
    Q_ASSERT(!m_loop);
    Work shared;
    QEventLoop loop;
    m_loop = &loop;
    m_work = &shared;
    QTimer slowTimer;
    slowTimer.setSingleShot(true);
    connect(&slowTimer, &QTimer::timeout, this, &DocumentSaver::slow);
    slowTimer.start(kBusyDelayMs);
    waitForThread([&work, &shared]() { work(shared.stop); });
    m_loop = nullptr;
    m_work = nullptr;
    return !shared.stop;
}

void DocumentSaver::waitForThread(const std::function<void()>& work)
{
    Q_ASSERT(m_loop);
    // This thread waits below until that one has ended: what it is handed stays alive for it.
    QThread* worker = QThread::create(work);
    connect(worker, &QThread::finished, m_loop, &QEventLoop::quit);
    worker->start();
    // The window keeps painting and its menus open; the thread's end ends the wait.
    m_loop->exec();
    worker->wait();
    delete worker;
}

void DocumentSaver::cancel()
{
    if (m_work)
        m_work->stop = true;
}

} // namespace KivDravoViewer
