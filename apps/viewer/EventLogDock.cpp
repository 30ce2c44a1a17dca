// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

#include "EventLogDock.h"

#include "RowMarks.h"
#include "ViewerModel.h"

#include <KivDravo/KivDravoXML.h>
#include <Tessel/TesselElement.h>

#include <QPlainTextEdit>

using KivDravo::KivDravoXML;

namespace KivDravoViewer {

namespace {

// A log that grows without end would slow every later line down.
const int kMaxLines = 5000;

// Keeps a running text log of the library's change events. The dock is registered as a listener
// from construction to destruction; events arrive singly or in batches, and both ways end in
// handleEvent(), which appends what lineFor() makes of them. Attributes are read through this
// helper, which turns a missing element or attribute into an empty string, so the line is still
// written with that part blank.
QString attribute(Tessel::TesselElement* element, const char* name)
{
    const char* text = element ? element->getAttribute(name) : nullptr;
    return text ? QString::fromUtf8(text) : QString();
}

} // namespace

EventLogDock::EventLogDock(QWidget* parent)
    : QDockWidget(tr("Event log"), parent)
    , m_text(new QPlainTextEdit)
{
    setObjectName(QStringLiteral("eventLogDock"));
    m_text->setObjectName(QStringLiteral("eventLog"));
    m_text->setReadOnly(true);
    // Past the limit the oldest lines drop off the top, so lines() may not reach back to the first
    // event.
    m_text->setMaximumBlockCount(kMaxLines);
    m_text->setLineWrapMode(QPlainTextEdit::NoWrap);
    setWidget(m_text);
    KivDravoGui::KivDravoGui_EventManager::addListener(this);
}

EventLogDock::~EventLogDock()
{
    // The listener was registered as a plain pointer; left in place, a later event would reach a
    // destroyed dock.
    KivDravoGui::KivDravoGui_EventManager::removeListener(this);
}

void EventLogDock::handleEvents(std::vector<KivDravoGui::KivDravoGui_Event*> events)
{
    for (KivDravoGui::KivDravoGui_Event* event : events)
        handleEvent(event);
}

void EventLogDock::handleEvent(KivDravoGui::KivDravoGui_Event* event)
{
    if (event)
        m_text->appendPlainText(lineFor(*event));
}

QString EventLogDock::lineFor(const KivDravoGui::KivDravoGui_Event& event)
{
    // A mark change names its set directly, while other events reach the set through their
    // variable's parent.
    if (const auto* mark = dynamic_cast<const MarkChangeEvent*>(&event))
        return QStringLiteral("%1 / %2: %3 \u2192 %4")
            .arg(attribute(mark->set(), KivDravoXML::ATTR_ID), QLatin1String(KivDravoXML::ATTR_IS_VISIBLE),
                 mark->oldValue(), mark->newValue());
    Tessel::TesselElement* variable = event.getVariable();
    Tessel::TesselElement* set = variable ? variable->getParent() : nullptr;
    const auto* change = dynamic_cast<const ValueChangeEvent*>(&event);
    // Only a ValueChangeEvent carries the old value; for other events the left of the arrow stays
    // blank.
    const QString oldValue = change ? change->oldValue() : QString();
    // One arg() call fills all four places in a single pass, so a value containing "%2" is not
    // substituted again.
    return QStringLiteral("%1 / %2: %3 \u2192 %4")
        .arg(attribute(set, KivDravoXML::ATTR_ID), attribute(variable, KivDravoXML::ATTR_VIEWDISP),
             oldValue, QString::fromUtf8(event.getChangedValue().c_str()));
}

QStringList EventLogDock::lines() const
{
    const QString text = m_text->toPlainText();
    // Splitting an empty text would give one empty string, making a cleared log look like one
    // line.
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
}

void EventLogDock::clearLog()
{
    m_text->clear();
}

} // namespace KivDravoViewer
