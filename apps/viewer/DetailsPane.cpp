// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

#include "DetailsPane.h"

#include <KivDravoGui_ItemDelegate.h>

#include <KivDravo/KivDravoXML.h>
#include <KivOrlin/KivOrlinXML.h>
#include <Tessel/TesselElement.h>
#include <Tessel/TesselInterface.h>

#include <QCoreApplication>
#include <QHeaderView>
#include <QTreeView>
#include <QXmlStreamReader>

using KivDravo::KivDravoXML;
using KivOrlin::KivOrlinXML;

namespace KivDravoViewer {

namespace {

// Fills a two-column tree with a set's attributes, the view's expansion mark for its row, and the
// set's variables. showRow() and showSet() just record what to show and then call showShown(),
// which rebuilds the tree from the element. showRow() also connects to the view, so that expanding
// or collapsing the row there triggers the same rebuild. Set attributes are looked up by a fixed
// list of names, while a variable is written to XML and parsed back.
QString attribute(Tessel::TesselElement* element, const char* name)
{
    const char* text = element ? element->getAttribute(name) : nullptr;
    return text ? QString::fromUtf8(text) : QString();
}

QTreeWidgetItem* addLine(QTreeWidgetItem* parent, const QString& name, const QString& value)
{
    // A long value is shown, and its tool tip too, from its start, as the table's cells show it.
    const QString shown = KivDravoGui::KivDravoGui_ItemDelegate::shownText(value);
    auto* item = new QTreeWidgetItem(parent, QStringList{name, shown});
    item->setToolTip(1, shown);
    return item;
}

// A variable is small (its choices and tool tip), so it is read back from
// its XML text, which names every attribute in document order.
void addVariable(QTreeWidgetItem* parent, Tessel::TesselElement* variable)
{
    // Copies the text, since the buffer written is a temporary and the reader works on after this
    // statement.
    const QByteArray xml(Tessel::TesselInterface::writeToBuffer(variable).c_str());
    QXmlStreamReader reader(xml);
    // Counts the open elements: the variable itself is 1, its tool tip and choices are 2, a single
    // choice is 3. Elements at other places add no line.
    int depth = 0;
    QTreeWidgetItem* choices = nullptr;
    // Also ends on a parse error; the lines added until then stay.
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::EndElement) {
            --depth;
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        ++depth;
        const QString tag = reader.name().toString();
        if (depth == 1) {
            for (const QXmlStreamAttribute& a : reader.attributes())
                addLine(parent, a.name().toString(), a.value().toString());
        } else if (depth == 2 && tag == QLatin1String(KivDravoXML::TAG_TOOLTIP)) {
            // Text inside nested markup is kept, and line breaks and runs of blanks become single
            // spaces, so that the tip fits on one line.
            const QString text =
                reader.readElementText(QXmlStreamReader::IncludeChildElements).simplified();
            --depth; // readElementText consumed the end tag
            addLine(parent, QCoreApplication::translate("KivDravoViewer::DetailsPane", "Tool tip"), text);
        } else if (depth == 2 && tag == QLatin1String(KivDravoXML::TAG_CHOICES)) {
            choices = addLine(parent, QCoreApplication::translate("KivDravoViewer::DetailsPane", "Choices"), QString());
        } else if (depth == 3 && choices && tag == QLatin1String(KivDravoXML::TAG_CHOICE)) {
            addLine(choices, QString(), reader.attributes().value(QLatin1String(KivDravoXML::ATTR_NAME)).toString());
        }
    }
    if (choices) {
        // Counted after the loop, when the choices have all been added.
        choices->setText(1, QString::number(choices->childCount()));
        choices->setExpanded(true);
    }
}

} // namespace

// m_view turns null when the view is deleted, and m_row turns invalid when its row is removed.
// Comparing the models covers a view that was given another model since, which could not answer
// for this row.
void DetailsPane::addViewMarks()
{
    // Only a row with sub-rows can be expanded.
    if (!m_view || !m_row.isValid() || m_row.model() != m_view->model() || !m_row.model()->hasChildren(m_row))
        return;
    auto* marks = new QTreeWidgetItem(this, QStringList{tr("View"), tr("not in the file")});
    addLine(marks, QString::fromUtf8(KivDravoXML::ATTR_IS_EXPANDED),
            QString::fromUtf8(m_view->isExpanded(m_row) ? KivDravoXML::VALUE_TRUE : KivDravoXML::VALUE_FALSE));
    marks->setExpanded(true);
}

