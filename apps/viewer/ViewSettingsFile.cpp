// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

#include "ViewSettingsFile.h"

#include "DocumentText.h"

#include <KivDravoGui_TreeView.h>

#include <KivDravo/KivDravoXML.h>
#include <Tessel/TesselElement.h>
#include <Tessel/TesselInterface.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <string>

using KivDravo::KivDravoXML;

namespace KivDravoViewer {

namespace {

// Keeps how a document's tree is shown in a sidecar file beside it, and moves that state between
// the file, a settings element and the view. read() hands back the loaded element or else a new
// one, apply() pushes such an element into the view, and record() refills one from the view and
// writes it out. Headers and states are restored before the row marks, and that last step is
// skipped when neither the caller nor the settings report a mark.
const char* const kViewSettingsTag = "VIEW_SETTINGS";
const char* const kViewSettingsSuffix = ".view.xml";

} // namespace

QString viewSettingsPath(const QString& document)
{
    // Appended to the whole name, extension included: "a.xml" gives "a.xml.view.xml", so documents
    // that differ only in extension keep separate sidecars.
    return document + QLatin1String(kViewSettingsSuffix);
}

bool isViewSettingsPath(const QString& path)
{
    // The comparison is case-sensitive: "a.VIEW.XML" counts as a document.
    return path.endsWith(QLatin1String(kViewSettingsSuffix));
}

boost::shared_ptr<Tessel::TesselElement> ViewSettingsFile::create()
{
    return Tessel::TesselInterface::createElement(kViewSettingsTag);
}

boost::shared_ptr<Tessel::TesselElement> ViewSettingsFile::read(const QString& document, bool* found,
                                                                QString* notice)
{
    *found = false;
    const QString sidecar = viewSettingsPath(document);
    // A document without a sidecar is no error: it gets a new element, and the notice stays
    // untouched.
    if (QFileInfo::exists(sidecar)) {
        std::string message;
        boost::shared_ptr<Tessel::TesselElement> settings =
            Tessel::TesselInterface::readFromFile(QFile::encodeName(sidecar).constData(), &message);
        if (settings) {
            *found = true;
            return settings;
        }
        if (notice)
            *notice = tr("View settings ignored, the file is damaged: %1")
                          .arg(describeReadError(QDir::toNativeSeparators(sidecar), message));
    }
    return create();
}

bool ViewSettingsFile::marksRows(Tessel::TesselElement* settings)
{
    // A single set is enough, so the selections below are searched only when there is none.
    if (!settings->getChildren(KivDravoXML::TAG_SET)->empty())
        return true;
    for (Tessel::TesselElement* status : *settings->getChildren(KivDravoXML::TAG_STATUS)) {
        if (!status)
            continue;
        // An empty selections element marks nothing; it needs at least one child to count.
        for (Tessel::TesselElement* selections : *status->getChildren(KivDravoXML::TAG_SELECTIONS))
            if (selections && selections->getChildCount() > 0)
                return true;
    }
    return false;
}

void ViewSettingsFile::apply(KivDravoGui::KivDravoGui_TreeView* view, Tessel::TesselElement* settings,
                             bool documentMarked)
{
    // Null settings skip only this block: a marked document still reaches applyViewSettings(),
    // with null.
    if (settings) {
        view->setViewHeaders(settings);
        view->setViewStates(settings);
    }
    // Showing the rows as marked walks every row.
    if (documentMarked || (settings && marksRows(settings)))
        view->applyViewSettings(settings);
}

bool ViewSettingsFile::record(KivDravoGui::KivDravoGui_TreeView* view, int paneWidth,
                              Tessel::TesselElement* settings, const QString& document, QString* error)
{
    view->recordViewHeaders(settings);
    view->recordViewStates(settings);
    view->recordViewStatus(settings);
    // The pane width is the host's part of the element; setViewHeaders() restores it.
    settings->setAttribute(KivDravoXML::ATTR_WIDTH, paneWidth);

    const QString sidecar = viewSettingsPath(document);
    std::string message;
    if (Tessel::TesselInterface::writeToFile(settings, QFile::encodeName(sidecar).constData(), &message))
        return true;
    // Written only on failure, and only when the caller passed a string to fill.
    if (error)
        *error = tr("The view settings were not kept: %1: %2")
                     .arg(QDir::toNativeSeparators(sidecar), QString::fromUtf8(message.c_str()));
    return false;
}

} // namespace KivDravoViewer
