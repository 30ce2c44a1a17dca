// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

#include "ViewerOptions.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocale>

namespace KivDravoViewer {

namespace {

// "WxH" with both numbers from 1 to 16384.
bool parseSize(const QString& text, QSize& size)
{
    // "800x600" splits into "800" and "600". "800x" also gives two parts, but the empty second one
    // fails toInt(); "800" and "1x2x3" fail the count.
    const QStringList parts = text.split(QLatin1Char('x'));
    if (parts.size() != 2)
        return false;
    bool widthOk = false;
    bool heightOk = false;
    const int width = parts[0].toInt(&widthOk);
    const int height = parts[1].toInt(&heightOk);
    if (!widthOk || !heightOk || width < 1 || height < 1 || width > 16384 || height > 16384)
        return false;
    // The size is written only after every check has passed, so refused text leaves the caller's
    // value as it was.
    size = QSize(width, height);
    return true;
}

} // namespace

// Walks the arguments once from left to right and checks combinations only after the loop, so the
// order of options does not matter. Options are filled in as they are read: after a false return,
// those before the bad argument are already set. Start with a fresh ViewerOptions, since a file
// name already in it makes the first one given count as a second. --help and --version only set
// their flags; a later unknown option still fails.
bool parseViewerArguments(const QStringList& arguments, ViewerOptions& options, QString* error)
{
    // Returns false in every case, so that a caller can report and leave in one statement; the
    // error pointer may be null.
    auto fail = [error](const QString& text) {
        if (error)
            *error = text;
        return false;
    };
    for (int i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument == QLatin1String("--dump")) {
            options.dump = true;
        } else if (argument == QLatin1String("--no-view-settings")) {
            options.noViewSettings = true;
        } else if (argument == QLatin1String("--help") || argument == QLatin1String("-h")) {
            options.help = true;
        } else if (argument == QLatin1String("--version") || argument == QLatin1String("-v")) {
            options.version = true;
        } else if (argument == QLatin1String("--screenshot")) {
            // An empty name is refused because an empty screenshot field stands for the normal
            // window. The next argument is taken whatever it looks like: "--screenshot --dump"
            // names a file "--dump".
            if (i + 1 >= arguments.size() || arguments[i + 1].isEmpty())
                return fail(QCoreApplication::translate("KivDravoViewer::ViewerOptions", "--screenshot needs a file name"));
            // Advancing i consumes the value, so the loop does not read it again as a file name.
            options.screenshot = arguments[++i];
        } else if (argument == QLatin1String("--size")) {
            if (i + 1 >= arguments.size())
                return fail(QCoreApplication::translate("KivDravoViewer::ViewerOptions", "--size needs WIDTHxHEIGHT"));
            // The increment happens before the message is built, so arguments[i] there is the
            // refused value and not "--size".
            if (!parseSize(arguments[++i], options.size))
                return fail(QCoreApplication::translate("KivDravoViewer::ViewerOptions", "--size needs WIDTHxHEIGHT, not %1").arg(arguments[i]));
        } else if (argument == QLatin1String("--list-shortcuts")) {
            options.listShortcuts = true;
        } else if (argument == QLatin1String("--scene")) {
            if (i + 1 >= arguments.size() || arguments[i + 1].isEmpty())
                return fail(QCoreApplication::translate("KivDravoViewer::ViewerOptions", "--scene needs a name"));
            // The name is stored unchecked; parsing knows no list of scenes.
            options.scene = arguments[++i];
        } else if (argument == QLatin1String("--lang")) {
            if (i + 1 >= arguments.size() || arguments[i + 1].isEmpty())
                return fail(QCoreApplication::translate("KivDravoViewer::ViewerOptions", "--lang needs a language code"));
            options.language = arguments[++i];
            if (!isLanguageCode(options.language))
                return fail(QCoreApplication::translate("KivDravoViewer::ViewerOptions", "--lang: unknown language %1")
                                .arg(options.language));
        } else if (argument.startsWith(QLatin1Char('-')) && argument != QLatin1String("-")) {
            // Qt's own options are refused here too if they are still in the list, so the caller
            // passes what Qt has left over. A lone "-" is let through and counts as a file name.
            return fail(QCoreApplication::translate("KivDravoViewer::ViewerOptions", "unknown option %1").arg(argument));
        } else if (options.file.isEmpty()) {
            options.file = argument;
        } else {
            return fail(QCoreApplication::translate("KivDravoViewer::ViewerOptions", "more than one file given"));
        }
    }
    // A default QSize is invalid and parseSize() accepts nothing below 1, so a valid size means
    // that --size was given.
    if (options.size.isValid() && options.screenshot.isEmpty())
        return fail(QCoreApplication::translate("KivDravoViewer::ViewerOptions", "--size goes with --screenshot"));
    if (!options.scene.isEmpty() && options.screenshot.isEmpty())
        return fail(QCoreApplication::translate("KivDravoViewer::ViewerOptions", "--scene goes with --screenshot"));
    if (options.dump && !options.screenshot.isEmpty())
        return fail(QCoreApplication::translate("KivDravoViewer::ViewerOptions", "--dump and --screenshot cannot be combined"));
    return true;
}

