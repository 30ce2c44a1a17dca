// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

// kivdravo-viewer: shows a contents document for editing.
//
//   kivdravo-viewer [FILE] [--no-view-settings] [--screenshot PNG [--size WxH]] [--dump] [--lang CODE] [Qt options]
//
// For the manual's pictures and table (./kivdravo screenshots), left out of the usage:
//   --screenshot PNG --scene light|dark|find|question|loading   the window in that state
//   --list-shortcuts                                           the Keyboard Shortcuts dialog's lines
#include "Appearance.h"
#include "DocumentText.h"
#include "MainWindow.h"
#include "Screenshot.h"
#include "ShortcutsDialog.h"
#include "ViewerOptions.h"
#include "ViewerTranslations.h"

#include <KivDravoGui_TreeModel.h>
#include <KivDravoGui_TreeView.h>
#include <KivDravoGui_Utils.h>

#include <Tessel/TesselInterface.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

using namespace KivDravoViewer;

namespace {

void printError(const QString& text)
{
    std::fprintf(stderr, "kivdravo-viewer: %s\n", text.toLocal8Bit().constData());
}

bool hasDisplay()
{
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

int dump(const QString& file)
{
    const QString special = describeNotRegularFile(file);
    if (!special.isEmpty()) {
        std::fprintf(stderr, "%s\n", special.toLocal8Bit().constData());
        return 1;
    }
    std::string error;
    Tessel::TesselInterface::FileTrace trace;
    std::string notUtf8At;
    QByteArray head;
    qint64 readSize = -1;
    trace.bytes = [&notUtf8At, &head, &readSize](const char* data, std::size_t size) {
        notUtf8At = Tessel::TesselInterface::findNotUtf8(data, size);
        if (readSize < 0) {
            head = QByteArray(data, static_cast<int>(std::min<std::size_t>(size, kUnreadHeadBytes)));
            readSize = static_cast<qint64>(size);
        }
    };
    const boost::shared_ptr<Tessel::TesselElement> document =
        Tessel::TesselInterface::readFromFileWithProgress(QFile::encodeName(file).constData(), nullptr, &error, &trace);
    if (!document) {
        std::fprintf(stderr, "%s\n", describeUnreadFile(file, head, readSize, error).toLocal8Bit().constData());
        return 1;
    }
    if (!notUtf8At.empty())
        std::fprintf(stderr, "%s\n",
                     describeNotUtf8(file, QString::fromStdString(notUtf8At)).toLocal8Bit().constData());
    KivDravoGui::KivDravoGui_TreeModel model;
    model.setDravoContents(document);
    QTextStream out(stdout);
#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
    out.setCodec("UTF-8"); // Qt 6 writes UTF-8 by default; the texts are UTF-8 in the document too
#endif
    dumpTable(model, out);
    return 0;
}

// The Keyboard Shortcuts dialog's lines, as the manual's table is made from them.
int listShortcuts()
{
    MainWindow::Settings settings;
    settings.headless = true;
    MainWindow window(settings);
    const ShortcutsDialog dialog(&window);
    QTextStream out(stdout);
#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
    out.setCodec("UTF-8");
#endif
    for (const QString& line : dialog.lines())
        out << line << '\n';
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    // The headless modes must choose their platform before the application
    // exists; everything else is read once Qt has taken its own options.
    bool noWindow = false;   // --dump and --help show none
    bool picture = false;    // drawn on the display when there is one
    for (int i = 1; i < argc; ++i) {
        const char* argument = argv[i];
        noWindow = noWindow || !std::strcmp(argument, "--dump") || !std::strcmp(argument, "--help")
            || !std::strcmp(argument, "-h") || !std::strcmp(argument, "--version") || !std::strcmp(argument, "-v")
            || !std::strcmp(argument, "--list-shortcuts");
        picture = picture || !std::strcmp(argument, "--screenshot");
    }
    if ((noWindow || (picture && !hasDisplay())) && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
    // The window needs a display: said plainly, rather than by the platform plugin's abort.
    if (!noWindow && !picture && !hasDisplay() && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")
        && std::none_of(argv + 1, argv + argc, [](const char* each) { return !std::strcmp(each, "-platform"); })) {
        printError(QStringLiteral("no display to show the window on (neither DISPLAY nor WAYLAND_DISPLAY is set); "
                                  "--dump, --screenshot, --help and --version need none"));
        return 2;
    }
#endif
    const bool styleGiven = argumentsNameStyle(argc, argv);

    QApplication app(argc, argv);
    KivDravoGui::KivDravoGui_TreeView::installAccessibility();
    QApplication::setApplicationName(QStringLiteral("kivdravo-viewer"));
    QApplication::setOrganizationName(QStringLiteral("KivDravoGui"));

    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    // The texts in the language the command line names, else the system's,
    // chosen before the arguments are read so that their errors are in it too.
    const int lang = arguments.indexOf(QStringLiteral("--lang"));
    if (lang >= 0 && lang + 1 < arguments.size() && isLanguageCode(arguments[lang + 1])) {
        QLocale::setDefault(QLocale(arguments[lang + 1]));
        installTranslations(QLocale());
    } else {
        installTranslations(QLocale::system());
    }
    ViewerOptions options;
    QString error;
    if (!parseViewerArguments(arguments, options, &error)) {
        printError(error);
        std::fprintf(stderr, "%s", viewerUsage().toLocal8Bit().constData());
        return 2;
    }
    if (options.help) {
        std::printf("%s", viewerUsage().toLocal8Bit().constData());
        return 0;
    }
    if (options.version) {
        std::printf("kivdravo-viewer %s (Qt %s)\n", KIVDRAVO_VIEWER_VERSION, qVersion());
        return 0;
    }

    const QString programDir = QApplication::applicationDirPath();
    // The library finds its pictures below the root the environment names.
    if (qEnvironmentVariableIsEmpty("VANTIR_ROQ") && qEnvironmentVariableIsEmpty("VANTIR"))
        qputenv("VANTIR", QFile::encodeName(defaultImageRoot(programDir)));
    KivDravoGui::KivDravoGui_Utils::setImageCacheEnabled(true); // each icon file read once while unchanged

    QString file = options.file;
    if (file.isEmpty()) {
        file = defaultDocument(programDir);
        if (file.isEmpty() && options.headless()) {
            printError(QCoreApplication::translate("KivDravoViewer::main", "no FILE given, and the sample document is not installed"));
            return 2;
        }
    }
    if (options.dump)
        return dump(file);
    if (options.listShortcuts)
        return listShortcuts();
    Scene scene = Scene::Opened;
    if (!sceneNamed(options.scene, &scene)) {
        printError(QStringLiteral("no scene %1 (light, dark, find, question, loading)").arg(options.scene));
        return 2;
    }

    // The user's theme for the window they work with; a style on the command line wins.
    if (!options.headless() && !styleGiven && storedTheme() != Theme::System)
        applyTheme(storedTheme());

    MainWindow::Settings settings;
    settings.useViewSettings = !options.noViewSettings;
    settings.headless = options.headless();
    if (!options.screenshot.isEmpty())
        return takeScreenshot(settings, file, options.screenshot, options.size, scene);
    MainWindow window(settings);

    fitToScreen(&window);
    window.show();
    // Opened once the window has its size, so that a recorded pane width fits.
    if (!file.isEmpty())
        QMetaObject::invokeMethod(&window, [&window, file]() { window.openFile(file); }, Qt::QueuedConnection);
    return app.exec();
}
