#include "MainWindow.h"

#include "ButtonDialog.h"
#include "DetailsPane.h"
#include "DocumentText.h"
#include "DroppedTextsDock.h"
#include "EventLogDock.h"
#include "FindBar.h"
#include "ViewerIcons.h"
#include "ViewerModel.h"
#include "ViewerOptions.h"
#include "ViewerTreeView.h"

#include <KivDravoGui_TreeItem.h>

#include <KivDravo/KivDravoXML.h>
#include <Sova/StringBase.h>
#include <Tessel/TesselElement.h>
#include <Tessel/TesselInterface.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QProgressBar>
#include <QSettings>
#include <QSplitter>
#include <QStatusBar>
#include <QThread>
#include <QTimer>
#include <QToolBar>
#include <QUndoStack>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

using KivDravo::KivDravoXML;
using KivDravoGui::KivDravoGui_TreeItem;

namespace KivDravoViewer {

namespace {

// Loading that takes longer than this shows the busy indicator.
const int kBusyDelayMs = 500;
const int kMaxRecentFiles = 8;
const char* const kViewSettingsTag = "VIEW_SETTINGS";
const char* const kRecentFilesKey = "recentFiles";

Tessel::TesselElement* setElementOf(const QModelIndex& index)
{
    if (!index.isValid())
        return nullptr;
    auto* item = static_cast<KivDravoGui_TreeItem*>(index.internalPointer());
    return item ? item->getSetElement() : nullptr;
}

std::unique_ptr<QSettings> recentFilesSettings(const QString& store)
{
    if (!store.isEmpty())
        return std::unique_ptr<QSettings>(new QSettings(store, QSettings::IniFormat));
    return std::unique_ptr<QSettings>(new QSettings(QStringLiteral("KivDravoGui"), QStringLiteral("kivdravo-viewer")));
}

// Position of a row among all rows: the rows numbers from the top level down.
QVector<int> pathOf(QModelIndex index)
{
    QVector<int> path;
    while (index.isValid()) {
        path.prepend(index.row());
        index = index.parent();
    }
    return path;
}

} // namespace

MainWindow::MainWindow(const WindowSettings& settings, QWidget* parent)
    : QMainWindow(parent)
    , m_settings(settings)
    , m_undoStack(new QUndoStack(this))
    , m_view(nullptr)
    , m_viewPane(nullptr)
    , m_details(nullptr)
    , m_findBar(nullptr)
    , m_splitter(nullptr)
{
    setObjectName(QStringLiteral("kivdravoViewer"));

    // The view sits in a pane of its own with the find bar below it, so that
    // a recorded pane width restores the splitter.
    auto* central = new QWidget(this);
    auto* centralLayout = new QVBoxLayout(central);
    centralLayout->setContentsMargins(0, 0, 0, 0);
    m_splitter = new QSplitter(Qt::Horizontal, central);
    m_splitter->setObjectName(QStringLiteral("splitter"));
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
    paneLayout->addWidget(m_view, 1);
    paneLayout->addWidget(m_findBar);

    m_details = new DetailsPane(m_splitter);
    m_splitter->addWidget(m_viewPane);
    m_splitter->addWidget(m_details);
    m_splitter->setStretchFactor(0, 3);
    m_splitter->setStretchFactor(1, 1);
    setCentralWidget(central);

    connect(m_view, &ViewerTreeView::hideRowRequested, this,
            [this](const QPersistentModelIndex& index) { hideRow(index); });
    connect(m_findBar, &FindBar::findRequested, this, &MainWindow::findNext);
    connect(m_undoStack, &QUndoStack::cleanChanged, this, &MainWindow::slotUpdateTitle);

    createActions();
    createDocks();
    createMenus();
    createStatusBar();

    if (!m_settings.headless) {
        m_recentFiles = recentFilesSettings(m_settings.recentFilesStore)->value(QLatin1String(kRecentFilesKey)).toStringList();
        rebuildRecentMenu();
    }
    resize(1100, 700);
    slotUpdateTitle();
}

MainWindow::~MainWindow()
{
    m_undoStack->clear();
}

// actions, menus, docks

void MainWindow::createActions()
{
    auto make = [this](const char* name, const QString& text, ViewerIcons::Kind icon) {
        auto* action = new QAction(ViewerIcons::icon(icon), text, this);
        action->setObjectName(QLatin1String(name));
        return action;
    };

    QAction* open = make("openAction", tr("&Open..."), ViewerIcons::Open);
    open->setShortcut(QKeySequence::Open);
    connect(open, &QAction::triggered, this, &MainWindow::slotOpen);

    QAction* saveAction = make("saveAction", tr("&Save"), ViewerIcons::Save);
    saveAction->setShortcut(QKeySequence::Save);
    connect(saveAction, &QAction::triggered, this, [this]() { save(); });

    QAction* saveAsAction = make("saveAsAction", tr("Save &As..."), ViewerIcons::SaveAs);
    saveAsAction->setShortcut(QKeySequence::SaveAs);
    connect(saveAsAction, &QAction::triggered, this, &MainWindow::slotSaveAs);

    QAction* quit = make("quitAction", tr("&Quit"), ViewerIcons::Quit);
    quit->setShortcut(QKeySequence::Quit);
    connect(quit, &QAction::triggered, this, &QWidget::close);

    QAction* undo = m_undoStack->createUndoAction(this, tr("&Undo"));
    undo->setObjectName(QStringLiteral("undoAction"));
    undo->setIcon(ViewerIcons::icon(ViewerIcons::Undo));
    undo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    QAction* redo = m_undoStack->createRedoAction(this, tr("&Redo"));
    redo->setObjectName(QStringLiteral("redoAction"));
    redo->setIcon(ViewerIcons::icon(ViewerIcons::Redo));
    redo->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});

    QAction* copy = make("copyAction", tr("&Copy"), ViewerIcons::Copy);
    copy->setShortcut(QKeySequence::Copy);
    copy->setToolTip(tr("Copy the selected rows as tab-separated text"));
    connect(copy, &QAction::triggered, this, &MainWindow::copySelection);

    QAction* find = make("findAction", tr("&Find..."), ViewerIcons::Find);
    find->setShortcut(QKeySequence::Find);
    connect(find, &QAction::triggered, m_findBar, &FindBar::activate);
    QAction* next = make("findNextAction", tr("Find &Next"), ViewerIcons::FindNext);
    next->setShortcut(QKeySequence(Qt::Key_F3));
    connect(next, &QAction::triggered, this, [this]() { findNext(true); });
    QAction* previous = make("findPreviousAction", tr("Find &Previous"), ViewerIcons::FindPrevious);
    previous->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F3));
    connect(previous, &QAction::triggered, this, [this]() { findNext(false); });

    QAction* expand = make("expandAllAction", tr("&Expand All"), ViewerIcons::ExpandAll);
    connect(expand, &QAction::triggered, this, &MainWindow::expandAll);
    QAction* collapse = make("collapseAllAction", tr("&Collapse All"), ViewerIcons::CollapseAll);
    connect(collapse, &QAction::triggered, this, &MainWindow::collapseAll);
    QAction* showHidden = make("showHiddenRowsAction", tr("Show &Hidden Rows"), ViewerIcons::ShowHiddenRows);
    connect(showHidden, &QAction::triggered, this, &MainWindow::showHiddenRows);

    // The shortcuts work wherever the focus is in the window.
    for (QAction* action : {open, saveAction, saveAsAction, quit, undo, redo, copy, find, next, previous,
                            expand, collapse, showHidden}) {
        action->setShortcutContext(Qt::WindowShortcut);
        addAction(action);
    }
}