bool isLanguageCode(const QString& code)
{
    // QLocale falls back to the C locale for a code it does not know, so a result of C means
    // "unknown" unless "C" itself was asked for. "de_AT" gives German and passes.
    return code == QLatin1String("C") || QLocale(code).language() != QLocale::C;
}

QString viewerUsage()
{
    return QCoreApplication::translate(
        "KivDravoViewer::ViewerOptions",
        "usage: kivdravo-viewer [FILE] [--no-view-settings] [--screenshot PNG [--size WxH]] [--dump]\n"
        "                       [--lang CODE] [Qt options] | --help | --version\n"
        "\n"
        "Shows the contents document FILE (default: the sample document) for editing.\n"
        "  --screenshot PNG    render the window into PNG and exit\n"
        "  --size WxH          window size of the screenshot\n"
        "  --dump              print the rows as a text table and exit\n"
        "  --no-view-settings  neither restore nor keep the arrangement in FILE.view.xml\n"
        "  --lang CODE         show the texts in the language CODE (de, en, ...) instead of the system's\n"
        "  -h, --help          print this summary and exit\n"
        "  -v, --version       print the version and exit\n"
        "Qt's own options are taken too: -style NAME (wins over View > Theme for the run),\n"
        "-stylesheet FILE, -platform NAME, -reverse and the others Qt documents.\n");
}

QString defaultDocument(const QString& applicationDir)
{
    // The macro is joined to the file name at compile time and must therefore expand to a string
    // literal. QDir::filePath() takes a relative path from the program's folder and leaves an
    // absolute one as it is.
    const QString installed = QDir(applicationDir).filePath(
        QStringLiteral(KIVDRAVO_VIEWER_INSTALLED_DATA "/sample_design.xml"));
    // The installed sample is tried first, so the path into the source tree counts only where
    // nothing is installed.
    if (QFileInfo(installed).isFile())
        return QDir::cleanPath(installed);
    const QString source = QStringLiteral(KIVDRAVO_VIEWER_SOURCE_SAMPLE);
    if (QFileInfo(source).isFile())
        return source;
    // Neither sample exists: the caller has to cope with an empty path.
    return QString();
}

QString defaultImageRoot(const QString& applicationDir)
{
    const QString installed = QDir(applicationDir).filePath(QStringLiteral(KIVDRAVO_VIEWER_INSTALLED_DATA));
    // The root is the folder that holds "data", not "data" itself: the subfolder is only tested
    // for, and its parent is returned.
    if (QFileInfo(installed + QStringLiteral("/data")).isDir())
        return QDir::cleanPath(installed);
    // Unlike defaultDocument(), this fallback is not tested, so the path returned may not exist.
    return QStringLiteral(KIVDRAVO_VIEWER_SOURCE_IMAGE_ROOT);
}

} // namespace KivDravoViewer
