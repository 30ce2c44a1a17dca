// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include "kivdravogui_export.h"

#include <Sova/StringBase.h>

#include <QAbstractItemModel>
#include <QIcon>
#include <QMap>
#include <QString>
#include <QStringList>

#include <boost/shared_ptr.hpp>

#include <map>
#include <memory>
#include <vector>

namespace Tessel {
class TesselElement;
}

class QMimeData;
class QWidget;

namespace KivDravoGui {

class KivDravoGui_TreeItem;

/// Qt item model over a contents document: one row per set element (nested
/// as in the document), one column per distinct variable header text.
///
/// Every valid index carries its row's KivDravoGui_TreeItem as internal
/// pointer. A slot that row indexes left empty (a gap) has an index too; its
/// internal pointer is a placeholder row of the model without set element,
/// and the model treats it as no row: no data, no flags, no sub-rows.
/// The model owns its rows: clear(), setDravoContents() and the
/// destructor free every row, so row pointers taken from indexes or from
/// getAllTreeItemsMap() before are invalid afterwards.
class KIVDRAVOGUI_EXPORT KivDravoGui_TreeModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    /// Rows by the itemKey() of their set elements.
    typedef std::map<Sova::StringBase<char>, KivDravoGui_TreeItem*> ItemMap;

    /// An empty model: no rows, no columns, no contents.
    /// \param parent the model's Qt parent; may be null
    explicit KivDravoGui_TreeModel(QObject* parent = nullptr);
    ~KivDravoGui_TreeModel() override;

    // contents
    /// Replaces all rows and columns by those of \a contents, inside one model
    /// reset. A null handle, or a root that is not a set element, gives an
    /// empty model. Rows are placed among their siblings as
    /// KivDravoGui_TreeItem::addSubRow() places them, except that the whole
    /// document leaves no more gap slots than it has rows plus
    /// KivDravoGui_TreeItem::rowIndexSlack(): a row index past that appends.
    /// \param contents the document's root set element; the model keeps the handle
    void setDravoContents(boost::shared_ptr<Tessel::TesselElement> contents);
    /// The contents element (borrowed), or null.
    Tessel::TesselElement* getDravoContents();
    /// Drops all rows and columns in a model reset; the contents handle is kept.
    void clear();

    // structure
    /// The cell at \a row and \a column below \a parent, a gap's slot too;
    /// invalid outside the rows and columns.
    /// \param row the slot among the parent's sub-rows
    /// \param column the column number
    /// \param parent the parent row's index; invalid for a top-level row
    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    /// Column 0 of the row above \a index's row; invalid for a top-level row.
    /// \param index a cell of this model
    QModelIndex parent(const QModelIndex& index) const override;
    /// Sub-row slots of the row (gaps left by row indexes included); 0 for column > 0 and for a gap.
    /// \param parent the row's index; invalid for the top level
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    /// Number of header texts, whatever \a parent is.
    /// \param parent ignored
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    /// True when rowCount() of \a parent is not 0.
    /// \param parent the row's index; invalid for the top level
    bool hasChildren(const QModelIndex& parent = QModelIndex()) const override;

