// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

#include "ShortcutsDialog.h"

#include "ViewerTreeView.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QKeySequence>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>

namespace KivDravoViewer {

namespace {

// The property that holds an action's name in the list.
const char* const kListedName = "listedName";

} // namespace

ShortcutsDialog::ShortcutsDialog(QWidget* window)
    : QDialog(window)
    , m_lines(linesOf(window->actions()) + ViewerTreeView::keyLines())
{
    setObjectName(QStringLiteral("shortcutsDialog"));
    setWindowTitle(tr("Keyboard Shortcuts"));
    // A table, whose rows grow to hold a wrapped text.
    auto* list = new QTableWidget(static_cast<int>(m_lines.size()), 2, this);
    list->setObjectName(QStringLiteral("shortcutList"));
    list->setHorizontalHeaderLabels({tr("Action"), tr("Keys")});
    list->verticalHeader()->hide();
    list->setShowGrid(false);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setWordWrap(true);
    list->setTextElideMode(Qt::ElideNone);
    for (int row = 0; row < m_lines.size(); ++row) {
        const QStringList cells = m_lines.at(row).split(QLatin1Char('\t'));
        for (int column = 0; column < 2; ++column)
            list->setItem(row, column, new QTableWidgetItem(cells.value(column)));
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list);
    layout->addWidget(buttons);

    // The keys as wide as their longest text, the actions too where the
    // screen leaves room, else wrapped: no key is cut, in any language.
    const QAbstractItemView* items = list;
    QHeaderView* header = list->horizontalHeader();
    header->setStretchLastSection(true);
    const int actions = qMax(items->sizeHintForColumn(0), header->sectionSizeHint(0));
    const int keys = qMax(items->sizeHintForColumn(1), header->sectionSizeHint(1));
    const QMargins margins = layout->contentsMargins();
    const int frame = 2 * list->frameWidth() + list->verticalScrollBar()->sizeHint().width() + margins.left()
        + margins.right();
    int width = qMax(460, actions + keys + frame);
    if (const QScreen* screen = window->screen())
        width = qMin(width, screen->availableGeometry().width());
    header->resizeSection(0, qMax(actions / 3, qMin(actions, width - frame - keys)));
    // The rows are measured at the keys' width: the stretch only widens that column later.
    header->resizeSection(1, keys);
    list->resizeRowsToContents();
    resize(width, 420);
}

void ShortcutsDialog::setListedName(QAction* action, const QString& name)
{
    action->setProperty(kListedName, name);
}

QStringList ShortcutsDialog::linesOf(const QList<QAction*>& actions)
{
    // A mnemonic's ampersand; a doubled one stands for itself.
    static const QRegularExpression mnemonic(QStringLiteral("&(?!&)"));
    QStringList lines;
    for (const QAction* action : actions) {
        QStringList keys;
        for (const QKeySequence& key : action->shortcuts())
            keys << key.toString(QKeySequence::NativeText);
        if (keys.isEmpty())
            continue;
        const QVariant listed = action->property(kListedName);
        QString text = listed.isValid() ? listed.toString() : action->text();
        text.remove(QStringLiteral("...")).remove(mnemonic);
        lines << text + QLatin1Char('\t') + keys.join(QStringLiteral(", "));
    }
    return lines;
}

} // namespace KivDravoViewer