void MainWindow::createDocks()
{
    m_eventLog = new EventLogDock(this);
    m_droppedTexts = new DroppedTextsDock(this);
    addDockWidget(Qt::BottomDockWidgetArea, m_eventLog);
    addDockWidget(Qt::BottomDockWidgetArea, m_droppedTexts);
    splitDockWidget(m_eventLog, m_droppedTexts, Qt::Horizontal);
    resizeDocks({m_eventLog}, {110}, Qt::Vertical);
    connect(m_droppedTexts, &DroppedTextsDock::payloadDropped, this, &MainWindow::slotPayloadDropped);
}

void MainWindow::createMenus()
{
    QMenu* file = menuBar()->addMenu(tr("&File"));
    file->addAction(action(QStringLiteral("openAction")));
    m_recentMenu = file->addMenu(ViewerIcons::icon(ViewerIcons::OpenRecent), tr("Open &Recent"));
    m_recentMenu->setObjectName(QStringLiteral("recentMenu"));
    file->addAction(action(QStringLiteral("saveAction")));
    file->addAction(action(QStringLiteral("saveAsAction")));
    file->addSeparator();
    file->addAction(action(QStringLiteral("quitAction")));

    QMenu* edit = menuBar()->addMenu(tr("&Edit"));
    edit->addAction(action(QStringLiteral("undoAction")));
    edit->addAction(action(QStringLiteral("redoAction")));
    edit->addSeparator();
    edit->addAction(action(QStringLiteral("copyAction")));
    edit->addSeparator();
    edit->addAction(action(QStringLiteral("findAction")));
    edit->addAction(action(QStringLiteral("findNextAction")));
    edit->addAction(action(QStringLiteral("findPreviousAction")));

    QMenu* view = menuBar()->addMenu(tr("&View"));
    view->addAction(action(QStringLiteral("expandAllAction")));
    view->addAction(action(QStringLiteral("collapseAllAction")));
    view->addSeparator();
    view->addAction(action(QStringLiteral("showHiddenRowsAction")));
    view->addSeparator();
    view->addAction(m_eventLog->toggleViewAction());
    view->addAction(m_droppedTexts->toggleViewAction());

    QToolBar* tools = addToolBar(tr("Main"));
    tools->setObjectName(QStringLiteral("mainToolBar"));
    tools->setMovable(false);
    for (const char* name : {"openAction", "saveAction", "", "undoAction", "redoAction", "", "copyAction",
                             "findAction", "", "expandAllAction", "collapseAllAction"}) {
        if (*name)
            tools->addAction(action(QLatin1String(name)));
        else
            tools->addSeparator();
    }
}

