// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

#include "WindowActions.h"

#include "Appearance.h"
#include "DroppedTextsDock.h"
#include "EventLogDock.h"
#include "ShortcutsDialog.h"
#include "ViewerIcons.h"

#include <QAction>
#include <QApplication>
#include <QEventLoop>
#include <QLabel>
#include <QLocale>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QUndoStack>

namespace KivDravoViewer {

// Builds a main window's actions, docks, menus, tool bar and status bar, then shows the progress
// of long operations in that status bar. The order of the four build steps matters: the menus, the
// tool bar and the cancel button look actions up by object name, and the View menu takes the
// toggle actions of the docks. Afterwards the three progress setters turn counts into a bar
// position and a text kept in m_progressText. The text reaches the status bar only while setBusy()
// has the busy state on, so progress reported earlier waits there until the indicator is shown.
WindowActions::WindowActions(QMainWindow* window, QUndoStack* undoStack)
    : m_window(window)
{
    createActions(undoStack);
    createDocks();
    createMenus();
    createStatusBar();
}

// Searches the window's whole tree of children on each call, so it finds only objects parented to
// the window or to something inside it. The name must match exactly; a misspelt one gives null.
QAction* WindowActions::action(const QString& name) const
{
    return m_window->findChild<QAction*>(name);
}

void WindowActions::createActions(QUndoStack* undoStack)
{
    // The window is the parent and so the owner of each action. The object name set here is the
    // key action() searches for, so renaming one means changing each lookup of it too.
    auto make = [this](const char* name, const QString& text, ViewerIcons::Kind icon) {
        auto* action = new QAction(ViewerIcons::icon(icon), text, m_window);
        action->setObjectName(QLatin1String(name));
        return action;
    };

    QAction* open = make("openAction", tr("&Open..."), ViewerIcons::Open);
    open->setShortcut(QKeySequence::Open);
    QAction* saveAction = make("saveAction", tr("&Save"), ViewerIcons::Save);
    saveAction->setShortcut(QKeySequence::Save);
    QAction* saveAsAction = make("saveAsAction", tr("Save &As..."), ViewerIcons::SaveAs);
    // Not every platform theme binds the standard key of Save As.
    saveAsAction->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    QAction* reload = make("reloadAction", tr("&Reload"), ViewerIcons::Reload);
    // The first key of the list is the primary one, which menus show; Ctrl+R works as well but is
    // not displayed.
    reload->setShortcuts({QKeySequence(Qt::Key_F5), QKeySequence(Qt::CTRL | Qt::Key_R)});
    QAction* closeDocument = make("closeDocumentAction", tr("&Close Document"), ViewerIcons::CloseBar);
    closeDocument->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_W));
    QAction* quit = make("quitAction", tr("&Quit"), ViewerIcons::Quit);
    // Not every platform theme binds the standard key of Quit.
    quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));

    // The stack makes this action itself and keeps its enabled state and text up to date, so it
    // does not pass through make(). Its object name and icon therefore have to be set by hand, or
    // action() would not find it.
    QAction* undo = undoStack->createUndoAction(m_window, tr("&Undo"));
    undo->setObjectName(QStringLiteral("undoAction"));
    undo->setIcon(ViewerIcons::icon(ViewerIcons::Undo));
    undo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    // The undo stack names its step in the text; lists of keys show the action's own name.
    ShortcutsDialog::setListedName(undo, tr("&Undo"));
    QAction* redo = undoStack->createRedoAction(m_window, tr("&Redo"));
    redo->setObjectName(QStringLiteral("redoAction"));
    redo->setIcon(ViewerIcons::icon(ViewerIcons::Redo));
    redo->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    ShortcutsDialog::setListedName(redo, tr("&Redo"));

    QAction* copy = make("copyAction", tr("&Copy"), ViewerIcons::Copy);
    copy->setShortcut(QKeySequence::Copy);
    copy->setToolTip(tr("Copy the selected rows as tab-separated text"));
    QAction* copyValue = make("copyValueAction", tr("Copy &Value"), ViewerIcons::Copy);
    copyValue->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
    copyValue->setToolTip(tr("Copy the value of the current cell"));

    QAction* find = make("findAction", tr("&Find..."), ViewerIcons::Find);
    find->setShortcut(QKeySequence::Find);
    QAction* next = make("findNextAction", tr("Find &Next"), ViewerIcons::FindNext);
    next->setShortcut(QKeySequence(Qt::Key_F3));
    QAction* previous = make("findPreviousAction", tr("Find &Previous"), ViewerIcons::FindPrevious);
    previous->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F3));

    // The keys of a tree's "expand all below" and of the keypad's multiply and divide.
    QAction* expand = make("expandAllAction", tr("&Expand All"), ViewerIcons::ExpandAll);
    expand->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Asterisk));
    QAction* collapse = make("collapseAllAction", tr("&Collapse All"), ViewerIcons::CollapseAll);
    collapse->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Slash));
    QAction* showHidden = make("showHiddenRowsAction", tr("Show &Hidden Rows"), ViewerIcons::ShowHiddenRows);
    showHidden->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_H));
    QAction* shortcuts = make("shortcutsAction", tr("&Keyboard Shortcuts"), ViewerIcons::Shortcuts);
    shortcuts->setShortcut(QKeySequence::HelpContents);
    QAction* about = make("aboutAction", tr("&About KivDravo Viewer"), ViewerIcons::Shortcuts);
    // make() insists on an icon kind, so the one given above is only a filler, and the null icon
    // takes it away again.
    about->setIcon(QIcon());

    QAction* cancelLoad = make("cancelLoadAction", tr("Cancel Loading"), ViewerIcons::CloseBar);
    cancelLoad->setShortcut(QKeySequence(Qt::Key_Escape));
    // A disabled action does not answer its shortcut, so Escape stays free for other widgets until
    // the action is enabled.
    cancelLoad->setEnabled(false);

    // The shortcuts work wherever the focus is in the window.
    for (QAction* action : {open, reload, saveAction, saveAsAction, closeDocument, quit, undo, redo, copy, copyValue, find, next,
                            previous, expand, collapse, showHidden, shortcuts, about, cancelLoad}) {
        action->setShortcutContext(Qt::WindowShortcut);
        // Adding an action to the window itself makes its key work without a menu entry.
        // cancelLoadAction relies on this: it is in no menu, and its button starts hidden.
        m_window->addAction(action);
    }
}

