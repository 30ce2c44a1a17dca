// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

#include "AboutBox.h"
#include "ViewerLicence.h"

#include <QCoreApplication>
#include <QMessageBox>

namespace KivDravoViewer {

namespace {

// Composes the rich text of the About box and opens it as a message box that does not block its
// caller.
struct Texts
{
    Q_DECLARE_TR_FUNCTIONS(KivDravoViewer::AboutBox)
};

} // namespace

QString aboutText()
{
    // One arg() call with three texts fills %1 to %3 in a single pass, so a percent sign inside a
    // version is not taken for a place marker. QT_VERSION_STR is fixed at build time, while
    // qVersion() asks the library loaded now.
    return Texts::tr("<h3>KivDravo Viewer %1</h3>"
                     "<p>Shows and edits contents documents as a tree table.</p>"
                     "<p>Built with Qt %2, running on Qt %3.</p>"
                     "<p>Copyright \u00a9 The KivDravoGui developers.<br>"
                     "Free software under the MIT licence.</p>")
        .arg(QStringLiteral(KIVDRAVO_VIEWER_VERSION), QStringLiteral(QT_VERSION_STR), QString::fromLatin1(qVersion()));
}

QMessageBox* showAboutBox(QWidget* parent)
{
    auto* box = new QMessageBox(QMessageBox::Information, Texts::tr("About KivDravo Viewer"), aboutText(),
                                QMessageBox::Close, parent);
    box->setObjectName(QStringLiteral("aboutBox"));
    box->setTextFormat(Qt::RichText);
    // The licence's full text, behind Show Details.
    box->setDetailedText(QString::fromUtf8(kViewerLicence));
    // The box deletes itself once closed, so the returned pointer must not be used after that.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
    return box;
}

} // namespace KivDravoViewer