void MainWindow::createStatusBar()
{
    m_busyBar = new QProgressBar(this);
    m_busyBar->setObjectName(QStringLiteral("busyIndicator"));
    m_busyBar->setRange(0, 0); // a busy bar, not a percentage
    m_busyBar->setMaximumWidth(140);
    m_busyBar->setMaximumHeight(14);
    m_busyBar->hide();
    m_countLabel = new QLabel(this);
    m_timeLabel = new QLabel(this);
    statusBar()->addPermanentWidget(m_busyBar);
    statusBar()->addPermanentWidget(m_countLabel);
    statusBar()->addPermanentWidget(m_timeLabel);
}

QAction* MainWindow::action(const QString& name) const
{
    return findChild<QAction*>(name);
}

ButtonDialog* MainWindow::buttonDialog() const
{
    return m_buttonDialog.data();
}

QString MainWindow::countText() const
{
    return m_countLabel->text();
}

QString MainWindow::loadTimeText() const
{
    return m_timeLabel->text();
}

bool MainWindow::isBusyShown() const
{
    return m_busy;
}

// documents

bool MainWindow::isModified() const
{
    return !m_undoStack->isClean() || m_marksChanged;
}

bool MainWindow::openFile(const QString& path)
{
    if (m_loading || path.isEmpty())
        return false;
    if (!maybeSave())
        return false;

    QElapsedTimer clock;
    clock.start();
    QString error;
    boost::shared_ptr<Tessel::TesselElement> document;
    ViewerModel* model = loadDocument(path, document, &error);
    if (!model) {
        setBusy(false);
        reportError(tr("Cannot open the document"), error);
        return false;
    }
    installDocument(document, model, QFileInfo(path).absoluteFilePath());
    setBusy(false);
    m_loadMilliseconds = clock.elapsed();
    updateCounts();
    addRecentFile(m_filePath);
    if (!m_settings.headless)
        statusBar()->showMessage(tr("Opened %1").arg(QDir::toNativeSeparators(m_filePath)), 4000);
    return true;
}