    // cell data
    /// Cell data by role: the text (display, edit), the check state, the tool
    /// tip and icon of the hooks below, the row colours "RGB_BG" (background)
    /// and "RGB_FG" (foreground) as solid brushes; an invalid variant otherwise.
    /// \param index a cell of this model
    /// \param role the Qt item role
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    /// Writes an edit-role value into the cell variable's ATTR_VALUE and
    /// announces the change of that one cell. False for any other role and
    /// for a cell without variable.
    /// \param index a cell of this model
    /// \param value the new value, written as its text
    /// \param role must be Qt::EditRole
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    /// The header text of \a section for the horizontal display role; a null
    /// string for a section without header; an invalid variant otherwise.
    /// \param section the column number
    /// \param orientation only Qt::Horizontal has texts
    /// \param role only Qt::DisplayRole has texts
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    /// Selectable, editable, draggable and droppable; enabled unless the row
    /// is disabled. No flags for an invalid index.
    /// \param index a cell of this model
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // drag and drop
    /// Only "kem/drag.drop.text.list".
    QStringList mimeTypes() const override;
    /// The display texts of the valid \a indexes, in their order, as a list
    /// of texts under "kem/drag.drop.text.list".
    /// \param indexes the dragged cells
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    /// Hands the texts of a "kem/drag.drop.text.list" payload to
    /// _handleDropEvent(); refuses other payloads and drops on a column after
    /// the first. Neither rows nor the document change. Qt::IgnoreAction is accepted and does nothing.
    /// \param data the dropped payload
    /// \param action the drop action
    /// \param row ignored
    /// \param column the column dropped on; -1 or 0 accept the drop
    /// \param parent ignored
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                      const QModelIndex& parent) override;

    // hooks for subclasses
    /// Icon of the cell: the picture its variable names in ATTR_VIEWICON, or a null icon.
    /// \param index a cell of this model
    virtual QIcon getIconAtIndex(const QModelIndex& index) const;
    /// Tool tip of the cell from its variable's single TAG_TOOLTIP child, or "".
    /// \param index a cell of this model
    virtual QString getToolTipAtIndex(const QModelIndex& index) const;
    /// Called by the delegate when a button cell is clicked, with the cell's
    /// choices and value; does nothing. The delegate emits buttonClicked()
    /// after it.
    /// \param index the clicked cell, of this model
    /// \param parent the widget a dialog may use as parent
    /// \param choices the cell's drop-down choices
    /// \param value the cell's value text
    virtual void handleButtonEvent(QModelIndex& index, QWidget* parent, QStringList choices,
                                   QString value) const;

    // lookups
    /// Column 0 of \a item's row; invalid for null or for a row its parent does not hold.
    /// \param item a row of this model
    QModelIndex indexOf(KivDravoGui_TreeItem* item);
    /// The cell's variable element for the display and edit roles, or null.
    /// \param index a cell of this model
    /// \param role Qt::DisplayRole or Qt::EditRole; any other gives null
    Tessel::TesselElement* getVariableAtIndex(const QModelIndex& index, int role) const;
    /// Column whose header text matches \a header, ignoring case; -1 when there is none.
    /// \param header the header text looked for
    int getColumnIndex(const QString& header);
    /// Column number to header text, numbered without gaps in the order texts were first met.
    QMap<int, QString>& getHeaderMap();
    /// Every row below the root, keyed by itemKey() of its set element.
    ItemMap& getAllTreeItemsMap();
    /// Key of a set element in the item map: its address as upper-case
    /// hexadecimal digits, without prefix or leading zeros.
    /// \param setElement the set element
    static Sova::StringBase<char> itemKey(const Tessel::TesselElement* setElement);
    /// The invisible root row; its set element is the contents element.
    KivDravoGui_TreeItem* getRootItem() const;

    // host bookkeeping, not used by the library
    /// The view identifier the host stored; empty at first.
    Sova::StringBase<char>& getViewID();
    /// Stores a view identifier for the host.
    /// \param id the identifier to copy
    void setViewID(Sova::StringBase<char>& id);
    /// True until setIsCurrent(true).
    bool needsUpdate();
    /// Stores whether the host considers the model current (see needsUpdate()).
    /// \param current true once the model is up to date
    void setIsCurrent(bool current);

    // lookup by id
    /// Column 0 of the row whose set element's ATTR_ID is \a id (compared as
    /// UTF-8 bytes, letter case counting); the first such row in document
    /// order when several sets share the id. Invalid when no shown row has it.
    /// Each call walks the rows once.
    /// \param id the set's identifier
    QModelIndex indexOfId(const QString& id) const;
    /// The ATTR_ID of the set element of \a index's row; \a index may be
    /// this model's or one of a sort/filter proxy over it. Empty for an
    /// invalid index, a gap, an index of another model and a set without id.
    /// \param index a cell of this model or of a proxy over it
    QString idAt(const QModelIndex& index) const;

Q_SIGNALS:
    /// Emitted once by setData(), after dataChanged(), when the write changed
    /// the cell's ATTR_VALUE: \a oldValue is a null string when the attribute
    /// was absent. \a index is this model's, also for an edit made through a
    /// proxy. Not emitted for a refused write or for an unchanged value.
    /// \param index the written cell, of this model
    /// \param oldValue the text before the write
    /// \param newValue the text written
    void valueWritten(const QModelIndex& index, const QString& oldValue, const QString& newValue);
    /// Emitted by the item delegate each time it hands a click on a button
    /// cell (or an interrupt range) to handleButtonEvent(), right after that
    /// hook returns, with the same choices and value: a host connects here
    /// instead of subclassing the model, and a subclass that overrides the
    /// hook still gets it. Not emitted when the hook deleted the model or
    /// took the row away. \a index is this model's, also through a proxy.
    /// \param index the clicked cell, of this model
    /// \param choices the cell's drop-down choices
    /// \param value the cell's value text
    void buttonClicked(const QModelIndex& index, const QStringList& choices, const QString& value);

protected:
    /// Receives the texts of a drop; does nothing.
    /// \param texts the dropped texts, in their order
    virtual void _handleDropEvent(QStringList texts);

private:
    bool _setVariantAtIndex(const QModelIndex& index, const QVariant& value, int role);
    QString _getSubElementsAsText(Tessel::TesselElement* element) const;
    void _buildTreeItems(KivDravoGui_TreeItem* parent, boost::shared_ptr<Tessel::TesselElement> element);
    void _buildTreeItems(KivDravoGui_TreeItem* parent, Tessel::TesselElement* element);
    void freeRows();
    KivDravoGui_TreeItem* itemOf(const QModelIndex& index) const;

    struct RowStore;

    Sova::StringBase<char> m_viewID;
    bool m_isCurrent;
    KivDravoGui_TreeItem* m_rootItem;
    boost::shared_ptr<Tessel::TesselElement> m_contents;
    QMap<int, QString> m_headerMap;
    ItemMap m_itemMap;
    // Every row created by the last build, with the set element it was made
    // for; freed on clear and destruction. The item map is filled from it
    // when it is first asked for.
    std::unique_ptr<RowStore> m_rowStore;
    bool m_itemMapPending = false;
};

} // namespace KivDravoGui
