// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

#include "DocumentFileDialog.h"

#include "ViewSettingsFile.h"

#include <QFileSystemModel>
#include <QSortFilterProxyModel>

namespace KivDravoViewer {

namespace {

// Leaves the view-settings sidecars out of the dialog's lists; folders and other files stay.
class NoSidecars : public QSortFilterProxyModel
{
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

protected:
    // Asked for each row of the dialog's file list; a false return hides the row.
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override
    {
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (!files)
            return true;
        const QModelIndex index = files->index(row, 0, parent);
        // The folder test comes first, so a folder named like a sidecar stays listed and can be
        // entered.
        return files->isDir(index) || !isViewSettingsPath(files->fileName(index));
    }
};

} // namespace

DocumentFileDialog::DocumentFileDialog(QWidget* parent, AcceptMode mode, const QString& start)
    : QFileDialog(parent, mode == AcceptOpen ? tr("Open Document") : tr("Save Document As"))
{
    setObjectName(QStringLiteral("documentFileDialog"));
    // A native dialog would show every file the name filter matches.
    setOption(DontUseNativeDialog);
    setAcceptMode(mode);
    // Opening needs a file that exists; saving also accepts a name not on disk yet.
    setFileMode(mode == AcceptOpen ? ExistingFile : AnyFile);
    setNameFilters({tr("Contents documents (*.xml)"), tr("All files (*)")});
    // Set after DontUseNativeDialog, as a proxy has no effect on a native dialog. The dialog
    // itself makes its file model the proxy's source.
    setProxyModel(new NoSidecars(this));
    const QFileInfo info(start);
    if (info.isDir()) {
        setDirectory(start);
    } else if (!start.isEmpty()) {
        // A start such as /a/b.xml, on disk or not, opens /a, and saving also proposes b.xml. An
        // empty start keeps the dialog's default folder.
        setDirectory(info.absolutePath());
        if (mode == AcceptSave)
            selectFile(info.fileName());
    }
}

QString DocumentFileDialog::choose(QWidget* parent, AcceptMode mode, const QString& start)
{
    DocumentFileDialog dialog(parent, mode, start);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    // Both file modes allow one selected file, so the first is the whole choice.
    return dialog.selectedFiles().constFirst();
}

} // namespace KivDravoViewer
