// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include "kivdravogui_export.h"

#include <Sova/StringBase.h>
#include <Sova/XUID.h>

#include <QWidget>

#include <boost/shared_ptr.hpp>

namespace Tessel {
class TesselElement;
}

namespace KivDravoGui {

/// The widget interface a host application drives every widget of its design
/// tool through.
///
/// Items, rows and GUI settings are named by texts whose form the host and
/// the concrete widget agree on; the interface does not interpret them. The
/// interface holds no data; a widget lives as a Qt widget, deleted by the host
/// or with its parent.
class KIVDRAVOGUI_EXPORT KivDravoGui_IWidget : public QWidget
{
public:
    /// A widget without parent and without window flags; a concrete widget
    /// sets its parent afterwards.
    KivDravoGui_IWidget() : QWidget(nullptr) {}

    /// The identifier the widget was created with.
    virtual Sova::XUID getID() = 0;
    /// Brings every item of the widget up to date.
    /// \param item a text the host and the widget agree on
    virtual void updateAll(const Sova::StringBase<char>& item) = 0;
    /// Brings one item up to date.
    /// \param item names the item
    virtual void updateItem(const Sova::StringBase<char>& item) = 0;
    /// Adds an item.
    /// \param item names the item
    virtual void addItem(const Sova::StringBase<char>& item) = 0;
    /// Removes an item.
    /// \param item names the item
    virtual void removeItem(const Sova::StringBase<char>& item) = 0;
    /// Applies GUI settings given as text.
    /// \param settings the settings, in the form getGuiSettings() gives
    virtual void setGuiSettings(const Sova::StringBase<char>& settings) = 0;
    /// The widget's GUI settings as text.
    virtual Sova::StringBase<char> getGuiSettings() = 0;
    /// Highlights a row.
    /// \param row names the row
    virtual void highlightRow(const Sova::StringBase<char>& row) = 0;
    /// Shows or hides the legend.
    /// \param visible true to show it
    virtual void setLegendVisible(bool visible) = 0;
    /// Hides or shows the P connections.
    /// \param hide true to hide them
    virtual void setHidePConnections(bool hide) = 0;
    /// Switches the configuration module mode.
    /// \param config true to turn it on
    virtual void setConfigModule(bool config) = 0;
    /// Switches automatic bus connection.
    /// \param automatic true to turn it on
    virtual void setAutoBusConnection(bool automatic) = 0;
    /// Tells the widget whether a process is running.
    /// \param running true while one runs
    virtual void setProcessRunning(bool running) = 0;
    /// Whether the widget was last told that a process is running.
    virtual bool getProcessRunning() = 0;
    /// Hands the widget a document. The default ignores it; widgets that
    /// accept a document override this.
    virtual void setDravoData(boost::shared_ptr<Tessel::TesselElement>) {}
};

} // namespace KivDravoGui
