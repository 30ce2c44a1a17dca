// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include <QCoreApplication>
#include <QString>

class QAction;
class QLabel;
class QMainWindow;
class QMenu;
class QProgressBar;
class QToolButton;
class QUndoStack;

namespace KivDravoViewer {

class DroppedTextsDock;
class EventLogDock;

/// The main window's actions (named, with their texts, icons and shortcuts),
/// its menus, tool bar, docks and status bar. What the actions do is
/// connected by the window.
class WindowActions
{
    Q_DECLARE_TR_FUNCTIONS(KivDravoViewer::WindowActions)

public:
    /// Builds them all into \a window; undo and redo act on \a undoStack.
    WindowActions(QMainWindow* window, QUndoStack* undoStack);

    /// The action whose object name is \a name, or null.
    QAction* action(const QString& name) const;
    /// File ▸ Open Recent.
    QMenu* recentMenu() const { return m_recentMenu; }
    EventLogDock* eventLog() const { return m_eventLog; }
    DroppedTextsDock* droppedTexts() const { return m_droppedTexts; }

    // status bar
    /// Shows the row and column counts and the load time; empty texts clear them.
    void setCounts(const QString& counts, const QString& loadTime);
    QString countText() const;
    QString loadTimeText() const;
    /// Shows or hides the busy indicator and cursor.
    void setBusy(bool busy);
    /// Shows how far a load has come, while the busy indicator is shown:
    /// \a bytesRead of \a size (0: not known) read, all read and being
    /// parsed (above \a size: the size plus the bytes parsed), or the rows
    /// being built.
    void setProgress(qint64 bytesRead, qint64 size, bool building);
    /// Shows how far a save has come, while the busy indicator is shown:
    /// \a written of \a size bytes (0: the text is being made).
    void setSaveProgress(qint64 written, qint64 size);
    /// Shows how far the find bar's filter has come, while the busy indicator
    /// is shown: \a done of \a size rows matched (0: the rows being shown),
    /// or, \a turningOff, looked at to bring the arrangement back.
    void setFilterProgress(qint64 done, qint64 size, bool turningOff);
    /// The text of the load's progress in the status bar; empty when no load is shown.
    QString progressText() const { return m_busy ? m_progressText : QString(); }
    bool isBusy() const { return m_busy; }

private:
    // Shows \a done of \a size (above 0) on the progress bar.
    void setBarPerMille(qint64 done, qint64 size);
    void createActions(QUndoStack* undoStack);
    void createDocks();
    void createMenus();
    void createStatusBar();

    QMainWindow* m_window;
    EventLogDock* m_eventLog = nullptr;
    DroppedTextsDock* m_droppedTexts = nullptr;
    QMenu* m_recentMenu = nullptr;
    QLabel* m_countLabel = nullptr;
    QLabel* m_timeLabel = nullptr;
    QProgressBar* m_busyBar = nullptr;
    QToolButton* m_cancelButton = nullptr;
    bool m_busy = false;
    QString m_progressText;
};

} // namespace KivDravoViewer
