// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include "DiskFile.h"

#include <QObject>
#include <QPair>
#include <QString>
#include <QVector>

#include <boost/shared_ptr.hpp>

#include <functional>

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
    /// The rows the model holds (gap slots not counted), counted where it was built.
    int rows = 0;
    /// Some row's set carries an expanded or a visibility mark, which the
    /// view is to show.
    bool marked = false;
    /// The view settings read from the file's sidecar, when they were asked
    /// for; null when there is none or it is damaged (then
    /// viewSettingsNotice says so).
    boost::shared_ptr<Tessel::TesselElement> viewSettings;
    QString viewSettingsNotice;
    /// The steps the loading thread took, each with its microseconds.
    QVector<QPair<QString, qint64>> steps;
    /// Where the file's first byte that is not UTF-8 stands, "LINE:COLUMN";
    /// empty when there is none. The document holds such bytes as read.
    QString notUtf8At;
};

/// Reads a contents document and builds its rows on a thread of their own,
/// while the calling thread goes on handling its events.
class DocumentLoader : public QObject
{
    Q_OBJECT

public:
    explicit DocumentLoader(QObject* parent = nullptr);

    /// Reads \a path, and its view settings when \a withViewSettings; the
    /// model records its edits on \a undoStack. Returns when the rows are
    /// built (the model then belongs to the calling thread), or at once when
    /// the load is cancelled.
    LoadedDocument load(const QString& path, QUndoStack* undoStack, bool withViewSettings = false);
    /// True while load() runs.
    bool isLoading() const { return m_loading; }
    /// Makes a running load() return at once, cancelled; its reading stops
    /// at the next piece of the file, and its threads free what they made
    /// when they end.
    void cancel();
    /// Frees \a model, whose rows no view shows any more, and the document it
    /// holds on a thread of their own, so that this thread goes on at once.
    static void dispose(ViewerModel* model);

    /// Told on the loading thread after each of its steps (named as in
    /// LoadedDocument::steps) with the model once it is made, and with
    /// "done" as the thread ends, whether the load was cancelled or not.
    using StepObserver = std::function<void(const QString& step, ViewerModel* model)>;
    /// A seam for tests: the observer of the loads started from now on.
    void setStepObserver(StepObserver observer) { m_stepObserver = std::move(observer); }

signals:
    /// The load has taken long enough to show a busy indicator.
    void slow();
    /// How far the load has come: \a bytesRead of the file's \a size bytes
    /// (0 when it is not known) are read, above \a size the size plus the
    /// bytes parsed, and the rows are being built once \a building. Sent while load() runs, about ten times a second, and once
    /// more before it returns.
    void progress(qint64 bytesRead, qint64 size, bool building);

private:
    struct Work;
    // What the loading thread does.
    static void readAndBuild(Work& work);
    // Sends progress() when the load has come further since the last time.
    void tellProgress(const Work& work);

    QEventLoop* m_loop = nullptr;
    bool m_loading = false;
    bool m_cancelRequested = false;
    qint64 m_toldRead = -1;
    bool m_toldBuilding = false;
    StepObserver m_stepObserver;
};

} // namespace KivDravoViewer
