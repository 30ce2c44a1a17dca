// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

#include "DocumentSaver.h"

#include <Tessel/TesselInterface.h>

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

} // namespace

// What the saving thread shares with the caller's.
struct DocumentSaver::Work
{
    std::atomic<bool> stop{false};
    std::atomic<std::uint64_t> written{0};
    std::atomic<std::uint64_t> size{0};
};

DocumentSaver::DocumentSaver(QObject* parent)
    : QObject(parent)
{
}

DocumentSaver::Outcome DocumentSaver::save(const std::string& text, const QString& path, TracedFingerprint& print,
                                           std::string* message)
{
    Q_ASSERT(!m_loop);
    Work work;
    work.size = text.size();
    const QByteArray name = QFile::encodeName(path);
    bool saved = false;
    const PieceObserver observer = m_observer;
    // The caller's thread waits below until this thread has ended: what it
    // is handed stays alive for it.
    QThread* worker = QThread::create([&]() {
        saved = Tessel::TesselInterface::writeTextToFile(
            text, name.constData(), message, print.trace(),
            [&work, &observer](std::uint64_t written, std::uint64_t size) {
                work.written = written;
                if (observer)
                    observer(static_cast<qint64>(written), static_cast<qint64>(size));
                return !work.stop;
            });
    });
    QEventLoop loop;
    connect(worker, &QThread::finished, &loop, &QEventLoop::quit);
    QTimer slowTimer;
    slowTimer.setSingleShot(true);
    connect(&slowTimer, &QTimer::timeout, this, &DocumentSaver::slow);
    QTimer progressTimer;
    qint64 told = -1;
    connect(&progressTimer, &QTimer::timeout, this, [this, &work, &told]() {
        const qint64 written = static_cast<qint64>(work.written.load());
        if (written != told)
            emit progress(told = written, static_cast<qint64>(work.size.load()));
    });
    m_loop = &loop;
    m_work = &work;
    slowTimer.start(kBusyDelayMs);
    progressTimer.start(kProgressIntervalMs);
    worker->start();
    // The window keeps painting and its menus open; the thread's end ends the wait.
    loop.exec();
    worker->wait();
    delete worker;
    m_loop = nullptr;
    m_work = nullptr;
    if (saved)
        return Outcome::Saved;
    return work.stop ? Outcome::Cancelled : Outcome::Failed;
}

void DocumentSaver::cancel()
{
    if (m_work)
        m_work->stop = true;
}

} // namespace KivDravoViewer
