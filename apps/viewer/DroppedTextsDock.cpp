// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

#include "DroppedTextsDock.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QVBoxLayout>

#include <algorithm>

namespace KivDravoViewer {

namespace {

// Takes cell texts dragged onto a list in a dock and shows the texts handed back to it. An event
// filter on the list's viewport answers the drag events itself, accepting only the MIME type
// below, and a drop goes out through payloadDropped() without being decoded here. The list changes
// only in showTexts(), so something has to call that after a drop for its texts to appear.
const char* const kDragType = "kem/drag.drop.text.list";
// A list longer than this shows its start only; the texts are all kept.
const int kShownTexts = 10000;

bool carriesTexts(const QMimeData* data)
{
    return data && data->hasFormat(QLatin1String(kDragType));
}

} // namespace

DroppedTextsDock::DroppedTextsDock(QWidget* parent)
    : QDockWidget(tr("Dropped texts"), parent)
    , m_list(new QListWidget)
    , m_summary(new QLabel)
{
    setObjectName(QStringLiteral("droppedTextsDock"));
    auto* body = new QWidget;
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(2, 2, 2, 2);
    m_summary->setObjectName(QStringLiteral("droppedSummary"));
    m_summary->setWordWrap(true);
    m_summary->setText(tr("Drag cells here."));
    m_list->setObjectName(QStringLiteral("droppedTexts"));
    m_list->setAcceptDrops(true);
    m_list->viewport()->setAcceptDrops(true);
    m_list->setDragDropMode(QAbstractItemView::DropOnly);
    // Qt delivers drag events to the viewport, not to the list around it. The filter installed
    // last runs first, so the dock sees them before the list's own drop handling.
    m_list->viewport()->installEventFilter(this);
    layout->addWidget(m_summary);
    layout->addWidget(m_list, 1);
    setWidget(body);
}

QWidget* DroppedTextsDock::dropArea() const
{
    return m_list->viewport();
}

void DroppedTextsDock::showTexts(const QStringList& texts)
{
    m_texts = texts;
    m_list->clear();
    // Of 10500 texts, 10000 become items; texts() still returns all of them and the summary gives
    // both numbers.
    const int shown = std::min<int>(static_cast<int>(texts.size()), kShownTexts);
    for (int i = 0; i < shown; ++i) {
        const QString& text = texts[i];
        auto* item = new QListWidgetItem(m_list);
        if (text.isNull() || text.isEmpty()) {
            // A null text (an unlabelled check box) and an empty one (a cell
            // without variable) are told apart.
            item->setText(text.isNull() ? tr("(no text)") : tr("(empty)"));
            // The styling sets a placeholder apart from a received text that happens to read
            // "(empty)".
            QFont font = item->font();
            font.setItalic(true);
            item->setFont(font);
            item->setForeground(Qt::gray);
        } else {
            item->setText(text);
        }
    }
    if (texts.size() > shown)
        m_summary->setText(tr("%1 texts received; the first %2 are shown.").arg(texts.size()).arg(shown));
    else
        m_summary->setText(tr("%n text(s) received.", nullptr, static_cast<int>(texts.size())));
}

bool DroppedTextsDock::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_list->viewport())
        return QDockWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both cases.
        auto* drag = static_cast<QDragMoveEvent*>(event);
        if (carriesTexts(drag->mimeData())) {
            drag->setDropAction(Qt::CopyAction);
            drag->accept();
        } else {
            drag->ignore();
        }
        // Refused drags end here too; passed on, the list would judge them by its own model's MIME
        // types.
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        if (!carriesTexts(drop->mimeData())) {
            drop->ignore();
            return true;
        }
        drop->setDropAction(Qt::CopyAction);
        drop->accept();
        // The MIME data belongs to the drag, so a receiver must read it during this call and not
        // keep the pointer.
        emit payloadDropped(drop->mimeData());
        return true;
    }
    default:
        return QDockWidget::eventFilter(watched, event);
    }
}

} // namespace KivDravoViewer
