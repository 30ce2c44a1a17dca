// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

#pragma once

// Reading attributes of document elements as Qt texts. Texts cross between
// the document and Qt as UTF-8 in both directions.

#include <Tessel/TesselElement.h>
#include <Tessel/TesselName.h>

#include <QByteArray>
#include <QString>

namespace KivDravoGui {
namespace Attributes {

/// The attribute's text; a null QString when the element or attribute is absent.
inline QString text(Tessel::TesselElement* element, const char* name)
{
    if (!element)
        return QString();
    const char* value = element->getAttribute(name);
    return value ? QString::fromUtf8(value) : QString();
}

/// text() of a name resolved once.
inline QString text(Tessel::TesselElement* element, const Tessel::TesselName& name)
{
    if (!element)
        return QString();
    const char* value = element->getNamedAttribute(name);
    return value ? QString::fromUtf8(value) : QString();
}

/// True when the element carries the attribute, whatever its text.
inline bool has(Tessel::TesselElement* element, const char* name)
{
    return element && element->getAttribute(name) != nullptr;
}

/// has() of a name resolved once.
inline bool has(Tessel::TesselElement* element, const Tessel::TesselName& name)
{
    return element && element->getNamedAttribute(name) != nullptr;
}

/// True when the attribute's text contains \a word, ignoring case; an absent
/// attribute reads as empty text.
inline bool contains(Tessel::TesselElement* element, const char* name, const char* word)
{
    return text(element, name).contains(QString::fromUtf8(word), Qt::CaseInsensitive);
}

/// contains() of a name resolved once.
inline bool contains(Tessel::TesselElement* element, const Tessel::TesselName& name, const char* word)
{
    return text(element, name).contains(QString::fromUtf8(word), Qt::CaseInsensitive);
}

/// Writes \a value as the attribute's text.
inline void set(Tessel::TesselElement* element, const char* name, const QString& value)
{
    if (element)
        element->setAttribute(name, value.toUtf8().constData());
}

} // namespace Attributes
} // namespace KivDravoGui
