// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

#include "KivDravoGui_ColumnFit_p.h"

#include <QAbstractItemModel>
#include <QEvent>
#include <QHeaderView>
#include <QPointer>
#include <QTimer>
#include <QTreeView>

namespace KivDravoGui {
namespace ColumnFit {

namespace {

const char* const fitterName = "KivDravoGui_ColumnFitter";

// Fits the columns of its view once after each new model or reset, when the view is shown.
class Fitter : public QObject
{
public:
    explicit Fitter(QTreeView* view)
        : QObject(view)
        , m_view(view)
    {
        setObjectName(QString::fromLatin1(fitterName));
        view->installEventFilter(this);
        follow(view->model());
    }

    void follow(QAbstractItemModel* model)
    {
        disconnect(m_reset);
        m_reset = model ? connect(model, &QAbstractItemModel::modelReset, this, &Fitter::wait)
                        : QMetaObject::Connection();
        wait();
    }

    void drop() { m_waiting = false; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_view && event->type() == QEvent::Show && m_waiting)
            fitSoon();
        return QObject::eventFilter(watched, event);
    }

private:
    void wait()
    {
        m_waiting = true;
        if (m_view->isVisible())
            fitSoon();
    }

    // After the calls that follow a load in the same turn of the event loop,
    // so that widths restored by them are kept.
    void fitSoon()
    {
        QTimer::singleShot(0, this, [this] {
            if (m_waiting && m_view->isVisible())
                fit();
        });
    }

    void fit()
    {
        const QAbstractItemModel* model = m_view->model();
        if (!model || model->rowCount() == 0)
            return; // an empty model waits for its rows
        m_waiting = false;
        QHeaderView* header = m_view->header();
        // A column of long values takes no more than half of the view.
        const int widest = qMax(header->defaultSectionSize(), m_view->viewport()->width() / 2);
        // The rows on screen only, which is what the user sees first; Qt would measure a thousand.
        const int precision = header->resizeContentsPrecision();
        header->setResizeContentsPrecision(0);
        for (int column = 0; column < header->count(); ++column) {
            if (header->isSectionHidden(column))
                continue;
            m_view->resizeColumnToContents(column);
            if (header->sectionSize(column) > widest)
                header->resizeSection(column, widest);
        }
        header->setResizeContentsPrecision(precision);
    }

    QTreeView* m_view;
    QMetaObject::Connection m_reset;
    bool m_waiting = false;
};

Fitter* fitterOf(const QTreeView* view)
{
    return view->findChild<Fitter*>(QString::fromLatin1(fitterName), Qt::FindDirectChildrenOnly);
}

} // namespace

void setOn(QTreeView* view, bool on)
{
    Fitter* fitter = fitterOf(view);
    if (on && !fitter)
        new Fitter(view);
    else if (!on)
        delete fitter;
}

bool isOn(const QTreeView* view)
{
    return fitterOf(view) != nullptr;
}

void followShownModel(QTreeView* view, QAbstractItemModel* model)
{
    if (Fitter* fitter = fitterOf(view))
        fitter->follow(model);
}

void widthsRestored(QTreeView* view)
{
    if (Fitter* fitter = fitterOf(view))
        fitter->drop();
}

} // namespace ColumnFit
} // namespace KivDravoGui
