// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

#include "MainWindow.h"

#include "AboutBox.h"
#include "ButtonDialog.h"
#include "DetailsPane.h"
#include "DiskFile.h"
#include "DocumentFileDialog.h"
#include "DocumentSession.h"
#include "DocumentText.h"
#include "DroppedTextsDock.h"
#include "EventLogDock.h"
#include "FindBar.h"
#include "RecentFiles.h"
#include "RecoveryJournal.h"
#include "RowFilter.h"
#include "RowFinder.h"
#include "RowMarks.h"
#include "ShortcutsDialog.h"
#include "ViewSettingsFile.h"
#include "ViewerModel.h"
#include "ViewerTreeView.h"
#include "WindowActions.h"

#include <KivDravoGui_UndoRecorder.h>

#include <Tessel/TesselElement.h>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QScrollBar>
#include <QItemSelectionModel>
#include <QMessageBox>
#include <QMimeData>
#include <QSplitter>
#include <QStatusBar>
#include <QTimer>
#include <QUndoStack>
#include <QUrl>
#include <QVBoxLayout>

#include <cstdio>

namespace KivDravoViewer {

namespace {

// Find counts its matches in documents of up to this many rows.
const int kCountedFindRows = 100000;

} // namespace

// The parts are made in order of need: the view, find bar, filter and details, then the session,
// the actions and the recent files. connectActions() comes after them because it reaches into all
// of these, and slotUpdateTitle() because it asks the session.
MainWindow::MainWindow(const WindowSettings& settings, QWidget* parent)
    : QMainWindow(parent)
    , m_settings(settings)
    , m_undoStack(new QUndoStack(this))
    , m_session(nullptr)
    , m_view(nullptr)
    , m_viewPane(nullptr)
    , m_details(nullptr)
    , m_findBar(nullptr)
    , m_splitter(nullptr)
{
    setObjectName(QStringLiteral("kivdravoViewer"));
    // A file dropped on the window opens.
    setAcceptDrops(true);

    // The view sits in a pane of its own with the find bar below it, so that
    // a recorded pane width restores the splitter.
    auto* central = new QWidget(this);
    auto* centralLayout = new QVBoxLayout(central);
    centralLayout->setContentsMargins(0, 0, 0, 0);
    m_splitter = new QSplitter(Qt::Horizontal, central);
    m_splitter->setObjectName(QStringLiteral("splitter"));
    // Neither pane can be dragged down to nothing, so the pane width that recordViewSettings()
    // stores stays a usable one.
    m_splitter->setChildrenCollapsible(false);
    centralLayout->addWidget(m_splitter);

    m_viewPane = new QWidget(m_splitter);
    m_viewPane->setObjectName(QStringLiteral("viewPane"));
    auto* paneLayout = new QVBoxLayout(m_viewPane);
    paneLayout->setContentsMargins(0, 0, 0, 0);
    paneLayout->setSpacing(0);
    m_view = new ViewerTreeView(m_viewPane);
    m_view->setObjectName(QStringLiteral("treeView"));
    m_findBar = new FindBar(m_viewPane);
    m_findBar->hide();
    m_filter = new RowFilter(m_view, this);
    paneLayout->addWidget(m_view, 1);
    paneLayout->addWidget(m_findBar);

    m_details = new DetailsPane(m_splitter);
    m_splitter->addWidget(m_viewPane);
    m_splitter->addWidget(m_details);
    // Room is shared 3 to 1 between the tree and the details as the window grows.
    m_splitter->setStretchFactor(0, 3);
    m_splitter->setStretchFactor(1, 1);
    setCentralWidget(central);

    // After the view: the rows it shows go before it does.
    const QString journals = m_settings.headless ? QString()
        : m_settings.recoveryFolder.isEmpty()    ? QStringLiteral("")
                                                 : m_settings.recoveryFolder;
    m_session = new DocumentSession(m_undoStack, journals, this);
    m_session->setWindow(this);
    m_actions.reset(new WindowActions(this, m_undoStack));
    m_recentFiles = new RecentFiles(m_settings.recentFilesStore, !m_settings.headless, this);
    m_recentFiles->setMenu(m_actions->recentMenu());
    connectActions();

    resize(1100, 700);
    slotUpdateTitle();
}

MainWindow::~MainWindow()
{
    // The bar hides and the filter ends as the widgets go, after this window's own parts.
    m_findBar->disconnect(this);
    m_filter->disconnect(this);
    // Gone without being closed: the journal keeps the edits for next time.
    if (m_session->journal())
        m_session->journal()->stop();
    // The steps are dropped while the view and the session still stand; the child widgets are
    // deleted only after this body has run.
    m_undoStack->clear();
}

void MainWindow::connectActions()
{
    // Takes a member function or a lambda alike. Each name must be one that action() finds, since
    // a null sender connects nothing.
    auto on = [this](const char* name, auto slot) {
        connect(action(QLatin1String(name)), &QAction::triggered, this, slot);
    };
    on("openAction", &MainWindow::slotOpen);
    on("saveAction", [this]() { save(); });
    on("saveAsAction", [this]() { m_session->saveAsChosen(); });
    on("reloadAction", &MainWindow::reload);
    // One action serves loading, saving and filtering, and its text is changed to fit. It asks all
    // three to stop, so it need not know which one is running.
    on("cancelLoadAction", [this]() {
        m_session->loader()->cancel();
        m_session->saver()->cancel();
        m_filter->cancel();
    });
    on("closeDocumentAction", &MainWindow::closeFile);
    on("quitAction", &QWidget::close);
    on("copyAction", &MainWindow::copySelection);
    on("copyValueAction", [this]() {
        if (!model() || !m_view->copyCellValue(m_view->currentIndex()))
            statusBar()->showMessage(tr("No value to copy"), 3000);
    });
    on("findAction", [this]() { m_findBar->activate(); });
    on("findNextAction", [this]() { findNext(true); });
    on("findPreviousAction", [this]() { findNext(false); });
    on("expandAllAction", &MainWindow::expandAll);
    on("collapseAllAction", &MainWindow::collapseAll);
    on("showHiddenRowsAction", &MainWindow::showHiddenRows);
    on("aboutAction", [this]() { showAboutBox(this); });
    on("shortcutsAction", [this]() {
        // open() returns at once and nothing here keeps the pointer, so the dialog has to delete
        // itself when it closes.
        auto* dialog = new ShortcutsDialog(this);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->open();
    });

    connect(m_view, &ViewerTreeView::hideRowRequested, this,
            [this](const QPersistentModelIndex& index) { hideRow(index); });
    connect(m_view, &ViewerTreeView::copyValueRequested, this, [this](const QPersistentModelIndex& index) {
        if (!m_view->copyCellValue(index))
            statusBar()->showMessage(tr("No value to copy"), 3000);
    });
    connect(m_view, &ViewerTreeView::copyRowsRequested, this, &MainWindow::copySelection);
    connect(m_findBar, &FindBar::findRequested, this, [this](bool forward) { findNext(forward); });
    // The second argument lets the current row match again: with "ab" found, typing on to "abc"
    // stays on that row if it still fits, instead of jumping to the next one.
    connect(m_findBar, &FindBar::typingPaused, this, [this]() { findNext(true, true); });
    // The keyboard goes back to the rows when the bar closes; the bar also
    // closes while this window is being destroyed, so only the view is used.
    connect(m_findBar, &FindBar::closed, m_view, [view = m_view]() { view->setFocus(Qt::OtherFocusReason); });
    // The bar knows columns by header text, the filter by number, so the text is translated here.
    // -1 goes out for "All columns" and while there is no document; an empty text goes out while
    // the toggle is off.
    connect(m_findBar, &FindBar::filterChanged, this, [this]() {
        const QString column = m_findBar->column();
        m_filter->setFilter(m_findBar->filtering() ? m_findBar->text() : QString(),
                            column.isEmpty() || !model() ? -1 : model()->getColumnIndex(column), m_rowCount);
    });
    // A long filtering shows its progress and Cancel as a load does; the window stays usable.
    connect(m_filter, &RowFilter::slow, this, [this]() {
        action(QStringLiteral("cancelLoadAction"))->setText(tr("Cancel Filtering"));
        action(QStringLiteral("cancelLoadAction"))->setEnabled(true);
        // Set before the busy display comes on, so that it starts with the filter at zero and not
        // with figures of an earlier load or save.
        m_actions->setFilterProgress(0, 0, false);
        m_actions->setBusy(true);
    });
    connect(m_filter, &RowFilter::progress, this, [this](qint64 done, qint64 size, bool off) {
        m_actions->setFilterProgress(done, size, off);
    });
    connect(m_filter, &RowFilter::finished, this, [this](bool cancelled) {
        // After a cancel the toggle follows the filter's real state: switched on and then
        // cancelled, it goes back to off. It has to be set silently, or filterChanged() would
        // start another filtering.
        if (cancelled)
            m_findBar->showFiltering(m_filter->isOn());
        // The busy display and the cancel action then belong to the load or save, which puts them
        // back itself when it ends.
        if (m_session->loader()->isLoading() || m_session->saver()->isSaving())
            return;
        action(QStringLiteral("cancelLoadAction"))->setText(tr("Cancel Loading"));
        action(QStringLiteral("cancelLoadAction"))->setEnabled(false);
        m_actions->setBusy(false);
    });
    // The view has another selection model now. The connections made to the old one no longer
    // report anything, so they are made again, and the details and counts are brought up to date.
    connect(m_filter, &RowFilter::modelChanged, this, [this]() {
        connectSelection();
        slotCurrentRowChanged();
        updateCounts();
    });
    connect(m_undoStack, &QUndoStack::cleanChanged, this, &MainWindow::slotUpdateTitle);
    connect(m_actions->droppedTexts(), &DroppedTextsDock::payloadDropped, this, &MainWindow::slotPayloadDropped);
    connect(m_recentFiles, &RecentFiles::openRequested, this, &MainWindow::openFile);
    // The busy display comes on with slow() and not at the start of a load, so it depends on the
    // loader's signal whether it is shown at all. loadFile() turns it off at each of its ends.
    connect(m_session->loader(), &DocumentLoader::slow, this, [this]() { m_actions->setBusy(true); });
    connect(m_session->loader(), &DocumentLoader::progress, this,
            [this](qint64 bytesRead, qint64 size, bool building) { m_actions->setProgress(bytesRead, size, building); });
    connect(m_session->saver(), &DocumentSaver::slow, this, [this]() { m_actions->setBusy(true); });
    connect(m_session->saver(), &DocumentSaver::progress, this,
            [this](qint64 written, qint64 size) { m_actions->setSaveProgress(written, size); });
    connect(m_session->disk(), &DiskFile::readOnlyChanged, this, &MainWindow::slotUpdateTitle);
    connect(m_session->disk(), &DiskFile::missingChanged, this, &MainWindow::slotFileMissing);
    // The session may have no journal, hence this test here, in the destructor and in
    // closeEvent().
    if (m_session->journal())
        connect(m_session->journal(), &RecoveryJournal::failed, this, &MainWindow::reportNotice);
}

// parts

QAction* MainWindow::action(const QString& name) const
{
    // Null while the constructor has not made m_actions yet, so callers that may run that early
    // must test the result.
    return m_actions ? m_actions->action(name) : nullptr;
}

ButtonDialog* MainWindow::buttonDialog() const
{
    return m_buttonDialog.data();
}

EventLogDock* MainWindow::eventLog() const
{
    return m_actions->eventLog();
}

DroppedTextsDock* MainWindow::droppedTexts() const
{
    return m_actions->droppedTexts();
}

QString MainWindow::countText() const
{
    return m_actions->countText();
}

QString MainWindow::loadTimeText() const
{
    return m_actions->loadTimeText();
}

bool MainWindow::isBusyShown() const
{
    return m_actions->isBusy();
}

QStringList MainWindow::recentFiles() const
{
    return m_recentFiles->files();
}

// documents

QString MainWindow::filePath() const
{
    return m_session->filePath();
}

Tessel::TesselElement* MainWindow::document() const
{
    return m_session->document();
}

ViewerModel* MainWindow::model() const
{
    return m_session->model();
}

bool MainWindow::isModified() const
{
    return m_session->isModified();
}

bool MainWindow::openFile(const QString& path)
{
    // A save under way holds the window, but not the Open Recent menu: the document stays until it ends.
    if (m_session->loader()->isLoading() || m_session->saver()->isSaving() || path.isEmpty())
        return false;
    // The question about unsaved changes comes first. If it is cancelled, loadFile() is not called
    // and the open document stays.
    return m_session->maybeSave() && loadFile(path);
}

bool MainWindow::reload()
{
    // A document without a path has nothing to be read from again, so it is refused along with a
    // missing one.
    if (m_session->loader()->isLoading() || m_session->saver()->isSaving() || !document() || filePath().isEmpty())
        return false;
    return m_session->mayReload() && loadFile(filePath());
}

bool MainWindow::closeFile()
{
    if (m_session->loader()->isLoading() || m_session->saver()->isSaving() || !document() || !m_session->maybeSave())
        return false;
    // Has to run while the view still holds the old model, because the view settings are recorded
    // from it. Only then does the view let go of the model, the session give it up and dispose()
    // free it, so that nothing shows rows that are gone.
    closeDocument();
    // setModel() makes a new selection model and leaves the old one to us.
    QItemSelectionModel* oldSelection = m_view->selectionModel();
    m_view->setModel(nullptr);
    delete oldSelection;
    ViewerModel* previous = m_session->close();
    m_rowCount = 0;
    m_viewSettings.reset();
    m_findBar->setColumns(QStringList());
    m_findBar->setMessage(QString());
    m_findBar->hide();
    slotCurrentRowChanged();
    updateCounts();
    slotUpdateTitle();
    DocumentLoader::dispose(previous);
    return true;
}

// Reads the file first and replaces the open document only after that has worked. A cancelled or
// failed load returns false with the old document still in place and usable again.
bool MainWindow::loadFile(const QString& path)
{
    QElapsedTimer clock;
    clock.start();
    // Events go on while the file is read: the window repaints, menus open
    // and the load can be cancelled, but the open document takes no change.
    const QList<QAction*> held = holdDocument();
    const LoadedDocument loaded = m_session->load(path, m_settings.useViewSettings);
    // Released before the result is looked at, so that the cancelled, the failed and the finished
    // load all leave the window enabled.
    resumeDocument(held);
    if (loaded.cancelled) {
        m_actions->setBusy(false);
        statusBar()->showMessage(tr("Opening %1 was cancelled").arg(QDir::toNativeSeparators(path)), 4000);
        // Closed during the load: closed now, once the load has let go.
        if (m_closeAfterLoad) {
            // Cleared before closing is tried again. If the user then keeps the window open at the
            // save question, a later cancelled load must not close it.
            m_closeAfterLoad = false;
            QTimer::singleShot(0, this, &QWidget::close);
        }
        return false;
    }
    if (!loaded.model) {
        m_actions->setBusy(false);
        reportError(tr("Cannot open the document"), loaded.error);
        return false;
    }
    // The list starts afresh with the steps the loader measured, marked "loading: "; noteStep()
    // appends the window's own steps after them.
    m_openSteps.clear();
    for (const auto& step : loaded.steps)
        m_openSteps.append(qMakePair(QStringLiteral("loading: ") + step.first, step.second));
    // Started here, so that the first noteStep() in installDocument() measures from the end of the
    // load.
    m_stepClock.start();
    installDocument(loaded, QFileInfo(path).absoluteFilePath());
    m_actions->setBusy(false);
    // Taken before updateCounts(), which shows it. The time covers reading and installing the
    // document, but not the recovery offer further down.
    m_loadMilliseconds = clock.elapsed();
    updateCounts();
    noteStep("counts");
    m_recentFiles->add(filePath());
    if (!m_settings.headless)
        statusBar()->showMessage(tr("Opened %1").arg(QDir::toNativeSeparators(filePath())), 4000);
    // Told after the message above, which would hide it.
    if (!loaded.notUtf8At.isEmpty())
        reportNotice(describeNotUtf8(QDir::toNativeSeparators(filePath()), loaded.notUtf8At));
    m_session->offerRecovery(loaded);
    noteStep("recent files and recovery");
    return true;
}

void MainWindow::noteStep(const char* name)
{
    // Nanoseconds divided by 1000 give whole microseconds: 2,500,900 ns is noted as 2500. The
    // restart below makes each entry the time since the one before it.
    m_openSteps.append(qMakePair(QString::fromLatin1(name), m_stepClock.nsecsElapsed() / 1000));
    m_stepClock.restart();
}

// Swaps documents in a fixed order. The old one is wound up while the view still shows it, the
// view gets the new model, the session takes the new document over and hands back the old model,
// and that model is freed last.
void MainWindow::installDocument(const LoadedDocument& loaded, const QString& path)
{
    // Compared before the session takes the new path. True for a reload and also when the file
    // already open is opened once more.
    const bool shownAgain = document() && path == filePath();
    // Shown again, the document keeps the column of the user's current cell, so that F2 edits there.
    const QString currentHeader = shownAgain && m_view->currentIndex().isValid()
        ? m_view->model()->headerData(m_view->currentIndex().column(), Qt::Horizontal).toString()
        : QString();
    closeDocument();
    noteStep("close previous");

    ViewerModel* model = loaded.model;
    // These connections hang on the new model and end with it, so nothing has to be disconnected
    // when the document is replaced.
    connect(model, &ViewerModel::buttonRequested, this, &MainWindow::slotButtonRequested);
    connect(model, &ViewerModel::textsDropped, m_actions->droppedTexts(), &DroppedTextsDock::showTexts);
    // The details are drawn again only when the changed cell belongs to the set they show; changes
    // in other sets leave them alone.
    connect(model, &QAbstractItemModel::dataChanged, this, [this, model](const QModelIndex& topLeft) {
        if (m_details->shownSet() && model->setElementAt(topLeft) == m_details->shownSet())
            m_details->showSet(m_details->shownSet());
    });
    // Rows hidden or shown again by a step, and their undo and redo, show at once.
    if (KivDravoGui::KivDravoGui_UndoRecorder* recorder = model->undoRecorder()) {
        recorder->setView(m_view);
        connect(recorder, &KivDravoGui::KivDravoGui_UndoRecorder::markWritten, this,
                [this, model](const QModelIndex& row) {
                    if (m_details->shownSet() && model->setElementAt(row) == m_details->shownSet())
                        m_details->showSet(m_details->shownSet());
                });
    }

    // setModel() makes a new selection model and leaves the old one to us.
    QItemSelectionModel* oldSelection = m_view->selectionModel();
    m_view->setModel(model);
    // Deleted only after setModel() has given the view a new one, so the view is at no time left
    // with a freed selection model.
    delete oldSelection;
    noteStep("attach model");
    // The previous model comes back alive and is kept until the end of this method, when the view,
    // the details and the title have moved on to the new document.
    ViewerModel* previous = m_session->install(loaded, path);
    m_rowCount = loaded.rows;
    noteStep("install");
    // Must follow setModel(), which replaced the selection model and with it the earlier
    // connections.
    connectSelection();

    QStringList headers;
    for (int column = 0; column < model->columnCount(); ++column)
        headers << model->headerData(column, Qt::Horizontal).toString();
    m_findBar->setColumns(headers);
    m_findBar->setMessage(QString());
    noteStep("columns");

    // Comes before the current cell is chosen, because the rows it leaves selected and the columns
    // it leaves hidden decide that choice.
    applyViewSettings(loaded, shownAgain);
    // A current cell for the keyboard: the first selected row's, else the first row's.
    QItemSelectionModel* selection = m_view->selectionModel();
    if (!m_view->currentIndex().isValid() && selection->hasSelection()) {
        // NoUpdate moves the current cell and leaves the restored selection as it is.
        selection->setCurrentIndex(selection->selectedRows().first(), QItemSelectionModel::NoUpdate);
    } else if (!selection->hasSelection()) {
        // Looks through the top-level rows for the first that has flags: if rows 0 and 1 are gap
        // slots, row 2 becomes current. With gap slots only, or no rows, there is no current cell.
        for (int row = 0; row < model->rowCount(); ++row) {
            const QModelIndex first = model->index(row, 0);
            if (first.flags() != Qt::NoItemFlags) { // not a gap slot
                m_view->setCurrentIndex(first);
                break;
            }
        }
    }
    // Looked up by header text, since the file read again may have its columns in other places. -1
    // stands for no remembered header, and a hidden column is not made current because the user
    // could not see the cell.
    const int currentColumn = currentHeader.isEmpty() ? -1 : model->getColumnIndex(currentHeader);
    if (currentColumn > 0 && !m_view->isColumnHidden(currentColumn) && m_view->currentIndex().isValid())
        selection->setCurrentIndex(m_view->currentIndex().siblingAtColumn(currentColumn), QItemSelectionModel::NoUpdate);
    // Called directly too, because a document without rows changes neither the current cell nor
    // the selection, and the details would keep showing the old set.
    slotCurrentRowChanged();
    slotUpdateTitle();
    noteStep("current row");
    // Nothing shows the previous rows any more.
    DocumentLoader::dispose(previous);
    noteStep("free previous");
}

void MainWindow::applyViewSettings(const LoadedDocument& loaded, bool shownAgain)
{
    m_viewSettings.reset();
    bool restored = false;
    if (m_settings.useViewSettings) {
        QString notice = loaded.viewSettingsNotice;
        if (shownAgain) {
            // The settings that came with the load were read before closeDocument() could record
            // the view as the user left it. Reading them again here picks up that newer state, and
            // the notice about the older reading is dropped.
            notice.clear();
            m_viewSettings = ViewSettingsFile::read(filePath(), &restored, &notice);
        } else {
            // Without recorded settings an empty object is made, ready for recordViewSettings() to
            // fill. It does not count as restored, so apply() below gets a null pointer and not an
            // object with nothing in it.
            restored = loaded.viewSettings != nullptr;
            m_viewSettings = restored ? loaded.viewSettings : ViewSettingsFile::create();
        }
        if (!notice.isEmpty())
            reportNotice(notice);
    }
    noteStep("read view settings");
    ViewSettingsFile::apply(m_view, restored ? m_viewSettings.get() : nullptr, loaded.marked);
    noteStep("apply view settings");
}

void MainWindow::connectSelection()
{
    // Both signals are needed: the current cell can move without the selection changing, as with
    // NoUpdate, and the selection can change around a current cell that stays.
    connect(m_view->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &MainWindow::slotCurrentRowChanged);
    connect(m_view->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &MainWindow::slotCurrentRowChanged);
}

void MainWindow::endFilter()
{
    // Unchecking the toggle already sends the filter an empty text, but only if the toggle was on.
    // clear() also covers a filter whose toggle is off.
    m_findBar->setFiltering(false);
    m_filter->clear();
}

void MainWindow::recordViewSettings()
{
    // Recorded as the view is without the filter.
    endFilter();
    // The filter has ended by now even if nothing gets recorded, so closeDocument() leaves an
    // unfiltered view in headless runs as well.
    if (!m_settings.useViewSettings || m_settings.headless || !document() || filePath().isEmpty())
        return;
    if (!m_viewSettings)
        m_viewSettings = ViewSettingsFile::create();
    QString error;
    // A failure is only told. It returns nothing to the caller, so closing or saving goes on
    // without the recorded settings.
    if (!ViewSettingsFile::record(m_view, m_viewPane->width(), m_viewSettings.get(), filePath(), &error))
        reportNotice(error);
}

// Winds the document up but does not remove it: closeFile() and installDocument() do that next.
// The settings are recorded before the changes are discarded, while the view still shows the rows
// as the user arranged them.
void MainWindow::closeDocument()
{
    if (!document())
        return;
    recordViewSettings();
    // The dialog's answer would go to a cell of the document that is leaving.
    if (m_buttonDialog)
        m_buttonDialog->close();
    m_session->discardChanges();
}

bool MainWindow::save()
{
    return m_session->save();
}

bool MainWindow::saveAs(const QString& path)
{
    return m_session->saveAs(path);
}

// Returns just the actions that were enabled, and the caller must hand that list to
// resumeDocument(). An action that was off before, such as one with nothing to act on, so stays
// off afterwards.
QList<QAction*> MainWindow::holdDocument()
{
    QList<QAction*> held;
    for (QAction* each : actions()) {
        // Quit stays: during a load it cancels the load, then closes.
        if (each->isEnabled() && each->objectName() != QLatin1String("shortcutsAction")
            && each->objectName() != QLatin1String("quitAction")) {
            each->setEnabled(false);
            held << each;
        }
    }
    // One call stops the tree, the find bar and the details together, as all of them sit in the
    // central widget.
    centralWidget()->setEnabled(false);
    // Comes after the loop, which may have switched this action off with the others.
    action(QStringLiteral("cancelLoadAction"))->setEnabled(true);
    return held;
}

void MainWindow::resumeDocument(const QList<QAction*>& held)
{
    action(QStringLiteral("cancelLoadAction"))->setEnabled(false);
    centralWidget()->setEnabled(true);
    // Disabled, the table lost the keyboard; it gets it back, whatever the load's or save's end.
    m_view->setFocus(Qt::OtherFocusReason);
    for (QAction* each : held)
        each->setEnabled(true);
    // The undo stack decides what its actions offer.
    action(QStringLiteral("undoAction"))->setEnabled(m_undoStack->canUndo());
    action(QStringLiteral("redoAction"))->setEnabled(m_undoStack->canRedo());
}

// Must be paired with endWrite() and not be called twice in a row: the second holdDocument() would
// find the actions already off, and its nearly empty list would replace the one needed to switch
// them on again.
void MainWindow::beginWrite()
{
    QAction* cancel = action(QStringLiteral("cancelLoadAction"));
    // Remembered and not assumed, as the action may read "Cancel Filtering" at this moment.
    m_cancelText = cancel->text();
    cancel->setText(tr("Cancel Saving"));
    m_actions->setSaveProgress(0, 0);
    m_heldForWrite = holdDocument();
}

void MainWindow::endWrite()
{
    resumeDocument(m_heldForWrite);
    m_heldForWrite.clear();
    action(QStringLiteral("cancelLoadAction"))->setText(m_cancelText);
    m_actions->setBusy(false);
}

void MainWindow::documentSaved(const QString& path)
{
    // Recording also ends the filter, so a save leaves the view unfiltered.
    recordViewSettings();
    m_recentFiles->add(path);
    slotUpdateTitle();
}

void MainWindow::showStatus(const QString& text, int milliseconds)
{
    statusBar()->showMessage(text, milliseconds);
}

bool MainWindow::showFileAgain()
{
    // Unlike reload(), this asks nothing, and a successful load discards the changes of the open
    // document. The caller must have settled what becomes of them.
    return loadFile(filePath());
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    if (m_session->loader()->isLoading()) {
        // The load is cancelled; the window closes when it has returned.
        m_closeAfterLoad = true;
        // The load is still running further up the call stack, in loadFile(), so the window cannot
        // go yet. Once the load returns as cancelled, loadFile() sees the flag and closes the
        // window from the event loop.
        m_session->loader()->cancel();
        event->ignore();
        return;
    }
    // A save under way simply keeps the window open. It is tested first, so that no question
    // appears in the middle of writing.
    if (m_session->saver()->isSaving() || !m_session->maybeSave()) {
        event->ignore();
        return;
    }
    recordViewSettings();
    if (m_buttonDialog)
        m_buttonDialog->close();
    // Saved, discarded or unchanged: nothing is left to recover.
    if (m_session->journal())
        m_session->journal()->discard();
    event->accept();
}

// questions and messages

MainWindow::SaveChoice MainWindow::askToSave()
{
    const Answer answer = ask(Question::SaveChanges, QuestionFacts());
    if (answer == Answer::Save)
        return SaveChoice::Save;
    if (answer == Answer::Discard)
        return SaveChoice::Discard;
    // Whatever is neither Save nor Discard counts as Cancel, including the answer ask() gives in a
    // headless run, so changes are not thrown away by default.
    return SaveChoice::Cancel;
}

Answer MainWindow::ask(Question question, const QuestionFacts& facts)
{
    // A dialog would wait for a user who is not there.
    if (m_settings.headless)
        return Answer::Cancel;
    return askQuestion(this, question, QFileInfo(filePath()).fileName(), facts);
}

void MainWindow::slotFileMissing(bool missing)
{
    // Told only when the file goes away. When it comes back, just the title changes.
    if (missing && document())
        reportNotice(tr("%1 was deleted or moved away. The document stays open here, not saved: "
                        "save it to keep it.").arg(QDir::toNativeSeparators(filePath())));
    slotUpdateTitle();
}

void MainWindow::reportError(const QString& title, const QString& text)
{
    // In a headless run a message box would block, so the text goes to the error stream without
    // its title.
    if (m_settings.headless) {
        std::fprintf(stderr, "kivdravo-viewer: %s\n", text.toLocal8Bit().constData());
        return;
    }
    QMessageBox::warning(this, title, text);
}

void MainWindow::reportNotice(const QString& text)
{
    statusBar()->showMessage(text, 10000);
    // Written in both modes, as the status bar message disappears after ten seconds.
    std::fprintf(stderr, "kivdravo-viewer: %s\n", text.toLocal8Bit().constData());
}

QString MainWindow::chooseFileToOpen()
{
    const QString folder = filePath().isEmpty() ? QDir::currentPath() : QFileInfo(filePath()).absolutePath();
    return DocumentFileDialog::choose(this, QFileDialog::AcceptOpen, folder);
}

QString MainWindow::chooseFileToSave()
{
    return DocumentFileDialog::choose(this, QFileDialog::AcceptSave, m_session->proposedSavePath());
}

void MainWindow::slotOpen()
{
    const QString path = chooseFileToOpen();
    if (!path.isEmpty())
        openFile(path);
}

void MainWindow::slotUpdateTitle()
{
    QString name = filePath().isEmpty() ? tr("No document") : QFileInfo(filePath()).fileName();
    // The name of the original takes the place of the file name, whether or not there is a path.
    if (!m_session->copyOf().isEmpty())
        name = tr("Copy of %1").arg(m_session->copyOf());
    QString state = m_session->disk()->isReadOnly() ? tr(" [read-only]") : QString();
    // Replaces the read-only mark, so the title carries one mark at most.
    if (m_session->disk()->isMissing())
        state = tr(" [deleted]");
    // Qt shows "[*]" as an asterisk while the window is marked modified and as nothing otherwise,
    // so it must be in the title for the next call to work. Both texts go into one arg() call, so
    // a "%2" inside a file name is not taken for a placeholder.
    setWindowTitle(tr("%1[*]%2 \u2014 KivDravo Viewer").arg(name, state));
    setWindowModified(isModified());
    // What acts on a document waits for one.
    for (const char* actionName : {"saveAction", "saveAsAction", "reloadAction", "closeDocumentAction", "copyAction",
                                   "copyValueAction", "findAction", "findNextAction", "findPreviousAction",
                                   "expandAllAction", "collapseAllAction", "showHiddenRowsAction"}) {
        if (QAction* documentAction = action(QLatin1String(actionName)))
            documentAction->setEnabled(document() != nullptr);
    }
}

void MainWindow::updateCounts()
{
    ViewerModel* rows = model();
    if (!rows) {
        m_actions->setCounts(QString(), QString());
        return;
    }
    // The count that came with the load covers the document; the model's rowCount() without a
    // parent would give the top-level rows alone.
    const int all = m_rowCount;
    // Counted with the locale's digit groups ("1,000,000 rows"), one row or column in the singular.
    const QString shown = m_filter->isOn() ? tr("%L1 of %L2 rows shown").arg(m_filter->shownRows()).arg(all)
        : all == 1                         ? tr("1 row")
                                           : tr("%L1 rows").arg(all);
    // With 1500 rows, 12 of them let through by the filter, and 3 columns, an English locale shows
    // "12 of 1,500 rows shown, 3 columns".
    const int columns = rows->columnCount();
    m_actions->setCounts(columns == 1 ? tr("%1, 1 column").arg(shown) : tr("%1, %L2 columns").arg(shown).arg(columns),
                         tr("loaded in %1 ms").arg(m_loadMilliseconds));
}

// rows and cells

void MainWindow::slotCurrentRowChanged()
{
    QItemSelectionModel* selection = m_view->selectionModel();
    QModelIndex row;
    if (selection) {
        const QModelIndex current = m_view->currentIndex();
        // The current row wins if it is selected. If the current cell was moved off the selection,
        // the first row the selection lists is shown instead, and with nothing selected the
        // details get an invalid row.
        if (current.isValid() && selection->isRowSelected(current.row(), current.parent()))
            row = current;
        else if (!selection->selectedRows().isEmpty())
            row = selection->selectedRows().first();
    }
    // With the filter on, the view's indexes belong to the filter's model, so the row is
    // translated before the document's model is asked. The details also get the untranslated row,
    // which fits the view passed beside it.
    m_details->showRow(model() ? model()->setElementAt(m_filter->toSource(row)) : nullptr, m_view, row);
}

void MainWindow::slotButtonRequested(const QPersistentModelIndex& index, const QStringList& choices,
                                     const QString& value)
{
    if (!model() || !index.isValid())
        return;
    // One button dialog at a time: a new request closes the one before.
    if (m_buttonDialog)
        m_buttonDialog->close();
    auto* dialog = new ButtonDialog(model()->cellName(index), choices, value, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    // Turns null if the model is freed. The comparison with model() below is needed as well,
    // because a replaced model may live on for a while; the persistent index turns invalid if its
    // row is removed.
    QPointer<ViewerModel> shown(model());
    connect(dialog, &QDialog::accepted, this, [this, dialog, index, shown]() {
        // The document may have been replaced while the dialog was open.
        if (shown && shown == model() && index.isValid())
            shown->setData(index, dialog->value(), Qt::EditRole);
    });
    m_buttonDialog = dialog;
    dialog->open();
}

namespace {

// The document a drop brings: its first local file; empty for anything else.
QString droppedFile(const QMimeData* data)
{
    if (!data || !data->hasUrls())
        return QString();
    // Links to web pages are URLs too and are passed over.
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile())
            return url.toLocalFile();
    }
    return QString();
}

} // namespace

