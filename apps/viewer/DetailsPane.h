#pragma once

#include <QTreeWidget>

namespace Tessel {
class TesselElement;
}

namespace KivDravoViewer {

/// Read-only view of one row's set element: its attributes, and each of its
/// variables with their attributes, choices and tool tip.
class DetailsPane : public QTreeWidget
{
    Q_OBJECT

public:
    explicit DetailsPane(QWidget* parent = nullptr);

    /// Shows \a set (borrowed; null shows nothing). Call again after the set changed.
    void showSet(Tessel::TesselElement* set);
    /// The set shown, or null.
    Tessel::TesselElement* shownSet() const { return m_set; }

private:
    Tessel::TesselElement* m_set = nullptr;
};

} // namespace KivDravoViewer