ViewerModel* MainWindow::loadDocument(const QString& path, boost::shared_ptr<Tessel::TesselElement>& document,
                                      QString* error)
{
    const QByteArray name = QFile::encodeName(path);
    std::string message;
    QString rootTag;
    ViewerModel* model = nullptr;
    QThread* guiThread = thread();
    QUndoStack* undoStack = m_undoStack;

    // The file is read and its rows are built on a thread of their own while
    // this one keeps painting (user input waits), so that a slow load can
    // show the busy indicator. The model is shown to no view before it is
    // handed over to this thread.
    m_loading = true;
    std::unique_ptr<QThread> loader(QThread::create([&]() {
        document = Tessel::TesselInterface::readFromFile(name.constData(), &message);
        if (!document)
            return;
        const Sova::StringBase<char> tag(document->getTag());
        if (tag.Compare(KivDravoXML::TAG_SET, 1) != 0) {
            rootTag = QString::fromUtf8(document->getTag());
            return;
        }
        model = new ViewerModel(undoStack);
        model->setDravoContents(document);
        model->moveToThread(guiThread);
    }));
    QEventLoop loop;
    connect(loader.get(), &QThread::finished, &loop, &QEventLoop::quit);
    QTimer slow;
    slow.setSingleShot(true);
    connect(&slow, &QTimer::timeout, this, [this]() { setBusy(true); });
    slow.start(kBusyDelayMs);
    loader->start();
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    loader->wait();
    m_loading = false;

    if (error && !document)
        *error = describeReadError(QDir::toNativeSeparators(path), message);
    else if (error && !model)
        *error = tr("%1: not a contents document: the root element is <%2>, not <%3>")
                     .arg(QDir::toNativeSeparators(path), rootTag, QLatin1String(KivDravoXML::TAG_SET));
    return model;
}

void MainWindow::installDocument(const boost::shared_ptr<Tessel::TesselElement>& document, ViewerModel* model,
                                 const QString& path)
{
    closeDocument();

    model->setParent(this);
    connect(model, &ViewerModel::buttonRequested, this, &MainWindow::slotButtonRequested);
    connect(model, &ViewerModel::textsDropped, m_droppedTexts, &DroppedTextsDock::showTexts);
    connect(model, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex& topLeft) {
        if (m_details->shownSet() && setElementOf(topLeft) == m_details->shownSet())
            m_details->showSet(m_details->shownSet());
    });

    // setModel() makes a new selection model and leaves the old one to us.
    QItemSelectionModel* oldSelection = m_view->selectionModel();
    m_view->setModel(model);
    delete oldSelection;
    delete m_model;
    m_model = model;
    m_document = document;
    m_filePath = path;

    connect(m_view->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &MainWindow::slotCurrentRowChanged);
    connect(m_view->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &MainWindow::slotCurrentRowChanged);

    QStringList headers;
    for (int column = 0; column < model->columnCount(); ++column)
        headers << model->headerData(column, Qt::Horizontal).toString();
    m_findBar->setColumns(headers);
    m_findBar->setMessage(QString());
    if (model->columnCount() > 0)
        m_view->header()->resizeSection(0, 260);

    applyViewSettings();
    // Something to show in the details pane when no selection was restored.
    if (!m_view->selectionModel()->hasSelection()) {
        for (int row = 0; row < model->rowCount(); ++row) {
            const QModelIndex first = model->index(row, 0);
            if (first.isValid()) { // not a gap slot
                m_view->setCurrentIndex(first);
                break;
            }
        }
    }
    slotCurrentRowChanged();
    slotUpdateTitle();
}

void MainWindow::applyViewSettings()
{
    m_viewSettings.reset();
    bool restored = false;
    if (m_settings.useViewSettings) {
        const QString sidecar = viewSettingsPath(m_filePath);
        if (QFileInfo(sidecar).exists()) {
            std::string message;
            boost::shared_ptr<Tessel::TesselElement> settings =
                Tessel::TesselInterface::readFromFile(QFile::encodeName(sidecar).constData(), &message);
            if (settings) {
                m_viewSettings = settings;
                restored = true;
            } else {
                reportNotice(tr("View settings ignored, the file is damaged: %1")
                                 .arg(describeReadError(QDir::toNativeSeparators(sidecar), message)));
            }
        }
        if (!m_viewSettings)
            m_viewSettings = Tessel::TesselInterface::createElement(kViewSettingsTag);
    }

    Tessel::TesselElement* settings = restored ? m_viewSettings.get() : nullptr;
    if (settings) {
        m_view->setViewHeaders(settings);
        m_view->setViewStates(settings);
    }
    // Without settings this still turns the document's marks into expanded and hidden rows.
    m_view->applyViewSettings(settings);
}

