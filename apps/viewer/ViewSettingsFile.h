// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include <QCoreApplication>
#include <QString>

#include <boost/shared_ptr.hpp>

namespace KivDravoGui {
class KivDravoGui_TreeView;
}

namespace Tessel {
class TesselElement;
}

namespace KivDravoViewer {

/// The sidecar file that keeps the view settings of \a document.
QString viewSettingsPath(const QString& document);
/// True when \a path names such a sidecar rather than a document.
bool isViewSettingsPath(const QString& path);

/// The view settings of a document, kept in its sidecar file FILE.view.xml:
/// the column arrangement, the expanded, hidden and selected rows, the pane width.
class ViewSettingsFile
{
    Q_DECLARE_TR_FUNCTIONS(KivDravoViewer::ViewSettingsFile)

public:
    /// Reads the sidecar of \a document; an empty settings element when
    /// there is none or it is damaged (then \a notice says so).
    static boost::shared_ptr<Tessel::TesselElement> read(const QString& document, bool* found, QString* notice);
    /// Restores \a settings (null: none were read) into \a view, which has just
    /// been given its model: the expanded rows are the recorded ones, whatever
    /// the document marks. Without settings this still turns the document's
    /// marks into expanded and hidden rows; when \a documentMarked is false
    /// (no row's set has such a mark) and the settings neither expand nor
    /// select a row, the view already shows every row as it should, and the
    /// rows are left as they are.
    static void apply(KivDravoGui::KivDravoGui_TreeView* view, Tessel::TesselElement* settings,
                      bool documentMarked = true);
    /// Records the arrangement of \a view and \a paneWidth into \a settings
    /// and writes them to the sidecar of \a document; false with \a error set on failure.
    static bool record(KivDravoGui::KivDravoGui_TreeView* view, int paneWidth, Tessel::TesselElement* settings,
                       const QString& document, QString* error);
    /// True when applying \a settings expands or selects rows: they record
    /// expanded sets or selected rows.
    static bool marksRows(Tessel::TesselElement* settings);
    /// A new, empty settings element.
    static boost::shared_ptr<Tessel::TesselElement> create();
};

} // namespace KivDravoViewer
