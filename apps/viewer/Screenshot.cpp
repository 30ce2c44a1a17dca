// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

#include "Screenshot.h"

#include "Appearance.h"
#include "FindBar.h"
#include "ViewerModel.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QProgressBar>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QUndoStack>
#include <QWindow>

#include <cstdio>
#include <functional>

namespace KivDravoViewer {

namespace {

const QSize kDefaultSize(1100, 700);

// Lets queued layouts and paints run for a moment.
void settle(int milliseconds)
{
    QElapsedTimer clock;
    clock.start();
    do {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    } while (clock.elapsed() < milliseconds);
}

// The window as drawn, with \a box (a dialog it shows) over its middle, as a
// window manager would place it.
QImage grabWindow(QWidget& window, QWidget* box, QSize size)
{
    QImage image = window.grab().toImage();
    if (image.size() != size)
        image = image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (box) {
        const QImage front = box->grab().toImage();
        QPainter painter(&image);
        const QPoint at((image.width() - front.width()) / 2, (image.height() - front.height()) / 2);
        painter.fillRect(QRect(at, front.size()).adjusted(-1, -1, 1, 1), window.palette().color(QPalette::Shadow));
        painter.drawImage(at, front);
    }
    return image;
}

// Calls \a check every 50 ms, from the event loop of whatever runs, until it returns true.
void pollUntil(QObject* context, const std::function<bool()>& check)
{
    auto* timer = new QTimer(context);
    QObject::connect(timer, &QTimer::timeout, context, [timer, check]() {
        if (check())
            timer->deleteLater();
    });
    timer->start(50);
}

// Leaves two unsaved edits of \a file in the journals of \a settings, as a
// session that ended without saving does.
bool leaveEdits(const WindowSettings& settings, const QString& file)
{
    MainWindow window(settings);
    if (!window.openFile(file))
        return false;
    ViewerModel* model = window.model();
    std::function<void(const QModelIndex&)> edit = [&](const QModelIndex& parent) {
        for (int row = 0; row < model->rowCount(parent) && window.undoStack()->count() < 2; ++row) {
            for (int column = 0; column < model->columnCount(parent) && window.undoStack()->count() < 2; ++column) {
                const QModelIndex cell = model->index(row, column, parent);
                if (model->flags(cell) & Qt::ItemIsEditable)
                    model->setData(cell, QStringLiteral("7"));
            }
            edit(model->index(row, 0, parent));
        }
    };
    edit(QModelIndex());
    // Gone without being closed: the window's journal keeps the edits.
    return window.undoStack()->count() > 0;
}

} // namespace

bool sceneNamed(const QString& name, Scene* scene)
{
    static const struct {
        const char* name;
        Scene scene;
    } scenes[] = {{"", Scene::Opened},   {"light", Scene::Light},       {"dark", Scene::Dark},
                  {"find", Scene::Find}, {"question", Scene::Question}, {"loading", Scene::Loading}};
    for (const auto& entry : scenes) {
        if (name == QLatin1String(entry.name)) {
            *scene = entry.scene;
            return true;
        }
    }
    return false;
}

int takeScreenshot(const WindowSettings& settings, const QString& file, const QString& picture, QSize size,
                   Scene scene)
{
    if (!size.isValid())
        size = kDefaultSize;
    if (scene == Scene::Dark)
        applyTheme(Theme::Dark);
    else if (scene != Scene::Opened)
        applyTheme(Theme::Light);

    // The question needs a journal left behind, so this window keeps journals, in a folder of its own.
    WindowSettings own = settings;
    QTemporaryDir scratch;
    if (scene == Scene::Question) {
        if (!scratch.isValid())
            return 1;
        own.headless = false;
        own.useViewSettings = false;
        own.recoveryFolder = scratch.filePath(QStringLiteral("recovery"));
        own.recentFilesStore = scratch.filePath(QStringLiteral("recent.ini"));
        if (!leaveEdits(own, file)) {
            std::fprintf(stderr, "kivdravo-viewer: no cell of %s takes an edit\n", qPrintable(file));
            return 1;
        }
    }

    MainWindow window(own);
    window.setMinimumSize(1, 1);
    window.resize(size);
    window.show();
    // On a real display, wait until the window is mapped before drawing it.
    QElapsedTimer clock;
    clock.start();
    while (window.windowHandle() && !window.windowHandle()->isExposed() && clock.elapsed() < 5000)
        QApplication::processEvents(QEventLoop::AllEvents, 50);

    QImage image;
    if (scene == Scene::Question) {
        // Taken while the question waits for its answer, which is then none: the edits stay for later.
        pollUntil(&window, [&]() {
            auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!box || !image.isNull())
                return !image.isNull();
            // Without the "Opened PATH" message, which would name this machine's folders.
            window.statusBar()->clearMessage();
            image = grabWindow(window, box, size);
            box->done(-1);
            return true;
        });
    } else if (scene == Scene::Loading) {
        // Taken once the progress bar has shown a while, then the load is cancelled.
        auto* bar = window.findChild<QProgressBar*>(QStringLiteral("busyIndicator"));
        int shown = 0;
        pollUntil(&window, [&]() {
            if (!bar || !bar->isVisible() || ++shown < 4)
                return false;
            image = grabWindow(window, nullptr, size);
            window.action(QStringLiteral("cancelLoadAction"))->trigger();
            return true;
        });
    }
    const bool opened = window.openFile(file);
    if (!opened && scene != Scene::Loading)
        return 1;
    settle(150);
    if (scene == Scene::Find) {
        window.action(QStringLiteral("findAction"))->trigger();
        window.findBar()->textField()->setText(QStringLiteral("flash"));
        window.action(QStringLiteral("findNextAction"))->trigger();
        settle(600);
    }
    if (image.isNull() && scene != Scene::Loading)
        image = grabWindow(window, nullptr, size);
    if (image.isNull()) {
        std::fprintf(stderr, "kivdravo-viewer: the load of %s ended before its progress showed\n", qPrintable(file));
        return 1;
    }
    if (!image.save(picture, "PNG")) {
        std::fprintf(stderr, "kivdravo-viewer: %s\n",
                     qPrintable(QCoreApplication::translate("KivDravoViewer::main", "cannot write %1").arg(picture)));
        return 1;
    }
    return 0;
}

} // namespace KivDravoViewer
