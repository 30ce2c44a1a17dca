// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

// Saving a document after one edit: the XML layer's faithful writer, which
// gives back the text read with the edit in it, against the general writer
// that indents the whole tree anew (what every save took before, and what a
// document read by the general reader still takes), and what the faithful
// writer's records of the text cost the document in memory.
#include "bench_support.h"

#include <Tessel/TesselInterface.h>

#include "XmlTree.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <memory>
#include <string>
#include <vector>

namespace {

// One value changed, in a variable in the middle of the document.
void editOne(Tessel::TesselElement* root)
{
    Tessel::TesselElement* module = root->getChild(root->getChildCount() / 2);
    Tessel::TesselElement* variable = module ? module->getChild(0) : nullptr;
    if (variable)
        variable->setAttribute("VALUE", "edited");
}

void save(benchmark::State& state, int modules, bool faithful)
{
    QTemporaryDir dir(QString::fromStdString(KivDravoBench::memoryFolder()) + QStringLiteral("/kivdravo-bench-XXXXXX"));
    const QByteArray path = QDir(dir.path()).filePath(QStringLiteral("design.xml")).toLocal8Bit();
    // A byte order mark leaves the document to the general reader, whose
    // documents the general writer saves.
    const std::string general = "\xEF\xBB\xBF" + KivDravoBench::documentText(modules);
    std::size_t bytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        boost::shared_ptr<Tessel::TesselElement> contents =
            faithful ? KivDravoBench::readDocument(modules) : KivDravoBench::readText(general);
        editOne(contents.get());
        state.ResumeTiming();
        std::string error;
        const bool saved = Tessel::TesselInterface::writeToFile(contents, path.constData(), &error);
        state.PauseTiming();
        if (!saved)
            state.SkipWithError(error.c_str());
        bytes = QFileInfo(QString::fromLocal8Bit(path)).size();
        contents.reset();
        state.ResumeTiming();
    }
    state.counters["bytes_written"] = static_cast<double>(bytes);
}

void saveFaithful(benchmark::State& state, int modules)
{
    save(state, modules, true);
}
KIVDRAVO_BENCH_CASE("save_TesselFaithful", saveFaithful);

void saveGeneral(benchmark::State& state, int modules)
{
    save(state, modules, false);
}
KIVDRAVO_BENCH_ALTERNATIVE("save_TesselGeneral", saveGeneral, 0);

// One element of \a count attributes as read: every one of them changed and
// as many new ones added, then saved. Both are timed: setting an attribute
// finds it by its name, and the writer matches each attribute of the text
// with the element's own, so either one searching them all would make this
// grow with the square of the count.
void saveManyAttributes(benchmark::State& state, int count)
{
    std::string text = "<R>\n  <S";
    for (int i = 0; i < count; ++i)
        text += " A" + std::to_string(i) + "=\"" + std::to_string(i) + "\"";
    text += "/>\n</R>\n";
    std::vector<std::string> names;
    for (int i = 0; i < 2 * count; ++i)
        names.push_back((i < count ? "A" : "B") + std::to_string(i % count));
    QTemporaryDir dir(QString::fromStdString(KivDravoBench::memoryFolder()) + QStringLiteral("/kivdravo-bench-XXXXXX"));
    const QByteArray path = QDir(dir.path()).filePath(QStringLiteral("attributes.xml")).toLocal8Bit();
    for (auto _ : state) {
        state.PauseTiming();
        boost::shared_ptr<Tessel::TesselElement> contents = KivDravoBench::readText(text);
        Tessel::TesselElement* element = contents->getChild(0);
        state.ResumeTiming();
        for (const std::string& name : names)
            element->setAttribute(name.c_str(), "changed");
        std::string error;
        const bool saved = Tessel::TesselInterface::writeToFile(contents, path.constData(), &error);
        state.PauseTiming();
        if (!saved)
            state.SkipWithError(error.c_str());
        contents.reset();
        state.ResumeTiming();
    }
}
KIVDRAVO_BENCH_ITEMS_CASE("save_changedAttributes", saveManyAttributes);

// One element of as many attributes as the largest power of two up to \a count,
// each value changed once: an array of its own takes the changes in place,
// where making it anew at each one would grow with the square of the count.
void changeFullAttributes(benchmark::State& state, int count)
{
    int full = 1;
    while (full * 2 <= count)
        full *= 2;
    std::string text = "<R>\n  <S";
    for (int i = 0; i < full; ++i)
        text += " A" + std::to_string(i) + "=\"" + std::to_string(i) + "\"";
    text += "/>\n</R>\n";
    std::vector<std::string> names;
    for (int i = 0; i < full; ++i)
        names.push_back("A" + std::to_string(i));
    for (auto _ : state) {
        state.PauseTiming();
        boost::shared_ptr<Tessel::TesselElement> contents = KivDravoBench::readText(text);
        Tessel::TesselElement* element = contents->getChild(0);
        element->setAttribute("A0", "owned"); // an array of its own
        state.ResumeTiming();
        for (const std::string& name : names)
            element->setAttribute(name.c_str(), "changed");
        state.PauseTiming();
        contents.reset();
        state.ResumeTiming();
    }
}
KIVDRAVO_BENCH_ITEMS_CASE("change_fullAttributes", changeFullAttributes);

// What the faithful writer's records add to the document: the bytes under
// the reader's zeros, the decoded spans and each node's place in the text.
void memorySaveRecords(benchmark::State& state, int modules)
{
    double perRow = 0;
    double ofFile = 0;
    for (auto _ : state) {
        boost::shared_ptr<Tessel::TesselElement> contents = KivDravoBench::readDocument(modules);
        const Tessel::XmlTree& tree = *dynamic_cast<Tessel::XmlNode&>(*contents).tree();
        const Tessel::XmlTree::Source& source = tree.source;
        std::size_t nodes = 0;
        for (const Tessel::XmlNode* node = tree.firstTop(); node;) {
            ++nodes;
            if (node->firstChild()) {
                node = node->firstChild();
                continue;
            }
            while (node && !node->nextSibling())
                node = node->parent();
            node = node ? node->nextSibling() : nullptr;
        }
        const std::size_t bytes = source.zeroRoom + source.decodedBytes.capacity()
            + source.decoded.capacity() * sizeof(Tessel::XmlTree::Source::Decoded)
            + nodes * 2 * sizeof(std::uint32_t);
        perRow = static_cast<double>(bytes) / static_cast<double>(KivDravoBench::documentRows(modules));
        ofFile = static_cast<double>(bytes) / static_cast<double>(KivDravoBench::documentText(modules).size());
    }
    state.counters["bytes_per_row"] = perRow;
    state.counters["of_file_size"] = ofFile;
}
KIVDRAVO_BENCH_CASE("memory_saveRecords", memorySaveRecords);

} // namespace
