#pragma once

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/headless/HeadlessPlatform.h"
#include "engine/scene/Director.h"
#include "engine/services/Files.h"
#include "engine/services/KeyValueStore.h"

namespace fuzz {

// Keeps values in memory; flush does nothing. Enough for the progress store's readers.
class MemoryStore : public engine::KeyValueStore {
public:
    int getInt(std::string_view key, int defaultValue) const override {
        const auto it = values_.find(key);
        return it == values_.end() ? defaultValue : std::atoi(it->second.c_str());
    }
    std::string getString(std::string_view key, std::string_view defaultValue) const override {
        const auto it = values_.find(key);
        return it == values_.end() ? std::string(defaultValue) : it->second;
    }
    bool contains(std::string_view key) const override { return values_.find(key) != values_.end(); }
    void setInt(std::string_view key, int value) override {
        values_[std::string(key)] = std::to_string(value);
    }
    void setString(std::string_view key, std::string_view value) override {
        values_[std::string(key)] = value;
    }

    bool recordPurchase(int amount) override {
        std::lock_guard lock(inboxMutex_);
        inbox_.push_back(Purchase{++lastId_, amount});
        return true;
    }
    std::vector<Purchase> recordedPurchases() override {
        std::lock_guard lock(inboxMutex_);
        return inbox_;
    }
    void settlePurchase(int64_t id) override {
        std::lock_guard lock(inboxMutex_);
        std::erase_if(inbox_, [id](const Purchase& p) { return p.id == id; });
    }

protected:
    bool commit() override { return true; }

private:
    std::map<std::string, std::string, std::less<>> values_;
    std::mutex inboxMutex_;
    std::vector<Purchase> inbox_;
    int64_t lastId_ = 0;
};

// One headless Director for the whole process, reading assets from a scratch folder first and then
// from the build's asset root (when it was generated). Made on first use and never torn down: a
// fuzzer process ends by exit, and the Director must outlive every input.
class Engine {
public:
    static Engine& get() {
        static Engine* engine = new Engine();
        return *engine;
    }

    engine::Director& director() { return *director_; }
    MemoryStore& store() { return store_; }
    [[nodiscard]] const std::filesystem::path& folder() const { return folder_; }

    // Writes `bytes` to `relative` in the scratch folder, replacing what was there.
    void write(const std::string& relative, std::string_view bytes) {
        const std::filesystem::path path = folder_ / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary | std::ios::trunc)
            .write(bytes.data(), std::streamsize(bytes.size()));
    }

private:
    Engine() {
        std::string pattern = (std::filesystem::temp_directory_path() / "lumo-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        folder_ = pattern;
        files_.addSearchPath(folder_.string());
#ifdef LUMO_ASSET_ROOT
        if (std::filesystem::is_directory(LUMO_ASSET_ROOT)) files_.addSearchPath(LUMO_ASSET_ROOT);
#endif
        engine::Services services;
        services.files = &files_;
        services.store = &store_;
        director_ = new engine::Director(platform_, services);
        engine::GLView* view = engine::GLView::create("lumo fuzz");
        view->setDesignResolutionSize(720, 1136, engine::ResolutionPolicy::ExactFit);
        director_->setOpenGLView(view);
        std::atexit([] {
            std::error_code error;
            std::filesystem::remove_all(get().folder_, error);
        });
    }

    std::filesystem::path folder_;
    engine::HeadlessPlatform platform_;
    engine::Files files_;
    MemoryStore store_;
    engine::Director* director_ = nullptr;
};

// Stops the process with a message naming the broken invariant; both libFuzzer and the replay
// driver report the input that got here.
[[noreturn]] inline void fail(const char* what) {
    std::fprintf(stderr, "fuzz invariant broken: %s\n", what);
    std::abort();
}

}  // namespace fuzz

#define FUZZ_CHECK(condition)                       \
    do {                                            \
        if (!(condition)) ::fuzz::fail(#condition); \
    } while (0)
