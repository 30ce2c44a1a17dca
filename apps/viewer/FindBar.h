// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QTimer;
class QToolButton;

namespace KivDravoViewer {

/// The find bar: a column chooser ("All columns" first), a text field, next
/// and previous buttons. It asks for searches, also once typing pauses; the
/// main window does them.
class FindBar : public QWidget
{
    Q_OBJECT

public:
    explicit FindBar(QWidget* parent = nullptr);

    /// Offers "All columns" and \a headers as the columns to search, keeping
    /// the chosen one when it is still there.
    void setColumns(const QStringList& headers);
    /// The header text of the chosen column; empty for all columns.
    QString column() const;
    /// Chooses the column \a header (empty: all columns); nothing when it is not offered.
    void setColumn(const QString& header);
    /// The text to find.
    QString text() const;
    void setText(const QString& text);
    /// Shows the bar and puts the keyboard focus into the text field.
    void activate();
    /// Whether the "Filter" toggle is on: only matching rows are to be shown.
    bool filtering() const;
    /// Sets the "Filter" toggle; announces it with filterChanged() when it changes.
    void setFiltering(bool on);
    /// Sets the "Filter" toggle without announcing it: the filter was
    /// turned on or off elsewhere (a cancelled filtering).
    void showFiltering(bool on);
    /// Shows \a message beside the buttons (empty to clear it).
    void setMessage(const QString& message);
    QString message() const;

    QComboBox* columnChooser() const { return m_column; }
    QToolButton* filterButton() const { return m_filter; }
    QLineEdit* textField() const { return m_text; }

signals:
    /// A search towards the end of the document (\a forward) or towards its start.
    void findRequested(bool forward);
    /// The text or the column changed and typing paused: a search from the
    /// current row on, the current row included.
    void typingPaused();
    /// The filter was turned on or off, or its text or column changed (once typing paused).
    void filterChanged();
    /// The bar was closed (Esc or its close button).
    void closed();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    /// A hidden bar filters nothing.
    void hideEvent(QHideEvent* event) override;

private:
    QComboBox* m_column;
    QLineEdit* m_text;
    QToolButton* m_next;
    QToolButton* m_previous;
    QToolButton* m_filter;
    QLabel* m_message;
    QTimer* m_pause;
};

} // namespace KivDravoViewer