void WindowActions::createDocks()
{
    m_eventLog = new EventLogDock(m_window);
    m_droppedTexts = new DroppedTextsDock(m_window);
    m_window->addDockWidget(Qt::BottomDockWidgetArea, m_eventLog);
    m_window->addDockWidget(Qt::BottomDockWidgetArea, m_droppedTexts);
    // Splits the space of the first dock, which must already be in the window, and puts the second
    // beside it, so that both share one row at the bottom.
    m_window->splitDockWidget(m_eventLog, m_droppedTexts, Qt::Horizontal);
    m_window->resizeDocks({m_eventLog}, {110}, Qt::Vertical);
}

void WindowActions::createMenus()
{
    QMenuBar* bar = m_window->menuBar();
    QMenu* file = bar->addMenu(tr("&File"));
    file->addAction(action(QStringLiteral("openAction")));
    // Starts out empty; recentMenu() hands it out to be filled.
    m_recentMenu = file->addMenu(ViewerIcons::icon(ViewerIcons::OpenRecent), tr("Open &Recent"));
    m_recentMenu->setObjectName(QStringLiteral("recentMenu"));
    file->addAction(action(QStringLiteral("reloadAction")));
    file->addAction(action(QStringLiteral("saveAction")));
    file->addAction(action(QStringLiteral("saveAsAction")));
    file->addSeparator();
    file->addAction(action(QStringLiteral("closeDocumentAction")));
    file->addAction(action(QStringLiteral("quitAction")));

    QMenu* edit = bar->addMenu(tr("&Edit"));
    edit->addAction(action(QStringLiteral("undoAction")));
    edit->addAction(action(QStringLiteral("redoAction")));
    edit->addSeparator();
    edit->addAction(action(QStringLiteral("copyAction")));
    edit->addAction(action(QStringLiteral("copyValueAction")));
    edit->addSeparator();
    edit->addAction(action(QStringLiteral("findAction")));
    edit->addAction(action(QStringLiteral("findNextAction")));
    edit->addAction(action(QStringLiteral("findPreviousAction")));

    QMenu* view = bar->addMenu(tr("&View"));
    view->addAction(action(QStringLiteral("expandAllAction")));
    view->addAction(action(QStringLiteral("collapseAllAction")));
    view->addSeparator();
    view->addAction(action(QStringLiteral("showHiddenRowsAction")));
    view->addSeparator();
    view->addAction(m_eventLog->toggleViewAction());
    view->addAction(m_droppedTexts->toggleViewAction());
    view->addSeparator();
    // addMenu() does not take ownership of a menu passed to it, so the View menu is given as the
    // parent to delete it.
    view->addMenu(new ThemeMenu(view));

    QMenu* help = bar->addMenu(tr("&Help"));
    help->addAction(action(QStringLiteral("shortcutsAction")));
    help->addSeparator();
    help->addAction(action(QStringLiteral("aboutAction")));

    QToolBar* tools = m_window->addToolBar(tr("Main"));
    // QMainWindow's saveState() and restoreState() recognise a tool bar by its object name.
    tools->setObjectName(QStringLiteral("mainToolBar"));
    tools->setMovable(false);
    for (const char* name : {"openAction", "saveAction", "", "undoAction", "redoAction", "", "copyAction",
                             "findAction", "", "expandAllAction", "collapseAllAction"}) {
        // A name without characters stands for a gap between groups and is never looked up as an
        // action.
        if (*name)
            tools->addAction(action(QLatin1String(name)));
        else
            tools->addSeparator();
    }
}

