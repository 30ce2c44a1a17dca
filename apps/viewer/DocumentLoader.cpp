#include "DocumentLoader.h"

#include "DocumentText.h"
#include "ViewerModel.h"

#include <KivDravo/KivDravoXML.h>
#include <Sova/StringBase.h>
#include <Tessel/TesselElement.h>
#include <Tessel/TesselInterface.h>

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QThread>
#include <QTimer>

#include <memory>
#include <mutex>
#include <string>

using KivDravo::KivDravoXML;

namespace KivDravoViewer {

namespace {

// Loading that takes longer than this shows the busy indicator.
const int kBusyDelayMs = 500;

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
    QThread* callerThread = nullptr;
    std::string message;
    QString rootTag;
    LoadedDocument result;
    std::mutex mutex;
    bool cancelled = false;
};

LoadedDocument DocumentLoader::load(const QString& path, QUndoStack* undoStack)
{
    auto work = std::make_shared<Work>();
    work->name = QFile::encodeName(path);
    work->path = path;
    work->undoStack = undoStack;
    work->callerThread = thread();

    // The model is shown to no view before it is handed over to this thread.
    QThread* worker = QThread::create([work]() {
        boost::shared_ptr<Tessel::TesselElement> document =
            Tessel::TesselInterface::readFromFile(work->name.constData(), &work->message);
        ViewerModel* model = nullptr;
        if (document) {
            const Sova::StringBase<char> tag(document->getTag());
            if (tag.Compare(KivDravoXML::TAG_SET, 1) == 0) {
                model = new ViewerModel(work->undoStack);
                model->setDravoContents(document);
            } else {
                work->rootTag = QString::fromUtf8(document->getTag());
            }
        }
        const std::lock_guard<std::mutex> lock(work->mutex);
        if (work->cancelled) {
            // Freed here, off the window's thread.
            delete model;
            return;
        }
        if (model)
            model->moveToThread(work->callerThread);
        work->result.document = document;
        work->result.model = model;
    });
    // The hash reads the file beside the reader, from the same cached pages.
    QThread* hasher = QThread::create([work]() {
        const FileFingerprint print = fingerprintOf(work->path);
        const std::lock_guard<std::mutex> lock(work->mutex);
        work->result.fingerprint = print;
    });
    int running = 2;
    QEventLoop loop;
    for (QThread* thread : {worker, hasher}) {
        connect(thread, &QThread::finished, thread, &QObject::deleteLater);
        connect(thread, &QThread::finished, &loop, [&running, &loop]() {
            if (--running == 0)
                loop.quit();
        });
    }
    QTimer slowTimer;
    slowTimer.setSingleShot(true);
    connect(&slowTimer, &QTimer::timeout, this, &DocumentLoader::slow);
    slowTimer.start(kBusyDelayMs);
    m_loading = true;
    m_cancelRequested = false;
    m_loop = &loop;
    worker->start();
    hasher->start();
    // The window keeps painting and its menus open; cancel() ends the wait.
    loop.exec();
    m_loop = nullptr;
    m_loading = false;

    LoadedDocument result;
    {
        const std::lock_guard<std::mutex> lock(work->mutex);
        if (m_cancelRequested) {
            work->cancelled = true;
            // A model already handed over is this thread's to free.
            delete work->result.model;
            work->result = LoadedDocument();
            result.cancelled = true;
            return result;
        }
        result = work->result;
    }
    if (!result.document)
        result.error = describeReadError(QDir::toNativeSeparators(path), work->message);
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

} // namespace KivDravoViewer
