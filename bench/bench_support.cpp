// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

#include "bench_support.h"

#include <KivDravo/KivDravoXML.h>
#include <Tessel/TesselInterface.h>

#include "XmlTree.h"

#include <KivDravoGui_Utils.h>

#include <QAbstractItemModel>
#include <QBrush>
#include <QByteArray>
#include <QColor>
#include <QDir>
#include <QDomDocument>
#include <QDomElement>
#include <QIcon>
#include <QHash>
#include <QList>
#include <QStandardItem>
#include <QStandardItemModel>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <utility>

#include <fstream>

#if defined(__GLIBC__)
#include <malloc.h>
#endif
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 33))
#include <malloc.h>
// mallinfo2() came with glibc 2.33. Its fields are size_t, where the older mallinfo() has int
// fields that wrap once a heap passes 2 GiB. heapIsReadable() and heapInUse() both branch on this
// macro, so they agree on whether a reading exists.
#define KIVDRAVO_BENCH_MALLINFO2 1
#endif

using KivDravo::KivDravoXML;

namespace KivDravoBench {

namespace {

// Wraps the text in single quotes so that the shell takes a path with spaces or special characters
// as one word. A single quote can't stand inside such a string, so each one closes the string,
// adds an escaped quote and opens it again: it's becomes 'it'\''s'.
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

// Runs the generator program through the shell and collects its standard output. A failure ends
// the run, so callers get text that is not empty, which generated() relies on.
std::string generate(int modules, const char* options)
{
    // The options go in unquoted and bring their own leading space: " --displaced" with 1000
    // modules gives the quoted program, then --displaced 1000, while "" leaves just the count.
    const std::string command = shellQuoted(KIVDRAVO_MAKE_DOCUMENT) + options + " " + std::to_string(modules);
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) {
        std::fprintf(stderr, "kivdravo-bench: cannot run %s\n", command.c_str());
        std::exit(1);
    }
    std::string text;
    char buffer[1 << 16];
    std::size_t read;
    // The count returned by fread sets how much is appended, since the last block is usually
    // shorter than the buffer and is not null-terminated.
    while ((read = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        text.append(buffer, read);
    // pclose waits for the program and gives its exit status, so output cut short by a failing
    // generator is rejected here instead of being measured.
    if (::pclose(pipe) != 0 || text.empty()) {
        std::fprintf(stderr, "kivdravo-bench: %s failed\n", command.c_str());
        std::exit(1);
    }
    return text;
}

// A static inside a function is built on first use. The registration objects of other source files
// call registerCase() while statics are still being initialised, in an order the language leaves
// open between files, so a plain global vector might not exist yet.
std::vector<CaseInfo>& cases()
{
    static std::vector<CaseInfo> all;
    return all;
}

// The name set by setRunningCase(), under which skipCase() files its reason.
std::string& runningCase()
{
    static std::string name;
    return name;
}

std::map<std::string, std::string>& skipped()
{
    static std::map<std::string, std::string> reasons;
    return reasons;
}

// Adds one for each row and then whatever lies below it, so a row with nine childless rows under
// it gives 10. Only column 0 is followed, which is where addRows() hangs child rows. A row without
// a valid index is left out together with its subtree.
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

// How the user's walk reads each kind of document: the XML layer's elements,
// or the nodes of a QDomDocument, looked up as a Qt developer would write it.
struct TesselAccess
{
    // The handle that addRows() passes around: a plain pointer here, so the document read by
    // readText() must stay alive for the whole walk.
    typedef Tessel::TesselElement* Element;

    template <typename Visit>
    static void forEachChild(Element element, const char* tag, Visit visit)
    {
        // The list is held in a named local so that it lasts for the whole loop; a temporary
        // inside the range expression could be gone before the first visit.
        const Tessel::ElementList children = element->getChildren(tag);
        for (Tessel::TesselElement* child : *children)
            visit(child);
    }
    static QString text(Element element, const char* name)
    {
        // A missing attribute comes back as a null pointer and turns into a null QString, which
        // matches QDomElement::attribute() and lets addRows() treat both documents alike.
        const char* value = element->getAttribute(name);
        return value ? QString::fromUtf8(value) : QString();
    }
    // Tells a missing attribute from one that is present but empty, which text() can't do.
    static bool has(Element element, const char* name) { return element->getAttribute(name) != nullptr; }
};

struct DomAccess
{
    typedef QDomElement Element;

    template <typename Visit>
    static void forEachChild(const Element& element, const char* tag, Visit visit)
    {
        // Converted once per call, since every sibling lookup in the loop needs the tag as a
        // QString.
        const QString name = QString::fromLatin1(tag);
        for (QDomElement child = element.firstChildElement(name); !child.isNull();
             child = child.nextSiblingElement(name))
            visit(child);
    }
    static QString text(const Element& element, const char* name)
    {
        return element.attribute(QString::fromLatin1(name));
    }
    static bool has(const Element& element, const char* name) { return element.hasAttribute(QString::fromLatin1(name)); }
};

struct Walk
{
    // Maps a case-folded header to its column number. It grows together with headers, one entry
    // each, so its size is the next free column.
    QHash<QString, int> columns;
    // Header texts in column order, in the spelling met first.
    QStringList headers;
    // Icons by name, null ones included, so a name that yields no icon is looked up once and not
    // again for each cell.
    QHash<QString, QIcon> icons;
};

// The user's walk: recursive, one QStandardItem per cell up to the row's
// last column, appended row by row, with the cells' icons and the rows'
// colours as the tree model shows them.
template <typename Access>
void addRows(QStandardItem* parent, const typename Access::Element& set, Walk& walk)
{
    Access::forEachChild(set, KivDravoXML::TAG_SET, [&](const typename Access::Element& child) {
        // The items belong to nobody until appendRow() below hands them to the parent.
        QList<QStandardItem*> row;
        Access::forEachChild(child, KivDravoXML::TAG_VARIABLE, [&](const typename Access::Element& variable) {
            const QString header = Access::text(variable, KivDravoXML::ATTR_VIEWDISP);
            // Folding makes "Value" and "VALUE" share a column.
            const QString key = header.toCaseFolded();
            // The default is -1 because 0 is a real column.
            int column = walk.columns.value(key, -1);
            if (column < 0) {
                column = walk.columns.size();
                walk.columns.insert(key, column);
                walk.headers.append(header);
            }
            // Fills the gap up to the wanted column with blank items: a first variable in column 3
            // creates items 0 to 3. If a header occurs twice in one set, the later variable writes
            // over the same cell.
            while (row.size() <= column)
                row.append(new QStandardItem);
            QStandardItem* cell = row[column];
            // A variable without a view type reads as empty text, fails this test and becomes an
            // ordinary text cell.
            if (Access::text(variable, KivDravoXML::ATTR_VIEWTYPE)
                    .contains(QLatin1String(KivDravoXML::VALUE_VIEWTYPE_CHECKBOX), Qt::CaseInsensitive)) {
                cell->setCheckable(true);
                const bool checked = Access::text(variable, KivDravoXML::ATTR_VALUE)
                                         .contains(QLatin1String(KivDravoXML::VALUE_TRUE), Qt::CaseInsensitive);
                cell->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
                // An unlabelled check box gets no text, so its value shows only as the check
                // state.
                if (Access::text(variable, KivDravoXML::ATTR_IS_LABELED)
                        .contains(QLatin1String(KivDravoXML::VALUE_TRUE), Qt::CaseInsensitive))
                    cell->setText(Access::text(variable, KivDravoXML::ATTR_NAME));
            } else {
                cell->setText(Access::text(variable, KivDravoXML::ATTR_VALUE));
            }
            if (Access::has(variable, KivDravoXML::ATTR_VIEWICON)) {
                const QString name = Access::text(variable, KivDravoXML::ATTR_VIEWICON);
                auto found = walk.icons.find(name);
                if (found == walk.icons.end())
                    found = walk.icons.insert(name, KivDravoGui::KivDravoGui_Utils::loadIcon(name.toUtf8().constData()));
                if (!found->isNull())
                    cell->setIcon(*found);
            }
        });
        // A set without variables still needs one item, because row.front() below must exist to
        // carry the set's child rows.
        if (row.isEmpty())
            row.append(new QStandardItem);
        // The brushes are made once per row and applied only when the attribute exists, so rows
        // without colours store no colour data in their cells.
        const bool hasBackground = Access::has(child, "RGB_BG");
        const bool hasForeground = Access::has(child, "RGB_FG");
        const QBrush background(hasBackground
                                    ? KivDravoGui::KivDravoGui_Utils::getRGBColor(Access::text(child, "RGB_BG"))
                                    : QColor());
        const QBrush foreground(hasForeground
                                    ? KivDravoGui::KivDravoGui_Utils::getRGBColor(Access::text(child, "RGB_FG"))
                                    : QColor());
        for (QStandardItem* cell : row) {
            if (hasBackground)
                cell->setBackground(background);
            if (hasForeground)
                cell->setForeground(foreground);
        }
        // The parent takes ownership of the items here. The local list still holds the pointers,
        // so its first item can serve as parent for the nested sets.
        parent->appendRow(row);
        addRows<Access>(row.front(), child, walk);
    });
}

} // namespace

// The vector that moduleCounts() also returns, so sizes changed here show up there at once.
// Changing it invalidates iterators held on either reference.
std::vector<int>& mutableModuleCounts()
{
    static std::vector<int> counts{1000, 10000, 100000};
    return counts;
}

const std::vector<int>& moduleCounts()
{
    return mutableModuleCounts();
}

const std::vector<int>& columnCounts()
{
    static const std::vector<int> counts{500, 5000};
    return counts;
}

const std::vector<int>& itemCounts()
{
    static const std::vector<int> counts{10000, 100000};
    return counts;
}

namespace {

// The generator's text for \a modules with \a options, made once per run.
const std::string& generated(std::map<int, std::string>& texts, int modules, const char* options)
{
    // An empty entry means not made yet. The map is keyed by module count alone, so each options
    // string needs a map of its own. References into a std::map survive later insertions, so texts
    // already handed out stay valid.
    std::string& text = texts[modules];
    if (text.empty())
        text = generate(modules, options);
    return text;
}

// The real-shaped documents, written here: ten rows a module set as the
// generator's, with the cells, pictures, lists, tool tips and nesting of the
// register documents of real boards.
class ShapedWriter
{
public:
    // Keeps a reference to the output string, which must outlive the writer.
    ShapedWriter(std::string& out, DocumentKind kind)
        : m_out(out)
        , m_kind(kind)
    {
    }

