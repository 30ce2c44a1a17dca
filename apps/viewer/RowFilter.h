// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QItemSelection>
#include <QModelIndex>
#include <QObject>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QVector>

#include <cstdint>
#include <unordered_set>
#include <vector>

class QAbstractItemModel;

namespace KivDravoGui {
class KivDravoGui_SearchProxy;
class KivDravoGui_TreeView;
}

namespace KivDravoViewer {

/// Shows only the rows of a view that hold a text, and their ancestors, all
/// opened, through the library's search proxy put between the view and its
/// tree model only while the filter is on. Turning it off brings back the
/// arrangement the view had before: columns, expanded rows, hidden rows,
/// selection, current cell and scroll positions. The view's expanded marks
/// are read only, so that the rows opened to show the matches leave the
/// document alone.
///
/// The work is done on the window's thread in slices of about 10 ms, with
/// the window's events between them, so that a large document does not
/// freeze the window; a small one is done before setFilter() returns.
/// First the rows are matched while the view still shows what it showed
/// (the result is what the synchronous filter shows of the document as it
/// is when the matching ends: an edit meanwhile is matched again); then the
/// proxy is given the rows found and its mapping is made; last the view is
/// given the proxy, with its rows opened and the hidden ones hidden while
/// the view neither paints nor lays out, and it lays them out once. Turning
/// the filter off goes the same way back. Only the matching can be
/// cancelled: the view then stays as it was.
class RowFilter : public QObject
{
    Q_OBJECT

public:
    explicit RowFilter(KivDravoGui::KivDravoGui_TreeView* view, QObject* parent = nullptr);
    ~RowFilter() override;

    /// Starts showing the rows whose cell in \a column (-1: any shown column)
    /// contains \a text, ignoring case, with their ancestors, all expanded;
    /// an empty \a text starts turning the filter off. Work under way for an
    /// earlier request is dropped while it is matching, and finished first
    /// once the view is being changed.
    /// \a rows is the number of the model's rows, for the progress (0: not known).
    void setFilter(const QString& text, int column, int rows = 0);
    /// Turns the filter off before returning, dropping a filtering under way;
    /// nothing when it is off and nothing is under way.
    void clear();
    /// Stops the matching under way, leaving the view as it was (the filter
    /// off, or the rows of the previous text); nothing once the view is
    /// being changed, which is short, nor while the filter turns off.
    void cancel();
    /// True while the view shows (or is being given) the rows of a text.
    bool isOn() const { return m_on; }
    /// True while work is under way, between setFilter() and finished().
    bool isBusy() const { return m_phase != Phase::Idle; }
    /// The rows the view shows, below open rows or not: counted as the
    /// filter's rows were shown.
    int shownRows() const;
    /// \a index of the view as an index of the tree model.
    QModelIndex toSource(const QModelIndex& index) const;

    /// A seam for tests: the longest a slice runs, in milliseconds; 0 makes
    /// every slice one row (or one step) long, so that small documents take
    /// many slices too.
    void setSliceMilliseconds(int milliseconds) { m_sliceMs = milliseconds; }

signals:
    /// The view shows another model, with a selection model of its own.
    void modelChanged();
    /// The work has taken long enough to show its progress and Cancel.
    void slow();
    /// \a done of \a size (0: not known): rows matched, then steps of showing them.
    void progress(qint64 done, qint64 size, bool turningOff);
    /// The work ended: done, or \a cancelled (the view as it was before).
    void finished(bool cancelled);

protected:
    /// Holds the view's layout and input while its rows are being opened.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class Phase { Idle, Matching, Preparing, Opening, LayingOut, Finishing, Restoring, RestoreLayout, RestoreFinish };
    // What a step leaves: more steps, more after a slice of their own, or nothing.
    enum class Step { More, Yield, Done };
    struct Key
    {
        quintptr id;
        int row;
        bool operator==(const Key& other) const { return id == other.id && row == other.row; }
    };
    struct KeyHash
    {
        std::size_t operator()(const Key& key) const
        {
            // The ids are addresses, their low bits alike: mixed, as splitmix64 does.
            std::uint64_t mixed = static_cast<std::uint64_t>(key.id) ^ (static_cast<std::uint64_t>(key.row) << 48);
            mixed = (mixed ^ (mixed >> 30)) * 0xBF58476D1CE4E5B9ull;
            mixed = (mixed ^ (mixed >> 27)) * 0x94D049BB133111EBull;
            return static_cast<std::size_t>(mixed ^ (mixed >> 31));
        }
    };
    using Keys = std::unordered_set<Key, KeyHash>;
    struct Level
    {
        QModelIndex parent;
        int next;
        int count;
        bool hidden; // the parent or a row above it is hidden
    };
    // What the view showed before the filter was turned on.
    struct Arrangement
    {
        bool kept = false;
        QByteArray header;
        QVector<QPersistentModelIndex> expanded;
        QItemSelection selection;
        QPersistentModelIndex current;
        int vertical = 0;
        int horizontal = 0;
    };