void WindowActions::createStatusBar()
{
    m_busyBar = new QProgressBar(m_window);
    m_busyBar->setObjectName(QStringLiteral("busyIndicator"));
    m_busyBar->setRange(0, 0); // a busy bar, not a percentage
    m_busyBar->setMaximumWidth(140);
    m_busyBar->setMaximumHeight(14);
    // Hidden explicitly before it is added, so that it stays out of sight until setBusy(true).
    m_busyBar->hide();
    m_cancelButton = new QToolButton(m_window);
    m_cancelButton->setObjectName(QStringLiteral("cancelLoadButton"));
    // The button takes its text and enabled state from the action, and a click triggers it.
    // setBusy() only shows the button, so it can be clicked only if the action has been enabled as
    // well.
    m_cancelButton->setDefaultAction(action(QStringLiteral("cancelLoadAction")));
    m_cancelButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_cancelButton->setAutoRaise(true);
    m_cancelButton->hide();
    m_countLabel = new QLabel(m_window);
    m_timeLabel = new QLabel(m_window);
    QStatusBar* status = m_window->statusBar();
    // Permanent widgets sit at the far end of the bar and are not covered by the temporary
    // messages of showMessage().
    status->addPermanentWidget(m_busyBar);
    status->addPermanentWidget(m_cancelButton);
    status->addPermanentWidget(m_countLabel);
    status->addPermanentWidget(m_timeLabel);
}

void WindowActions::setCounts(const QString& counts, const QString& loadTime)
{
    m_countLabel->setText(counts);
    m_timeLabel->setText(loadTime);
}

QString WindowActions::countText() const
{
    return m_countLabel->text();
}

QString WindowActions::loadTimeText() const
{
    return m_timeLabel->text();
}

void WindowActions::setBusy(bool busy)
{
    // Override cursors form a stack. Acting only on a change keeps each set matched by one
    // restore; a repeated setBusy(true) would otherwise leave a busy cursor behind after the
    // single setBusy(false).
    if (busy == m_busy) {
        // A save that ended before it was shown leaves no text for the next load.
        if (!busy)
            m_progressText.clear();
        return;
    }
    // Set before events are processed below, so that code run from there already sees the new
    // state.
    m_busy = busy;
    m_busyBar->setVisible(busy);
    m_cancelButton->setVisible(busy);
    if (busy) {
        QApplication::setOverrideCursor(Qt::BusyCursor);
        m_window->statusBar()->showMessage(m_progressText.isEmpty() ? tr("Loading...") : m_progressText);
        // Paint the indicator now: the next steps keep this thread busy.
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    } else {
        QApplication::restoreOverrideCursor();
        m_window->statusBar()->clearMessage();
        m_progressText.clear();
        // Drops the per mille range, so that the next operation does not start with the last one's
        // position.
        m_busyBar->setRange(0, 0);
    }
}

