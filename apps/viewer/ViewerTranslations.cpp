// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

#include "ViewerTranslations.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QList>
#include <QPointer>
#include <QTranslator>

// The viewer's catalogues are in a static library: its resources are
// registered by hand, outside any namespace.
static void registerViewerTranslations()
{
    Q_INIT_RESOURCE(kivdravo_viewer_translations);
}

namespace KivDravoViewer {

QString qtTranslationsFolder()
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    return QLibraryInfo::path(QLibraryInfo::TranslationsPath);
#else
    return QLibraryInfo::location(QLibraryInfo::TranslationsPath);
#endif
}

QStringList installTranslations(const QLocale& locale)
{
    // Owned by the application, so that none outlives it.
    static QList<QPointer<QTranslator>> installed;
    registerViewerTranslations();
    for (const QPointer<QTranslator>& translator : installed)
        delete translator.data(); // which removes it from the application
    installed.clear();

    struct Catalogue
    {
        QString name;
        QString folder;
    };
    const Catalogue catalogues[] = {
        {QStringLiteral("kivdravo-viewer"), QStringLiteral(":/kivdravo-viewer/translations")},
        {QStringLiteral("kivdravogui"), QStringLiteral(":/kivdravogui/translations")},
        {QStringLiteral("qtbase"), qtTranslationsFolder()},
    };
    // The C locale names no language: its texts are the English ones, with
    // the English catalogues' singular and plural.
    const QLocale language = locale.language() == QLocale::C ? QLocale(QLocale::English) : locale;
    QStringList found;
    for (const Catalogue& catalogue : catalogues) {
        auto* translator = new QTranslator(QCoreApplication::instance());
        if (!translator->load(language, catalogue.name, QStringLiteral("_"), catalogue.folder)) {
            delete translator;
            continue;
        }
        QCoreApplication::installTranslator(translator);
        found << QFileInfo(translator->filePath()).completeBaseName();
        installed << translator;
    }
    return found;
}

} // namespace KivDravoViewer
