// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include <KivDravoGui_EventManager.h>

#include <QDockWidget>

class QPlainTextEdit;

namespace KivDravoViewer {

/// The event log: a listener of the library's event manager that shows one
/// "SET-ID / column: old → new" line per change.
class EventLogDock : public QDockWidget, public KivDravoGui::KivDravoGui_IEventManagerListener
{
    Q_OBJECT

public:
    /// Registers itself with the event manager.
    explicit EventLogDock(QWidget* parent = nullptr);
    /// Unregisters itself.
    ~EventLogDock() override;

    void handleEvents(std::vector<KivDravoGui::KivDravoGui_Event*> events) override;
    void handleEvent(KivDravoGui::KivDravoGui_Event* event) override;

    /// The lines shown, oldest first.
    QStringList lines() const;
    /// The line for \a event.
    static QString lineFor(const KivDravoGui::KivDravoGui_Event& event);

public slots:
    void clearLog();

private:
    QPlainTextEdit* m_text;
};

} // namespace KivDravoViewer
