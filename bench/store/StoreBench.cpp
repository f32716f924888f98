// One setter of the progress store (write one key, then flush) with 2,000 keys present:
// our SQLite store, which commits one small transaction, against rewriting the whole store as
// one XML file on every flush.
#include <benchmark/benchmark.h>
#include <pugixml.hpp>
#include <stdlib.h>

#include <filesystem>
#include <map>
#include <string>

#include "engine/base/Log.h"
#include "engine/store/SqliteStore.h"

namespace {

constexpr int kKeys = 2000;

class ScratchDir {
public:
    ScratchDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "plovenhart-bench-XXXXXX").string();
        if (mkdtemp(pattern.data())) path_ = pattern;
    }
    ~ScratchDir() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    std::string file(const char* name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

std::string keyName(int i) { return "HowManyStarGetInLevelOfShop_1_" + std::to_string(i); }

void SqliteSetAndFlush(benchmark::State& state) {
    ScratchDir dir;
    engine::SqliteStore store(dir.file("progress.sqlite"));
    for (int i = 0; i < kKeys; ++i) store.setInt(keyName(i), i);
    store.flush();
    int value = 0;
    for (auto _ : state) {
        store.setInt("GameCoin", ++value);
        store.flush();
    }
    if (store.getInt("GameCoin") != value) state.SkipWithError("the last write was lost");
}

// The whole store as one XML document, written out in full by every flush.
class XmlFileStore {
public:
    explicit XmlFileStore(std::string path) : path_(std::move(path)) {}
    void setInt(const std::string& key, int value) { values_[key] = std::to_string(value); }
    bool flush() {
        pugi::xml_document document;
        pugi::xml_node root = document.append_child("userDefaultRoot");
        for (const auto& [key, value] : values_) root.append_child(key.c_str()).text().set(value.c_str());
        return document.save_file(path_.c_str());
    }

private:
    std::string path_;
    std::map<std::string, std::string> values_;
};

void XmlRewriteSetAndFlush(benchmark::State& state) {
    ScratchDir dir;
    XmlFileStore store(dir.file("UserDefault.xml"));
    for (int i = 0; i < kKeys; ++i) store.setInt(keyName(i), i);
    store.flush();
    int value = 0;
    for (auto _ : state) {
        store.setInt("GameCoin", ++value);
        if (!store.flush()) state.SkipWithError("cannot write the XML file");
    }
}

}  // namespace

BENCHMARK(SqliteSetAndFlush)->Unit(benchmark::kMicrosecond)->Repetitions(5);
BENCHMARK(XmlRewriteSetAndFlush)->Unit(benchmark::kMicrosecond)->Repetitions(5);