    // Writes one module set and the nine register sets below it. The kind changes pictures, lists,
    // tool tips and nesting but not the number of rows, so timings of different kinds compare
    // equal row counts.
    void module(int module)
    {
        const std::string id = std::to_string(module);
        open(1);
        m_out += "<SET CLASS=\"MODULE\" ID=\"m" + id + "\" INSTANCE=\"module" + id + "\" NAME=\"Module " + id
            + "\" RGB_BG=\"" + (module % 2 ? "E8F0FF" : "FFF4E0") + "\">\n";
        // A null picture leaves the icon attribute out altogether.
        const char* picture = m_kind == DocumentKind::Pictures ? (module % 2 ? "chip" : "clock") : nullptr;
        variable(2, "Name", "HEADER", "Module " + id, picture);
        // Each module gets its own 0x1000 block: module 1 gives 0x40001000, module 2 gives
        // 0x40002000.
        variable(2, "Value", "TEXTBOX", hex(0x40000000ul + static_cast<unsigned long>(module) * 0x1000ul),
                 m_kind == DocumentKind::Pictures ? "chip" : nullptr);
        variable(2, "Enabled", "CHECKBOX", module % 3 ? "TRUE" : "FALSE");
        variable(2, "Unit", "", "module");
        variable(2, "Action", "BUTTON", "Configure");
        dropDown(2, "Access", module % 2 ? "RW" : "RO", kAccessChoices, kAccessCount);
        variable(2, "Reset", "TEXTBOX", hex(0));
        tipped(2, "Description", "Module " + id + " of the generated board",
               "The register block of module " + id
                   + ": its clock, its interrupt line and the registers below it, in the order of their "
                     "addresses. Changes take effect when the board is written out.");
        // Registers start two levels in. In a deep document each stays open and the next is
        // written one level further in; otherwise each is closed before the next.
        int depth = 2;
        for (int reg = 0; reg < kRegisters; ++reg) {
            registerSet(depth, id + "." + std::to_string(reg), reg, "module " + id);
            if (m_kind == DocumentKind::Deep)
                ++depth;
            else
                close(depth);
        }
        // After nine nested registers the depth is 11, so this closes nine sets at depths 10 down
        // to 2, innermost first, each indented like its opening tag.
        if (m_kind == DocumentKind::Deep)
            while (depth > 2)
                close(--depth);
        close(1);
    }

private:
    static const int kRegisters = 9;
    static const int kAccessCount = 4;
    static const char* const kAccessChoices[kAccessCount];

