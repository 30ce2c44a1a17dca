// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

// The benchmark program: every case once per module count (or column count),
// then a table of the times, the ratios against the alternatives and their
// targets.
//
//   kivdravo-bench [--quick] [--warm] [N...] [--benchmark_...]
//
// N are module counts of the generated document (1,000, 10,000 and 100,000
// unless given; ten rows per module set); --quick leaves out the counts above
// 10,000. Cases run from a cold heap, as in a program that has just opened a
// file; --warm runs each of them a second time on a heap that keeps what is
// freed, printed beside as "warm". Other arguments go to Google Benchmark;
// unless they say otherwise, every case runs three times, the repetitions of
// all cases interleaved at random, so that a busy spell of the machine does
// not fall on one side of a ratio only.
#include "bench_support.h"

#include <QApplication>
#include <QFont>
#include <QtGlobal>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

using KivDravoBench::moduleCounts;

// True when each case also runs on a warm heap (--warm).
bool g_warm = false;

// The benchmark name of a case at a size, and of its warm run.
std::string runName(const std::string& name, int size, bool warm = false)
{
    return name + "/" + std::to_string(size) + (warm ? "/warm" : "");
}

// The largest module count that --quick keeps.
const int kQuickModules = 10000;

// CPU time per iteration in milliseconds of each repetition, and the
// counters of the last repetition, by benchmark name ("case/N").
struct Result
{
    std::vector<double> times;
    benchmark::UserCounters counters;
    bool failed = false;
};

class CollectingReporter : public benchmark::ConsoleReporter
{
public:
    std::map<std::string, Result> results;

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration)
                continue;
            Result& result = results[run.benchmark_name()];
            if (run.error_occurred) {
                result.failed = true;
                continue;
            }
            const double toMs = 1e3 / benchmark::GetTimeUnitMultiplier(run.time_unit);
            result.times.push_back(run.GetAdjustedCPUTime() * toMs);
            result.counters = run.counters;
        }
        benchmark::ConsoleReporter::ReportRuns(runs);
    }

    const Result* find(const std::string& name, int modules, bool warm = false) const
    {
        const auto it = results.find(runName(name, modules, warm));
        return it == results.end() || it->second.failed || it->second.times.empty() ? nullptr : &it->second;
    }

    // The fastest repetition's time in ms, since a busy machine only ever
    // slows a run down; negative when the case did not run.
    double time(const std::string& name, int modules, bool warm = false) const
    {
        const Result* result = find(name, modules, warm);
        if (!result)
            return -1;
        return *std::min_element(result->times.begin(), result->times.end());
    }

    double counter(const std::string& name, int modules, const char* counter) const
    {
        const Result* result = find(name, modules);
        if (!result)
            return -1;
        const auto it = result->counters.find(counter);
        return it == result->counters.end() ? -1 : it->second.value;
    }
};

std::string cpuName()
{
    std::ifstream info("/proc/cpuinfo");
    std::string line;
    while (std::getline(info, line)) {
        if (line.compare(0, 10, "model name") == 0) {
            const std::size_t colon = line.find(':');
            if (colon != std::string::npos)
                return line.substr(colon + 2);
        }
    }
    return "unknown processor";
}

std::string formatTime(double ms)
{
    if (ms < 0)
        return "-";
    char text[32];
    if (ms >= 100)
        std::snprintf(text, sizeof text, "%.0f ms", ms);
    else if (ms >= 10)
        std::snprintf(text, sizeof text, "%.1f ms", ms);
    else
        std::snprintf(text, sizeof text, "%.2f ms", ms);
    return text;
}

