// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

// The viewer with a document of 100,000 rows (or 1,000,000): opening it (and how
// long the event loop waits meanwhile, and each step of showing it), finding
// across it, editing with undo and redo, expanding everything, painting the
// view after a scroll, saving and filtering (and how long the event loop
// waits meanwhile) and closing. Runs offscreen.
//
//   kivdravo-viewer-bench [--benchmark_filter=...]
#include "DocumentSession.h"
#include "MainWindow.h"
#include "ViewerModel.h"
#include "ViewerTreeView.h"
#include "FindBar.h"
#include "ViewSettingsFile.h"

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QProcess>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QUndoStack>

#include <benchmark/benchmark.h>

#include <Tessel/TesselElement.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>

using namespace KivDravoViewer;

namespace {

// The generator's module sets of 10 rows each, as the library's benchmark
// reads them; KIVDRAVO_VIEWER_BENCH_MODULES=100000 gives the million-row
// document of 590 MB.
const int kModules = qEnvironmentVariableIsSet("KIVDRAVO_VIEWER_BENCH_MODULES")
    ? qEnvironmentVariableIntValue("KIVDRAVO_VIEWER_BENCH_MODULES")
    : 10000;

// Notes when a widget paints, in milliseconds of a clock started by the caller.
class PaintProbe : public QObject
{
public:
    explicit PaintProbe(QWidget* widget)
    {
        clock.start();
        widget->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (armed && at < 0 && event->type() == QEvent::Paint)
            at = clock.elapsed();
        return false;
    }
    QElapsedTimer clock;
    qint64 at = -1;
    bool armed = false;
};

// Notes the longest wait of the event loop between the ticks of a timer
// ticking every 5 ms, from start() on, in milliseconds.
class PauseProbe
{
public:
    PauseProbe()
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this]() { tick(); });
    }
    void start()
    {
        m_clock.start();
        m_last = 0;
        m_longest = 0;
        m_timer.start();
    }
    qint64 elapsed() const { return m_clock.elapsed(); }
    // The longest wait so far, the one under way included.
    qint64 longest()
    {
        tick();
        return m_longest;
    }

private:
    void tick()
    {
        m_longest = std::max(m_longest, m_clock.elapsed() - m_last);
        m_last = m_clock.elapsed();
    }
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_longest = 0;
};

// Handles events until \a done or 60 s have passed.
void waitUntil(const std::function<bool()>& done)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < 60000)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
}

struct Fixture
{
    Fixture()
    {
        path = dir.filePath(QStringLiteral("large.xml"));
        if (QProcess::execute(QStringLiteral(KIVDRAVO_MAKE_DOCUMENT), {QString::number(kModules), path}) != 0)
            qFatal("%s did not write the document", KIVDRAVO_MAKE_DOCUMENT);
    }
    QTemporaryDir dir;
    QString path;
};

Fixture& fixture()
{
    static Fixture instance;
    return instance;
}

std::unique_ptr<MainWindow> openWindow()
{
    WindowSettings settings;
    settings.headless = true;
    settings.useViewSettings = false;
    std::unique_ptr<MainWindow> window(new MainWindow(settings));
    window->resize(1100, 700);
    window->show();
    QApplication::processEvents();
    window->openFile(fixture().path);
    QApplication::processEvents();
    return window;
}

// Reading the file, building the rows, applying the document's marks.
void openDocument(benchmark::State& state)
{
    WindowSettings settings;
    settings.headless = true;
    settings.useViewSettings = false;
    MainWindow window(settings);
    window.resize(1100, 700);
    window.show();
    for (auto _ : state) {
        if (!window.openFile(fixture().path))
            state.SkipWithError("the document does not open");
        QApplication::processEvents();
    }
    state.counters["rows"] = static_cast<double>(window.model()->getAllTreeItemsMap().size());
    state.counters["file_mb"] = static_cast<double>(QFileInfo(fixture().path).size()) / 1e6;
}
BENCHMARK(openDocument)->Unit(benchmark::kMillisecond)->Iterations(5);

// Writes the view settings of a shown document beside it: a few rows
// expanded, one selected, the first column widened.
void recordSidecar(MainWindow& window)
{
    ViewerTreeView* view = window.treeView();
    for (int row = 0; row < 20; ++row)
        view->expand(window.model()->index(row, 0));
    view->setCurrentIndex(window.model()->index(3, 0));
    view->header()->resizeSection(0, 300);
    boost::shared_ptr<Tessel::TesselElement> settings = ViewSettingsFile::create();
    QString error;
    if (!ViewSettingsFile::record(view, 800, settings.get(), fixture().path, &error))
        qFatal("%s", qPrintable(error));
}

