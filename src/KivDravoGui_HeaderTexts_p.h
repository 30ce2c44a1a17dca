// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

#pragma once

// Finding a header text's column and header-menu action, ignoring letter case, with one hash lookup each.

#include <QAction>
#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <unordered_map>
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

/// A hash of \a text that two texts share whenever QString::compare(..., Qt::CaseInsensitive)
/// calls them equal: that comparison folds each code unit alone, a low surrogate together with
/// the high one before it, by the simple case folding QChar::toCaseFolded() gives.
inline std::size_t foldedHash(const QString& text)
{
    std::uint64_t hash = 14695981039346656037ull;
    QChar last;
    for (const QChar c : text) {
        const char16_t unit = c.unicode();
        std::uint32_t folded;
        if (unit < 0x80)
            folded = static_cast<unsigned>(unit - 'A') < 26u ? unit + ('a' - 'A') : unit;
        else if (c.isLowSurrogate() && last.isHighSurrogate())
            folded = QChar::toCaseFolded(QChar::surrogateToUcs4(last, c));
        else
            folded = QChar::toCaseFolded(static_cast<std::uint32_t>(unit));
        last = c;
        hash = (hash ^ folded) * 1099511628211ull;
    }
    return static_cast<std::size_t>(hash);
}

/// The first item given for each text, texts equal ignoring case counting as one.
template <typename T>
class FirstByText
{
public:
    void reserve(std::size_t count) { m_items.reserve(count); }
    void clear() { m_items.clear(); }

    /// The first item whose text equals \a text ignoring case (\a hash is its
    /// foldedHash()), or \a none.
    T of(const QString& text, std::size_t hash, T none) const
    {
        const auto range = m_items.equal_range(hash);
        for (auto it = range.first; it != range.second; ++it)
            if (QString::compare(text, it->second.text, Qt::CaseInsensitive) == 0)
                return it->second.item;
        return none;
    }

    /// Notes \a item under \a text unless an earlier one has that text;
    /// returns the first item of the text.
    T add(const QString& text, std::size_t hash, T item, T none)
    {
        const T first = of(text, hash, none);
        if (first != none)
            return first;
        m_items.emplace(hash, Entry{text, item});
        return item;
    }

private:
    struct Entry
    {
        QString text;
        T item;
    };
    // By foldedHash(): texts the hash cannot tell apart share a key and are told apart by the comparison.
    std::unordered_multimap<std::size_t, Entry> m_items;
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
    /// The column of the text whose UTF-8 form is \a raw, when a header is spelt exactly
    /// so; -1 says only that none is (of() may still find one). \a hint is tried first.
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
        QByteArray utf8; // the text, when its UTF-8 form reads back as the same text and holds no NUL
        int first; // what of() gives for the text
        bool spelt;
    };
    std::vector<Column> m_columns;
    // The UTF-8 forms of m_columns (their bytes) to the first column of the text.
    std::unordered_map<std::string_view, int> m_spellings;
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
        m_actions.add(text, foldedHash(text), action, nullptr);
    }

private:
    FirstByText<QAction*> m_actions;
};

} // namespace HeaderTexts
} // namespace KivDravoGui
