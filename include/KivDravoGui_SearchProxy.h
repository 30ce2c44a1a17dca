// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include "kivdravogui_export.h"

#include <QByteArray>
#include <QModelIndex>
#include <QPointer>
#include <QSortFilterProxyModel>
#include <QString>

#include <functional>

namespace KivDravoGui {

class KivDravoGui_TreeView;

/// A sort/filter proxy to put between a tree view and its tree model that
/// shows only the rows holding a search text, and the rows above them.
///
/// A cell holds the text when its variable's VALUE contains it, ignoring case
/// (a model that is no tree model: its display text). By default every column
/// is searched; with a reveal view, every column that view shows. The view
/// recognises the proxy as any QSortFilterProxyModel: its find, record and
/// restore operations map through it.
///
/// By default the proxy only filters: rows it lets through come back as Qt's
/// view shows new rows, collapsed. With setRevealView() it also opens every
/// row that it shows while a search is on, without writing an expanded mark
/// (the view's marks are made read only), and puts back the view's
/// arrangement (expanded rows, selection, current cell, scroll positions)
/// that the search covered once the search is cleared.
class KIVDRAVOGUI_EXPORT KivDravoGui_SearchProxy : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    /// A proxy without a source model that shows every row.
    /// \param parent the Qt parent; may be null
    explicit KivDravoGui_SearchProxy(QObject* parent = nullptr);
    ~KivDravoGui_SearchProxy() override;

    /// Shows only the rows with a cell holding \a text and the rows above
    /// them; an empty \a text shows every row. With a reveal view that shows
    /// this proxy, the first text of a search keeps the view's arrangement,
    /// each text opens the rows shown, and the empty text puts the kept
    /// arrangement back.
    /// \param text the text looked for, ignoring case
    void setSearchText(const QString& text);
    /// The text of setSearchText().
    QString searchText() const;
    /// Searches the source model's column \a column only; -1 (the default)
    /// searches every column (that the reveal view shows).
    /// \param column a column of the source model, or -1
    void setSearchColumn(int column);
    /// The column of setSearchColumn().
    int searchColumn() const;
    /// The view whose hidden columns are not searched and which shows the
    /// matches opened (see the class); null turns that off. Turns the
    /// view's read-only expanded marks on, so that opening rows writes nothing.
    /// \param view the view that shows this proxy (not owned); may be null
    void setRevealView(KivDravoGui_TreeView* view);
    /// The view of setRevealView(), or null.
    KivDravoGui_TreeView* revealView() const;
    /// Whether the cell \a cell of a tree model (or of another model) holds
    /// \a text, ignoring case, as a search matches it. An empty \a text is in
    /// every cell with a value.
    /// \param cell a cell of the source model
    /// \param text the text looked for
    static bool cellMatches(const QModelIndex& cell, const QString& text);

    /// Which rows of the source model a search made elsewhere shows: true
    /// for the row \a sourceRow under \a sourceParent (a source index).
    using RowTest = std::function<bool(int sourceRow, const QModelIndex& sourceParent)>;
    /// Shows the source rows that \a accepted accepts, and no other: the
    /// result of a search for \a text in \a column made elsewhere, for
    /// example a slice at a time with rowMatches() between the events of
    /// a large model, so that the proxy itself looks at no cell. \a accepted
    /// must accept the rows above each row it accepts; it is asked once for
    /// each row the proxy maps, and again for a row whose data changes, so
    /// it should be cheap. One reset of the proxy; no row is opened and no
    /// arrangement is kept, even with a reveal view: that is the caller's.
    /// searchText() and searchColumn() then answer \a text and \a column;
    /// setSearchText() or setSearchColumn() with another value search as
    /// before. A null \a accepted shows every row.
    /// \param text the text the rows were found for
    /// \param column the column searched, or -1 for every shown column
    /// \param accepted the rows to show, or null
    void setAcceptedRows(const QString& text, int column, const RowTest& accepted);
    /// Whether the cell of the source row \a sourceRow under \a sourceParent
    /// in \a column holds \a text (-1: any column the reveal view shows,
    /// whether it shows this proxy or its source model; every column
    /// without one), as cellMatches() says: the row's own cells, not the
    /// rows below it. The source model's rows only; nothing is changed.
    /// \param sourceRow the row under \a sourceParent
    /// \param sourceParent the parent row, of the source model
    /// \param text the text looked for, ignoring case
    /// \param column a column of the source model, or -1
    bool rowMatches(int sourceRow, const QModelIndex& sourceParent, const QString& text, int column) const;
    /// Whether the document marks the set of \a row invisible (ATTR_IS_VISIBLE
    /// = VALUE_FALSE), so that applyFilterSettings() hides the row; false
    /// for an index of another model than a tree model.
    /// \param row an index of a tree model
    static bool isRowHiddenByMarks(const QModelIndex& row);

protected:
    /// True when no search is on, or a searched cell of the row holds the text.
    /// \param sourceRow the row under \a sourceParent
    /// \param sourceParent the parent row, of the source model
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    // Opens every row shown, within the view's depth limit, and hides again the rows the document hides.
    void reveal();

    QString m_text;
    int m_column = -1;
    QPointer<KivDravoGui_TreeView> m_view;
    // The arrangement a search covers, from the view's saveState(); empty while none is kept.
    QByteArray m_kept;
    // The rows of setAcceptedRows(); null while the proxy searches itself.
    RowTest m_accepted;
};

} // namespace KivDravoGui
