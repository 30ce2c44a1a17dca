#pragma once

#include "DocumentLoader.h"

#include <QObject>
#include <QString>

#include <boost/shared_ptr.hpp>

class QUndoStack;

namespace Tessel {
class TesselElement;
}

namespace KivDravoViewer {

class DiskFile;
class ViewerModel;

/// The open document: its elements, its rows, the file it came from and
/// whether it has changes that are not saved. Reads and writes the file.
class DocumentSession : public QObject
{
    Q_OBJECT

public:
    /// A session whose edits are recorded on \a undoStack (not owned).
    explicit DocumentSession(QUndoStack* undoStack, QObject* parent = nullptr);
    ~DocumentSession() override;

    // the document
    Tessel::TesselElement* document() const { return m_document.get(); }
    ViewerModel* model() const { return m_model; }
    /// The file, absolute; empty when no document is open.
    QString filePath() const { return m_filePath; }
    /// True when the document has changes that are not saved.
    bool isModified() const;
    /// The file on disk, watched for changes by others.
    DiskFile* disk() const { return m_disk; }

    // reading and writing
    /// Reads \a path into a new document without touching the open one.
    LoadedDocument load(const QString& path);
    DocumentLoader* loader() const { return m_loader; }
    /// Makes \a loaded the open document, read from \a path; returns the
    /// model it replaces, for the caller to delete once no view shows it.
    ViewerModel* install(const LoadedDocument& loaded, const QString& path);
    /// Forgets the edits of the open document (its undo steps).
    void discardChanges();
    /// Writes the document to \a path and makes it the current file; false
    /// with \a error set when it could not be written (the file is then unchanged).
    bool write(const QString& path, QString* error);

private:
    QUndoStack* m_undoStack;
    DocumentLoader* m_loader;
    DiskFile* m_disk;
    ViewerModel* m_model = nullptr;
    boost::shared_ptr<Tessel::TesselElement> m_document;
    QString m_filePath;
};

} // namespace KivDravoViewer