void MainWindow::recordViewSettings()
{
    if (!m_settings.useViewSettings || m_settings.headless || !m_document || m_filePath.isEmpty())
        return;
    if (!m_viewSettings)
        m_viewSettings = Tessel::TesselInterface::createElement(kViewSettingsTag);
    Tessel::TesselElement* settings = m_viewSettings.get();
    m_view->recordViewHeaders(settings);
    m_view->recordViewStates(settings);
    m_view->recordViewStatus(settings);
    // The pane width is the host's part of the element; setViewHeaders() restores it.
    settings->setAttribute(KivDravoXML::ATTR_WIDTH, m_viewPane->width());

    const QString sidecar = viewSettingsPath(m_filePath);
    std::string error;
    if (!Tessel::TesselInterface::writeToFile(settings, QFile::encodeName(sidecar).constData(), &error))
        reportNotice(tr("The view settings were not kept: %1: %2")
                         .arg(QDir::toNativeSeparators(sidecar), QString::fromUtf8(error.c_str())));
}

void MainWindow::closeDocument()
{
    if (!m_document)
        return;
    recordViewSettings();
    if (m_buttonDialog)
        m_buttonDialog->close();
    m_undoStack->clear();
    m_marksChanged = false;
}

bool MainWindow::maybeSave()
{
    if (!m_document || !isModified())
        return true;
    switch (askToSave()) {
    case SaveChoice::Save:
        return save();
    case SaveChoice::Discard:
        return true;
    case SaveChoice::Cancel:
        break;
    }
    return false;
}

bool MainWindow::save()
{
    if (!m_document)
        return false;
    if (m_filePath.isEmpty()) {
        const QString path = chooseFileToSave();
        return !path.isEmpty() && saveAs(path);
    }
    return writeDocument(m_filePath);
}

bool MainWindow::saveAs(const QString& path)
{
    if (!m_document || path.isEmpty())
        return false;
    return writeDocument(QFileInfo(path).absoluteFilePath());
}

bool MainWindow::writeDocument(const QString& path)
{
    std::string error;
    if (!Tessel::TesselInterface::writeToFile(m_document.get(), QFile::encodeName(path).constData(), &error)) {
        reportError(tr("Cannot save the document"),
                    tr("%1 was not saved: %2\nThe file on disk is unchanged.")
                        .arg(QDir::toNativeSeparators(path), QString::fromUtf8(error.c_str())));
        return false;
    }
    m_filePath = path;
    m_undoStack->setClean();
    m_marksChanged = false;
    recordViewSettings();
    addRecentFile(path);
    slotUpdateTitle();
    statusBar()->showMessage(tr("Saved %1").arg(QDir::toNativeSeparators(path)), 4000);
    return true;
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    if (m_loading || !maybeSave()) {
        event->ignore();
        return;
    }
    recordViewSettings();
    if (m_buttonDialog)
        m_buttonDialog->close();
    event->accept();
}

// questions and messages

MainWindow::SaveChoice MainWindow::askToSave()
{
    const QMessageBox::StandardButton answer = QMessageBox::warning(
        this, tr("Unsaved changes"),
        tr("%1 has changes that are not saved.\nSave them?").arg(QFileInfo(m_filePath).fileName()),
        QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Save);
    if (answer == QMessageBox::Save)
        return SaveChoice::Save;
    if (answer == QMessageBox::Discard)
        return SaveChoice::Discard;
    return SaveChoice::Cancel;
}

void MainWindow::reportError(const QString& title, const QString& text)
{
    if (m_settings.headless) {
        std::fprintf(stderr, "kivdravo-viewer: %s\n", text.toLocal8Bit().constData());
        return;
    }
    QMessageBox::warning(this, title, text);
}

void MainWindow::reportNotice(const QString& text)
{
    statusBar()->showMessage(text, 10000);
    std::fprintf(stderr, "kivdravo-viewer: %s\n", text.toLocal8Bit().constData());
}

QString MainWindow::chooseFileToOpen()
{
    const QString folder = m_filePath.isEmpty() ? QDir::currentPath() : QFileInfo(m_filePath).absolutePath();
    return QFileDialog::getOpenFileName(this, tr("Open Document"), folder,
                                        tr("Contents documents (*.xml);;All files (*)"));
}

QString MainWindow::chooseFileToSave()
{
    return QFileDialog::getSaveFileName(this, tr("Save Document As"), m_filePath,
                                        tr("Contents documents (*.xml);;All files (*)"));
}

