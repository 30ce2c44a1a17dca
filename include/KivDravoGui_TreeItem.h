// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include "kivdravogui_export.h"

#include <QMap>
#include <QString>
#include <QVariant>
#include <QVector>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Tessel {
class TesselElement;
}

namespace KivDravoGui {

namespace HeaderTexts {
class Columns;
}

/// One row of the tree table: a set element of the contents document, its
/// variable elements by column, its parent row and its sub-rows.
///
/// A row only borrows elements of the document and never changes it. It does
/// not own its sub-rows: the tree model creates and frees every row.
class KIVDRAVOGUI_EXPORT KivDravoGui_TreeItem
{
public:
    /// A new row under \a parent for \a setElement. A set element that carries
    /// ATTR_IS_ENABLE (whatever its text) makes a disabled row, and so does a
    /// disabled parent. The row is not entered among the parent's sub-rows.
    /// \param parent the parent row; null for a root row
    /// \param setElement the row's set element (borrowed); may be null
    explicit KivDravoGui_TreeItem(KivDravoGui_TreeItem* parent = nullptr,
                                  Tessel::TesselElement* setElement = nullptr);
    /// Copies the row's pointers as they are; nothing is duplicated.
    /// \param other the row to copy
    KivDravoGui_TreeItem(const KivDravoGui_TreeItem& other);
    /// Takes the row's pointers as they are; nothing is duplicated.
    /// \param other the row to copy
    KivDravoGui_TreeItem& operator=(const KivDravoGui_TreeItem& other);
    /// Empties the sub-row list and the column map; deletes nothing they point to.
    virtual ~KivDravoGui_TreeItem();

    // cell data
    /// Cell data for a Qt item role: the check state for Qt::CheckStateRole,
    /// the cell text for every other role.
    /// \param column the column number
    /// \param role the Qt item role
    virtual QVariant getVariantInColumn(unsigned column, int role) const;
    /// Hook for subclasses; does nothing.
    /// \param column the column number
    /// \param role the Qt item role
    /// \param value the value to store
    virtual void setVariantInColumn(unsigned column, int role, QVariant& value) const;

    // structure
    /// The row's set element (borrowed); null for a row made without one.
    Tessel::TesselElement* getSetElement() const;
    /// Replaces the set element; columns and the disabled flag stay as they are.
    /// \param setElement the new set element (borrowed); may be null
    void setSetElement(Tessel::TesselElement* setElement);
    /// The parent row; null for a root row.
    KivDravoGui_TreeItem* getParentRow() const;
    /// Places \a item among the sub-rows: at the slot its set element's
    /// ATTR_ROW_INDEX names (replacing that slot's row, leaving gaps before
    /// it), or after the last slot when it has no index. A text that is not
    /// an optional sign and decimal digits in the 32-bit range is no index.
    /// A negative index, or one more than rowIndexSlack() beyond both the
    /// number of rows added so far and the number announced by
    /// reserveSubRows(), also appends. Null is ignored.
    /// \param item the row to place (not owned)
    void addSubRow(KivDravoGui_TreeItem* item);
    /// The sub-row in slot \a index; null outside 0..count-1 or for a gap.
    /// \param index the slot, from 0
    KivDravoGui_TreeItem* getSubRow(int index) const;
    /// Number of sub-row slots, gaps included.
    unsigned getSubRowCount() const;
    /// First slot of the parent's sub-rows that holds this row; 0 for a root
    /// row; -1 (all bits set) when the parent does not hold it.
    unsigned getRowIndex() const;
    /// Announces that about \a count sub-rows will be added, so that row
    /// indexes up to that number are honoured however they are ordered.
    /// \param count the number of sub-rows to come
    void reserveSubRows(int count);
    /// How far beyond the expected number of rows a row index may point.
    static int rowIndexSlack();