void WindowActions::setBarPerMille(qint64 done, qint64 size)
{
    // Per mille: the sizes of large files do not fit the bar's int.
    m_busyBar->setRange(0, 1000);
    // 500 of 2000 gives 500 * 1000 / 2000 = 250. A count past the size is held at 1000. The
    // division needs a size above 0, which the callers test first.
    m_busyBar->setValue(static_cast<int>(qBound(qint64(0), done * 1000 / size, qint64(1000))));
}

// The order of the tests decides the phase, and building wins whatever the counts are. With a size
// of 2000, 500 bytes read puts the bar at 250; 2000 makes it a busy bar; 2500 means 500 bytes
// parsed and puts it at 250 again, so the bar runs twice in one load.
void WindowActions::setProgress(qint64 bytesRead, qint64 size, bool building)
{
    const QLocale locale;
    // Counted in units of 1024 bytes, named as such: KiB, MiB, GiB.
    auto bytes = [&locale](qint64 count) {
        // One decimal at most: 1536 becomes 1.5 KiB, with the decimal sign of the default locale.
        return locale.formattedDataSize(count, 1, QLocale::DataSizeIecFormat);
    };
    if (building) {
        m_busyBar->setRange(0, 0);
        m_progressText = tr("Building the rows...");
    } else if (size > 0 && bytesRead > size) {
        // Past the size the reader counts the bytes parsed.
        setBarPerMille(bytesRead - size, size);
        m_progressText = tr("Parsing: %1 of %2").arg(bytes(bytesRead - size), bytes(size));
    } else if (size > 0 && bytesRead == size) {
        // The bytes are in: what is left of the read is the parse.
        m_busyBar->setRange(0, 0);
        m_progressText = tr("Read %1; parsing the XML...").arg(bytes(size));
    } else if (size > 0) {
        setBarPerMille(bytesRead, size);
        m_progressText = tr("Reading: %1 of %2").arg(bytes(bytesRead), bytes(size));
    } else {
        m_busyBar->setRange(0, 0);
        m_progressText = tr("Reading: %1").arg(bytes(bytesRead));
    }
    // When not busy the text is only kept; setBusy(true) shows it in place of the general loading
    // text.
    if (m_busy)
        m_window->statusBar()->showMessage(m_progressText);
}

void WindowActions::setSaveProgress(qint64 written, qint64 size)
{
    if (size > 0) {
        setBarPerMille(written, size);
        // Whole percent, rounded down: 2 of 3 bytes reads 66%, while the bar stands at 666 of
        // 1000.
        m_progressText = tr("Saving: %1%").arg(written * 100 / size);
    } else {
        m_busyBar->setRange(0, 0);
        m_progressText = tr("Saving...");
    }
    if (m_busy)
        m_window->statusBar()->showMessage(m_progressText);
}

// Here the counts are rows, not bytes. The direction changes only the text: 50 of 200 rows puts
// the bar at 250 and reads 25% either way.
void WindowActions::setFilterProgress(qint64 done, qint64 size, bool turningOff)
{
    if (size > 0) {
        setBarPerMille(done, size);
        m_progressText = turningOff ? tr("Turning the filter off: %1%").arg(done * 100 / size)
                                    : tr("Filtering: %1%").arg(done * 100 / size);
    } else {
        // Without a size there is no share to show, so the bar goes back to its busy form, even if
        // an earlier call had set a position.
        m_busyBar->setRange(0, 0);
        m_progressText = turningOff ? tr("Turning the filter off...") : tr("Showing the matching rows...");
    }
    if (m_busy)
        m_window->statusBar()->showMessage(m_progressText);
}

} // namespace KivDravoViewer