void MainWindow::slotOpen()
{
    const QString path = chooseFileToOpen();
    if (!path.isEmpty())
        openFile(path);
}

void MainWindow::slotSaveAs()
{
    const QString path = chooseFileToSave();
    if (!path.isEmpty())
        saveAs(path);
}

void MainWindow::slotUpdateTitle()
{
    const QString name = m_filePath.isEmpty() ? tr("No document") : QFileInfo(m_filePath).fileName();
    setWindowTitle(tr("%1[*] \u2014 KivDravo Viewer").arg(name));
    setWindowModified(isModified());
    if (QAction* saveAction = action(QStringLiteral("saveAction")))
        saveAction->setEnabled(m_document != nullptr);
    if (QAction* saveAsAction = action(QStringLiteral("saveAsAction")))
        saveAsAction->setEnabled(m_document != nullptr);
}

void MainWindow::setBusy(bool busy)
{
    if (busy == m_busy)
        return;
    m_busy = busy;
    m_busyBar->setVisible(busy);
    if (busy) {
        QApplication::setOverrideCursor(Qt::BusyCursor);
        statusBar()->showMessage(tr("Loading..."));
        // Paint the indicator now: the next steps keep this thread busy.
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    } else {
        QApplication::restoreOverrideCursor();
        statusBar()->clearMessage();
    }
}

void MainWindow::updateCounts()
{
    if (!m_model) {
        m_countLabel->clear();
        m_timeLabel->clear();
        return;
    }
    const int rows = static_cast<int>(m_model->getAllTreeItemsMap().size());
    m_countLabel->setText(tr("%1 rows, %2 columns").arg(rows).arg(m_model->columnCount()));
    m_timeLabel->setText(tr("loaded in %1 ms").arg(m_loadMilliseconds));
}

void MainWindow::addRecentFile(const QString& path)
{
    if (m_settings.headless || path.isEmpty())
        return;
    m_recentFiles.removeAll(path);
    m_recentFiles.prepend(path);
    while (m_recentFiles.size() > kMaxRecentFiles)
        m_recentFiles.removeLast();
    recentFilesSettings(m_settings.recentFilesStore)->setValue(QLatin1String(kRecentFilesKey), m_recentFiles);
    rebuildRecentMenu();
}

void MainWindow::rebuildRecentMenu()
{
    if (!m_recentMenu)
        return;
    m_recentMenu->clear();
    for (const QString& path : m_recentFiles) {
        QAction* entry = m_recentMenu->addAction(QDir::toNativeSeparators(path));
        connect(entry, &QAction::triggered, this, [this, path]() { openFile(path); });
    }
    m_recentMenu->setEnabled(!m_recentFiles.isEmpty());
}

// rows and cells

void MainWindow::slotCurrentRowChanged()
{
    QItemSelectionModel* selection = m_view->selectionModel();
    QModelIndex row;
    if (selection) {
        const QModelIndex current = m_view->currentIndex();
        if (current.isValid() && selection->isRowSelected(current.row(), current.parent()))
            row = current;
        else if (!selection->selectedRows().isEmpty())
            row = selection->selectedRows().first();
    }
    m_details->showSet(setElementOf(row));
}

