// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include "DiskFile.h"

#include <Tessel/TesselInterface.h>

#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <string>

class QEventLoop;

namespace KivDravoViewer {

/// Writes a document's text to its file on a thread of its own, while the
/// calling thread goes on handling its events. The text is a copy: the
/// saving thread reads no document.
class DocumentSaver : public QObject
{
    Q_OBJECT

public:
    explicit DocumentSaver(QObject* parent = nullptr);

    enum class Outcome { Saved, Failed, Cancelled };
    using TextSteps = Tessel::TesselInterface::TextSteps;
    /// Makes the text that \a begin begins, in slices between the events of
    /// this thread, then writes it to \a path on a thread of its own as the
    /// XML layer saves a file (a temporary renamed over it); \a print is
    /// told the bytes written and what the file is then. Returns once the
    /// file is replaced (Saved), could not be written (Failed, \a message
    /// set) or was left as it was after cancel() (Cancelled).
    Outcome save(const std::function<std::shared_ptr<TextSteps>()>& begin, const QString& path,
                 TracedFingerprint& print, std::string* message);
    /// Runs \a work on a thread of its own while this thread handles its
    /// events, as save() writes the file: isSaving() meanwhile, the busy
    /// indicator once it takes long, cancel() setting the flag \a work is
    /// handed. \a work must touch no document, only what it was given.
    /// Returns false when it was cancelled.
    bool runAside(const std::function<void(const std::atomic<bool>& stop)>& work);
    /// The document changed while its text was being made: it is begun anew.
    void restartText() { m_restart = true; }
    /// True while save() runs.
    bool isSaving() const { return m_loop != nullptr; }
    /// Makes a running save() stop at the next piece it writes, or before it
    /// replaces the file; a save that has replaced the file already ends as
    /// Saved.
    void cancel();

    /// Told on the saving thread before each piece, with the bytes written
    /// so far and the text's size, and once more before the file is replaced.
    using PieceObserver = std::function<void(qint64 written, qint64 size)>;
    /// A seam for tests: the observer of the saves started from now on.
    void setPieceObserver(PieceObserver observer) { m_observer = std::move(observer); }

signals:
    /// The save has taken long enough to show a busy indicator.
    void slow();
    /// \a done of \a size: the text is made, then written (each half of
    /// \a size); sent about ten times a second while save() runs.
    void progress(qint64 written, qint64 size);

private:
    // Runs \a work on a thread of its own until it ends, handling events meanwhile.
    void waitForThread(const std::function<void()>& work);

    QEventLoop* m_loop = nullptr;
    PieceObserver m_observer;
    struct Work;
    Work* m_work = nullptr;
    bool m_restart = false;
};

} // namespace KivDravoViewer
