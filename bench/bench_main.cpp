// The benchmark program: every case once per module count, then a table of
// the times, the ratios against the alternatives and their targets.
//
//   kivdravo-bench [N...] [--benchmark_...]
//
// N are module counts of the generated document (1,000 and 10,000 unless
// given; ten rows per module set). Other arguments go to Google Benchmark;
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

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

using KivDravoBench::moduleCounts;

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

    const Result* find(const std::string& name, int modules) const
    {
        const auto it = results.find(name + "/" + std::to_string(modules));
        return it == results.end() || it->second.failed || it->second.times.empty() ? nullptr : &it->second;
    }

    // The fastest repetition's time in ms, since a busy machine only ever
    // slows a run down; negative when the case did not run.
    double time(const std::string& name, int modules) const
    {
        const Result* result = find(name, modules);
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

// Cases that report bytes, not times.
bool isMemoryCase(const std::string& name)
{
    return name.compare(0, 7, "memory_") == 0;
}

struct Ratio
{
    std::string what;
    std::string target;
    double limit;
    std::vector<double> values; // per module count; negative when not measured
};

void printTable(const CollectingReporter& reporter)
{
    const std::vector<int>& counts = moduleCounts();
    std::printf("\n## Results\n\n");
    std::printf("%s, %d cores, Qt %s; CPU time per iteration, the fastest of the repetitions.\n\n",
                cpuName().c_str(), benchmark::CPUInfo::Get().num_cpus, qVersion());

    // Times, with the growth from one module count to the next.
    std::printf("| case |");
    for (int modules : counts)
        std::printf(" %zu rows |", rowsOf(modules));
    for (std::size_t i = 1; i < counts.size(); ++i)
        std::printf(" growth %zu→%zu (target) |", rowsOf(counts[i - 1]), rowsOf(counts[i]));
    std::printf("\n|---|");
    for (std::size_t i = 0; i < counts.size() * 2 - 1; ++i)
        std::printf("---:|");
    std::printf("\n");
    std::vector<std::string> growthFailures;
    for (const auto& entry : KivDravoBench::registeredCases()) {
        const std::string& name = entry.first;
        if (isMemoryCase(name))
            continue;
        std::printf("| %s |", name.c_str());
        for (int modules : counts)
            std::printf(" %s |", formatTime(reporter.time(name, modules)).c_str());
        for (std::size_t i = 1; i < counts.size(); ++i) {
            const double before = reporter.time(name, counts[i - 1]);
            const double after = reporter.time(name, counts[i]);
            // Linear growth, with a fifth more for cache effects.
            const double limit = 1.2 * counts[i] / counts[i - 1];
            if (before <= 0 || after < 0) {
                std::printf(" - |");
                continue;
            }
            const double growth = after / before;
            const bool holds = growth <= limit;
            if (!holds)
                growthFailures.push_back(name);
            std::printf(" %.1f× (≤ %.0f×) %s |", growth, limit, holds ? "holds" : "FAILS");
        }
        std::printf("\n");
    }

    // Memory per row.
    bool anyMemory = false;
    for (const auto& entry : KivDravoBench::registeredCases())
        anyMemory = anyMemory || isMemoryCase(entry.first);
    if (anyMemory) {
        std::printf("\n| bytes held per row |");
        for (int modules : counts)
            std::printf(" %zu rows |", rowsOf(modules));
        std::printf("\n|---|");
        for (std::size_t i = 0; i < counts.size(); ++i)
            std::printf("---:|");
        std::printf("\n");
        for (const auto& entry : KivDravoBench::registeredCases()) {
            if (!isMemoryCase(entry.first))
                continue;
            std::printf("| %s |", entry.first.c_str() + 7);
            for (int modules : counts)
                std::printf(" %s |",
                            formatNumber(reporter.counter(entry.first, modules, "bytes_per_row"), "%.0f").c_str());
            std::printf("\n");
        }
    }

    // The targets.
    std::vector<Ratio> ratios;
    auto ratioOf = [&](const std::string& what, const std::string& target, double limit, auto value) {
        Ratio ratio{what, target, limit, {}};
        for (int modules : counts)
            ratio.values.push_back(value(modules));
        ratios.push_back(ratio);
    };
    auto divide = [](double a, double b) { return a < 0 || b <= 0 ? -1.0 : a / b; };
    ratioOf("read + build (2 + 3) / bare parse (1)", "≤ 1.5", 1.5, [&](int n) {
        const double read = reporter.time("read_Tessel", n);
        const double build = reporter.time("build_TreeModel", n);
        return read < 0 || build < 0 ? -1.0 : divide(read + build, reporter.time("parse_pugixml", n));
    });
    ratioOf("model build (3) / QStandardItemModel build (4)", "≤ 0.25", 0.25, [&](int n) {
        return divide(reporter.time("build_TreeModel", n), reporter.time("build_QStandardItemModel", n));
    });
    ratioOf("read + build + first paint (5), library / QStandardItemModel", "≤ 0.5", 0.5, [&](int n) {
        return divide(reporter.time("firstPaint_TreeView", n), reporter.time("firstPaint_QTreeView", n));
    });
    ratioOf("viewport paint (6), library delegate / QStyledItemDelegate", "≤ 1.3", 1.3, [&](int n) {
        return divide(reporter.time("viewportPaint_ItemDelegate", n),
                      reporter.time("viewportPaint_QStyledItemDelegate", n));
    });
    ratioOf("model memory per row (8) / QStandardItemModel's", "≤ 0.25", 0.25, [&](int n) {
        return divide(reporter.counter("memory_TreeModel", n, "bytes_per_row"),
                      reporter.counter("memory_QStandardItemModel", n, "bytes_per_row"));
    });
    ratioOf("model memory per row (8) / the document's", "(shown)", -1, [&](int n) {
        return divide(reporter.counter("memory_TreeModel", n, "bytes_per_row"),
                      reporter.counter("memory_document", n, "bytes_per_row"));
    });

    std::printf("\n| ratio | target |");
    for (int modules : counts)
        std::printf(" %zu rows |", rowsOf(modules));
    std::printf(" holds at %zu rows |\n|---|---|", rowsOf(counts.back()));
    for (std::size_t i = 0; i < counts.size(); ++i)
        std::printf("---:|");
    std::printf("---|\n");
    for (const Ratio& ratio : ratios) {
        std::printf("| %s | %s |", ratio.what.c_str(), ratio.target.c_str());
        for (double value : ratio.values)
            std::printf(" %s |", formatNumber(value, "%.2f").c_str());
        const double last = ratio.values.back();
        const char* verdict = ratio.limit < 0 ? "-" : last < 0 ? "not measured" : last <= ratio.limit ? "yes" : "NO";
        std::printf(" %s |\n", verdict);
    }
    std::printf("| growth of every case between sizes | ≤ 1.2 × size ratio |");
    for (std::size_t i = 0; i < counts.size(); ++i)
        std::printf(" |");
    std::printf(" %s |\n", counts.size() < 2 ? "not measured" : growthFailures.empty() ? "yes" : "NO");
}

} // namespace

int main(int argc, char** argv)
{
#if defined(__GLIBC__)
    // Freed memory stays with the process and large blocks come from the
    // heap, as in a host that has been running a while; otherwise whichever
    // case runs first after a large free pays the page faults of all of them.
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
    mallopt(M_TRIM_THRESHOLD, -1);
#endif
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
    if (!counts.empty())
        KivDravoBench::mutableModuleCounts() = counts;
    int restCount = static_cast<int>(rest.size());
    benchmark::Initialize(&restCount, rest.data());
    if (benchmark::ReportUnrecognizedArguments(restCount, rest.data()))
        return 2;

    for (const auto& entry : KivDravoBench::registeredCases()) {
        for (int modules : moduleCounts()) {
            const KivDravoBench::CaseFunction function = entry.second;
            const std::string name = entry.first + "/" + std::to_string(modules);
            benchmark::RegisterBenchmark(name.c_str(), [function, modules](benchmark::State& state) {
                function(state, modules);
            })->Unit(benchmark::kMillisecond);
        }
    }

    CollectingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    printTable(reporter);
    benchmark::Shutdown();
    // A case that failed makes the run fail, so that a smoke run catches it.
    for (const auto& result : reporter.results)
        if (result.second.failed)
            return 1;
    return 0;
}