void MainWindow::slotButtonRequested(const QPersistentModelIndex& index, const QStringList& choices,
                                     const QString& value)
{
    if (!m_model || !index.isValid())
        return;
    if (m_buttonDialog)
        m_buttonDialog->close();
    auto* dialog = new ButtonDialog(m_model->cellName(index), choices, value, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    QPointer<ViewerModel> model(m_model);
    connect(dialog, &QDialog::accepted, this, [this, dialog, index, model]() {
        // The document may have been replaced while the dialog was open.
        if (model && model == m_model && index.isValid())
            model->setData(index, dialog->value(), Qt::EditRole);
    });
    m_buttonDialog = dialog;
    dialog->open();
}

void MainWindow::slotPayloadDropped(const QMimeData* data)
{
    if (m_model && data)
        m_model->dropMimeData(data, Qt::CopyAction, -1, -1, QModelIndex());
}

void MainWindow::hideRow(const QModelIndex& index)
{
    Tessel::TesselElement* set = setElementOf(index);
    if (!set)
        return;
    set->setAttribute(KivDravoXML::ATTR_IS_VISIBLE, KivDravoXML::VALUE_FALSE);
    m_marksChanged = true;
    m_view->applyFilterSettings();
    slotUpdateTitle();
}

void MainWindow::showHiddenRows()
{
    if (!m_model)
        return;
    bool changed = false;
    for (const auto& entry : m_model->getAllTreeItemsMap()) {
        Tessel::TesselElement* set = entry.second ? entry.second->getSetElement() : nullptr;
        if (!set)
            continue;
        const Sova::StringBase<char> mark(set->getAttribute(KivDravoXML::ATTR_IS_VISIBLE));
        if (set->getAttribute(KivDravoXML::ATTR_IS_VISIBLE) && mark.Compare(KivDravoXML::VALUE_FALSE, 1) == 0) {
            set->removeAttribute(KivDravoXML::ATTR_IS_VISIBLE);
            changed = true;
        }
    }
    m_view->applyFilterSettings();
    if (changed) {
        m_marksChanged = true;
        slotUpdateTitle();
    }
}

void MainWindow::expandAll()
{
    if (m_model)
        m_view->expandTreeNodes(true);
}

void MainWindow::collapseAll()
{
    if (m_model)
        m_view->expandTreeNodes(false);
}

void MainWindow::copySelection()
{
    if (!m_model || !m_view->selectionModel())
        return;
    QVector<QModelIndex> rows;
    const QModelIndexList selected = m_view->selectionModel()->selectedRows(0);
    if (selected.isEmpty()) {
        statusBar()->showMessage(tr("Nothing selected to copy"), 3000);
        return;
    }
    // In the order the rows are shown, whatever order they were selected in.
    std::vector<std::pair<QVector<int>, QModelIndex>> ordered;
    ordered.reserve(static_cast<std::size_t>(selected.size()));
    for (const QModelIndex& index : selected)
        ordered.emplace_back(pathOf(index), index);
    std::sort(ordered.begin(), ordered.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& entry : ordered)
        rows.append(entry.second);

    QVector<int> columns;
    QHeaderView* header = m_view->header();
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (!header->isSectionHidden(logical))
            columns.append(logical);
    }
    auto* data = new QMimeData;
    data->setText(tabSeparated(*m_model, rows, columns));
    QApplication::clipboard()->setMimeData(data);
    statusBar()->showMessage(tr("Copied %n row(s)", nullptr, static_cast<int>(rows.size())), 3000);
}

QString MainWindow::findCellValue(const QString& column, const QModelIndex& index) const
{
    return m_view->findValue(column, index);
}

bool MainWindow::findNext(bool forward)
{
    if (!m_model)
        return false;
    const QString text = m_findBar->text();
    if (text.isEmpty()) {
        m_findBar->activate();
        return false;
    }
    const QString column = m_findBar->column();
    const QVector<QModelIndex> rows = rowsInDisplayOrder(*m_model);
    const int count = static_cast<int>(rows.size());
    if (count == 0) {
        m_findBar->setMessage(tr("No match"));
        return false;
    }

    // A hidden row (or a row below one) cannot be shown, so it is no match.
    auto isShown = [this](QModelIndex index) {
        for (; index.isValid(); index = index.parent()) {
            if (m_view->isRowHidden(index.row(), index.parent()))
                return false;
        }
        return true;
    };

    const QModelIndex current = m_view->currentIndex().siblingAtColumn(0);
    int start = current.isValid() ? static_cast<int>(rows.indexOf(current)) : -1;
    if (start < 0)
        start = forward ? -1 : count;
    for (int step = 1; step <= count; ++step) {
        int position = forward ? start + step : start - step;
        position = ((position % count) + count) % count;
        const QModelIndex row = rows[position];
        if (!isShown(row) || !findCellValue(column, row).contains(text, Qt::CaseInsensitive))
            continue;
        // The scroll expands the match's ancestors (no deeper than the view's
        // limit); other rows keep their state.
        m_view->selectionModel()->setCurrentIndex(
            row, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        m_view->scrollTo(row, QAbstractItemView::PositionAtCenter);
        const bool wrapped = forward ? position <= start : position >= start;
        m_findBar->setMessage(wrapped ? tr("Search wrapped") : QString());
        return true;
    }
    m_findBar->setMessage(tr("No match"));
    return false;
}

} // namespace KivDravoViewer
