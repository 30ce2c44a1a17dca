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
};

} // namespace KivDravoGui
