// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

// Reading a generated document and building rows: the bare parse, the XML
// layer's read, the tree model's build and the QStandardItemModel a user
// would build instead, from the XML layer's document or from a QDomDocument. Each case times its own step only; what it needs
// before and what goes afterwards is made and freed with the timer paused.
#include "bench_support.h"

#include <KivDravoGui_TreeModel.h>
#include <Tessel/TesselInterface.h>

#include <QByteArray>
#include <QDomDocument>
#include <QStandardItemModel>

#include <pugixml.hpp>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>

namespace {

using KivDravoBench::DocumentKind;
using KivDravoBench::documentText;
using KivDravoBench::readDocument;

// After a build: with the timer paused, counts the model's rows once and
// frees the model and what it was built from.
template <typename Model, typename Source>
void countAndFree(benchmark::State& state, std::unique_ptr<Model>& model, Source& source, std::size_t& rows)
{
    state.PauseTiming();
    if (rows == 0)
        rows = KivDravoBench::countRows(*model);
    model.reset();
    source.reset();
    KivDravoBench::coolHeap();
    state.ResumeTiming();
}

void setBytes(benchmark::State& state, int modules, DocumentKind kind)
{
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(documentText(modules, kind).size()));
}

// 1. The limit: pugixml alone, with the options the XML layer reads with.
template <DocumentKind Kind>
void parsePugixml(benchmark::State& state, int modules)
{
    const std::string& text = documentText(modules, Kind);
    for (auto _ : state) {
        std::unique_ptr<pugi::xml_document> document(new pugi::xml_document);
        const pugi::xml_parse_result result =
            document->load_buffer(text.data(), text.size(), pugi::parse_full, pugi::encoding_auto);
        benchmark::DoNotOptimize(result.status);
        state.PauseTiming();
        if (!result) {
            state.SkipWithError("the document does not parse");
            break;
        }
        document.reset();
        KivDravoBench::coolHeap();
        state.ResumeTiming();
    }
    setBytes(state, modules, Kind);
}
KIVDRAVO_BENCH_KIND_CASE("parse_pugixml", parsePugixml, KivDravoBench::CaseKind::Alternative);

// 2. The XML layer's read of the same bytes.
template <DocumentKind Kind>
void readTessel(benchmark::State& state, int modules)
{
    const std::string& text = documentText(modules, Kind);
    for (auto _ : state) {
        boost::shared_ptr<Tessel::TesselElement> contents =
            Tessel::TesselInterface::readFromBuffer(text.c_str());
        benchmark::DoNotOptimize(contents.get());
        state.PauseTiming();
        if (!contents) {
            state.SkipWithError("the document does not read");
            break;
        }
        contents.reset();
        KivDravoBench::coolHeap();
        state.ResumeTiming();
    }
    setBytes(state, modules, Kind);
}
KIVDRAVO_BENCH_KIND_CASE("read_Tessel", readTessel, KivDravoBench::CaseKind::Library);

// 2b. The second limit: a plain read() of the file into a buffer of its size.
template <DocumentKind Kind>
void readFilePlain(benchmark::State& state, int modules)
{
    const std::string& path = KivDravoBench::documentFile(modules, Kind);
    for (auto _ : state) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        struct stat info;
        if (fd < 0 || ::fstat(fd, &info) != 0) {
            state.SkipWithError("the document file does not open");
            break;
        }
        const std::size_t size = static_cast<std::size_t>(info.st_size);
        std::unique_ptr<char[]> buffer(new char[size + 1]);
        std::size_t done = 0;
        while (done < size) {
            const ssize_t got = ::read(fd, buffer.get() + done, size - done);
            if (got <= 0)
                break;
            done += static_cast<std::size_t>(got);
        }
        ::close(fd);
        buffer[done] = '\0';
        benchmark::DoNotOptimize(buffer.get());
        state.PauseTiming();
        if (done != size) {
            state.SkipWithError("the document file does not read");
            break;
        }
        buffer.reset();
        KivDravoBench::coolHeap();
        state.ResumeTiming();
    }
    setBytes(state, modules, Kind);
}
KIVDRAVO_BENCH_KIND_CASE("read_file", readFilePlain, KivDravoBench::CaseKind::Alternative);

// 2c. The XML layer's read of the same file, as a host opens one.
template <DocumentKind Kind>
void readFileTessel(benchmark::State& state, int modules)
{
    const std::string& path = KivDravoBench::documentFile(modules, Kind);
    for (auto _ : state) {
        boost::shared_ptr<Tessel::TesselElement> contents = Tessel::TesselInterface::readFromFile(path.c_str());
        benchmark::DoNotOptimize(contents.get());
        state.PauseTiming();
        if (!contents) {
            state.SkipWithError("the document file does not read");
            break;
        }
        contents.reset();
        KivDravoBench::coolHeap();
        state.ResumeTiming();
    }
    setBytes(state, modules, Kind);
}
KIVDRAVO_BENCH_KIND_CASE("readFile_Tessel", readFileTessel, KivDravoBench::CaseKind::Library);