    // Pads to eight hexadecimal digits, so 0x22 is written as 0x00000022. The buffer also holds
    // the 16 digits of a 64-bit long.
    static std::string hex(unsigned long value)
    {
        char text[32];
        std::snprintf(text, sizeof text, "0x%08lX", value);
        return text;
    }

    void open(int depth) { m_out.append(static_cast<std::size_t>(depth) * 2, ' '); }

    void close(int depth)
    {
        open(depth);
        m_out += "</SET>\n";
    }

    // Writes a variable's tag up to its last attribute and leaves it unclosed, so that the caller
    // can end it with "/>" or open it for child elements. Values go in as they are, so they must
    // already be valid XML attribute text.
    void start(int depth, const char* header, const char* type, const std::string& value, const char* picture)
    {
        open(depth);
        m_out += "<VARIABLE VIEWDISP=\"";
        m_out += header;
        m_out += '"';
        if (*type) {
            m_out += " VIEWTYPE=\"";
            m_out += type;
            m_out += '"';
        }
        m_out += " VALUE=\"" + value + '"';
        if (picture) {
            m_out += " VIEWICON=\"";
            m_out += picture;
            m_out += '"';
        }
    }

    void variable(int depth, const char* header, const char* type, const std::string& value,
                  const char* picture = nullptr)
    {
        start(depth, header, type, value, picture);
        m_out += "/>\n";
    }

