// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

#include "DocumentLoader.h"

#include "DocumentText.h"
#include "FreeAside.h"
#include "ViewSettingsFile.h"
#include "ViewerModel.h"

#include <KivDravo/KivDravoXML.h>
#include <Sova/StringBase.h>
#include <Tessel/TesselElement.h>
#include <Tessel/TesselInterface.h>

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

using KivDravo::KivDravoXML;

namespace KivDravoViewer {

namespace {

// Loading that takes longer than this shows the busy indicator.
const int kBusyDelayMs = 500;
// How often the progress is looked at while a load runs.
const int kProgressIntervalMs = 100;

} // namespace

DocumentLoader::DocumentLoader(QObject* parent)
    : QObject(parent)
{
}

// What a load's threads share. A cancelled load leaves it to its threads,
// which free what they made when they end.
struct DocumentLoader::Work
{
    QByteArray name;
    QString path;
    QUndoStack* undoStack = nullptr;
    bool withViewSettings = false;
    QThread* callerThread = nullptr;
    std::string message;
    // The first bytes of the file and its size, once read; -1 until then.
    QByteArray head;
    qint64 readSize = -1;
    QString rootTag;
    QString viewSettingsNotice;
    LoadedDocument result;
    std::mutex mutex;
    bool cancelled = false;
    // Written by the reading thread, read by the caller's.
    std::atomic<std::uint64_t> bytesRead{0};
    std::atomic<std::uint64_t> size{0};
    std::atomic<bool> building{false};
    std::atomic<bool> stop{false};
    // What was read, hashed as the reading thread reads it.
    TracedFingerprint read{&stop};
    StepObserver observer;
};

void DocumentLoader::readAndBuild(Work& work)
{
    QElapsedTimer clock;
    clock.start();
    QVector<QPair<QString, qint64>> steps;
    ViewerModel* model = nullptr;
    auto note = [&clock, &steps, &work, &model](const char* step) {
        steps.append(qMakePair(QString::fromLatin1(step), clock.nsecsElapsed() / 1000));
        if (work.observer)
            work.observer(steps.last().first, model);
        clock.restart();
    };
    // The bytes read are hashed, and looked at for UTF-8 beside that.
    Tessel::TesselInterface::FileTrace* trace = work.read.trace();
    std::string notUtf8At;
    trace->bytes = [&work, &notUtf8At, hash = trace->bytes](const char* data, std::size_t size) {
        if (hash)
            hash(data, size);
        if (work.readSize < 0) {
            work.head = QByteArray(data, static_cast<int>(std::min<std::size_t>(size, kUnreadHeadBytes)));
            work.readSize = static_cast<qint64>(size);
        }
        if (!work.stop)
            notUtf8At = Tessel::TesselInterface::findNotUtf8(data, size);
    };
    boost::shared_ptr<Tessel::TesselElement> document = Tessel::TesselInterface::readFromFileWithProgress(
        work.name.constData(),
        [&work](std::uint64_t bytesRead, std::uint64_t size) {
            work.bytesRead = bytesRead;
            work.size = size;
            return !work.stop;
        },
        &work.message, trace);
    note("read");
    int rows = 0;
    bool marked = false;
    boost::shared_ptr<Tessel::TesselElement> viewSettings;
    if (document && !work.stop) {
        work.building = true;
        const Sova::StringBase<char> tag(document->getTag());
        if (tag.Compare(KivDravoXML::TAG_SET, 1) == 0) {
            // The model is shown to no view before it is handed over to the caller's thread.
            model = new ViewerModel(work.undoStack);
            model->setDravoContents(document);
            note("build rows");
        } else {
            work.rootTag = QString::fromUtf8(document->getTag());
        }
    }
    if (model && !work.stop) {
        // Counted here, where walking every row holds up no window.
        forEachRowInDisplayOrder(*model, [&rows, &marked, model](const QModelIndex& row, int) {
            ++rows;
            if (!marked) {
                Tessel::TesselElement* set = model->setElementAt(row);
                marked = set
                    && (set->getAttribute(KivDravoXML::ATTR_IS_EXPANDED)
                        || set->getAttribute(KivDravoXML::ATTR_IS_VISIBLE));
            }
        });
        note("count rows and look for marks");
        if (work.withViewSettings) {
            bool found = false;
            boost::shared_ptr<Tessel::TesselElement> settings =
                ViewSettingsFile::read(work.path, &found, &work.viewSettingsNotice);
            if (found)
                viewSettings = settings;
        }
        // The view shows rows as marked through the item map: built here
        // rather than on the window's thread, and only when it is to be used.
        if (marked || (viewSettings && ViewSettingsFile::marksRows(viewSettings.get())))
            model->getAllTreeItemsMap();
        note("read view settings, item map");
    }
    const std::lock_guard<std::mutex> lock(work.mutex);
    if (work.cancelled) {
        // Freed here, off the window's thread.
        delete model;
        return;
    }
    if (model)
        model->moveToThread(work.callerThread);
    work.result.document = document;
    work.result.fingerprint = work.read.result();
    work.result.model = model;
    work.result.rows = rows;
    work.result.marked = marked;
    work.result.viewSettings = viewSettings;
    work.result.viewSettingsNotice = work.viewSettingsNotice;
    work.result.steps = steps;
    work.result.notUtf8At = QString::fromStdString(notUtf8At);
}

LoadedDocument DocumentLoader::load(const QString& path, QUndoStack* undoStack, bool withViewSettings)
{
    auto work = std::make_shared<Work>();
    work->name = QFile::encodeName(path);
    work->path = path;
    work->undoStack = undoStack;
    work->withViewSettings = withViewSettings;
    work->callerThread = thread();
    work->observer = m_stepObserver;

    QThread* worker = QThread::create([work]() {
        readAndBuild(*work);
        if (work->observer)
            work->observer(QStringLiteral("done"), nullptr);
    });
    QEventLoop loop;
    connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    connect(worker, &QThread::finished, &loop, &QEventLoop::quit);
    QTimer slowTimer;
    slowTimer.setSingleShot(true);
    connect(&slowTimer, &QTimer::timeout, this, &DocumentLoader::slow);
    slowTimer.start(kBusyDelayMs);
    QTimer progressTimer;
    connect(&progressTimer, &QTimer::timeout, this, [this, &work]() { tellProgress(*work); });
    progressTimer.start(kProgressIntervalMs);
    m_loading = true;
    m_cancelRequested = false;
    m_toldRead = -1;
    m_toldBuilding = false;
    m_loop = &loop;
    worker->start();
    // The window keeps painting and its menus open; cancel() ends the wait.
    loop.exec();
    m_loop = nullptr;
    m_loading = false;
    progressTimer.stop();

    LoadedDocument result;
    {
        const std::lock_guard<std::mutex> lock(work->mutex);
        if (m_cancelRequested) {
            // The reading stops at its next piece; a build under way ends first.
            work->stop = true;
            work->cancelled = true;
            // A model already handed over is this thread's to free.
            delete work->result.model;
            work->result = LoadedDocument();
            result.cancelled = true;
            return result;
        }
        result = work->result;
    }
    tellProgress(*work);
    if (!result.document)
        result.error = describeUnreadFile(QDir::toNativeSeparators(path), work->head, work->readSize, work->message);
    else if (!result.model)
        result.error = tr("%1: not a contents document: the root element is <%2>, not <%3>")
                           .arg(QDir::toNativeSeparators(path), work->rootTag, QLatin1String(KivDravoXML::TAG_SET));
    return result;
}

void DocumentLoader::cancel()
{
    if (!m_loop)
        return;
    m_cancelRequested = true;
    m_loop->quit();
}

void DocumentLoader::tellProgress(const Work& work)
{
    const qint64 bytesRead = static_cast<qint64>(work.bytesRead.load());
    const bool building = work.building;
    if (bytesRead == m_toldRead && building == m_toldBuilding)
        return;
    m_toldRead = bytesRead;
    m_toldBuilding = building;
    emit progress(bytesRead, static_cast<qint64>(work.size.load()), building);
}

void DocumentLoader::dispose(ViewerModel* model)
{
    if (!model)
        return;
    // Indexes kept on this thread (a closed dialog's, a filter's) must not be
    // reached from the other one: the model lets them go here.
    model->releaseIndexes();
    model->disconnect();
    freeAside(model);
}

} // namespace KivDravoViewer