std::string formatNumber(double value, const char* format)
{
    if (value < 0)
        return "-";
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

std::size_t rowsOf(int modules)
{
    return KivDravoBench::documentRows(modules);
}

using KivDravoBench::CaseInfo;
using KivDravoBench::CaseKind;
using KivDravoBench::CaseScale;
using KivDravoBench::DocumentKind;

// True when a case on documents of \a kind has a result, so that the table
// makes no document of a kind that did not run.
bool kindRan(const CollectingReporter& reporter, DocumentKind kind)
{
    for (const CaseInfo& info : KivDravoBench::registeredCases())
        if (info.document == kind)
            for (int modules : moduleCounts())
                if (reporter.find(info.name, modules))
                    return true;
    return false;
}

double fileBytesPerRow(int modules, DocumentKind kind)
{
    return static_cast<double>(KivDravoBench::documentText(modules, kind).size())
        / static_cast<double>(KivDravoBench::documentRows(modules, kind));
}

// Cases that report bytes, not times.
bool isMemoryCase(const std::string& name)
{
    return name.compare(0, 7, "memory_") == 0;
}

bool runsAt(const CaseInfo& info, int modules)
{
    return info.maxModules <= 0 || modules <= info.maxModules;
}

// The sizes a case of \a scale runs at.
const std::vector<int>& sizesOf(CaseScale scale)
{
    return scale == CaseScale::Modules ? moduleCounts()
        : scale == CaseScale::Columns  ? KivDravoBench::columnCounts()
                                       : KivDravoBench::itemCounts();
}

// Growth between two sizes is judged only where both are beyond the
// processor's cache (100,000 rows and more), so that it measures the
// algorithms; below that it is shown.
const std::size_t kJudgedGrowthRows = 100000;

// The cell of a case that has no time at a size: not run, left out (and why) or failed.
std::string missing(const CollectingReporter& reporter, const std::string& name, int size)
{
    const std::string run = name + "/" + std::to_string(size);
    const auto skipped = KivDravoBench::skippedCases().find(run);
    if (skipped != KivDravoBench::skippedCases().end())
        return "skipped: " + skipped->second;
    return reporter.results.count(run) ? "failed" : "-";
}

struct Ratio
{
    std::string what;
    std::string target;
    double limit;
    std::vector<double> values; // per module count; negative when not measured
};

// The library cases whose judged growth exceeds its target, and whether any
// judged growth was measured at all.
struct GrowthVerdict
{
    std::vector<std::string> failures;
    bool measured = false;
};

// Prints the times of the cases of \a scale, per size, with the growth from
// each size to the next, and judges the growth of the library's cases.
GrowthVerdict printTimes(const CollectingReporter& reporter, CaseScale scale)
{
    const bool byRows = scale == CaseScale::Modules;
    const std::vector<int>& sizes = sizesOf(scale);
    auto label = [&](int size) {
        return byRows                       ? std::to_string(rowsOf(size)) + " rows"
            : scale == CaseScale::Columns ? std::to_string(size) + " columns"
                                          : "n = " + std::to_string(size);
    };
    auto judged = [&](std::size_t i) { return !byRows || rowsOf(sizes[i - 1]) >= kJudgedGrowthRows; };

    std::printf("\n| case | kind |");
    for (int size : sizes) {
        std::printf(" %s |", label(size).c_str());
        if (g_warm)
            std::printf(" %s warm |", label(size).c_str());
    }
    for (std::size_t i = 1; i < sizes.size(); ++i) {
        const double limit = 1.2 * sizes[i] / sizes[i - 1];
        if (judged(i))
            std::printf(" growth %s→%s (library ≤ %.0f×) |", label(sizes[i - 1]).c_str(), label(sizes[i]).c_str(),
                        limit);
        else
            std::printf(" growth %s→%s |", label(sizes[i - 1]).c_str(), label(sizes[i]).c_str());
    }
    std::printf("\n|---|---|");
    for (std::size_t i = 0; i < sizes.size() * (g_warm ? 3 : 2) - 1; ++i)
        std::printf("---:|");
    std::printf("\n");

    GrowthVerdict verdict;
    std::vector<std::string>& failures = verdict.failures;
    for (const CaseInfo& info : KivDravoBench::registeredCases()) {
        if (info.scale != scale || isMemoryCase(info.name))
            continue;
        const bool library = info.kind == CaseKind::Library;
        const bool growthJudged = library && info.growthJudged;
        std::printf("| %s | %s |", info.name.c_str(), library ? "library" : "alternative");
        for (int size : sizes) {
            const double time = reporter.time(info.name, size);
            std::printf(" %s |", time >= 0 ? formatTime(time).c_str()
                                            : missing(reporter, info.name, size).c_str());
            if (g_warm)
                std::printf(" %s |", formatTime(reporter.time(info.name, size, true)).c_str());
        }
        for (std::size_t i = 1; i < sizes.size(); ++i) {
            const double before = reporter.time(info.name, sizes[i - 1]);
            const double after = reporter.time(info.name, sizes[i]);
            if (before <= 0 || after < 0) {
                // A library case that ran at the larger size but was left out
                // or failed there has not shown its growth.
                if (growthJudged && judged(i) && reporter.results.count(info.name + "/" + std::to_string(sizes[i])))
                    failures.push_back(info.name);
                std::printf(" - |");
                continue;
            }
            const double growth = after / before;
            const double limit = 1.2 * sizes[i] / sizes[i - 1];
            if (!growthJudged || !judged(i)) {
                std::printf(" %.1f× |", growth);
                continue;
            }
            const bool holds = growth <= limit;
            verdict.measured = true;
            if (!holds)
                failures.push_back(info.name);
            std::printf(" %.1f× %s |", growth, holds ? "holds" : "FAILS");
        }
        std::printf("\n");
    }
    return verdict;
}

// The head of a table with two first columns named \a first ("a | b"), a
// column per module count and \a last (a further column's head, or nothing).
void printRowsHeader(const char* first, const char* last)
{
    std::printf("\n| %s |", first);
    for (int modules : moduleCounts())
        std::printf(" %zu rows |", rowsOf(modules));
    std::printf("%s\n|---|---|", last);
    for (std::size_t i = 0; i < moduleCounts().size(); ++i)
        std::printf("---:|");
    std::printf("%s\n", *last ? "---|" : "");
}

void printTable(const CollectingReporter& reporter)
{
    const std::vector<int>& counts = moduleCounts();
    std::printf("\n## Results\n\n");
    std::printf("%s, %d cores, Qt %s; CPU time per iteration, the fastest of the repetitions.\n",
                cpuName().c_str(), benchmark::CPUInfo::Get().num_cpus, qVersion());

    std::printf("\nDocuments: ten rows a module set; cases named with a kind after them ran on a document of "
                "that shape:\n");
    for (DocumentKind kind : KivDravoBench::documentKinds())
        if (kindRan(reporter, kind))
            std::printf("- %s: %s\n", *KivDravoBench::kindSuffix(kind) ? KivDravoBench::kindSuffix(kind) + 1 : "generated",
                        KivDravoBench::kindDescription(kind));

    const GrowthVerdict rowGrowth = printTimes(reporter, CaseScale::Modules);
    bool anyColumns = false;
    bool anyItems = false;
    for (const CaseInfo& info : KivDravoBench::registeredCases()) {
        anyColumns = anyColumns || info.scale == CaseScale::Columns;
        anyItems = anyItems || info.scale == CaseScale::Items;
    }
    GrowthVerdict columnGrowth;
    if (anyColumns)
        columnGrowth = printTimes(reporter, CaseScale::Columns);
    GrowthVerdict itemGrowth;
    if (anyItems)
        itemGrowth = printTimes(reporter, CaseScale::Items);

    // Memory per row, and the file's own bytes per row of each kind of document that ran.
    printRowsHeader("bytes held per row | kind", "");
    for (DocumentKind kind : KivDravoBench::documentKinds()) {
        if (!kindRan(reporter, kind))
            continue;
        std::printf("| the file itself%s | - |", KivDravoBench::kindSuffix(kind));
        for (int modules : counts)
            std::printf(" %.0f |", fileBytesPerRow(modules, kind));
        std::printf("\n");
    }
    for (const CaseInfo& info : KivDravoBench::registeredCases()) {
        if (!isMemoryCase(info.name))
            continue;
        std::printf("| %s | %s |", info.name.c_str() + 7, info.kind == CaseKind::Library ? "library" : "alternative");
        for (int modules : counts)
            std::printf(" %s |",
                        formatNumber(reporter.counter(info.name, modules, "bytes_per_row"), "%.0f").c_str());
        std::printf("\n");
    }

    // The targets, as ratios within this run.
    // Ratios of times are judged cold; with --warm each is shown again warm.
    std::vector<Ratio> ratios;
    bool warmNow = false;
    auto addRatio = [&](const std::string& what, const std::string& target, double limit, auto value) {
        Ratio ratio{what, target, limit, {}};
        for (int modules : counts)
            ratio.values.push_back(value(modules));
        ratios.push_back(ratio);
    };
    auto ratioOf = [&](const std::string& what, const std::string& target, double limit, auto value) {
        warmNow = false;
        addRatio(what, target, limit, value);
        if (g_warm) {
            warmNow = true;
            addRatio(what + " (warm)", "(shown)", -1, value);
            warmNow = false;
        }
    };
    auto divide = [](double a, double b) { return a < 0 || b <= 0 ? -1.0 : a / b; };
    auto sum = [](double a, double b) { return a < 0 || b < 0 ? -1.0 : a + b; };
    auto time = [&](const char* name, int n) { return reporter.time(name, n, warmNow); };
    auto bytes = [&](const char* name, int n) { return reporter.counter(name, n, "bytes_per_row"); };
    // The read, build and memory targets, on every kind of document that ran.
    for (DocumentKind kind : KivDravoBench::documentKinds()) {
        if (!kindRan(reporter, kind))
            continue;
        const std::string k = KivDravoBench::kindSuffix(kind);
        const std::string read = "read_Tessel" + k, build = "build_TreeModel" + k, parse = "parse_pugixml" + k;
        const std::string readFile = "readFile_Tessel" + k, plain = "read_file" + k;
        ratioOf(read + " + " + build + " / " + parse, "≤ 1.3", 1.3, [&](int n) {
            return divide(sum(time(read.c_str(), n), time(build.c_str(), n)), time(parse.c_str(), n));
        });
        ratioOf(readFile + " / " + plain, "≤ 2.0", 2.0,
                [&](int n) { return divide(time(readFile.c_str(), n), time(plain.c_str(), n)); });
        const std::string document = "memory_document" + k, model = "memory_TreeModel" + k;
        addRatio("memory document" + k + " + TreeModel" + k + " / the file's bytes", "≤ 2.5", 2.5, [&](int n) {
            return divide(sum(bytes(document.c_str(), n), bytes(model.c_str(), n)), fileBytesPerRow(n, kind));
        });
    }
    ratioOf("read_Tessel + build_TreeModel / readBuild_QDomDocument", "(shown)", -1, [&](int n) {
        return divide(sum(time("read_Tessel", n), time("build_TreeModel", n)), time("readBuild_QDomDocument", n));
    });
    ratioOf("build_TreeModel / build_QStandardItemModel", "≤ 0.25", 0.25, [&](int n) {
        return divide(time("build_TreeModel", n), time("build_QStandardItemModel", n));
    });
    ratioOf("firstPaint_TreeView / firstPaint_QTreeView", "≤ 0.5", 0.5, [&](int n) {
        return divide(time("firstPaint_TreeView", n), time("firstPaint_QTreeView", n));
    });
    ratioOf("firstPaintBuilt_TreeViewKept / firstPaintBuilt_QTreeView", "≤ 0.5", 0.5, [&](int n) {
        return divide(time("firstPaintBuilt_TreeViewKept", n), time("firstPaintBuilt_QTreeView", n));
    });
    ratioOf("firstPaintBuilt_TreeView / firstPaintBuilt_QTreeView", "(shown)", -1, [&](int n) {
        return divide(time("firstPaintBuilt_TreeView", n), time("firstPaintBuilt_QTreeView", n));
    });
    ratioOf("viewportPaint_ItemDelegate / viewportPaint_QStyledItemDelegate", "≤ 1.0", 1.0, [&](int n) {
        return divide(time("viewportPaint_ItemDelegate", n), time("viewportPaint_QStyledItemDelegate", n));
    });
    ratioOf("viewportScroll_ItemDelegate / viewportScroll_QStyledItemDelegate", "(shown)", -1, [&](int n) {
        return divide(time("viewportScroll_ItemDelegate", n), time("viewportScroll_QStyledItemDelegate", n));
    });
    // The hand-made lookups against the faster of the standard containers that would replace them: no
    // slower where all of them fit the caches, faster beyond.
    const auto againstStandard = [&](const char* library, const char* first, const char* second) {
        const std::string standard = second ? std::string("the faster of ") + first + ", " + second : first;
        ratioOf(std::string(library) + " / " + standard, "≤ 1.1", 1.1, [&](int n) {
            const double a = time(first, n), b = second ? time(second, n) : a;
            return divide(time(library, n), a < 0 || b < 0 ? -1.0 : std::min(a, b));
        });
    };
    againstStandard("expandedSets_SetsById", "expandedSets_unordered_map", "expandedSets_QHash");
    againstStandard("heldRows_PersistentRows", "heldRows_unordered_set", "heldRows_QSet");
    againstStandard("findName_NameTable", "findName_unordered_set", nullptr);
    addRatio("memory TreeModel / QStandardItemModel", "≤ 0.25", 0.25, [&](int n) {
        return divide(bytes("memory_TreeModel", n), bytes("memory_QStandardItemModel", n));
    });
    addRatio("memory document + TreeModel / QDomDocument", "(shown)", -1, [&](int n) {
        return divide(sum(bytes("memory_document", n), bytes("memory_TreeModel", n)), bytes("memory_QDomDocument", n));
    });

    printRowsHeader("ratio | target", " holds at every size |");
    for (const Ratio& ratio : ratios) {
        std::printf("| %s | %s |", ratio.what.c_str(), ratio.target.c_str());
        std::string failing;
        bool measured = false;
        for (std::size_t i = 0; i < ratio.values.size(); ++i) {
            const double value = ratio.values[i];
            std::printf(" %s |", formatNumber(value, "%.2f").c_str());
            if (value < 0)
                continue;
            measured = true;
            if (ratio.limit >= 0 && value > ratio.limit)
                failing += (failing.empty() ? "" : ", ") + std::to_string(rowsOf(counts[i]));
        }
        const std::string verdict = ratio.limit < 0 ? "-"
            : !measured                              ? "not measured"
            : failing.empty()                        ? "yes"
                                                     : "NO (at " + failing + " rows)";
        std::printf(" %s |\n", verdict.c_str());
    }

    auto growthVerdict = [](const GrowthVerdict& growth) {
        if (!growth.failures.empty()) {
            std::string names;
            for (const std::string& name : growth.failures)
                names += (names.empty() ? "" : ", ") + name;
            return "NO (" + names + ")";
        }
        return std::string(growth.measured ? "yes" : "not measured");
    };
    std::printf("| growth of every library case from %zu rows up | ≤ 1.2 × size ratio |",
                kJudgedGrowthRows);
    for (std::size_t i = 0; i < counts.size(); ++i)
        std::printf(" |");
    std::printf(" %s |\n", growthVerdict(rowGrowth).c_str());
    if (anyColumns) {
        std::printf("| growth of every column case | ≤ 1.2 × size ratio |");
        for (std::size_t i = 0; i < counts.size(); ++i)
            std::printf(" |");
        std::printf(" %s |\n", growthVerdict(columnGrowth).c_str());
    }
    if (anyItems) {
        std::printf("| growth of every case per item count | ≤ 1.2 × size ratio |");
        for (std::size_t i = 0; i < counts.size(); ++i)
            std::printf(" |");
        std::printf(" %s |\n", growthVerdict(itemGrowth).c_str());
    }
}

} // namespace