// A window as a user's, its recent files and journals in the fixture's
// folder, showing the document; with view settings kept beside the document
// (and recorded there) when \a viewSettings.
std::unique_ptr<MainWindow> userWindow(bool viewSettings)
{
    WindowSettings settings;
    settings.useViewSettings = viewSettings;
    settings.recentFilesStore = fixture().dir.filePath(QStringLiteral("recent.ini"));
    settings.recoveryFolder = fixture().dir.filePath(QStringLiteral("recovery"));
    std::unique_ptr<MainWindow> window(new MainWindow(settings));
    window->resize(1100, 700);
    window->show();
    QApplication::processEvents();
    if (!window->openFile(fixture().path))
        qFatal("the document does not open");
    if (viewSettings)
        recordSidecar(*window);
    QApplication::processEvents();
    return window;
}

// The event loop while a document opens again: a timer ticking every 5 ms
// notes the longest wait between its ticks ("longest_pause_ms");
// "first_paint_ms" is the time from the open to the view's first paint of
// the new rows. /1: with view settings beside the document; /0: none kept.
void openDocumentEventLoop(benchmark::State& state)
{
    std::unique_ptr<MainWindow> shown = userWindow(state.range(0) != 0);
    MainWindow& window = *shown;
    double longest = 0;
    double firstPaint = 0;
    for (auto _ : state) {
        PauseProbe probe;
        PaintProbe paint(window.treeView()->viewport());
        probe.start();
        if (!window.openFile(fixture().path))
            state.SkipWithError("the document does not open");
        paint.armed = true;
        while (paint.at < 0 && probe.elapsed() < 10000)
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
        longest = std::max(longest, double(probe.longest()));
        firstPaint = std::max(firstPaint, double(paint.at));
    }
    QFile::remove(viewSettingsPath(fixture().path));
    state.counters["longest_pause_ms"] = longest;
    state.counters["first_paint_ms"] = firstPaint;
}
BENCHMARK(openDocumentEventLoop)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

// Each step the window's thread takes to show a document once it is read,
// in milliseconds (the longest of the iterations), with a document open
// before; "first_layout_paint" is the view's first paint of the new rows,
// its layout of them included. /1: with view settings beside the document,
// kept as a user's window keeps them; /0: none kept.
void openSteps(benchmark::State& state)
{
    std::unique_ptr<MainWindow> shown = userWindow(state.range(0) != 0);
    MainWindow& window = *shown;
    std::map<std::string, double> longest;
    for (auto _ : state) {
        if (!window.openFile(fixture().path))
            state.SkipWithError("the document does not open");
        QElapsedTimer paint;
        paint.start();
        window.treeView()->viewport()->repaint();
        longest["first_layout_paint"] = std::max(longest["first_layout_paint"], paint.nsecsElapsed() / 1e6);
        for (const auto& step : window.lastOpenSteps()) {
            double& ms = longest[step.first.toStdString()];
            ms = std::max(ms, step.second / 1000.0);
        }
        QApplication::processEvents();
    }
    QFile::remove(viewSettingsPath(fixture().path));
    for (const auto& step : longest)
        state.counters[step.first] = step.second;
}
BENCHMARK(openSteps)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

// One F3 that walks every row: the only match is the last row.
void findAcrossDocument(benchmark::State& state)
{
    std::unique_ptr<MainWindow> window = openWindow();
    window->findBar()->setColumn(QStringLiteral("Description"));
    window->findBar()->setText(QStringLiteral("Register 8 of module %1").arg(kModules - 1));
    for (auto _ : state) {
        window->treeView()->setCurrentIndex(window->model()->index(0, 0));
        if (!window->findNext(true))
            state.SkipWithError("no match");
        QApplication::processEvents();
    }
}
BENCHMARK(findAcrossDocument)->Unit(benchmark::kMillisecond);

// An edit, its undo and its redo, each repainting the view.
void editUndoRedo(benchmark::State& state)
{
    std::unique_ptr<MainWindow> window = openWindow();
    const QModelIndex cell = window->model()->index(5000, 1);
    int n = 0;
    for (auto _ : state) {
        window->model()->setData(cell, QString::number(++n), Qt::EditRole);
        window->undoStack()->undo();
        window->undoStack()->redo();
        window->treeView()->viewport()->repaint();
    }
}
BENCHMARK(editUndoRedo)->Unit(benchmark::kMicrosecond);

