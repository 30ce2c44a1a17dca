// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

// What a user sees: reading a document, building its rows and the first
// paint of an 800 × 600 view (offscreen grab), the paint of one full
// viewport of the sample document's cell kinds, and the paint of a page
// further down each time, each against QTreeView with a QStandardItemModel
// and QStyledItemDelegate.
#include "bench_support.h"

#include <KivDravoGui_ItemDelegate.h>
#include <KivDravoGui_TreeModel.h>
#include <KivDravoGui_TreeView.h>
#include <KivDravoGui_Utils.h>
#include <Tessel/TesselInterface.h>

#include <QPixmap>
#include <QScrollBar>
#include <QString>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTreeView>

#include <fstream>
#include <memory>
#include <sstream>

namespace {

using KivDravoBench::documentText;
using KivDravoGui::KivDravoGui_TreeModel;
using KivDravoGui::KivDravoGui_TreeView;

const int kWidth = 800;
const int kHeight = 600;

boost::shared_ptr<Tessel::TesselElement> read(const std::string& text)
{
    boost::shared_ptr<Tessel::TesselElement> contents = Tessel::TesselInterface::readFromBuffer(text.c_str());
    if (!contents) {
        std::fprintf(stderr, "kivdravo-bench: a benchmark document does not read\n");
        std::exit(1);
    }
    return contents;
}

// With KIVDRAVO_BENCH_PICTURES set to a folder, the pictures of the paint
// cases are saved there to be looked at.
void keep(const QPixmap& picture, const char* name, int modules)
{
    const QString folder = qEnvironmentVariable("KIVDRAVO_BENCH_PICTURES");
    if (!folder.isEmpty())
        picture.save(folder + QStringLiteral("/%1-%2.png").arg(QLatin1String(name)).arg(modules));
}

// 5. Read, build and the first paint of a new view, as a host opening a file.
void firstPaintTreeView(benchmark::State& state, int modules)
{
    const std::string& text = documentText(modules);
    for (auto _ : state) {
        boost::shared_ptr<Tessel::TesselElement> contents =
            Tessel::TesselInterface::readFromBuffer(text.c_str());
        std::unique_ptr<KivDravoGui_TreeView> view(new KivDravoGui_TreeView);
        view->resize(kWidth, kHeight);
        view->setDravoContents(contents);
        const QPixmap picture = view->grab();
        benchmark::DoNotOptimize(picture.cacheKey());
        state.PauseTiming();
        keep(picture, "firstPaint_TreeView", modules);
        view.reset();
        contents.reset();
        state.ResumeTiming();
    }
}
KIVDRAVO_BENCH_CASE("firstPaint_TreeView", firstPaintTreeView);

void firstPaintQTreeView(benchmark::State& state, int modules)
{
    const std::string& text = documentText(modules);
    for (auto _ : state) {
        boost::shared_ptr<Tessel::TesselElement> contents =
            Tessel::TesselInterface::readFromBuffer(text.c_str());
        std::unique_ptr<QStandardItemModel> model(new QStandardItemModel);
        KivDravoBench::buildStandardModel(*model, contents.get());
        std::unique_ptr<QTreeView> view(new QTreeView);
        view->setItemDelegate(new QStyledItemDelegate(view.get()));
        view->resize(kWidth, kHeight);
        view->setModel(model.get());
        const QPixmap picture = view->grab();
        benchmark::DoNotOptimize(picture.cacheKey());
        state.PauseTiming();
        keep(picture, "firstPaint_QTreeView", modules);
        view.reset();
        model.reset();
        contents.reset();
        state.ResumeTiming();
    }
}
KIVDRAVO_BENCH_ALTERNATIVE("firstPaint_QTreeView", firstPaintQTreeView, 0);

// 5b. The first paint of a new view over a model built before, on the
// document with pictures that are found: each shown module row asks for its
// two pictures as it is painted.
// Without keeping pictures, each paint reads and decodes the files again.
void firstPaintBuilt(benchmark::State& state, int modules, bool keepPictures)
{
    KivDravoGui::KivDravoGui_Utils::setImageCacheEnabled(keepPictures);
    boost::shared_ptr<Tessel::TesselElement> contents = KivDravoBench::readDocument(modules, KivDravoBench::DocumentKind::Pictures);
    KivDravoGui_TreeModel model;
    model.setDravoContents(contents);
    for (auto _ : state) {
        std::unique_ptr<KivDravoGui_TreeView> view(new KivDravoGui_TreeView);
        view->setItemDelegate(new KivDravoGui::KivDravoGui_ItemDelegate(view.get()));
        view->setUniformRowHeights(true);
        view->resize(kWidth, kHeight);
        view->setModel(&model);
        const QPixmap picture = view->grab();
        benchmark::DoNotOptimize(picture.cacheKey());
        state.PauseTiming();
        keep(picture, keepPictures ? "firstPaintBuilt_TreeViewKept" : "firstPaintBuilt_TreeView", modules);
        view.reset();
        state.ResumeTiming();
    }
    KivDravoGui::KivDravoGui_Utils::setImageCacheEnabled(false);
}
void firstPaintBuiltTreeView(benchmark::State& state, int modules)
{
    firstPaintBuilt(state, modules, false);
}
KIVDRAVO_BENCH_CASE("firstPaintBuilt_TreeView", firstPaintBuiltTreeView);

// ... and with pictures kept, as the viewer has it.
void firstPaintBuiltTreeViewKept(benchmark::State& state, int modules)
{
    firstPaintBuilt(state, modules, true);
}
KIVDRAVO_BENCH_CASE("firstPaintBuilt_TreeViewKept", firstPaintBuiltTreeViewKept);

void firstPaintBuiltQTreeView(benchmark::State& state, int modules)
{
    boost::shared_ptr<Tessel::TesselElement> contents = KivDravoBench::readDocument(modules, KivDravoBench::DocumentKind::Pictures);
    QStandardItemModel model;
    KivDravoBench::buildStandardModel(model, contents.get()); // loads each picture once
    for (auto _ : state) {
        std::unique_ptr<QTreeView> view(new QTreeView);
        view->setItemDelegate(new QStyledItemDelegate(view.get()));
        view->resize(kWidth, kHeight);
        view->setModel(&model);
        const QPixmap picture = view->grab();
        benchmark::DoNotOptimize(picture.cacheKey());
        state.PauseTiming();
        keep(picture, "firstPaintBuilt_QTreeView", modules);
        view.reset();
        state.ResumeTiming();
    }
}
KIVDRAVO_BENCH_ALTERNATIVE("firstPaintBuilt_QTreeView", firstPaintBuiltQTreeView, 0);

// The sample document's module sets, expanded, before the generated ones:
// the viewport shows every cell kind of the sample, over a model of the
// benchmark's size.
std::string sampleFirst(int modules)
{
    std::ifstream file(KIVDRAVO_SAMPLE_DOCUMENT, std::ios::binary);
    std::ostringstream sample;
    sample << file.rdbuf();
    const std::string sampleText = sample.str();
    const std::size_t rootStart = sampleText.find("<SET");
    const std::size_t sampleStart = sampleText.find('>', rootStart);
    const std::size_t sampleEnd = sampleText.rfind("</SET>");
    const std::string& text = documentText(modules);
    const std::size_t generatedStart = text.find('>', text.find("<SET"));
    if (sampleStart == std::string::npos || sampleEnd == std::string::npos || generatedStart == std::string::npos) {
        std::fprintf(stderr, "kivdravo-bench: cannot read the sample document %s\n", KIVDRAVO_SAMPLE_DOCUMENT);
        std::exit(1);
    }
    return text.substr(0, generatedStart + 1) + sampleText.substr(sampleStart + 1, sampleEnd - sampleStart - 1)
        + text.substr(generatedStart + 1);
}

void expandSample(QTreeView& view, int topRows)
{
    for (int row = 0; row < topRows; ++row)
        view.expandRecursively(view.model()->index(row, 0));
}

// Paints the viewport once into \a picture.
void paintViewport(QTreeView& view, QPixmap& picture)
{
    view.viewport()->render(&picture);
}

// \a view over \a model built from \a contents, with QStyledItemDelegate and
// uniform row heights as the library's view has them, so that only the
// delegates differ.
void showStyled(QTreeView& view, QStandardItemModel& model, Tessel::TesselElement* contents)
{
    KivDravoBench::buildStandardModel(model, contents);
    view.setItemDelegate(new QStyledItemDelegate(&view));
    view.setUniformRowHeights(true);
    view.resize(kWidth, kHeight);
    view.setModel(&model);
}

// 6. One full viewport, painted again: the library's delegate ...
void viewportPaintItemDelegate(benchmark::State& state, int modules)
{
    const std::string text = sampleFirst(modules);
    boost::shared_ptr<Tessel::TesselElement> contents = read(text);
    KivDravoGui_TreeView view;
    view.resize(kWidth, kHeight);
    view.setDravoContents(contents); // with the library's model and delegate
    expandSample(view, view.model()->rowCount() - modules);
    QPixmap picture(view.viewport()->size());
    paintViewport(view, picture); // lays the rows out
    for (auto _ : state)
        paintViewport(view, picture);
    keep(view.grab(), "viewportPaint_ItemDelegate", modules);
}
KIVDRAVO_BENCH_CASE("viewportPaint_ItemDelegate", viewportPaintItemDelegate);

// ... and QStyledItemDelegate over a QStandardItemModel of the same document.
void viewportPaintStyledItemDelegate(benchmark::State& state, int modules)
{
    const std::string text = sampleFirst(modules);
    boost::shared_ptr<Tessel::TesselElement> contents = read(text);
    QStandardItemModel model;
    QTreeView view;
    showStyled(view, model, contents.get());
    expandSample(view, model.rowCount() - modules);
    QPixmap picture(view.viewport()->size());
    paintViewport(view, picture);
    for (auto _ : state)
        paintViewport(view, picture);
    keep(view.grab(), "viewportPaint_QStyledItemDelegate", modules);
}
KIVDRAVO_BENCH_ALTERNATIVE("viewportPaint_QStyledItemDelegate", viewportPaintStyledItemDelegate, 0);

// 7. A page further down the expanded document at every paint: the names,
// descriptions and addresses of each page's rows are texts the delegate has
// not drawn before (what repeats from page to page, such as "bits" or
// "Reset", it has). The library's delegate ...
void scrollAndPaint(benchmark::State& state, QTreeView& view)
{
    QScrollBar* bar = view.verticalScrollBar();
    QPixmap picture(view.viewport()->size());
    paintViewport(view, picture);
    for (auto _ : state) {
        bar->setValue(bar->value() + bar->pageStep() > bar->maximum() ? 0 : bar->value() + bar->pageStep());
        paintViewport(view, picture);
    }
}

void viewportScrollItemDelegate(benchmark::State& state, int modules)
{
    boost::shared_ptr<Tessel::TesselElement> contents = KivDravoBench::readDocument(modules);
    KivDravoGui_TreeView view;
    view.resize(kWidth, kHeight);
    view.setDravoContents(contents);
    view.expandAll();
    scrollAndPaint(state, view);
}
KIVDRAVO_BENCH_CASE("viewportScroll_ItemDelegate", viewportScrollItemDelegate);

// ... and QStyledItemDelegate over a QStandardItemModel of the same document.
void viewportScrollStyledItemDelegate(benchmark::State& state, int modules)
{
    boost::shared_ptr<Tessel::TesselElement> contents = KivDravoBench::readDocument(modules);
    QStandardItemModel model;
    QTreeView view;
    showStyled(view, model, contents.get());
    view.expandAll();
    scrollAndPaint(state, view);
}
KIVDRAVO_BENCH_ALTERNATIVE("viewportScroll_QStyledItemDelegate", viewportScrollStyledItemDelegate, 0);

} // namespace
