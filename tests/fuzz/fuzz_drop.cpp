// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

// The drag payload reader on any bytes: dropMimeData hands on the texts that
// QDataStream reads from the whole records at the front of the payload, and
// never more text than there are bytes.

#include "FuzzSupport.h"

#include <KivDravoGui_TreeModel.h>

#include <QByteArray>
#include <QDataStream>
#include <QMimeData>

#include <cstdint>

namespace {

class RecordingModel : public KivDravoGui::KivDravoGui_TreeModel
{
public:
    QStringList texts;
    int drops = 0;

protected:
    void _handleDropEvent(QStringList list) override
    {
        texts = list;
        ++drops;
    }
};

// The texts of the whole records, read by Qt's own stream.
QStringList streamTexts(const QByteArray& bytes)
{
    QStringList texts;
    QDataStream stream(bytes);
    stream.setVersion(QDataStream::Qt_4_8);
    while (!stream.atEnd()) {
        QString text;
        stream >> text;
        if (stream.status() != QDataStream::Ok)
            break;
        texts.append(text);
    }
    return texts;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    // The first byte picks the drop column; the rest is the payload.
    const int column = static_cast<int>(data[0] % 4) - 1;
    const QByteArray payload(reinterpret_cast<const char*>(data) + 1, static_cast<int>(size - 1));

    RecordingModel model;
    QMimeData mime;
    mime.setData(QStringLiteral("kem/drag.drop.text.list"), payload);
    const bool accepted = model.dropMimeData(&mime, Qt::CopyAction, 0, column, QModelIndex());
    FUZZ_CHECK(accepted == (column <= 0));
    if (!accepted) {
        FUZZ_CHECK(model.drops == 0);
        return 0;
    }
    FUZZ_CHECK(model.drops == 1);

    qsizetype bytes = 0;
    for (const QString& text : model.texts)
        bytes += 4 + 2 * text.size();
    FUZZ_CHECK(bytes <= payload.size());
    FUZZ_CHECK(model.texts == streamTexts(payload), "%d texts, the stream reads %d",
               static_cast<int>(model.texts.size()), static_cast<int>(streamTexts(payload).size()));
    for (int i = 0; i < model.texts.size(); ++i)
        FUZZ_CHECK(model.texts[i].isNull() == streamTexts(payload)[i].isNull());

    // An ignored drop reads nothing.
    FUZZ_CHECK(model.dropMimeData(&mime, Qt::IgnoreAction, 0, column, QModelIndex()));
    FUZZ_CHECK(model.drops == 1);
    return 0;
}
