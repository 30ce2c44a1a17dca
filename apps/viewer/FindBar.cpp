// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

#include "FindBar.h"

#include "ViewerIcons.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTimer>
#include <QToolButton>

namespace KivDravoViewer {

namespace {

// How long typing pauses before the bar asks for a search, in milliseconds.
const int kTypingPause = 300;

} // namespace

// Text and column chooser both feed the single-shot m_pause timer, whose timeout asks for a filter
// update and a search. Return and the two arrow buttons skip the timer and ask at once.
FindBar::FindBar(QWidget* parent)
    : QWidget(parent)
    , m_column(new QComboBox(this))
    , m_text(new QLineEdit(this))
    , m_next(new QToolButton(this))
    , m_previous(new QToolButton(this))
    , m_filter(new QToolButton(this))
    , m_message(new QLabel(this))
    , m_pause(new QTimer(this))
{
    setObjectName(QStringLiteral("findBar"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);

    auto* close = new QToolButton(this);
    close->setIcon(ViewerIcons::icon(ViewerIcons::CloseBar));
    close->setAutoRaise(true);
    close->setToolTip(tr("Close the find bar (Esc)"));
    // Hiding is all the button does: hideEvent() then ends the filter and emits closed(), the same
    // path Escape takes.
    connect(close, &QToolButton::clicked, this, &QWidget::hide);

    auto* label = new QLabel(tr("Find in"), this);
    m_column->setObjectName(QStringLiteral("findColumn"));
    m_column->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    label->setBuddy(m_column);
    m_text->setObjectName(QStringLiteral("findText"));
    m_text->setPlaceholderText(tr("Text to find"));
    m_text->setClearButtonEnabled(true);

    m_next->setIcon(ViewerIcons::icon(ViewerIcons::FindNext));
    m_next->setToolTip(tr("Next match (F3)"));
    m_next->setAutoRaise(true);
    m_previous->setIcon(ViewerIcons::icon(ViewerIcons::FindPrevious));
    m_previous->setToolTip(tr("Previous match (Shift+F3)"));
    m_previous->setAutoRaise(true);
    m_filter->setObjectName(QStringLiteral("filterButton"));
    m_filter->setText(tr("F&ilter"));
    m_filter->setToolTip(tr("Show only the matching rows and the rows above them"));
    m_filter->setCheckable(true);
    m_message->setObjectName(QStringLiteral("findMessage"));

    layout->addWidget(close);
    layout->addWidget(label);
    layout->addWidget(m_column);
    layout->addWidget(m_text, 1);
    layout->addWidget(m_previous);
    layout->addWidget(m_next);
    layout->addWidget(m_filter);
    layout->addWidget(m_message, 1);

    connect(m_next, &QToolButton::clicked, this, [this]() { emit findRequested(true); });
    connect(m_previous, &QToolButton::clicked, this, [this]() { emit findRequested(false); });
    connect(m_text, &QLineEdit::returnPressed, this, [this]() { emit findRequested(true); });
    // Searched once typing pauses, not at every key.
    m_pause->setSingleShot(true);
    m_pause->setInterval(kTypingPause);
    // filterChanged() goes out first, so that the filter has the new text or column before the
    // search is asked for.
    connect(m_pause, &QTimer::timeout, this, [this]() {
        if (filtering())
            emit filterChanged();
        emit typingPaused();
    });
    // toggled() also fires when code changes the button, which is how setFiltering() gets
    // announced.
    connect(m_filter, &QToolButton::toggled, this, &FindBar::filterChanged);
    // The old message belongs to the old text and goes at once. start() restarts a running timer:
    // keys at 0, 100 and 200 ms give one timeout at about 500 ms.
    connect(m_text, &QLineEdit::textChanged, this, [this]() {
        setMessage(QString());
        m_pause->start();
    });
    // activated() comes from the user's choice only, so refilling the chooser in setColumns()
    // starts no search.
    connect(m_column, QOverload<int>::of(&QComboBox::activated), m_pause, QOverload<>::of(&QTimer::start));
}

void FindBar::setColumns(const QStringList& headers)
{
    // clear() loses the choice, so it is kept as header text and looked up again afterwards. If
    // that header is gone, the first entry, "All columns", stays current.
    const QString chosen = column();
    m_column->clear();
    // Added without item data, which is why column() returns an empty text for it.
    m_column->addItem(tr("All columns"));
    for (const QString& header : headers)
        m_column->addItem(header, header);
    setColumn(chosen);
}

QString FindBar::column() const
{
    return m_column->currentData().toString();
}

void FindBar::setColumn(const QString& header)
{
    // MatchFixedString ignores case, so "name" finds "Name". findData() gives -1 for an unknown
    // header, and the choice then stays as it is.
    const int index = header.isEmpty() ? 0 : m_column->findData(header, Qt::UserRole, Qt::MatchFixedString);
    if (index >= 0 && index < m_column->count())
        m_column->setCurrentIndex(index);
}

QString FindBar::text() const
{
    return m_text->text();
}

void FindBar::setText(const QString& text)
{
    m_text->setText(text);
}

void FindBar::activate()
{
    show();
    m_text->setFocus(Qt::ShortcutFocusReason);
    m_text->selectAll();
}

bool FindBar::filtering() const
{
    return m_filter->isChecked();
}

void FindBar::setFiltering(bool on)
{
    m_filter->setChecked(on);
}

void FindBar::showFiltering(bool on)
{
    // Blocks toggled() until the function returns, so the connection to filterChanged() stays
    // quiet.
    const QSignalBlocker blocker(m_filter);
    m_filter->setChecked(on);
}

void FindBar::hideEvent(QHideEvent* event)
{
    // Not when the whole window is minimized.
    if (!event->spontaneous()) {
        // Unchecking a checked toggle emits filterChanged() before closed() goes out.
        setFiltering(false);
        emit closed();
    }
    QWidget::hideEvent(event);
}

void FindBar::setMessage(const QString& message)
{
    m_message->setText(message);
}

QString FindBar::message() const
{
    return m_message->text();
}

void FindBar::keyPressEvent(QKeyEvent* event)
{
    // Keys the focused child leaves unhandled arrive here.
    if (event->key() == Qt::Key_Escape) {
        hide();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace KivDravoViewer
