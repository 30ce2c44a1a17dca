// Drag and drop of KivDravoGui_TreeModel: dragged cells travel as a list of
// their display texts; a dropped list goes to the _handleDropEvent() hook.
//
// Payload: one record per text, nothing before or after. A record is a
// 32-bit big-endian byte count followed by that many bytes of UTF-16BE text;
// the count 0xFFFFFFFF stands for a null string and has no text. This is the
// QString form of QDataStream at version Qt_4_8, which Qt 5 and Qt 6 write
// alike.
#include "KivDravoGui_TreeModel.h"

#include <QByteArray>
#include <QDataStream>
#include <QIODevice>
#include <QMimeData>
#include <QtEndian>

namespace KivDravoGui {

namespace {

const char* const kMimeType = "kem/drag.drop.text.list";
const quint32 kNullString = 0xFFFFFFFFu;

// Reads records until the bytes end or a record is damaged (a byte count that
// is odd or runs past the end); the texts read before stay in the list. Each
// text is at most as large as the bytes it was read from.
QStringList readTexts(const QByteArray& bytes)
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

} // namespace

QStringList KivDravoGui_TreeModel::mimeTypes() const
{
    return QStringList(QString::fromLatin1(kMimeType));
}

QMimeData* KivDravoGui_TreeModel::mimeData(const QModelIndexList& indexes) const
{
    QMimeData* mime = new QMimeData();
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    // Pinned, so the bytes do not depend on the Qt version that writes them.
    stream.setVersion(QDataStream::Qt_4_8);
    stream.setByteOrder(QDataStream::BigEndian);
    for (const QModelIndex& index : indexes) {
        if (!index.isValid())
            continue;
        stream << data(index, Qt::DisplayRole).toString();
    }
    mime->setData(QString::fromLatin1(kMimeType), bytes);
    return mime;
}

bool KivDravoGui_TreeModel::dropMimeData(const QMimeData* data, Qt::DropAction action, int, int column,
                                         const QModelIndex&)
{
    if (action == Qt::IgnoreAction)
        return true;
    const QString type = QString::fromLatin1(kMimeType);
    if (!data || !data->hasFormat(type))
        return false;
    if (column > 0)
        return false;
    _handleDropEvent(readTexts(data->data(type)));
    return true;
}

void KivDravoGui_TreeModel::_handleDropEvent(QStringList)
{
}

} // namespace KivDravoGui