    // A tool tip where this kind has them (the long texts), else a plain cell.
    void tipped(int depth, const char* header, const std::string& value, const std::string& tip)
    {
        if (m_kind != DocumentKind::LongTexts) {
            variable(depth, header, "", value);
            return;
        }
        start(depth, header, "", value, nullptr);
        m_out += ">\n";
        open(depth + 1);
        // The qt tags are escaped so that the parser hands them over as text instead of reading
        // them as child elements. The tip is not escaped here and must arrive ready.
        m_out += "<TOOLTIP>&lt;qt&gt;" + tip + "&lt;/qt&gt;</TOOLTIP>\n";
        open(depth);
        m_out += "</VARIABLE>\n";
    }

    // A drop-down, with its list of choices where this kind has them.
    void dropDown(int depth, const char* header, const std::string& value, const char* const* choices, int count)
    {
        if (m_kind != DocumentKind::LongTexts) {
            variable(depth, header, "DROPDOWN", value);
            return;
        }
        start(depth, header, "DROPDOWN", value, nullptr);
        m_out += ">\n";
        open(depth + 1);
        m_out += "<CHOICES>\n";
        for (int i = 0; i < count; ++i) {
            open(depth + 2);
            m_out += "<CHOICE NAME=\"";
            m_out += choices[i];
            m_out += "\"/>\n";
        }
        open(depth + 1);
        m_out += "</CHOICES>\n";
        open(depth);
        m_out += "</VARIABLE>\n";
    }

