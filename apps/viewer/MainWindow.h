// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include <QElapsedTimer>
#include <QMainWindow>
#include <QPair>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVector>

#include "DocumentSession.h"
#include "Questions.h"

#include <boost/shared_ptr.hpp>

#include <memory>

class QAction;
class QDragEnterEvent;
class QDropEvent;
class QMimeData;
class QSplitter;
class QUndoStack;

namespace Tessel {
class TesselElement;
}

namespace KivDravoViewer {

class ButtonDialog;
class DetailsPane;
class DroppedTextsDock;
class EventLogDock;
class FindBar;
class RowFilter;
class RecentFiles;
class ViewerModel;
class ViewerTreeView;
class WindowActions;
struct LoadedDocument;

/// How a main window behaves.
struct WindowSettings
{
    /// Restore the arrangement from FILE.view.xml on open, keep it there on save and close.
    bool useViewSettings = true;
    /// No user at the window: errors go to stderr, nothing but the
    /// document itself is ever written, no recent files are kept.
    bool headless = false;
    /// Ini file of the recent files; empty for the user's settings.
    QString recentFilesStore;
    /// Folder of the recovery journals of unsaved edits; empty for the
    /// user's application data. None are kept when headless.
    QString recoveryFolder;
};

/// The viewer's main window: one contents document in the library's tree
/// view, beside a pane with the details of the current row. It wires the
/// document session, the actions, the view settings, the recent files and
/// find together; the session saves and asks through it.
class MainWindow : public QMainWindow, public SessionWindow
{
    Q_OBJECT

public:
    using Settings = WindowSettings;

    using SaveChoice = KivDravoViewer::SaveChoice;

    explicit MainWindow(const WindowSettings& settings = WindowSettings(), QWidget* parent = nullptr);
    ~MainWindow() override;

    // documents
    /// Opens \a path, after asking what to do with unsaved changes. On
    /// failure the error is reported and the current document stays.
    /// False at once while a load or a save is under way.
    bool openFile(const QString& path);
    /// Saves to the current file (asks for a name when there is none).
    bool save();
    /// Saves to \a path and makes it the current file.
    bool saveAs(const QString& path);
    /// Reads the current file again, after asking when there are unsaved edits.
    bool reload();
    /// Closes the document, after asking what to do with unsaved changes;
    /// the window stays, showing none. False when it stays open.
    bool closeFile();
    /// The current file; empty when no document is open.
    QString filePath() const;
    /// True when the document has changes that are not saved.
    bool isModified() const;
    /// The contents document (borrowed), or null.
    Tessel::TesselElement* document() const;
    /// The view-settings element of the current document, or null.
    Tessel::TesselElement* viewSettings() const { return m_viewSettings.get(); }
    /// Milliseconds the last successful open took.
    qint64 lastLoadMilliseconds() const { return m_loadMilliseconds; }
    /// The steps of the last successful open, each with its microseconds:
    /// the loading thread's (named "loading: ..."), then those this thread
    /// took to show the document, in the order they ran.
    const QVector<QPair<QString, qint64>>& lastOpenSteps() const { return m_openSteps; }
    /// The files opened lately, newest first.
    QStringList recentFiles() const;

    // parts, for hosts and tests
    ViewerTreeView* treeView() const { return m_view; }
    ViewerModel* model() const;
    DetailsPane* detailsPane() const { return m_details; }
    FindBar* findBar() const { return m_findBar; }
    EventLogDock* eventLog() const;
    DroppedTextsDock* droppedTexts() const;
    QUndoStack* undoStack() const { return m_undoStack; }
    DocumentSession* session() const { return m_session; }
    QSplitter* splitter() const { return m_splitter; }
    /// The open button dialog, or null.
    ButtonDialog* buttonDialog() const;
    /// The action whose object name is \a name, or null.
    QAction* action(const QString& name) const;
    /// Texts of the status bar: rows and columns, load time.
    QString countText() const;
    QString loadTimeText() const;
    /// True while the busy indicator is shown.
    bool isBusyShown() const;

public slots:
    /// Finds the next (or previous) row whose cell in the find bar's column
    /// (any shown column, when it names none) contains its text, from the
    /// current row on when \a fromCurrent; selects the row, makes the
    /// matching cell current and scrolls to it. False when none does.
    bool findNext(bool forward = true, bool fromCurrent = false);
    bool findPrevious() { return findNext(false); }
    /// Hides the row of \a index, or every selected row when it is one of
    /// them: marks their sets invisible, in one undo step.
    void hideRow(const QModelIndex& index);
    /// Clears every invisible mark and shows all rows, in one undo step.
    void showHiddenRows();
    void expandAll();
    void collapseAll();
    /// Puts the selected rows on the clipboard as tab-separated text, header line first.
    void copySelection();
    /// Records the arrangement into the view settings and writes FILE.view.xml.
    void recordViewSettings() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

