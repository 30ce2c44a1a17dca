// Loading and building rows of large generated documents.
#include <KivDravoGui_TreeModel.h>
#include <Tessel/TesselInterface.h>

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <string>

namespace {

std::string generatedDocument(int modules)
{
    std::string text = "<SET CLASS=\"DESIGN\">";
    for (int module = 0; module < modules; ++module) {
        const std::string id = std::to_string(module);
        text += "<SET CLASS=\"MODULE\" ID=\"m" + id + "\">"
                "<VARIABLE VIEWDISP=\"Name\" VIEWTYPE=\"HEADER\" VALUE=\"Module " + id + "\"/>"
                "<VARIABLE VIEWDISP=\"Value\" VALUE=\"0x1000\"/>";
        for (int group = 0; group < 3; ++group) {
            text += "<SET><VARIABLE VIEWDISP=\"Name\" VALUE=\"Group\"/>";
            for (int leaf = 0; leaf < 2; ++leaf)
                text += "<SET><VARIABLE VIEWDISP=\"Name\" VALUE=\"Leaf\"/>"
                        "<VARIABLE VIEWDISP=\"Value\" VIEWTYPE=\"TEXTBOX\" VALUE=\"1\"/>"
                        "<VARIABLE VIEWDISP=\"Enabled\" VIEWTYPE=\"CHECKBOX\" VALUE=\"TRUE\"/></SET>";
            text += "</SET>";
        }
        text += "</SET>";
    }
    return text + "</SET>";
}

void BM_Parse(benchmark::State& state)
{
    const std::string text = generatedDocument(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        boost::shared_ptr<Tessel::TesselElement> contents =
            Tessel::TesselInterface::readFromBuffer(text.c_str());
        benchmark::DoNotOptimize(contents.get());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_Parse)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// About ten rows per module.
void BM_ParseAndBuildRows(benchmark::State& state)
{
    const std::string text = generatedDocument(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        boost::shared_ptr<Tessel::TesselElement> contents =
            Tessel::TesselInterface::readFromBuffer(text.c_str());
        KivDravoGui::KivDravoGui_TreeModel model;
        model.setDravoContents(contents);
        benchmark::DoNotOptimize(model.rowCount());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0) * 10);
}
BENCHMARK(BM_ParseAndBuildRows)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