    // Opens a register set and writes its eight variables but leaves the closing tag to module(),
    // which may first nest the next register inside.
    void registerSet(int depth, const std::string& rid, int reg, const std::string& owner)
    {
        open(depth);
        m_out += "<SET CLASS=\"REGISTER\" ID=\"r" + rid + "\" ROW_INDEX=\"" + std::to_string(reg) + "\">\n";
        const std::string name = "REG" + std::to_string(reg) + "_" + rid;
        variable(depth + 1, "Name", "TEXTBOX", name, m_kind == DocumentKind::Pictures ? "chip" : nullptr);
        static const char* const values[] = {"0",  "1",  "2",  "3",  "4",  "5",  "6",  "7",
                                             "8",  "9",  "10", "11", "12", "13", "14", "15"};
        // Multiplying by 7 modulo 16 spreads the values: registers 0 to 8 get 0, 7, 14, 5, 12, 3,
        // 10, 1 and 8, all different and all within the 16 entries.
        dropDown(depth + 1, "Value", values[reg * 7 % 16], values, 16);
        variable(depth + 1, "Enabled", "CHECKBOX", reg % 2 ? "TRUE" : "FALSE");
        variable(depth + 1, "Unit", "", "bits");
        variable(depth + 1, "Action", "BUTTON", "Reset");
        dropDown(depth + 1, "Access", reg % 3 ? "RO" : "RW", kAccessChoices, kAccessCount);
        // Register 2 gives 0x00000022 and register 8 gives 0x00000088.
        variable(depth + 1, "Reset", "TEXTBOX", hex(static_cast<unsigned long>(reg) * 0x11ul));
        // The angle brackets are escaped twice: the XML parser turns &amp;lt; into &lt;, which
        // rich text then shows as a bracket instead of taking count for a tag.
        tipped(depth + 1, "Description", "Register " + std::to_string(reg) + " of " + owner,
               "Bits 0 to 7 hold the &amp;lt;count&amp;gt; of " + name
                   + "; a write of 1 to bit 31 resets the register, reading it gives 0. Read-only bits keep "
                     "their value across a reset.");
    }

