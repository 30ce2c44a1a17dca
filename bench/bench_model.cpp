// Reading a generated document and building rows: the bare parse, the XML
// layer's read, the tree model's build and the QStandardItemModel a user
// would build instead. Each case times its own step only; what it needs
// before and what goes afterwards is made and freed with the timer paused.
#include "bench_support.h"

#include <KivDravoGui_TreeModel.h>
#include <Tessel/TesselInterface.h>

#include <QStandardItemModel>

#include <pugixml.hpp>

#include <memory>

namespace {

using KivDravoBench::documentText;
using KivDravoBench::readDocument;

void setBytes(benchmark::State& state, int modules)
{
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(documentText(modules).size()));
}

// 1. The limit: pugixml alone, with the options the XML layer reads with.
void parsePugixml(benchmark::State& state, int modules)
{
    const std::string& text = documentText(modules);
    for (auto _ : state) {
        std::unique_ptr<pugi::xml_document> document(new pugi::xml_document);
        const pugi::xml_parse_result result =
            document->load_buffer(text.data(), text.size(), pugi::parse_full, pugi::encoding_auto);
        benchmark::DoNotOptimize(result.status);
        state.PauseTiming();
        if (!result)
            state.SkipWithError("the document does not parse");
        document.reset();
        state.ResumeTiming();
    }
    setBytes(state, modules);
}
KIVDRAVO_BENCH_CASE("parse_pugixml", parsePugixml);

// 2. The XML layer's read of the same bytes.
void readTessel(benchmark::State& state, int modules)
{
    const std::string& text = documentText(modules);
    for (auto _ : state) {
        boost::shared_ptr<Tessel::TesselElement> contents =
            Tessel::TesselInterface::readFromBuffer(text.c_str());
        benchmark::DoNotOptimize(contents.get());
        state.PauseTiming();
        if (!contents)
            state.SkipWithError("the document does not read");
        contents.reset();
        state.ResumeTiming();
    }
    setBytes(state, modules);
}
KIVDRAVO_BENCH_CASE("read_Tessel", readTessel);

// 3. The tree model's rows, on a document read just before.
void buildTreeModel(benchmark::State& state, int modules)
{
    std::size_t rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        boost::shared_ptr<Tessel::TesselElement> contents = readDocument(modules);
        state.ResumeTiming();
        std::unique_ptr<KivDravoGui::KivDravoGui_TreeModel> model(new KivDravoGui::KivDravoGui_TreeModel);
        model->setDravoContents(contents);
        benchmark::DoNotOptimize(model->rowCount());
        state.PauseTiming();
        if (rows == 0)
            rows = KivDravoBench::countRows(*model);
        model.reset();
        contents.reset();
        state.ResumeTiming();
    }
    state.counters["rows"] = static_cast<double>(rows);
}
KIVDRAVO_BENCH_CASE("build_TreeModel", buildTreeModel);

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
        state.PauseTiming();
        if (rows == 0)
            rows = KivDravoBench::countRows(*model);
        model.reset();
        contents.reset();
        state.ResumeTiming();
    }
    state.counters["rows"] = static_cast<double>(rows);
}
KIVDRAVO_BENCH_CASE("build_QStandardItemModel", buildStandardItemModel);

} // namespace

namespace {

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
        state.ResumeTiming();
    }
}
KIVDRAVO_BENCH_CASE("itemMap_TreeModel", fillItemMap);

} // namespace