DetailsPane::DetailsPane(QWidget* parent)
    : QTreeWidget(parent)
{
    setObjectName(QStringLiteral("detailsPane"));
    setColumnCount(2);
    setHeaderLabels({tr("Attribute"), tr("Value")});
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformRowHeights(true);
    setAlternatingRowColors(true);
    header()->setStretchLastSection(true);
}

void DetailsPane::showRow(Tessel::TesselElement* set, QTreeView* view, const QModelIndex& row)
{
    if (view != m_view) {
        // Without this the pane would go on following the former view. Disconnecting a connection
        // never made does nothing.
        disconnect(m_expanded);
        disconnect(m_collapsed);
        if (view) {
            // The view signals for any row, so the others are filtered out here. m_row is read at
            // the time of the signal, so one connection serves all rows shown later from the same
            // view.
            auto follow = [this](const QModelIndex& index) {
                if (index == m_row)
                    showShown();
            };
            m_expanded = connect(view, &QTreeView::expanded, this, follow);
            m_collapsed = connect(view, &QTreeView::collapsed, this, follow);
        }
        m_view = view;
    }
    // The pointer is kept and read again when the view expands or collapses the row, so the set
    // must outlive its showing here; pass null before it is destroyed.
    m_set = set;
    // The view reports expansion with the index of column 0, and sub-rows hang there too, so an
    // index from another column would not match.
    m_row = set ? row.siblingAtColumn(0) : QModelIndex();
    showShown();
}

void DetailsPane::showSet(Tessel::TesselElement* set)
{
    // Compared before m_set is overwritten: another set's row is not known here, so the old row's
    // marks must go.
    if (set != m_set)
        m_row = QModelIndex();
    m_set = set;
    showShown();
}

void DetailsPane::showShown()
{
    // Everything is built anew, so a selection or a branch the user closed in this pane is not
    // kept.
    clear();
    Tessel::TesselElement* set = m_set;
    if (!set)
        return;

    // A set may hold a large subtree, so its attributes are read by the
    // names of the contents format rather than from its whole XML text.
    auto* setItem = new QTreeWidgetItem(this, QStringList{tr("Set"), attribute(set, KivDravoXML::ATTR_ID)});
    const char* const names[] = {KivDravoXML::ATTR_ID,        KivDravoXML::ATTR_NAME,
                                 KivDravoXML::ATTR_CLASS,     KivOrlinXML::ATTR_INSTANCE,
                                 KivDravoXML::ATTR_PARENT,    KivDravoXML::ATTR_ROW_INDEX,
                                 KivDravoXML::ATTR_IS_ENABLE, KivDravoXML::ATTR_IS_EXPANDED,
                                 KivDravoXML::ATTR_IS_VISIBLE, "RGB_BG",
                                 "RGB_FG"};
    for (const char* name : names) {
        // Null means the attribute is not set and gets no line; an empty text still gets one.
        if (set->getAttribute(name))
            addLine(setItem, QString::fromUtf8(name), attribute(set, name));
    }
    setItem->setExpanded(true);
    addViewMarks();

    const Tessel::ElementList variables = set->getChildren(KivDravoXML::TAG_VARIABLE);
    for (Tessel::TesselElement* variable : *variables) {
        if (!variable)
            continue;
        const QString header = attribute(variable, KivDravoXML::ATTR_VIEWDISP);
        auto* item = new QTreeWidgetItem(
            this, QStringList{tr("Variable"), header.isEmpty() ? tr("(no header)") : header});
        addVariable(item, variable);
        item->setExpanded(true);
    }
    // Comes last, when the lines whose names decide the width are in place.
    resizeColumnToContents(0);
}

} // namespace KivDravoViewer
