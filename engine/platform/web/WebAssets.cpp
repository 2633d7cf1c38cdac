/*
 * Passes the game's questions about asset files to the loader object on the page,
 * Module.lumoAssets. whenHere asks for a file and queues its callback; poll later runs the
 * callbacks whose file is no longer coming. Without a loader nothing counts as coming, so a queued
 * callback runs at the next poll.
 */
#include "engine/platform/web/WebAssets.h"

#include <emscripten.h>

namespace engine {

namespace {

// clang-format off
// Without the page's loader (a page of its own in a test) nothing is on its way.
EM_JS(int, lumoAssetComing, (const char* path), {
    const assets = Module.lumoAssets;
    return assets && assets.isComing(UTF8ToString(path)) ? 1 : 0;
});

EM_JS(void, lumoAssetAsk, (const char* path), {
    if (Module.lumoAssets) Module.lumoAssets.ask(UTF8ToString(path));
});

// Suspends the C++ caller until the page's promise settles, so waitFor looks like an ordinary
// blocking call.
EM_ASYNC_JS(int, lumoAssetWait, (const char* path), {
    return Module.lumoAssets ? await Module.lumoAssets.wait(UTF8ToString(path)) : 0;
});

EM_JS(void, lumoAssetLanguage, (const char* code), {
    if (Module.lumoAssets) Module.lumoAssets.setLanguage(UTF8ToString(code));
});
// clang-format on

}  // namespace

bool WebAssets::isComing(std::string_view relative) {
    return lumoAssetComing(std::string(relative).c_str()) != 0;
}

bool WebAssets::waitFor(std::string_view relative) {
    return lumoAssetWait(std::string(relative).c_str()) != 0;
}

void WebAssets::whenHere(std::string_view relative, std::function<void()> done) {
    std::string path(relative);
    lumoAssetAsk(path.c_str());
    waiting_.push_back({std::move(path), std::move(done)});
}

void WebAssets::poll() {
    if (waiting_.empty()) return;
    // Finished entries leave waiting_ before a callback runs: whenHere inside a callback appends
    // to that vector, which could invalidate the iterator of the loop below.
    std::vector<Waiting> ready;
    for (auto it = waiting_.begin(); it != waiting_.end();) {
        if (lumoAssetComing(it->path.c_str())) {
            ++it;
            continue;
        }
        ready.push_back(std::move(*it));
        it = waiting_.erase(it);
    }
    // A callback may ask for more.
    for (Waiting& w : ready)
        if (w.done) w.done();
}

void WebAssets::setLanguage(const std::string& code) {
    if (code == language_) return;
    language_ = code;
    lumoAssetLanguage(code.c_str());
}

}  // namespace engine
