// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

// Bytes held per row: the read document (its text and every node object of
// the XML layer's tree), the tree model's rows over it, and the
// QStandardItemModel a user would build instead, and a QDomDocument with the
// QStandardItemModel built from it. Each model is charged only
// with what it adds to the document.
#include "bench_support.h"

#include <KivDravoGui_TreeModel.h>

#include <QByteArray>
#include <QDomDocument>
#include <QStandardItemModel>

#include <memory>

namespace {

using KivDravoBench::heapInUse;

using KivDravoBench::DocumentKind;

void report(benchmark::State& state, int modules, std::size_t bytes, DocumentKind kind = DocumentKind::Generated)
{
    state.counters["bytes_per_row"] =
        static_cast<double>(bytes) / static_cast<double>(KivDravoBench::documentRows(modules, kind));
}

bool checkHeap(benchmark::State& state)
{
    if (KivDravoBench::heapIsReadable())
        return true;
    state.SkipWithError("the heap in use cannot be read here");
    return false;
}

template <DocumentKind Kind>
void memoryDocument(benchmark::State& state, int modules)
{
    if (!checkHeap(state))
        return;
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::size_t before = heapInUse();
        boost::shared_ptr<Tessel::TesselElement> contents = KivDravoBench::readDocument(modules, Kind);
        bytes = heapInUse() - before;
    }
    report(state, modules, bytes, Kind);
}
KIVDRAVO_BENCH_KIND_CASE("memory_document", memoryDocument, KivDravoBench::CaseKind::Library);

template <DocumentKind Kind>
void memoryTreeModel(benchmark::State& state, int modules)
{
    if (!checkHeap(state))
        return;
    std::size_t bytes = 0;
    for (auto _ : state) {
        boost::shared_ptr<Tessel::TesselElement> contents = KivDravoBench::readDocument(modules, Kind);
        const std::size_t before = heapInUse();
        std::unique_ptr<KivDravoGui::KivDravoGui_TreeModel> model(new KivDravoGui::KivDravoGui_TreeModel);
        model->setDravoContents(contents);
        bytes = heapInUse() - before;
    }
    report(state, modules, bytes, Kind);
}
KIVDRAVO_BENCH_KIND_CASE("memory_TreeModel", memoryTreeModel, KivDravoBench::CaseKind::Library);

void memoryStandardItemModel(benchmark::State& state, int modules)
{
    if (!checkHeap(state))
        return;
    std::size_t bytes = 0;
    for (auto _ : state) {
        boost::shared_ptr<Tessel::TesselElement> contents = KivDravoBench::readDocument(modules);
        const std::size_t before = heapInUse();
        std::unique_ptr<QStandardItemModel> model(new QStandardItemModel);
        KivDravoBench::buildStandardModel(*model, contents.get());
        bytes = heapInUse() - before;
    }
    report(state, modules, bytes);
}
KIVDRAVO_BENCH_ALTERNATIVE("memory_QStandardItemModel", memoryStandardItemModel, 0);

// QDomDocument and the QStandardItemModel built from it, together.
void memoryDomDocument(benchmark::State& state, int modules)
{
    if (!checkHeap(state))
        return;
    const std::string& text = KivDravoBench::documentText(modules);
    const QByteArray bytes = QByteArray::fromRawData(text.data(), static_cast<int>(text.size()));
    std::size_t bytesHeld = 0;
    for (auto _ : state) {
        const std::size_t before = heapInUse();
        std::unique_ptr<QDomDocument> document(new QDomDocument);
        document->setContent(bytes);
        std::unique_ptr<QStandardItemModel> model(new QStandardItemModel);
        KivDravoBench::buildStandardModel(*model, *document);
        bytesHeld = heapInUse() - before;
    }
    report(state, modules, bytesHeld);
}
KIVDRAVO_BENCH_ALTERNATIVE("memory_QDomDocument", memoryDomDocument, 10000);

} // namespace
