#pragma once

// Shared pieces of the benchmark program: the generated documents, the
// registration of cases per document size, heap readings and the
// QStandardItemModel that a user would build instead of the tree model.

#include <Tessel/TesselElement.h>

#include <benchmark/benchmark.h>

#include <boost/shared_ptr.hpp>

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

class QAbstractItemModel;
class QStandardItemModel;

namespace KivDravoBench {

/// The module counts of this run, in the order given (1,000 and 10,000 unless
/// the command line names others).
const std::vector<int>& moduleCounts();

/// Text of the document that kivdravo-make-document writes for \a modules
/// module sets; generated once per run and kept.
const std::string& documentText(int modules);

/// A freshly read copy of documentText(\a modules); aborts the run when it
/// cannot be read.
boost::shared_ptr<Tessel::TesselElement> readDocument(int modules);

/// Number of rows of documentText(\a modules): its set elements below the root set.
std::size_t documentRows(int modules);

/// Number of rows below the root of \a model, at every depth.
std::size_t countRows(const QAbstractItemModel& model);

/// What a user would write instead of the tree model: a walk of \a contents
/// that gives \a model one QStandardItem per cell (the value text, or the
/// check state and label of a check box, and its icon), rows nested as the
/// sets with their colours, a column per header text, ignoring case.
void buildStandardModel(QStandardItemModel& model, Tessel::TesselElement* contents);

/// Bytes of the heap in use right now (malloc's own count, so it includes
/// the allocator's per-block overhead); 0 where it cannot be read.
std::size_t heapInUse();
/// True when heapInUse() gives real numbers.
bool heapIsReadable();

/// A benchmark body run once for each module count as "name/N".
typedef void (*CaseFunction)(benchmark::State& state, int modules);

/// Registers \a function under \a name; the program's main() adds it to
/// Google Benchmark once the module counts are known.
void registerCase(const char* name, CaseFunction function);

struct CaseRegistration
{
    CaseRegistration(const char* name, CaseFunction function) { registerCase(name, function); }
};

// For main(): the module counts to fill in, and the cases registered so far.
std::vector<int>& mutableModuleCounts();
const std::vector<std::pair<std::string, CaseFunction> >& registeredCases();

} // namespace KivDravoBench

/// Registers \a function (void f(benchmark::State&, int modules)) as a case
/// named \a name, shown with its time per module count and its growth in
/// the table at the end of the run.
#define KIVDRAVO_BENCH_CASE(name, function)                                                       \
    static const ::KivDravoBench::CaseRegistration kivdravoBenchCase_##function(name, function)