// 3. The tree model's rows, on a document read just before.
template <DocumentKind Kind>
void buildTreeModel(benchmark::State& state, int modules)
{
    std::size_t rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        boost::shared_ptr<Tessel::TesselElement> contents = readDocument(modules, Kind);
        state.ResumeTiming();
        std::unique_ptr<KivDravoGui::KivDravoGui_TreeModel> model(new KivDravoGui::KivDravoGui_TreeModel);
        model->setDravoContents(contents);
        benchmark::DoNotOptimize(model->rowCount());
        countAndFree(state, model, contents, rows);
    }
    state.counters["rows"] = static_cast<double>(rows);
}
KIVDRAVO_BENCH_KIND_CASE("build_TreeModel", buildTreeModel, KivDravoBench::CaseKind::Library);

// 4. The alternative: a QStandardItemModel with one item per cell.
void buildStandardItemModel(benchmark::State& state, int modules)
{
    std::size_t rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        boost::shared_ptr<Tessel::TesselElement> contents = readDocument(modules);
        state.ResumeTiming();
        std::unique_ptr<QStandardItemModel> model(new QStandardItemModel);
        KivDravoBench::buildStandardModel(*model, contents.get());
        benchmark::DoNotOptimize(model->rowCount());
        countAndFree(state, model, contents, rows);
    }
    state.counters["rows"] = static_cast<double>(rows);
}
KIVDRAVO_BENCH_ALTERNATIVE("build_QStandardItemModel", buildStandardItemModel, 0);

// The path of a Qt program without pugixml: QDomDocument reads the bytes and
// a walk of its nodes builds the same QStandardItemModel. Its nodes take
// several times the memory of the XML layer's, so it stops at 100,000 rows.
void readBuildDomDocument(benchmark::State& state, int modules)
{
    const std::string& text = documentText(modules);
    const QByteArray bytes = QByteArray::fromRawData(text.data(), static_cast<int>(text.size()));
    std::size_t rows = 0;
    for (auto _ : state) {
        std::unique_ptr<QDomDocument> document(new QDomDocument);
        if (!document->setContent(bytes)) {
            state.SkipWithError("QDomDocument does not read the document");
            break;
        }
        std::unique_ptr<QStandardItemModel> model(new QStandardItemModel);
        KivDravoBench::buildStandardModel(*model, *document);
        benchmark::DoNotOptimize(model->rowCount());
        countAndFree(state, model, document, rows);
    }
    state.counters["rows"] = static_cast<double>(rows);
}
KIVDRAVO_BENCH_ALTERNATIVE("readBuild_QDomDocument", readBuildDomDocument, 10000);

} // namespace

namespace {

// A build that meets \a count variables with count / 2 header texts: rows of
// 100 variables, 50 of them with new texts (every seventh not ASCII) and 50
// with the texts of the row before, every fifth of those in other letter
// case. Rows are few, so that the time is the header texts' lookups.
void buildHeaderTexts(benchmark::State& state, int count)
{
    const int rows = count / 100;
    const auto header = [](int number, bool upper) {
        if (number % 7 == 6)
            return std::string(upper ? "GR\xc3\x96\xc3\x9f" "E " : "Gr\xc3\xb6\xc3\x9f" "e ") + std::to_string(number);
        return std::string(upper ? "HEADER " : "Header ") + std::to_string(number);
    };
    std::string text = "<SET>\n";
    for (int row = 0; row < rows; ++row) {
        text += "<SET>";
        for (int i = 0; i < 50; ++i) {
            text += "<VARIABLE VIEWDISP=\"" + header(row * 50 + i, false) + "\" VALUE=\"v\"/>";
            if (row > 0)
                text += "<VARIABLE VIEWDISP=\"" + header((row - 1) * 50 + i, i % 5 == 4) + "\" VALUE=\"w\"/>";
        }
        text += "</SET>\n";
    }
    text += "</SET>\n";
    for (auto _ : state) {
        state.PauseTiming();
        boost::shared_ptr<Tessel::TesselElement> contents = KivDravoBench::readText(text);
        state.ResumeTiming();
        std::unique_ptr<KivDravoGui::KivDravoGui_TreeModel> model(new KivDravoGui::KivDravoGui_TreeModel);
        model->setDravoContents(contents);
        benchmark::DoNotOptimize(model->columnCount());
        state.PauseTiming();
        if (model->columnCount() != rows * 50) {
            state.SkipWithError("the build did not give each header text one column");
            break;
        }
        model.reset();
        contents.reset();
        KivDravoBench::coolHeap();
        state.ResumeTiming();
    }
    state.counters["headerTexts"] = static_cast<double>(rows * 50);
}
KIVDRAVO_BENCH_ITEMS_CASE("build_headerTexts", buildHeaderTexts);

// The item map, filled from the rows when it is first asked for.
void fillItemMap(benchmark::State& state, int modules)
{
    for (auto _ : state) {
        state.PauseTiming();
        boost::shared_ptr<Tessel::TesselElement> contents = readDocument(modules);
        std::unique_ptr<KivDravoGui::KivDravoGui_TreeModel> model(new KivDravoGui::KivDravoGui_TreeModel);
        model->setDravoContents(contents);
        state.ResumeTiming();
        benchmark::DoNotOptimize(model->getAllTreeItemsMap().size());
        state.PauseTiming();
        model.reset();
        contents.reset();
        KivDravoBench::coolHeap();
        state.ResumeTiming();
    }
}
KIVDRAVO_BENCH_CASE("itemMap_TreeModel", fillItemMap);

} // namespace