    // columns
    /// Places the TAG_VARIABLE children of \a setElement in the columns of their
    /// ATTR_VIEWDISP text, adding new texts to \a headerMap; then takes
    /// \a setElement as the row's set element. A later variable of the same
    /// column replaces an earlier one.
    /// \param headerMap column number to header text, extended by new texts
    /// \param setElement the set element whose variables are placed
    void addColumnVariables(QMap<int, QString>& headerMap, Tessel::TesselElement* setElement);
    /// First column whose header text equals \a name, ignoring case; -1 when none.
    /// \param name the header text looked for
    /// \param headerMap column number to header text
    int getColumnIndexOf(QString& name, QMap<int, QString>& headerMap) const;
    /// The variable element of \a column, or null.
    /// \param column the column number
    Tessel::TesselElement* getVariableInColumn(unsigned column) const;
    /// Puts \a variable in \a column, replacing the previous one.
    /// \param column the column number
    /// \param variable the variable element (borrowed); null empties the cell
    void setVariableInColumn(unsigned column, Tessel::TesselElement* variable);
    /// The column variables themselves.
    QMap<int, Tessel::TesselElement*>& getColumnVariablesMap();
    /// Cell text: "" with no variable; for a check box its ATTR_NAME when it is
    /// labelled and an invalid variant otherwise; else its ATTR_VALUE.
    /// \param column the column number
    QVariant getVariantInColumn(unsigned column) const;
    /// Check state of a check-box cell (Qt::Checked as 2, Qt::Unchecked as 0),
    /// or an invalid variant.
    /// \param column the column number
    QVariant checkStateInColumn(unsigned column) const;

    // state
    /// Sets the flag (a disabled parent keeps the row disabled) and hands the
    /// result down to every row below. On a root row only its own flag changes.
    /// \param disabled true to disable the row
    void setDisabled(bool disabled);
    /// True when the row is disabled; the model then leaves Qt::ItemIsEnabled off its cells.
    bool isDisabled() const;

private:
    friend class KivDravoGui_TreeModel;

    // What one model build shares between its rows: the model's index of
    // its header texts, and the storage of the rows' cells, which lives as
    // long as the rows.
    struct BuildContext
    {
        HeaderTexts::Columns* headers = nullptr;
        std::vector<std::unique_ptr<unsigned char[]> > cellBlocks;
        unsigned char* freeCells = nullptr;
        std::size_t freeBytes = 0;

        /// Storage for \a count cells (see m_cells).
        Tessel::TesselElement** takeCells(std::size_t count);
        /// Takes back the column numbers of the \a count cells at \a cells,
        /// when they were the last taken.
        void dropColumns(Tessel::TesselElement** cells, std::size_t count);
        void clear();
    };

    bool isCheckBox(Tessel::TesselElement* variable) const;
    /// The slot addSubRow() gives \a item: the number of slots when it appends.
    int slotFor(const KivDravoGui_TreeItem* item) const;
    /// Puts \a item in \a slot, growing the slots to reach it.
    void placeSubRow(KivDravoGui_TreeItem* item, int slot);
    /// addColumnVariables() with the \a count TAG_VARIABLE children of \a setElement
    /// at \a variables, for a build that changes \a headerMap only through \a context.
    void addColumnVariables(QMap<int, QString>& headerMap, Tessel::TesselElement* setElement,
                            Tessel::TesselElement* const* variables, std::size_t count,
                            BuildContext& context);
    void putVariable(int column, Tessel::TesselElement* variable);
    void copyCellsFrom(const KivDravoGui_TreeItem& other);
    // Frees the cells the row owns and leaves it with none.
    void releaseCells();

    Tessel::TesselElement* m_setElement;
    // Holds the column variables once getColumnVariablesMap() has handed it
    // out; until then they live in m_cells, which takes a fraction of the memory.
    QMap<int, Tessel::TesselElement*> m_columnVariables;
    QVector<KivDravoGui_TreeItem*> m_subRows;
    KivDravoGui_TreeItem* m_parentRow;
    bool m_disabled : 1;
    bool m_columnsInMap : 1;
    bool m_cellsOwned : 1; // m_cells was allocated by this row, not by a build
    bool m_cellsDense : 1; // cell i is column i: m_cells holds no column numbers
    // Slots of the parent that hold this row, up to kManySlots.
    std::uint8_t m_heldSlots = 0;

    // Slot this row was last placed in; checked before use (getRowIndex).
    // kDisplaced once later rows took every slot that held it.
    mutable int m_slotHint = -1;
    static const int kDisplaced = -2;
    static const std::uint8_t kManySlots = 255;
    int m_expectedSubRows = 0;
    int m_placedSubRows = 0;
    // Column variables by ascending column while m_columnsInMap is false:
    // m_cellCapacity variables at m_cells, then as many column numbers
    // unless m_cellsDense.
    int m_cellCount = 0;
    int m_cellCapacity = 0;
    Tessel::TesselElement** m_cells = nullptr;
    int* cellColumns() const;
    int columnOfCell(int cell) const { return m_cellsDense ? cell : cellColumns()[cell]; }
    // Moves the cells into storage of the row's own with room for more,
    // their column numbers stored beside them.
    void growCells();
};

} // namespace KivDravoGui
