// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

#pragma once

// Finding a header text's column and header-menu action, ignoring letter case, with one hash lookup each.

#include <QAction>
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace KivDravoGui {
namespace HeaderTexts {

/// The header text of a variable whose ATTR_VIEWDISP is \a raw: an absent or
/// empty attribute is the empty (not null) text.
inline QString headerText(const char* raw)
{
    QString text = QString::fromUtf8(raw);
    return text.isNull() ? QStringLiteral("") : text;
}

namespace Hash {
const std::uint64_t kStart = 14695981039346656037ull;
inline std::uint64_t step(std::uint64_t hash, std::uint32_t folded)
{
    return (hash ^ folded) * 1099511628211ull;
}
inline std::uint32_t foldedAscii(unsigned char c)
{
    return static_cast<unsigned>(c - 'A') < 26u ? c + ('a' - 'A') : c;
}
} // namespace Hash

/// A hash of \a text that two texts share whenever QString::compare(..., Qt::CaseInsensitive)
/// calls them equal: that comparison folds each code unit alone, a low surrogate together with
/// the high one before it, by the simple case folding QChar::toCaseFolded() gives.
inline std::size_t foldedHash(const QString& text)
{
    std::uint64_t hash = Hash::kStart;
    QChar last;
    for (const QChar c : text) {
        const char16_t unit = c.unicode();
        std::uint32_t folded;
        if (unit < 0x80)
            folded = Hash::foldedAscii(static_cast<unsigned char>(unit));
        else if (c.isLowSurrogate() && last.isHighSurrogate())
            folded = QChar::toCaseFolded(QChar::surrogateToUcs4(last, c));
        else
            folded = QChar::toCaseFolded(static_cast<std::uint32_t>(unit));
        last = c;
        hash = Hash::step(hash, folded);
    }
    return static_cast<std::size_t>(hash);
}

/// foldedHash() of the ASCII text \a text of \a length bytes, without a QString.
inline std::size_t foldedHash(const char* text, std::size_t length)
{
    std::uint64_t hash = Hash::kStart;
    for (std::size_t i = 0; i < length; ++i)
        hash = Hash::step(hash, Hash::foldedAscii(static_cast<unsigned char>(text[i])));
    return static_cast<std::size_t>(hash);
}

/// The first item given for each text, texts equal ignoring case counting as one.
template <typename T>
class FirstByText
{
public:
    void reserve(std::size_t count)
    {
        m_firsts.reserve(static_cast<int>(count));
        m_entries.reserve(count);
    }
    void clear()
    {
        m_firsts.clear();
        m_entries.clear();
    }

    /// The first item whose text equals \a text ignoring case (\a hash is its
    /// foldedHash()), or \a none.
    T of(const QString& text, std::size_t hash, T none) const
    {
        for (int e = m_firsts.value(hash, 0) - 1; e >= 0; e = m_entries[static_cast<std::size_t>(e)].next) {
            const Entry& entry = m_entries[static_cast<std::size_t>(e)];
            if (QString::compare(text, entry.text, Qt::CaseInsensitive) == 0)
                return entry.item;
        }
        return none;
    }

    /// of() for the ASCII text \a text of \a length bytes.
    T ofAscii(const char* text, std::size_t length, T none) const
    {
        QString made; // only for a text of another kind that hashes alike
        for (int e = m_firsts.value(foldedHash(text, length), 0) - 1; e >= 0;
             e = m_entries[static_cast<std::size_t>(e)].next) {
            const Entry& entry = m_entries[static_cast<std::size_t>(e)];
            if (entry.ascii) {
                // Both ASCII: the comparison folds A to Z and nothing else.
                if (static_cast<std::size_t>(entry.text.size()) != length)
                    continue;
                std::size_t i = 0;
                while (i < length
                       && Hash::foldedAscii(static_cast<unsigned char>(text[i]))
                           == Hash::foldedAscii(static_cast<unsigned char>(entry.text.at(static_cast<int>(i)).unicode())))
                    ++i;
                if (i == length)
                    return entry.item;
                continue;
            }
            if (made.isNull())
                made = QString::fromLatin1(text, static_cast<int>(length));
            if (QString::compare(made, entry.text, Qt::CaseInsensitive) == 0)
                return entry.item;
        }
        return none;
    }

    /// Notes \a item under \a text unless an earlier one has that text;
    /// returns the first item of the text.
    T add(const QString& text, std::size_t hash, T item)
    {
        // QHash gives a new key 0: entries are numbered from 1 there.
        int& head = m_firsts[hash];
        for (int e = head - 1; e >= 0; e = m_entries[static_cast<std::size_t>(e)].next) {
            const Entry& entry = m_entries[static_cast<std::size_t>(e)];
            if (QString::compare(text, entry.text, Qt::CaseInsensitive) == 0)
                return entry.item;
        }
        bool ascii = true;
        for (const QChar c : text)
            ascii = ascii && c.unicode() < 0x80;
        m_entries.push_back(Entry{text, item, head - 1, ascii});
        head = static_cast<int>(m_entries.size());
        return item;
    }

private:
    struct Entry
    {
        QString text;
        T item;
        int next; // the entry added before under the same hash, or -1
        bool ascii;
    };
    // By foldedHash(), one more than the last entry added under it: texts the
    // hash cannot tell apart share a key and are told apart by the comparison.
    QHash<std::size_t, int> m_firsts;
    std::vector<Entry> m_entries;
};

/// The column of each header text of a header map: the first of the columns
/// 0 to size − 1, ascending, whose text (a missing number reads as empty)
/// equals it ignoring case, as QString::compare(..., Qt::CaseInsensitive) says.
///
/// It can follow a model's header map, which hosts edit through a reference:
/// it keeps a copy sharing the map's data, so that any change of the map
/// detaches the two and follows() turns false.
class Columns
{
public:
    Columns() = default;
    /// The columns of \a headers as they stand now.
    explicit Columns(const QMap<int, QString>& headers) { rebuild(headers); }
    ~Columns();
    Columns(const Columns&) = delete;
    Columns& operator=(const Columns&) = delete;

    /// Makes this the index of the model whose header map is \a headers:
    /// ofModel() finds it from then on.
    void belongTo(const QMap<int, QString>* headers);
    /// The index of the model whose header map is \a headers, or null.
    static Columns* ofModel(const QMap<int, QString>& headers);

    /// True when \a headers is the map indexed last and unchanged since.
    bool follows(const QMap<int, QString>& headers) const { return m_indexed.isSharedWith(headers); }
    /// Indexes \a headers anew unless follows() it.
    void follow(const QMap<int, QString>& headers)
    {
        if (!follows(headers))
            rebuild(headers);
    }
    /// Indexes \a headers as they stand now.
    void rebuild(const QMap<int, QString>& headers);

    /// The column of \a text, or -1.
    int of(const QString& text) const { return m_first.of(text, foldedHash(text), -1); }
    /// What ofUtf8() gives when only of() can tell.
    static const int kAskOf = -2;
    /// The column of the text whose UTF-8 form is \a raw, or -1, without a
    /// QString for it; kAskOf for a text that is not ASCII and is not spelt
    /// as column \a hint's, which is tried first.
    int ofUtf8(const char* raw, int hint) const;
    /// Gives \a headers, which this follows, \a text as column headers.size(), as a
    /// header map takes a new text; returns that column.
    int append(QMap<int, QString>& headers, const QString& text);

private:
    void add(int column, const QString& text);

    QMap<int, QString> m_indexed;
    FirstByText<int> m_first;
    struct Column
    {
        QString text;
        // The text's UTF-8 form when it is not ASCII, reads back as the same
        // text and holds no NUL; null otherwise.
        QByteArray utf8;
        int first; // what of() gives for the text
        bool ascii;
    };
    std::vector<Column> m_columns;
    const QMap<int, QString>* m_owner = nullptr;
};

/// The first action (in menu order) of each text among a header menu's actions.
class Actions
{
public:
    explicit Actions(const QList<QAction*>& actions)
    {
        m_actions.reserve(static_cast<std::size_t>(actions.size()));
        for (QAction* action : actions)
            add(action);
    }

    /// The first action whose text equals \a text ignoring case, or null.
    QAction* of(const QString& text) const { return m_actions.of(text, foldedHash(text), nullptr); }

    /// Notes an action added to the menu after the ones given at the start.
    void add(QAction* action)
    {
        const QString text = action->text();
        m_actions.add(text, foldedHash(text), action);
    }

private:
    FirstByText<QAction*> m_actions;
};

} // namespace HeaderTexts
} // namespace KivDravoGui
