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

LoadedDocument DocumentLoader::load(const QString& path, QUndoStack* undoStack)
{
    const QByteArray name = QFile::encodeName(path);
    std::string message;
    QString rootTag;
    LoadedDocument result;
    QThread* callerThread = thread();

    // The model is shown to no view before it is handed over to this thread.
    m_loading = true;
    std::unique_ptr<QThread> worker(QThread::create([&]() {
        result.document = Tessel::TesselInterface::readFromFile(name.constData(), &message);
        if (!result.document)
            return;
        const Sova::StringBase<char> tag(result.document->getTag());
        if (tag.Compare(KivDravoXML::TAG_SET, 1) != 0) {
            rootTag = QString::fromUtf8(result.document->getTag());
            return;
        }
        result.model = new ViewerModel(undoStack);
        result.model->setDravoContents(result.document);
        result.model->moveToThread(callerThread);
    }));
    // The hash reads the file beside the reader, from the same cached pages.
    std::unique_ptr<QThread> hasher(QThread::create([&]() { result.fingerprint = fingerprintOf(path); }));
    QEventLoop loop;
    connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit);
    QTimer slowTimer;
    slowTimer.setSingleShot(true);
    connect(&slowTimer, &QTimer::timeout, this, &DocumentLoader::slow);
    slowTimer.start(kBusyDelayMs);
    worker->start();
    hasher->start();
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    worker->wait();
    hasher->wait();
    m_loading = false;

    if (!result.document)
        result.error = describeReadError(QDir::toNativeSeparators(path), message);
    else if (!result.model)
        result.error = tr("%1: not a contents document: the root element is <%2>, not <%3>")
                           .arg(QDir::toNativeSeparators(path), rootTag, QLatin1String(KivDravoXML::TAG_SET));
    return result;
}

} // namespace KivDravoViewer
