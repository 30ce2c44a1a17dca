// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include <QDockWidget>
#include <QStringList>

class QLabel;
class QListWidget;
class QMimeData;

namespace KivDravoViewer {

/// The "Dropped texts" dock: accepts cells dragged from the tree view and
/// lists the texts the model's drop hook received.
class DroppedTextsDock : public QDockWidget
{
    Q_OBJECT

public:
    explicit DroppedTextsDock(QWidget* parent = nullptr);

    /// Lists \a texts, replacing the list shown before.
    void showTexts(const QStringList& texts);
    /// The texts listed, as received.
    QStringList texts() const { return m_texts; }
    /// The widget that takes the drops.
    QWidget* dropArea() const;

signals:
    /// A payload of the library's drag type was dropped; the receiver hands it to the model.
    void payloadDropped(const QMimeData* data);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QListWidget* m_list;
    QLabel* m_summary;
    QStringList m_texts;
};

} // namespace KivDravoViewer
