// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

#include "ButtonDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace KivDravoViewer {

// Lets the user pick one of a cell's choices or type another value, in one editable combo box. The
// constructor fills the list before it calls setValue(), which searches that list, and value()
// reads back the text, whether picked or typed.
ButtonDialog::ButtonDialog(const QString& cell, const QStringList& choices, const QString& value,
                           QWidget* parent)
    : QDialog(parent)
    , m_value(new QComboBox(this))
{
    setObjectName(QStringLiteral("buttonDialog"));
    setWindowTitle(tr("Set Value"));
    m_value->setObjectName(QStringLiteral("buttonValue"));
    m_value->setEditable(true);
    // Pressing Enter on a typed value must not add it to the cell's choices.
    m_value->setInsertPolicy(QComboBox::NoInsert);
    m_value->addItems(choices);
    m_value->setMinimumContentsLength(24);
    setValue(value);

    auto* form = new QFormLayout;
    auto* cellLabel = new QLabel(cell, this);
    cellLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    form->addRow(tr("Cell:"), cellLabel);
    form->addRow(tr("&Value:"), m_value);
    if (choices.isEmpty())
        form->addRow(QString(), new QLabel(tr("The cell offers no choices; type a value."), this));

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

QString ButtonDialog::value() const
{
    return m_value->currentText();
}

void ButtonDialog::setValue(const QString& value)
{
    // The search is exact and heeds case: with a choice "Yes", the value "yes" is not found and
    // goes in as typed text. That leaves the current index as it was, which is why value() reads
    // the text and not the index.
    const int index = m_value->findText(value);
    if (index >= 0)
        m_value->setCurrentIndex(index);
    else
        m_value->setEditText(value);
}

} // namespace KivDravoViewer
