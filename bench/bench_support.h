// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

#pragma once

// Shared pieces of the benchmark program: the generated documents, the
// registration of cases per document size, heap readings and the
// QStandardItemModel that a user would build instead of the tree model.

#include <Tessel/TesselElement.h>

#include <benchmark/benchmark.h>

#include <boost/shared_ptr.hpp>

#include <cstddef>
#include <map>
#include <string>
#include <utility>
#include <vector>

class QAbstractItemModel;
class QDomDocument;
class QStandardItemModel;

namespace KivDravoBench {

/// The module counts of this run, in rising order: 1,000, 10,000 and 100,000
/// (10,000, 100,000 and 1,000,000 rows) unless the command line names others;
/// --quick leaves out counts above 10,000.
const std::vector<int>& moduleCounts();

/// The column counts of the cases measured per column (500 and 5,000).
const std::vector<int>& columnCounts();

/// The counts of the cases measured per count of something of their own
/// (attributes of one element, rows shown or selected): 10,000 and 100,000.
const std::vector<int>& itemCounts();

/// The shapes of document the read, build and memory cases run on, each with
/// ten rows a module set. Generated: what kivdravo-make-document writes. The
/// others are shaped like the register documents of real boards (made here,
/// no such file is kept): Pictures, every module row and its registers' name
/// cells with a picture, as in documents that draw a chip before each row;
/// LongTexts, every drop-down with a list of choices and most cells with a
/// tool tip of a few sentences; Deep, each module's registers nested one in
/// the other, twelve levels of sets below the root.
enum class DocumentKind { Generated, Pictures, LongTexts, Deep };
/// Every kind, Generated first.
const std::vector<DocumentKind>& documentKinds();
/// The name a kind's cases carry after theirs ("" for Generated, else
/// "_pictures", "_longTexts", "_deep").
const char* kindSuffix(DocumentKind kind);
/// A line of what a kind's documents hold, for the table.
const char* kindDescription(DocumentKind kind);

/// Text of the document that kivdravo-make-document writes for \a modules
/// module sets (or of \a kind's shape); generated once per run and kept.
const std::string& documentText(int modules, DocumentKind kind = DocumentKind::Generated);

/// Text of the document that "kivdravo-make-document --displaced" writes for
/// \a modules: as many rows, the first half of them displaced by the second
/// half, whose sets take the same row indexes.
const std::string& displacedDocumentText(int modules);

/// Path of a file holding documentText(\a modules), written once per run in
/// a folder in memory where there is one (removed when the program ends).
const std::string& documentFile(int modules, DocumentKind kind = DocumentKind::Generated);

/// A folder in memory where there is one, so that the disk's own speed and
/// flushes weigh as little as they can on what reads or writes there.
std::string memoryFolder();

/// How the heap treats freed memory while a case runs. Cold, a program's
/// own: large blocks are mapped and unmapped, freed memory goes back to the
/// system, so each read pays its page faults. Warm, a host that has been
/// running a while: freed memory stays with the process and is reused.
enum class HeapMode { Cold, Warm };
/// Sets \a mode for what runs next, giving back to the system what the
/// heap holds free when it is cold.
void setHeapMode(HeapMode mode);
/// On a cold heap, gives back to the system what the heap holds free, for a
/// case to call with its timer paused after freeing what an iteration made:
/// a block freed in the middle of the heap would otherwise serve the next
/// iteration with its pages already there.
void coolHeap();

/// A freshly read copy of \a text; aborts the run when it cannot be read.
boost::shared_ptr<Tessel::TesselElement> readText(const std::string& text);

/// A freshly read copy of documentText(\a modules, \a kind); aborts the run
/// when it cannot be read.
boost::shared_ptr<Tessel::TesselElement> readDocument(int modules, DocumentKind kind = DocumentKind::Generated);

/// Number of rows of documentText(\a modules, \a kind): its set elements
/// below the root set.
std::size_t documentRows(int modules, DocumentKind kind = DocumentKind::Generated);

/// Number of rows below the root of \a model, at every depth.
std::size_t countRows(const QAbstractItemModel& model);

/// What a user would write instead of the tree model: a walk of \a contents
/// that gives \a model one QStandardItem per cell (the value text, or the
/// check state and label of a check box, and its icon), rows nested as the
/// sets with their colours, a column per header text, ignoring case.
void buildStandardModel(QStandardItemModel& model, Tessel::TesselElement* contents);
/// The same walk over a document that QDomDocument read.
void buildStandardModel(QStandardItemModel& model, const QDomDocument& document);

/// Bytes of the heap in use right now (malloc's own count, so it includes
/// the allocator's per-block overhead, and the large pieces the XML layer
/// maps itself); 0 where it cannot be read.
std::size_t heapInUse();
/// True when heapInUse() gives real numbers.
bool heapIsReadable();

/// A benchmark body run once for each size (module or column count) as "name/N".
typedef void (*CaseFunction)(benchmark::State& state, int size);

/// What a case measures, for the table: the library, or an alternative that
/// a host could use instead (their growth is shown beside the library's and
/// not judged).
enum class CaseKind { Library, Alternative };

/// What a case's size counts.
enum class CaseScale { Modules, Columns, Items };

struct CaseInfo
{
    std::string name;
    CaseFunction function;
    CaseKind kind;
    CaseScale scale;
    /// The largest module count it runs at (0: every one).
    int maxModules;
    /// The shape of document it runs on.
    DocumentKind document = DocumentKind::Generated;
    /// Its growth is judged (a library case); a lookup table's time also grows
    /// with each cache it outgrows, so its targets are ratios to the standard
    /// containers instead.
    bool growthJudged = true;
};

/// Registers \a function under \a name; the program's main() adds it to
/// Google Benchmark once the sizes are known.
void registerCase(const CaseInfo& info);

struct CaseRegistration
{
    CaseRegistration(const char* name, CaseFunction function, CaseKind kind = CaseKind::Library,
                     CaseScale scale = CaseScale::Modules, int maxModules = 0)
    {
        registerCase(CaseInfo{name, function, kind, scale, maxModules});
    }
};

/// A library case whose targets are ratios, its growth shown only.
struct RatioCaseRegistration
{
    RatioCaseRegistration(const char* name, CaseFunction function)
    {
        registerCase(CaseInfo{name, function, CaseKind::Library, CaseScale::Modules, 0, DocumentKind::Generated, false});
    }
};

/// Registers a case once per document kind, as \a name followed by the kind's
/// suffix; \a function is a template on the kind.
struct KindCaseRegistration
{
    template <typename Function>
    KindCaseRegistration(const char* name, Function function, CaseKind kind = CaseKind::Library)
    {
        for (DocumentKind document : documentKinds())
            registerCase(CaseInfo{std::string(name) + kindSuffix(document), function(document), kind,
                                  CaseScale::Modules, 0, document});
    }
};

/// Ends the running case without a time, with \a reason shown in the table
/// instead; unlike a failure it does not fail the run. For a size at which
/// the case would take far too long.
void skipCase(benchmark::State& state, const std::string& reason);

// For main(): the sizes to fill in, the cases registered so far, and the
// name of the case running (set before its function is called).
std::vector<int>& mutableModuleCounts();
const std::vector<CaseInfo>& registeredCases();
void setRunningCase(const std::string& name);
/// Reasons given to skipCase(), by benchmark name ("case/N").
const std::map<std::string, std::string>& skippedCases();

} // namespace KivDravoBench

