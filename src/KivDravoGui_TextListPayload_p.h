// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

#pragma once

// The drag payload of the tree model: a list of texts, read back without trusting its byte counts.
//
// One record per text, nothing before or after. A record is a 32-bit
// big-endian byte count followed by that many bytes of UTF-16BE text; the
// count 0xFFFFFFFF stands for a null string and has no text. This is the
// QString form of QDataStream at version Qt_4_8, which Qt 5 and Qt 6 write
// alike.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <QtEndian>

namespace KivDravoGui {
namespace TextListPayload {

const char* const kMimeType = "kem/drag.drop.text.list";
const quint32 kNullString = 0xFFFFFFFFu;

/// Reads records until the bytes end or a record is damaged (a byte count
/// that is odd or runs past the end); the texts read before stay in the list.
/// Each text is at most as large as the bytes it was read from.
inline QStringList read(const QByteArray& bytes)
{
    QStringList texts;
    const uchar* data = reinterpret_cast<const uchar*>(bytes.constData());
    const qsizetype size = bytes.size();
    qsizetype position = 0;
    while (size - position >= 4) {
        const quint32 length = qFromBigEndian<quint32>(data + position);
        position += 4;
        if (length == kNullString) {
            texts.append(QString());
            continue;
        }
        if (length % 2 != 0 || length > static_cast<quint64>(size - position))
            break;
        const qsizetype units = static_cast<qsizetype>(length / 2);
        if (units == 0) {
            texts.append(QStringLiteral(""));
            continue;
        }
        QString text(units, Qt::Uninitialized);
        qFromBigEndian<quint16>(data + position, units, text.data());
        texts.append(text);
        position += static_cast<qsizetype>(length);
    }
    return texts;
}

} // namespace TextListPayload
} // namespace KivDravoGui
