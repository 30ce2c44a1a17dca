#include "DocumentSession.h"

#include "DiskFile.h"
#include "ViewerModel.h"

#include <Tessel/TesselElement.h>
#include <Tessel/TesselInterface.h>

#include <QDir>
#include <QFile>
#include <QUndoStack>

#include <string>

namespace KivDravoViewer {

DocumentSession::DocumentSession(QUndoStack* undoStack, QObject* parent)
    : QObject(parent)
    , m_undoStack(undoStack)
    , m_loader(new DocumentLoader(this))
    , m_disk(new DiskFile(this))
{
}

DocumentSession::~DocumentSession() = default;

bool DocumentSession::isModified() const
{
    return !m_undoStack->isClean();
}

LoadedDocument DocumentSession::load(const QString& path)
{
    return m_loader->load(path, m_undoStack);
}

ViewerModel* DocumentSession::install(const LoadedDocument& loaded, const QString& path)
{
    ViewerModel* previous = m_model;
    m_model = loaded.model;
    m_model->setParent(this);
    m_document = loaded.document;
    m_filePath = path;
    m_disk->watch(path, loaded.fingerprint);
    return previous;
}

void DocumentSession::discardChanges()
{
    m_undoStack->clear();
}

bool DocumentSession::write(const QString& path, QString* error)
{
    std::string message;
    if (!Tessel::TesselInterface::writeToFile(m_document.get(), QFile::encodeName(path).constData(), &message)) {
        if (error)
            *error = tr("%1 was not saved: %2\nThe file on disk is unchanged.")
                         .arg(QDir::toNativeSeparators(path), QString::fromUtf8(message.c_str()));
        return false;
    }
    m_filePath = path;
    m_disk->watch(path, fingerprintOf(path));
    m_undoStack->setClean();
    return true;
}

} // namespace KivDravoViewer
