// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include <QLocale>
#include <QStringList>

namespace KivDravoViewer {

/// Installs the translations for \a locale in the application: the viewer's
/// and the library's (compiled into them) and Qt's own (from Qt's
/// translations folder), replacing those an earlier call installed. Gives the
/// names of the catalogues it found, such as "kivdravo-viewer_de". For an
/// English locale, and the C locale, the English catalogues hold only the
/// texts with a number, which have an English singular and plural; the
/// others stay the source texts.
QStringList installTranslations(const QLocale& locale);

/// The folder of Qt's own translations.
QString qtTranslationsFolder();

} // namespace KivDravoViewer