// Hide Row on one row, then its undo: one row's mark changes each way.
void hideRowUndo(benchmark::State& state)
{
    std::unique_ptr<MainWindow> window = openWindow();
    const QModelIndex row = window->model()->index(5000, 0);
    for (auto _ : state) {
        window->hideRow(row);
        window->undoStack()->undo();
        QApplication::processEvents();
    }
}
BENCHMARK(hideRowUndo)->Unit(benchmark::kMicrosecond);

// File ▸ Save As after one edit: the whole document written anew.
void saveDocument(benchmark::State& state)
{
    std::unique_ptr<MainWindow> window = openWindow();
    const QModelIndex cell = window->model()->index(5000, 1);
    const QString target = fixture().dir.filePath(QStringLiteral("saved.xml"));
    int n = 0;
    for (auto _ : state) {
        window->model()->setData(cell, QString::number(++n), Qt::EditRole);
        if (!window->saveAs(target))
            state.SkipWithError("the document was not saved");
    }
    QFile::remove(target);
}
BENCHMARK(saveDocument)->Unit(benchmark::kMillisecond)->Iterations(3);

// File ▸ Save after one edit, the file replaced in place: the longest wait of
// the event loop from the save until the file's watch has looked at the
// replaced file ("longest_pause_ms", the longest of the iterations). /0: a
// window that keeps nothing beside the document; /1: a user's window, with
// a recovery journal and view settings beside the file.
void saveEventLoop(benchmark::State& state)
{
    const bool user = state.range(0) != 0;
    std::unique_ptr<MainWindow> window = user ? userWindow(true) : openWindow();
    const QString target = fixture().dir.filePath(QStringLiteral("saved.xml"));
    if (!window->saveAs(target))
        state.SkipWithError("the document was not saved");
    const QModelIndex cell = window->model()->index(5000, 1);
    double longest = 0;
    int n = 0;
    for (auto _ : state) {
        window->model()->setData(cell, QString::number(++n), Qt::EditRole);
        PauseProbe probe;
        probe.start();
        if (!window->save())
            state.SkipWithError("the document was not saved");
        // The watch looks at a replaced file once it has settled, 200 ms on.
        QElapsedTimer settled;
        settled.start();
        waitUntil([&settled]() { return settled.elapsed() > 400; });
        longest = std::max(longest, double(probe.longest()));
    }
    QFile::remove(target);
    QFile::remove(viewSettingsPath(target));
    QFile::remove(viewSettingsPath(fixture().path));
    state.counters["longest_pause_ms"] = longest;
}
BENCHMARK(saveEventLoop)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

// File ▸ Save after one edit, cancelled at its first progress report while
// the text is being made: the longest wait of the event loop until the save
// has returned, the text made so far let go ("longest_pause_ms", the longest
// of the iterations; "made_at_cancel", the share of the text made then, the
// least of them).
void saveCancelledEventLoop(benchmark::State& state)
{
    std::unique_ptr<MainWindow> window = openWindow();
    const QString target = fixture().dir.filePath(QStringLiteral("cancelled.xml"));
    if (!window->saveAs(target))
        state.SkipWithError("the document was not saved");
    window->model()->setData(window->model()->index(5000, 1), QStringLiteral("cancelled"), Qt::EditRole);
    double longest = 0;
    double made = 1;
    for (auto _ : state) {
        PauseProbe probe;
        probe.start();
        const QMetaObject::Connection cancel = QObject::connect(
            window->session()->saver(), &DocumentSaver::progress, window.get(), [&](qint64 done, qint64 size) {
                made = std::min(made, 2.0 * double(done) / double(std::max<qint64>(size, 1)));
                window->action(QStringLiteral("cancelLoadAction"))->trigger();
            });
        if (window->save())
            state.SkipWithError("the save was not cancelled");
        QObject::disconnect(cancel);
        longest = std::max(longest, double(probe.longest()));
    }
    QFile::remove(target);
    state.counters["longest_pause_ms"] = longest;
    state.counters["made_at_cancel"] = made;
}
BENCHMARK(saveCancelledEventLoop)->Unit(benchmark::kMillisecond)->Iterations(3);

