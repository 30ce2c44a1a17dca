// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

#include "KivDravoGui_HeaderTexts_p.h"

#include <cstring>
#include <mutex>
#include <unordered_map>

namespace KivDravoGui {
namespace HeaderTexts {

namespace {

// The models' indexes by the address of their header maps. Never freed, so
// that a model destroyed at exit still finds it.
struct Owners
{
    std::mutex lock;
    std::unordered_map<const QMap<int, QString>*, Columns*> indexes;
};

Owners& owners()
{
    static Owners* const all = new Owners;
    return *all;
}

} // namespace

Columns::~Columns()
{
    belongTo(nullptr);
}

void Columns::belongTo(const QMap<int, QString>* headers)
{
    Owners& all = owners();
    const std::lock_guard<std::mutex> locked(all.lock);
    if (m_owner)
        all.indexes.erase(m_owner);
    m_owner = headers;
    if (headers)
        all.indexes[headers] = this;
}

Columns* Columns::ofModel(const QMap<int, QString>& headers)
{
    Owners& all = owners();
    const std::lock_guard<std::mutex> locked(all.lock);
    const auto it = all.indexes.find(&headers);
    return it == all.indexes.end() ? nullptr : it->second;
}

void Columns::rebuild(const QMap<int, QString>& headers)
{
    m_indexed = headers;
    m_first.clear();
    m_columns.clear();
    const int count = static_cast<int>(headers.size());
    m_first.reserve(static_cast<std::size_t>(count));
    m_columns.reserve(static_cast<std::size_t>(count));
    // Column numbers a host removed read as the empty text; those past the size are never looked at.
    QMap<int, QString>::const_iterator it = headers.constBegin();
    for (int column = 0; column < count; ++column) {
        while (it != headers.constEnd() && it.key() < column)
            ++it;
        add(column, it != headers.constEnd() && it.key() == column ? it.value() : QString());
    }
    Q_ASSERT(m_columns.size() == static_cast<std::size_t>(count));
}

int Columns::ofUtf8(const char* raw, int hint) const
{
    if (hint >= 0 && static_cast<std::size_t>(hint) < m_columns.size()) {
        const Column& column = m_columns[static_cast<std::size_t>(hint)];
        if (column.ascii) {
            const QChar* unit = column.text.constData();
            const QChar* const end = unit + column.text.size();
            const char* byte = raw;
            while (unit != end && *byte && static_cast<unsigned char>(*byte) == unit->unicode()) {
                ++unit;
                ++byte;
            }
            if (unit == end && !*byte)
                return column.first;
        } else if (!column.utf8.isNull() && std::strcmp(raw, column.utf8.constData()) == 0) {
            return column.first;
        }
    }
    std::size_t length = 0;
    unsigned char high = 0;
    for (; raw[length]; ++length)
        high |= static_cast<unsigned char>(raw[length]);
    return high < 0x80 ? m_first.ofAscii(raw, length, -1) : kAskOf;
}

int Columns::append(QMap<int, QString>& headers, const QString& text)
{
    Q_ASSERT(follows(headers));
    const int column = static_cast<int>(headers.size());
    // A host that removed a column number leaves the size on a number in use.
    const bool last = headers.isEmpty() || headers.lastKey() < column;
    const bool replaces = !last && headers.contains(column);
    // Let go of the shared copy first, so that the insert does not copy the map.
    m_indexed = QMap<int, QString>();
    if (last)
        headers.insert(headers.constEnd(), column, text); // after every key: no search
    else
        headers.insert(column, text);

    if (replaces) {
        rebuild(headers);
        return column;
    }
    add(column, text);
    m_indexed = headers;
    Q_ASSERT(m_columns.size() == static_cast<std::size_t>(headers.size()));
    return column;
}

void Columns::add(int column, const QString& text)
{
    Q_ASSERT(m_columns.size() == static_cast<std::size_t>(column));
    const int first = m_first.add(text, foldedHash(text), column);
    Q_ASSERT(first >= 0 && first <= column);
    bool ascii = true;
    for (const QChar c : text)
        ascii = ascii && c.unicode() != 0 && c.unicode() < 0x80;
    QByteArray utf8;
    if (!ascii) {
        utf8 = text.toUtf8();
        // Only a spelling that reads back as this text may stand for it: a lone
        // surrogate writes as the replacement character, which reads as itself.
        if (utf8.contains('\0') || QString::fromUtf8(utf8) != text)
            utf8 = QByteArray();
    }
    m_columns.push_back(Column{text, utf8, first, ascii});
}

} // namespace HeaderTexts
} // namespace KivDravoGui
