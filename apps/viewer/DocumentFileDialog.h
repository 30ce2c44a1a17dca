// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include <QFileDialog>
#include <QString>

class QWidget;

namespace KivDravoViewer {

/// The file dialog of opening or saving a document: it lists contents
/// documents (*.xml) or all files, but never the view-settings sidecars
/// (FILE.view.xml) beside them, and starts at \a start (a folder, or a file
/// whose name it proposes). Qt's own dialog, as only it can leave files out.
class DocumentFileDialog : public QFileDialog
{
    Q_OBJECT

public:
    DocumentFileDialog(QWidget* parent, AcceptMode mode, const QString& start);

    /// Asks for a document to open (\a mode AcceptOpen) or to save to; empty when the user cancels.
    static QString choose(QWidget* parent, AcceptMode mode, const QString& start);
};

} // namespace KivDravoViewer
