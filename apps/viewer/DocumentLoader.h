#pragma once

#include "DiskFile.h"

#include <QObject>
#include <QString>

#include <boost/shared_ptr.hpp>

class QEventLoop;
class QUndoStack;

namespace Tessel {
class TesselElement;
}

namespace KivDravoViewer {

class ViewerModel;

/// A contents document read from a file, with the rows built for it.
struct LoadedDocument
{
    boost::shared_ptr<Tessel::TesselElement> document;
    /// The rows, parented to nothing; null on failure.
    ViewerModel* model = nullptr;
    /// Why the file could not be used; empty on success.
    QString error;
    /// What the file held when it was read.
    FileFingerprint fingerprint;
    /// The load was cancelled: nothing was read, and no error is to be told.
    bool cancelled = false;
};

/// Reads a contents document and builds its rows on a thread of their own,
/// while the calling thread goes on handling its events.
class DocumentLoader : public QObject
{
    Q_OBJECT

public:
    explicit DocumentLoader(QObject* parent = nullptr);

    /// Reads \a path; the model records its edits on \a undoStack. Returns
    /// when the rows are built (the model then belongs to the calling
    /// thread), or at once when the load is cancelled.
    LoadedDocument load(const QString& path, QUndoStack* undoStack);
    /// True while load() runs.
    bool isLoading() const { return m_loading; }
    /// Makes a running load() return at once, cancelled; its threads free
    /// what they read when they end.
    void cancel();

signals:
    /// The load has taken long enough to show a busy indicator.
    void slow();

private:
    struct Work;

    QEventLoop* m_loop = nullptr;
    bool m_loading = false;
    bool m_cancelRequested = false;
};

} // namespace KivDravoViewer