    static Key keyOf(const QModelIndex& index) { return Key{index.internalId(), index.row()}; }
    // Starts work, with the first slice at once.
    void start(Phase phase);
    // Runs steps for one slice; schedules the next or ends.
    void runSlice();
    // Whether the next step is the view's layout, which has a slice of its own.
    bool isLayoutNext() const;
    // Runs every step left, without the events between.
    void runToEnd();
    // One step of the work; false when none is left.
    Step step();
    Step stepMatching();
    Step stepPreparing();
    Step stepOpening();
    Step stepRestoring();
    // Lays the view out in a slice of its own, the next slice going on in \a next.
    Step layOutThen(Phase next);
    // Matches the source row \a row under \a parent and notes it, and the rows above it when it matches.
    void matchRow(const QModelIndex& row, const QModelIndex& parent);
    // Gives the view \a model, deleting the selection model it had.
    void show(QAbstractItemModel* model);
    // Keeps the source view's arrangement, once, before the filter's rows are shown.
    void keepArrangement();
    // Stops the view's layouts, paints and input (true), or lets them go again.
    void holdView(bool hold);
    // Drops a proxy no view shows, its mapping freed on a thread of its own.
    void dispose(KivDravoGui::KivDravoGui_SearchProxy* proxy);
    // Ends the work: told with finished().
    void end(bool cancelled);
    // Drops the matching under way and its proxy.
    void dropMatching();
    void onSourceDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight);
    void onSourceStructureChanging();
    void tellProgress();

    QPointer<KivDravoGui::KivDravoGui_TreeView> m_view;
    QPointer<QAbstractItemModel> m_source;
    // The proxy the view shows, and the one being made ready for it.
    QPointer<KivDravoGui::KivDravoGui_SearchProxy> m_shown;
    QPointer<KivDravoGui::KivDravoGui_SearchProxy> m_next;
    Arrangement m_before;
    bool m_on = false;
    int m_shownRows = 0;

    Phase m_phase = Phase::Idle;
    int m_stage = 0;
    bool m_told = false;
    int m_rows = 0;
    QTimer m_slices;
    QTimer m_slowTimer;
    QElapsedTimer m_progressClock;
    int m_sliceMs = 10;
    bool m_held = false;
    bool m_inSlice = false;

    // The matching: the text, the column, the rows left to walk, those matched and accepted.
    QString m_text;
    int m_column = -1;
    std::vector<Level> m_walk;
    Keys m_matched;
    Keys m_accepted;
    QVector<QModelIndex> m_matchedRows;
    bool m_rebuild = false;
    qint64 m_done = 0;
    qint64 m_size = 0;
    // The proxy's rows to open and to hide, in display order, and how far the opening is.
    QVector<QModelIndex> m_toOpen;
    QVector<QModelIndex> m_toHide;
    // The rows of the shown proxy that the filter opened.
    QVector<QModelIndex> m_shownOpen;
    int m_opened = 0;
    int m_hidden = 0;
    int m_counted = 0;
    QPersistentModelIndex m_current;
    QVector<QMetaObject::Connection> m_connections;
    QPointer<QAbstractItemModel> m_connectedTo;
};

} // namespace KivDravoViewer