/// Registers \a function (void f(benchmark::State&, int modules)) as a case
/// of the library named \a name, shown with its time per module count and its
/// growth in the table at the end of the run.
#define KIVDRAVO_BENCH_CASE(name, function)                                                       \
    static const ::KivDravoBench::CaseRegistration kivdravoBenchCase_##function(name, function)

/// A case of the library judged by its ratios to alternatives in the same run,
/// its growth shown but not judged: the hand-made lookups of bench_structures.cpp.
#define KIVDRAVO_BENCH_RATIO_CASE(name, function)                                                 \
    static const ::KivDravoBench::RatioCaseRegistration kivdravoBenchCase_##function(name, function)

/// The same for an alternative to the library, run at module counts up to
/// \a maxModules (0: every one).
#define KIVDRAVO_BENCH_ALTERNATIVE(name, function, maxModules)                                    \
    static const ::KivDravoBench::CaseRegistration kivdravoBenchCase_##function(                   \
        name, function, ::KivDravoBench::CaseKind::Alternative, ::KivDravoBench::CaseScale::Modules, maxModules)

/// A case of the library run on every kind of document: \a function is a
/// template <DocumentKind> void f(benchmark::State&, int modules).
#define KIVDRAVO_BENCH_KIND_CASE(name, function, caseKind)                                        \
    static const ::KivDravoBench::KindCaseRegistration kivdravoBenchCase_##function(               \
        name,                                                                                      \
        [](::KivDravoBench::DocumentKind document) -> ::KivDravoBench::CaseFunction {              \
            switch (document) {                                                                    \
            case ::KivDravoBench::DocumentKind::Pictures:                                          \
                return function<::KivDravoBench::DocumentKind::Pictures>;                         \
            case ::KivDravoBench::DocumentKind::LongTexts:                                         \
                return function<::KivDravoBench::DocumentKind::LongTexts>;                        \
            case ::KivDravoBench::DocumentKind::Deep:                                              \
                return function<::KivDravoBench::DocumentKind::Deep>;                             \
            case ::KivDravoBench::DocumentKind::Generated:                                         \
                break;                                                                             \
            }                                                                                      \
            return function<::KivDravoBench::DocumentKind::Generated>;                            \
        },                                                                                         \
        caseKind)

/// A case of the library measured per item count (void f(benchmark::State&, int count)),
/// named for what it counts.
#define KIVDRAVO_BENCH_ITEMS_CASE(name, function)                                                 \
    static const ::KivDravoBench::CaseRegistration kivdravoBenchCase_##function(                   \
        name, function, ::KivDravoBench::CaseKind::Library, ::KivDravoBench::CaseScale::Items)

/// A case of the library measured per column count (void f(benchmark::State&, int columns)).
#define KIVDRAVO_BENCH_COLUMNS_CASE(name, function)                                               \
    static const ::KivDravoBench::CaseRegistration kivdravoBenchCase_##function(                   \
        name, function, ::KivDravoBench::CaseKind::Library, ::KivDravoBench::CaseScale::Columns)