void MainWindow::dragEnterEvent(QDragEnterEvent* event)
{
    // Only an accepted drag leads to a drop, so while a load or save runs the pointer already
    // shows that nothing can be dropped.
    if (!m_session->loader()->isLoading() && !m_session->saver()->isSaving()
        && !droppedFile(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event)
{
    const QString path = droppedFile(event->mimeData());
    // Tested again, because a load or save may have started between the drag's entry and the drop.
    if (path.isEmpty() || m_session->loader()->isLoading() || m_session->saver()->isSaving())
        return;
    event->acceptProposedAction();
    // Opened once the drop is over: its questions must not hold up the program the file came from.
    QTimer::singleShot(0, this, [this, path]() { openFile(path); });
}

void MainWindow::slotPayloadDropped(const QMimeData* data)
{
    // Row and column -1 with an invalid parent are Qt's form for a drop on no particular row. The
    // dock lies outside the central widget, which holdDocument() disables, so a save under way has
    // to be tested for here.
    if (model() && data && !m_session->saver()->isSaving())
        model()->dropMimeData(data, Qt::CopyAction, -1, -1, QModelIndex());
}

void MainWindow::hideRow(const QModelIndex& index)
{
    if (model())
        hideRows(*m_view, *model(), index);
}

void MainWindow::showHiddenRows()
{
    // Qualified, because the plain name would find this method and not the function of the
    // namespace.
    if (model())
        KivDravoViewer::showHiddenRows(*m_view, *model());
}

void MainWindow::slotMarksChanged()
{
    m_view->applyFilterSettings();
    if (m_details->shownSet())
        m_details->showSet(m_details->shownSet());
}

void MainWindow::expandAll()
{
    if (model())
        m_view->expandTreeNodes(true);
}

void MainWindow::collapseAll()
{
    if (model())
        m_view->expandTreeNodes(false);
}

void MainWindow::copySelection()
{
    if (!model() || !m_view->selectionModel())
        return;
    const int rows = m_view->copySelectedRows();
    if (rows == 0) {
        statusBar()->showMessage(tr("Nothing selected to copy"), 3000);
        return;
    }
    statusBar()->showMessage(tr("Copied %n row(s)", nullptr, rows), 3000);
}

// Returns whether a match was found and made current. It works on the rows of the view, so with
// the filter on the search stays within what the filter lets through.
bool MainWindow::findNext(bool forward, bool fromCurrent)
{
    if (!model())
        return false;
    const QString text = m_findBar->text();
    // Find Next works with the bar closed, since the bar keeps its text. Without a text, the bar
    // opens for one to be typed.
    if (text.isEmpty()) {
        m_findBar->activate();
        return false;
    }
    const FindResult found =
        findRow(*m_view, m_findBar->column(), text, m_view->currentIndex(), forward, fromCurrent);
    if (!found.row.isValid()) {
        // The current cell and the selection stay where they were.
        m_findBar->setMessage(tr("No match"));
        return false;
    }
    // The scroll expands the match's ancestors (no deeper than the view's
    // limit); other rows keep their state.
    // The matching cell becomes the current one, and its frame shows it.
    m_view->selectionModel()->setCurrentIndex(found.cell,
                                              QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_view->scrollTo(found.cell, QAbstractItemView::PositionAtCenter);
    // Centred, a cell far to the right would push the first column out of
    // sight: the view scrolls sideways no further than the cell needs.
    const QHeaderView* header = m_view->header();
    // Measured from the start of the header and not from the visible edge, so the scroll position
    // set by scrollTo() does not matter.
    const int left = header->sectionPosition(found.cell.column());
    const int right = left + header->sectionSize(found.cell.column());
    const int width = m_view->viewport()->width();
    // In a viewport 800 wide, a cell from 900 to 1100 scrolls to 300, which puts its right edge at
    // the border. One from 100 to 250 scrolls to 0, and one from 900 to 2000, wider than the
    // viewport, to its left edge at 900.
    m_view->horizontalScrollBar()->setValue(right - left > width ? left : qMax(0, right - width));
    // Counted where that holds up the window for no more than a moment.
    const MatchCount count = countMatches(*m_view, m_findBar->column(), text, found.row, kCountedFindRows);
    QString message;
    // The third of twelve matches after passing the end reads "3 of 12, search wrapped". Where
    // nothing was counted, the message is "Search wrapped" or empty, and an empty one clears an
    // earlier "No match".
    if (count.counted && count.ordinal > 0)
        message = tr("%1 of %2").arg(count.ordinal).arg(count.total);
    if (found.wrapped)
        message = message.isEmpty() ? tr("Search wrapped") : tr("%1, search wrapped").arg(message);
    m_findBar->setMessage(message);
    return true;
}

} // namespace KivDravoViewer