    std::string& m_out;
    DocumentKind m_kind;
};

const char* const ShapedWriter::kAccessChoices[ShapedWriter::kAccessCount] = {"RO", "RW", "WO", "RC"};

// The writer appends to the same string that is returned here. The XML declaration and root set
// are written even for zero modules, so the result is not empty and documentText() can take an
// empty entry as not made yet.
std::string shapedText(int modules, DocumentKind kind)
{
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<SET CLASS=\"DESIGN\" NAME=\"Generated\">\n";
    ShapedWriter writer(text, kind);
    for (int module = 0; module < modules; ++module)
        writer.module(module);
    text += "</SET>\n";
    return text;
}

} // namespace

// A static inside the function, because KindCaseRegistration loops over it while statics of other
// files are being initialised.
const std::vector<DocumentKind>& documentKinds()
{
    static const std::vector<DocumentKind> kinds{DocumentKind::Generated, DocumentKind::Pictures,
                                                 DocumentKind::LongTexts, DocumentKind::Deep};
    return kinds;
}

const char* kindSuffix(DocumentKind kind)
{
    // With no default label, compilers can warn when a new kind is added but not handled.
    // Generated leaves the switch for the return below.
    switch (kind) {
    case DocumentKind::Generated:
        break;
    case DocumentKind::Pictures:
        return "_pictures";
    case DocumentKind::LongTexts:
        return "_longTexts";
    case DocumentKind::Deep:
        return "_deep";
    }
    return "";
}

const char* kindDescription(DocumentKind kind)
{
    switch (kind) {
    case DocumentKind::Generated:
        break;
    case DocumentKind::Pictures:
        return "every module row with pictures on two cells, every register's name cell with one";
    case DocumentKind::LongTexts:
        return "every drop-down with its list of choices (4 or 16), every description with a tool tip of two sentences";
    case DocumentKind::Deep:
        return "each module's nine registers nested one in the other: twelve levels of sets";
    }
    return "kivdravo-make-document's: 8 variables a row, all rows two levels deep";
}

const std::string& documentText(int modules, DocumentKind kind)
{
    static std::map<std::pair<int, DocumentKind>, std::string> texts;
    // Generated text comes from the external program and the other kinds from ShapedWriter, so the
    // two have separate caches.
    if (kind == DocumentKind::Generated) {
        static std::map<int, std::string> generatedTexts;
        return generated(generatedTexts, modules, "");
    }
    std::string& text = texts[std::make_pair(modules, kind)];
    if (text.empty())
        text = shapedText(modules, kind);
    return text;
}

const std::string& displacedDocumentText(int modules)
{
    // Separate from the cache in documentText(): sharing one would return the plain text for the
    // same module count.
    static std::map<int, std::string> texts;
    return generated(texts, modules, " --displaced");
}

std::string memoryFolder()
{
    return QDir(QStringLiteral("/dev/shm")).exists() ? "/dev/shm" : QDir::tempPath().toStdString();
}

const std::string& documentFile(int modules, DocumentKind kind)
{
    // Created on the first call and shared by the files of this run; its destructor removes the
    // folder at program end. Qt replaces the XXXXXX with random characters.
    static QTemporaryDir folder(QString::fromStdString(memoryFolder()) + QStringLiteral("/kivdravo-bench-XXXXXX"));
    static std::map<std::pair<int, DocumentKind>, std::string> paths;
    std::string& path = paths[std::make_pair(modules, kind)];
    if (path.empty()) {
        // The suffix keeps kinds apart: 1000 modules give design-1000.xml or
        // design-1000_pictures.xml.
        path = QDir(folder.path())
                   .filePath(QStringLiteral("design-%1%2.xml").arg(modules).arg(QLatin1String(kindSuffix(kind))))
                   .toStdString();
        const std::string& text = documentText(modules, kind);
        std::ofstream file(path, std::ios::binary);
        file.write(text.data(), static_cast<std::streamsize>(text.size()));
        // Flushing before the test brings out write errors still hidden in the buffer. A file that
        // failed to open fails here too, as its stream stays in the failed state.
        if (!folder.isValid() || !file.flush()) {
            std::fprintf(stderr, "kivdravo-bench: cannot write %s\n", path.c_str());
            std::exit(1);
        }
    }
    return path;
}

namespace {
HeapMode g_heapMode = HeapMode::Cold;
} // namespace

void coolHeap()
{
#if defined(__GLIBC__)
    // On a warm heap this does nothing, since giving memory back would undo what that mode
    // measures.
    if (g_heapMode == HeapMode::Cold)
        malloc_trim(0);
#endif
}

void setHeapMode(HeapMode mode)
{
    g_heapMode = mode;
#if defined(__GLIBC__)
    if (mode == HeapMode::Warm) {
        mallopt(M_MMAP_THRESHOLD, 1 << 30);
        // A trim threshold of -1 stops free from shrinking the top of the heap.
        mallopt(M_TRIM_THRESHOLD, -1);
    } else {
        // glibc's defaults, kept fixed so that they do not drift up as large
        // blocks are freed.
        mallopt(M_MMAP_THRESHOLD, 128 * 1024);
        mallopt(M_TRIM_THRESHOLD, 128 * 1024);
        // Drops free memory left by earlier cases, so that the first cold iteration does not start
        // on pages already present.
        malloc_trim(0);
    }
#else
    (void)mode;
#endif
}

boost::shared_ptr<Tessel::TesselElement> readDocument(int modules, DocumentKind kind)
{
    // Only the text is cached; each call parses it again, so a caller gets a tree of its own.
    return readText(documentText(modules, kind));
}

boost::shared_ptr<Tessel::TesselElement> readText(const std::string& text)
{
    std::string error;
    boost::shared_ptr<Tessel::TesselElement> contents =
        Tessel::TesselInterface::readFromBuffer(text.c_str(), &error);
    if (!contents) {
        std::fprintf(stderr, "kivdravo-bench: the generated document does not read: %s\n", error.c_str());
        std::exit(1);
    }
    return contents;
}

// Counts by walking the parsed document once and keeps the result. A stored 0 means not counted
// yet, so a document without rows is read again on each call.
std::size_t documentRows(int modules, DocumentKind kind)
{
    static std::map<std::pair<int, DocumentKind>, std::size_t> rows;
    std::size_t& count = rows[std::make_pair(modules, kind)];
    if (count == 0) {
        const boost::shared_ptr<Tessel::TesselElement> contents = readDocument(modules, kind);
        // An explicit stack replaces recursion. The raw pointers belong to the tree held by
        // contents, which lives until the loop is done.
        std::vector<Tessel::TesselElement*> pending(1, contents.get());
        while (!pending.empty()) {
            Tessel::TesselElement* set = pending.back();
            pending.pop_back();
            const Tessel::ElementList children = set->getChildren(KivDravoXML::TAG_SET);
            // Each set adds its direct children, so the root itself is not counted. For 1000
            // shaped modules the root adds 1000 and each module brings nine registers, flat or
            // nested: 10000 rows.
            count += children->size();
            pending.insert(pending.end(), children->begin(), children->end());
        }
    }
    return count;
}

std::size_t countRows(const QAbstractItemModel& model)
{
    // The invalid index stands for the model's root, which is not a row itself.
    return countRowsBelow(model, QModelIndex());
}

void buildStandardModel(QStandardItemModel& model, Tessel::TesselElement* contents)
{
    Walk walk;
    addRows<TesselAccess>(model.invisibleRootItem(), contents, walk);
    // Labels come after the walk, because only then are all the columns known. Rows are appended
    // to whatever the model already holds, so pass an empty one for a clean count.
    model.setHorizontalHeaderLabels(walk.headers);
}

void buildStandardModel(QStandardItemModel& model, const QDomDocument& document)
{
    Walk walk;
    // The document element matches the root set of the other overload: its child sets become the
    // top-level rows and it gets no row of its own.
    addRows<DomAccess>(model.invisibleRootItem(), document.documentElement(), walk);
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
    // The XML layer maps the blocks of large documents itself.
    const struct mallinfo2 info = ::mallinfo2();
    // uordblks covers blocks in use inside malloc's arenas and hblkhd those malloc mapped
    // separately. Leaving out the second would miss large blocks, above all on a cold heap.
    return info.uordblks + info.hblkhd + Tessel::XmlTree::mappedBytes();
#else
    return 0;
#endif
}

void registerCase(const CaseInfo& info)
{
    cases().push_back(info);
}

const std::vector<CaseInfo>& registeredCases()
{
    return cases();
}

void setRunningCase(const std::string& name)
{
    runningCase() = name;
}

// Files the reason under the running case's name, so setRunningCase() must have been called first;
// a second reason for the same name replaces the first. SkipWithError() does not leave the
// benchmark function, so the caller has to return by itself.
void skipCase(benchmark::State& state, const std::string& reason)
{
    skipped()[runningCase()] = reason;
    state.SkipWithError(reason.c_str());
}

const std::map<std::string, std::string>& skippedCases()
{
    return skipped();
}

} // namespace KivDravoBench
