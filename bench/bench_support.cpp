#include "bench_support.h"

#include <KivDravo/KivDravoXML.h>
#include <Tessel/TesselInterface.h>

#include <KivDravoGui_Utils.h>

#include <QAbstractItemModel>
#include <QBrush>
#include <QByteArray>
#include <QIcon>
#include <QHash>
#include <QList>
#include <QStandardItem>
#include <QStandardItemModel>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <utility>

#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 33))
#include <malloc.h>
#define KIVDRAVO_BENCH_MALLINFO2 1
#endif

using KivDravo::KivDravoXML;

namespace KivDravoBench {

namespace {

std::string shellQuoted(const std::string& text)
{
    std::string quoted = "'";
    for (char c : text) {
        if (c == '\'')
            quoted += "'\\''";
        else
            quoted += c;
    }
    return quoted + "'";
}

std::string generate(int modules)
{
    const std::string command = shellQuoted(KIVDRAVO_MAKE_DOCUMENT) + " " + std::to_string(modules);
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) {
        std::fprintf(stderr, "kivdravo-bench: cannot run %s\n", command.c_str());
        std::exit(1);
    }
    std::string text;
    char buffer[1 << 16];
    std::size_t read;
    while ((read = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        text.append(buffer, read);
    if (::pclose(pipe) != 0 || text.empty()) {
        std::fprintf(stderr, "kivdravo-bench: %s failed\n", command.c_str());
        std::exit(1);
    }
    return text;
}

std::vector<std::pair<std::string, CaseFunction> >& cases()
{
    static std::vector<std::pair<std::string, CaseFunction> > all;
    return all;
}

std::size_t countRowsBelow(const QAbstractItemModel& model, const QModelIndex& parent)
{
    std::size_t count = 0;
    const int rows = model.rowCount(parent);
    for (int row = 0; row < rows; ++row) {
        const QModelIndex child = model.index(row, 0, parent);
        if (!child.isValid())
            continue;
        count += 1 + countRowsBelow(model, child);
    }
    return count;
}

QString textOf(Tessel::TesselElement* element, const char* name)
{
    const char* value = element->getAttribute(name);
    return value ? QString::fromUtf8(value) : QString();
}

struct Walk
{
    QHash<QString, int> columns;
    QStringList headers;
    QHash<QByteArray, QIcon> icons;
};

// The user's walk: recursive, one QStandardItem per cell up to the row's
// last column, appended row by row, with the cells' icons and the rows'
// colours as the tree model shows them.
void addRows(QStandardItem* parent, Tessel::TesselElement* set, Walk& walk)
{
    const Tessel::ElementList children = set->getChildren(KivDravoXML::TAG_SET);
    for (Tessel::TesselElement* child : *children) {
        QList<QStandardItem*> row;
        const Tessel::ElementList variables = child->getChildren(KivDravoXML::TAG_VARIABLE);
        for (Tessel::TesselElement* variable : *variables) {
            const QString header = textOf(variable, KivDravoXML::ATTR_VIEWDISP);
            const QString key = header.toCaseFolded();
            int column = walk.columns.value(key, -1);
            if (column < 0) {
                column = walk.columns.size();
                walk.columns.insert(key, column);
                walk.headers.append(header);
            }
            while (row.size() <= column)
                row.append(new QStandardItem);
            QStandardItem* cell = row[column];
            if (textOf(variable, KivDravoXML::ATTR_VIEWTYPE)
                    .contains(QLatin1String(KivDravoXML::VALUE_VIEWTYPE_CHECKBOX), Qt::CaseInsensitive)) {
                cell->setCheckable(true);
                const bool checked = textOf(variable, KivDravoXML::ATTR_VALUE)
                                         .contains(QLatin1String(KivDravoXML::VALUE_TRUE), Qt::CaseInsensitive);
                cell->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
                if (textOf(variable, KivDravoXML::ATTR_IS_LABELED)
                        .contains(QLatin1String(KivDravoXML::VALUE_TRUE), Qt::CaseInsensitive))
                    cell->setText(textOf(variable, KivDravoXML::ATTR_NAME));
            } else {
                cell->setText(textOf(variable, KivDravoXML::ATTR_VALUE));
            }
            if (const char* icon = variable->getAttribute(KivDravoXML::ATTR_VIEWICON)) {
                const QByteArray name(icon);
                auto found = walk.icons.find(name);
                if (found == walk.icons.end())
                    found = walk.icons.insert(name, KivDravoGui::KivDravoGui_Utils::loadIcon(icon));
                if (!found->isNull())
                    cell->setIcon(*found);
            }
        }
        if (row.isEmpty())
            row.append(new QStandardItem);
        const char* background = child->getAttribute("RGB_BG");
        const char* foreground = child->getAttribute("RGB_FG");
        for (QStandardItem* cell : row) {
            if (background)
                cell->setBackground(QBrush(KivDravoGui::KivDravoGui_Utils::getRGBColor(QString::fromUtf8(background))));
            if (foreground)
                cell->setForeground(QBrush(KivDravoGui::KivDravoGui_Utils::getRGBColor(QString::fromUtf8(foreground))));
        }
        parent->appendRow(row);
        addRows(row.front(), child, walk);
    }
}

} // namespace

std::vector<int>& mutableModuleCounts()
{
    static std::vector<int> counts{1000, 10000};
    return counts;
}

const std::vector<int>& moduleCounts()
{
    return mutableModuleCounts();
}

const std::string& documentText(int modules)
{
    static std::map<int, std::string> texts;
    std::string& text = texts[modules];
    if (text.empty())
        text = generate(modules);
    return text;
}

boost::shared_ptr<Tessel::TesselElement> readDocument(int modules)
{
    std::string error;
    boost::shared_ptr<Tessel::TesselElement> contents =
        Tessel::TesselInterface::readFromBuffer(documentText(modules).c_str(), &error);
    if (!contents) {
        std::fprintf(stderr, "kivdravo-bench: the generated document does not read: %s\n", error.c_str());
        std::exit(1);
    }
    return contents;
}

std::size_t documentRows(int modules)
{
    static std::map<int, std::size_t> rows;
    std::size_t& count = rows[modules];
    if (count == 0) {
        const boost::shared_ptr<Tessel::TesselElement> contents = readDocument(modules);
        std::vector<Tessel::TesselElement*> pending(1, contents.get());
        while (!pending.empty()) {
            Tessel::TesselElement* set = pending.back();
            pending.pop_back();
            const Tessel::ElementList children = set->getChildren(KivDravoXML::TAG_SET);
            count += children->size();
            pending.insert(pending.end(), children->begin(), children->end());
        }
    }
    return count;
}

std::size_t countRows(const QAbstractItemModel& model)
{
    return countRowsBelow(model, QModelIndex());
}

void buildStandardModel(QStandardItemModel& model, Tessel::TesselElement* contents)
{
    Walk walk;
    addRows(model.invisibleRootItem(), contents, walk);
    model.setHorizontalHeaderLabels(walk.headers);
}

bool heapIsReadable()
{
#ifdef KIVDRAVO_BENCH_MALLINFO2
    return true;
#else
    return false;
#endif
}

std::size_t heapInUse()
{
#ifdef KIVDRAVO_BENCH_MALLINFO2
    const struct mallinfo2 info = ::mallinfo2();
    return info.uordblks + info.hblkhd;
#else
    return 0;
#endif
}

void registerCase(const char* name, CaseFunction function)
{
    cases().emplace_back(name, function);
}

const std::vector<std::pair<std::string, CaseFunction> >& registeredCases()
{
    return cases();
}

} // namespace KivDravoBench
