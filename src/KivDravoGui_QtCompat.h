// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

#pragma once

// Small differences between Qt 5 and Qt 6 that the library's sources meet.

#include <QFont>
#include <QMouseEvent>
#include <QPalette>
#include <QPoint>
#include <QtGlobal>

namespace KivDravoGui {
namespace QtCompat {

/// Screen position of a mouse event.
inline QPoint globalPos(const QMouseEvent* event)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    return event->globalPosition().toPoint();
#else
    return event->globalPos();
#endif
}

/// The roles a palette sets itself rather than taking from the palette it is resolved against.
inline quint64 resolveMask(const QPalette& palette)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    return palette.resolveMask();
#else
    return palette.resolve();
#endif
}

/// The properties a font sets itself rather than taking from the font it is resolved against.
inline quint64 resolveMask(const QFont& font)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    return font.resolveMask();
#else
    return font.resolve();
#endif
}

} // namespace QtCompat
} // namespace KivDravoGui