    /// Asks what to do with unsaved changes.
    SaveChoice askToSave() override;
    /// Asks \a question about the document, telling \a facts; Cancel when headless.
    Answer ask(Question question, const QuestionFacts& facts) override;
    /// Shows an error: a message box, or stderr when headless.
    void reportError(const QString& title, const QString& text) override;
    /// Shows a notice that needs no answer: the status bar, and stderr when headless.
    void reportNotice(const QString& text) override;
    /// Asks for a file to open or to save to; empty when the user cancels.
    virtual QString chooseFileToOpen();
    QString chooseFileToSave() override;

private slots:
    void slotOpen();
    void slotButtonRequested(const QPersistentModelIndex& index, const QStringList& choices,
                             const QString& value);
    void slotPayloadDropped(const QMimeData* data);
    void slotCurrentRowChanged();
    void slotUpdateTitle();
    void slotFileMissing(bool missing);
    void slotMarksChanged();

private:
    void connectActions();
    // Shows the rows of \a loaded, read from \a path, in place of the open document.
    void installDocument(const LoadedDocument& loaded, const QString& path);
    // Restores the view settings read with the document just shown; those of
    // a file shown again are read anew, as its closing has just kept them.
    void applyViewSettings(const LoadedDocument& loaded, bool shownAgain);
    void closeDocument();
    // Reads \a path and shows it in place of the open document.
    bool loadFile(const QString& path);
    // What the session asks of the window.
    void showStatus(const QString& text, int milliseconds) override;
    bool showFileAgain() override;
    void beginWrite() override;
    void endWrite() override;
    void documentSaved(const QString& path) override;
    void documentStateChanged() override { slotUpdateTitle(); }
    void marksRestored() override { slotMarksChanged(); }
    // While a load or a save runs: the window takes no change to the open
    // document (its actions and the table are disabled), Cancel is offered.
    // Returns the actions to enable again with resumeDocument().
    QList<QAction*> holdDocument();
    void resumeDocument(const QList<QAction*>& held);
    void updateCounts();
    // Ends the step of an open that has run since the last one, as \a name.
    void noteStep(const char* name);
    // Connects the view's selection model, whichever model it shows.
    void connectSelection();
    // Turns the find bar's filter off, bringing back the arrangement it covered.
    void endFilter();

    Settings m_settings;
    QUndoStack* m_undoStack;
    DocumentSession* m_session;
    ViewerTreeView* m_view;
    QWidget* m_viewPane;
    DetailsPane* m_details;
    FindBar* m_findBar;
    RowFilter* m_filter = nullptr;
    QSplitter* m_splitter;
    std::unique_ptr<WindowActions> m_actions;
    RecentFiles* m_recentFiles = nullptr;
    QPointer<ButtonDialog> m_buttonDialog;

    boost::shared_ptr<Tessel::TesselElement> m_viewSettings;
    qint64 m_loadMilliseconds = 0;
    // The open document's rows, which do not change while it is shown.
    int m_rowCount = 0;
    QVector<QPair<QString, qint64>> m_openSteps;
    QElapsedTimer m_stepClock;
    // What a save in progress holds: the actions to enable again, Cancel's own text.
    QList<QAction*> m_heldForWrite;
    QString m_cancelText;
    // The window was closed during a load, which was cancelled for it.
    bool m_closeAfterLoad = false;
};

} // namespace KivDravoViewer