int main(int argc, char** argv)
{
    // Offscreen, with one font, so that Qt 5 and Qt 6 paint the same rows.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The shipped pictures, as the demo finds them.
    if (qEnvironmentVariableIsEmpty("VANTIR"))
        qputenv("VANTIR", KIVDRAVO_SOURCE_DIR);
    QApplication app(argc, argv);
    QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 9));

    // Module counts first; what is left goes to Google Benchmark.
    std::vector<char*> rest;
    std::vector<int> counts;
    bool quick = false;
    bool repetitionsGiven = false;
    bool interleavingGiven = false;
    for (int i = 0; i < argc; ++i) {
        char* end = nullptr;
        const long value = i > 0 ? std::strtol(argv[i], &end, 10) : 0;
        if (i > 0 && end && *end == '\0' && value > 0 && value <= 1000000) {
            counts.push_back(static_cast<int>(value));
            continue;
        }
        const std::string argument = argv[i];
        if (argument == "--quick") {
            quick = true;
            continue;
        }
        if (argument == "--warm") {
            g_warm = true;
            continue;
        }
        repetitionsGiven = repetitionsGiven || argument.rfind("--benchmark_repetitions", 0) == 0;
        interleavingGiven = interleavingGiven || argument.rfind("--benchmark_enable_random_interleaving", 0) == 0;
        rest.push_back(argv[i]);
    }
    char repetitions[] = "--benchmark_repetitions=3";
    char interleaving[] = "--benchmark_enable_random_interleaving=true";
    if (!repetitionsGiven)
        rest.push_back(repetitions);
    if (!interleavingGiven)
        rest.push_back(interleaving);
    std::vector<int>& sizes = KivDravoBench::mutableModuleCounts();
    if (!counts.empty())
        sizes = counts;
    if (quick)
        sizes.erase(std::remove_if(sizes.begin(), sizes.end(), [](int modules) { return modules > kQuickModules; }),
                    sizes.end());
    std::sort(sizes.begin(), sizes.end());
    sizes.erase(std::unique(sizes.begin(), sizes.end()), sizes.end());
    if (sizes.empty()) {
        std::fprintf(stderr, "kivdravo-bench: no module count left to run\n");
        return 2;
    }
    int restCount = static_cast<int>(rest.size());
    benchmark::Initialize(&restCount, rest.data());
    if (benchmark::ReportUnrecognizedArguments(restCount, rest.data()))
        return 2;

    for (const CaseInfo& info : KivDravoBench::registeredCases()) {
        const bool byRows = info.scale == CaseScale::Modules;
        for (int size : sizesOf(info.scale)) {
            if (byRows && !runsAt(info, size))
                continue;
            const KivDravoBench::CaseFunction function = info.function;
            // Bytes held do not depend on how the heap reuses freed memory.
            for (bool warm : {false, true}) {
                if (warm && (!g_warm || isMemoryCase(info.name)))
                    continue;
                const std::string name = runName(info.name, size, warm);
                benchmark::RegisterBenchmark(name.c_str(), [function, size, name, warm](benchmark::State& state) {
                    KivDravoBench::setRunningCase(name);
                    KivDravoBench::setHeapMode(warm ? KivDravoBench::HeapMode::Warm : KivDravoBench::HeapMode::Cold);
                    function(state, size);
                })->Unit(benchmark::kMillisecond);
            }
        }
    }

    CollectingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    printTable(reporter);
    benchmark::Shutdown();
    // A case that failed makes the run fail, so that a smoke run catches it;
    // one left out at a size where it would take too long does not.
    for (const auto& result : reporter.results)
        if (result.second.failed && !KivDravoBench::skippedCases().count(result.first))
            return 1;
    return 0;
}
