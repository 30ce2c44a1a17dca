// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include <QString>

class QMessageBox;
class QWidget;

namespace KivDravoViewer {

/// The text of Help ▸ About: the viewer's version, the Qt it was built with
/// and runs on, its copyright and licence.
QString aboutText();

/// Opens the About box over \a parent, without waiting for it to close; it goes when closed.
QMessageBox* showAboutBox(QWidget* parent);

} // namespace KivDravoViewer