// Another program moves the file's time: the watch hashes it to tell whether
// its content changed. The longest wait of the event loop from the touch
// until the watch has looked ("longest_pause_ms", the longest of the iterations).
void touchedOnDiskEventLoop(benchmark::State& state)
{
    std::unique_ptr<MainWindow> window = openWindow();
    const QString target = fixture().dir.filePath(QStringLiteral("touched.xml"));
    if (!window->saveAs(target))
        state.SkipWithError("the document was not saved");
    const qint64 wait = 400 + QFileInfo(target).size() / 500000;
    double longest = 0;
    int n = 0;
    for (auto _ : state) {
        PauseProbe probe;
        probe.start();
        QFile file(target);
        if (!file.open(QIODevice::ReadWrite)
            || !file.setFileTime(QDateTime::currentDateTime().addSecs(-60 * ++n), QFileDevice::FileModificationTime))
            state.SkipWithError("the file's time was not set");
        file.close();
        // The watch settles for 200 ms, then hashes at well over 0.5 GB/s.
        QElapsedTimer settled;
        settled.start();
        waitUntil([&settled, wait]() { return settled.elapsed() > wait; });
        longest = std::max(longest, double(probe.longest()));
    }
    if (window->isModified())
        state.SkipWithError("the touch was taken for a change");
    QFile::remove(target);
    state.counters["longest_pause_ms"] = longest;
}
BENCHMARK(touchedOnDiskEventLoop)->Unit(benchmark::kMillisecond)->Iterations(3);

// The find bar's filter turned on for a text of one row in every module, then
// off: the longest wait of the event loop for each ("on_pause_ms",
// "off_pause_ms", the longest of the iterations) and the whole of each
// ("on_ms", "off_ms"), the filter working in slices meanwhile. At 1,000,000
// rows (KIVDRAVO_VIEWER_BENCH_MODULES=100000, by hand only) the one layout
// of the 200,000 rows shown, Qt's, is most of the longest pause.
void filterEventLoop(benchmark::State& state)
{
    std::unique_ptr<MainWindow> window = openWindow();
    FindBar* bar = window->findBar();
    bar->activate();
    bar->setColumn(QStringLiteral("Description"));
    bar->setText(QStringLiteral("Register 8 of module"));
    // The typing pause passes first, which looks for nothing while the filter is off.
    QElapsedTimer typed;
    typed.start();
    waitUntil([&typed]() { return typed.elapsed() > 1000; });
    auto shown = [&window]() { return window->countText().contains(QLatin1String("shown")); };
    double on = 0;
    double off = 0;
    double onWhole = 0;
    double offWhole = 0;
    for (auto _ : state) {
        PauseProbe probe;
        probe.start();
        bar->setFiltering(true);
        waitUntil(shown);
        on = std::max(on, double(probe.longest()));
        onWhole = std::max(onWhole, double(probe.elapsed()));
        probe.start();
        bar->setFiltering(false);
        waitUntil([&shown]() { return !shown(); });
        off = std::max(off, double(probe.longest()));
        offWhole = std::max(offWhole, double(probe.elapsed()));
    }
    state.counters["on_pause_ms"] = on;
    state.counters["off_pause_ms"] = off;
    state.counters["on_ms"] = onWhole;
    state.counters["off_ms"] = offWhole;
    state.counters["rows"] = static_cast<double>(kModules) * 10;
}
BENCHMARK(filterEventLoop)->Unit(benchmark::kMillisecond)->Iterations(3);

// Closing the window with the document in it, until it is gone.
void closeDocument(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<MainWindow> window = openWindow();
        state.ResumeTiming();
        window->close();
        window.reset();
        QApplication::processEvents();
    }
}
BENCHMARK(closeDocument)->Unit(benchmark::kMillisecond)->Iterations(3);

// View ▸ Expand All, then Collapse All.
void expandAndCollapseAll(benchmark::State& state)
{
    std::unique_ptr<MainWindow> window = openWindow();
    for (auto _ : state) {
        window->expandAll();
        window->treeView()->viewport()->repaint();
        window->collapseAll();
        window->treeView()->viewport()->repaint();
    }
}
BENCHMARK(expandAndCollapseAll)->Unit(benchmark::kMillisecond)->Iterations(3);

// A page of scrolling in the fully expanded document, painted.
void scrollPage(benchmark::State& state)
{
    std::unique_ptr<MainWindow> window = openWindow();
    window->expandAll();
    QScrollBar* bar = window->treeView()->verticalScrollBar();
    int position = 0;
    for (auto _ : state) {
        position = (position + bar->pageStep()) % bar->maximum();
        bar->setValue(position);
        window->treeView()->viewport()->repaint();
    }
}
BENCHMARK(scrollPage)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
