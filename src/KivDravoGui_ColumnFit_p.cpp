// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

#include "KivDravoGui_ColumnFit_p.h"

#include <QAbstractItemModel>
#include <QAbstractProxyModel>
#include <QEvent>
#include <QHeaderView>
#include <QPointer>
#include <QTreeView>
#include <QVector>

namespace KivDravoGui {
namespace ColumnFit {

namespace {

const char* const fitterName = "KivDravoGui_ColumnFitter";

// Fits the columns of its view once after each new model or reset, at the view's first paint of
// its rows: the paint lays the rows out anyway, so the fit measures the rows on screen and lays
// out nothing of its own.
class Fitter : public QObject
{
public:
    explicit Fitter(QTreeView* view)
        : QObject(view)
        , m_view(view)
    {
        setObjectName(QString::fromLatin1(fitterName));
        view->viewport()->installEventFilter(this);
        follow(view->model());
    }

    void follow(QAbstractItemModel* model)
    {
        // A proxy put over the rows shown, taken away or swapped for another shows the same
        // columns: their widths stay.
        const bool sameColumns = m_model && model && model != m_model && modelBehind(m_model) == modelBehind(model);
        m_model = model;
        disconnect(m_reset);
        m_reset = model ? connect(model, &QAbstractItemModel::modelReset, this, &Fitter::wait)
                        : QMetaObject::Connection();
        if (!sameColumns)
            wait();
    }

    void drop() { m_waiting = false; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (m_waiting && event->type() == QEvent::Paint && watched == m_view->viewport())
            fit();
        return QObject::eventFilter(watched, event);
    }

private:
    // Notes the widths the header has now that the model changed: widths set after this, before
    // the paint (a host's own, a state restored), are kept.
    void wait()
    {
        m_waiting = true;
        const QHeaderView* header = m_view->header();
        m_widths.resize(header->count());
        for (int column = 0; column < header->count(); ++column)
            m_widths[column] = header->sectionSize(column);
    }

    // Whether a shown column's width changed since wait(), the one the header stretches apart.
    bool widthsChanged() const
    {
        const QHeaderView* header = m_view->header();
        if (header->count() != m_widths.size())
            return false; // columns came or went: the header has new ones
        int stretched = -1;
        if (header->stretchLastSection()) {
            for (int visual = header->count() - 1; visual >= 0 && stretched < 0; --visual)
                if (!header->isSectionHidden(header->logicalIndex(visual)))
                    stretched = header->logicalIndex(visual);
        }
        for (int column = 0; column < header->count(); ++column) {
            if (column != stretched && !header->isSectionHidden(column)
                && header->sectionSize(column) != m_widths.at(column))
                return true;
        }
        return false;
    }

    // The model at the end of \a model's chain of proxies.
    static const QAbstractItemModel* modelBehind(const QAbstractItemModel* model)
    {
        while (const auto* proxy = qobject_cast<const QAbstractProxyModel*>(model)) {
            if (!proxy->sourceModel())
                break;
            model = proxy->sourceModel();
        }
        return model;
    }

    void fit()
    {
        const QAbstractItemModel* model = m_view->model();
        if (!model || model->rowCount() == 0)
            return; // an empty model waits for its rows
        m_waiting = false;
        if (widthsChanged())
            return;
        QHeaderView* header = m_view->header();
        // A column of long values takes no more than half of the view.
        const int widest = qMax(header->defaultSectionSize(), m_view->viewport()->width() / 2);
        // The rows on screen only, which is what the user sees first; Qt would measure a thousand.
        const int precision = header->resizeContentsPrecision();
        header->setResizeContentsPrecision(0);
        // Measure every column first, then set the widths: reading a width back after a resize
        // makes a stretching header lay out all its sections again, once a column.
        QVector<int> widths(header->count(), -1);
        for (int column = 0; column < header->count(); ++column) {
            if (header->isSectionHidden(column))
                continue;
            const int contents = static_cast<const QAbstractItemView*>(m_view)->sizeHintForColumn(column);
            const int title = header->isHidden() ? 0 : header->sectionSizeHint(column);
            widths[column] = qMin(qMax(contents, title), widest);
        }
        // A header that paints takes each new width to its viewport, which lays out the sections
        // (all of them, the last one stretching) again each time; one that does not lays them out
        // once, at the next paint.
        const bool updates = header->updatesEnabled();
        if (updates)
            header->setUpdatesEnabled(false);
        for (int column = 0; column < header->count(); ++column) {
            if (widths.at(column) >= 0)
                header->resizeSection(column, widths.at(column));
        }
        if (updates)
            header->setUpdatesEnabled(true);
        header->setResizeContentsPrecision(precision);
    }

    QTreeView* m_view;
    QMetaObject::Connection m_reset;
    bool m_waiting = false;
    QPointer<QAbstractItemModel> m_model;
    QVector<int> m_widths;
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
