/*
 * Shows a two-column list of actions and their keys, built once when the dialog is made. The
 * window's actions come first, then the tree view's own key lines; each line is one string with a
 * tab between the action and its keys, and the list splits it there.
 */
#include "ShortcutsDialog.h"

#include "ViewerTreeView.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QKeySequence>
#include <QRegularExpression>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace KivDravoViewer {

ShortcutsDialog::ShortcutsDialog(QWidget* window)
    : QDialog(window)
    , m_lines(linesOf(window->actions()) + ViewerTreeView::keyLines())
{
    setObjectName(QStringLiteral("shortcutsDialog"));
    setWindowTitle(tr("Keyboard Shortcuts"));
    auto* list = new QTreeWidget(this);
    list->setObjectName(QStringLiteral("shortcutList"));
    list->setRootIsDecorated(false);
    list->setHeaderLabels({tr("Action"), tr("Keys")});
    for (const QString& line : m_lines)
        list->addTopLevelItem(new QTreeWidgetItem(line.split(QLatin1Char('\t'))));
    list->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list);
    layout->addWidget(buttons);
    resize(460, 420);
}

QStringList ShortcutsDialog::linesOf(const QList<QAction*>& actions)
{
    QStringList lines;
    for (const QAction* action : actions) {
        QStringList keys;
        for (const QKeySequence& key : action->shortcuts())
            keys << key.toString(QKeySequence::NativeText);
        // An action without a key is left out, so the result can be shorter than the list passed
        // in.
        if (keys.isEmpty())
            continue;
        QString text = action->text();
        // Drops the dots and the mnemonic marks: "&Open..." becomes "Open". Of a doubled "&&" only
        // the second is removed, so "Save && Close" becomes "Save & Close".
        text.remove(QStringLiteral("...")).remove(QRegularExpression(QStringLiteral("&(?!&)")));
        lines << text + QLatin1Char('\t') + keys.join(QStringLiteral(", "));
    }
    return lines;
}

} // namespace KivDravoViewer
