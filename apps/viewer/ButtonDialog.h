// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include <QDialog>
#include <QStringList>

class QComboBox;

namespace KivDravoViewer {

/// The dialog of a button cell: pick one of the cell's choices or type a value.
class ButtonDialog : public QDialog
{
    Q_OBJECT

public:
    /// A dialog for the cell named \a cell, offering \a choices, starting at \a value.
    ButtonDialog(const QString& cell, const QStringList& choices, const QString& value,
                 QWidget* parent = nullptr);

    /// The value picked or typed.
    QString value() const;
    /// Picks or types \a value.
    void setValue(const QString& value);
    QComboBox* valueField() const { return m_value; }

private:
    QComboBox* m_value;
};

} // namespace KivDravoViewer
