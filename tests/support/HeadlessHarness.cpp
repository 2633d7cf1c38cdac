/*
 * Runs the engine without a window, with a fixed clock, language and random seed, and time that
 * moves when a test steps it. The constructor sets up the log, files and store, hands them to the
 * director as services, and the destructor takes them down in a fixed order. Input is injected
 * into the director and followed by a frame that processes it. Labels and log lines are collected
 * for the test to inspect.
 */
#include "tests/support/HeadlessHarness.h"

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <stdexcept>

#include "engine/scene/GLView.h"
#include "engine/scene/Label.h"
#include "engine/services/TextureCache.h"
#include "game/shell/ScreenRoutes.h"

namespace test {
namespace {

std::string makeTempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "lumo-test-XXXXXX").string();
    // mkdtemp replaces the six X characters in place and creates the folder, so the same string
    // then holds the real path.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
    return pattern;
}

// Lists texts in drawing order: children with a negative z, then the node itself, then the rest.
// With children at -1, 0 and 2, the node's own text comes second. The single split point relies on
// the children being sorted by z. Unless all is set, a hidden node drops everything below it.
void collectLabels(engine::Node* node, bool all, std::vector<std::string>& out) {
    if (!all && !node->isVisible()) return;
    const auto& children = node->children();
    size_t i = 0;
    for (; i < children.size() && children[i]->localZOrder() < 0; ++i) collectLabels(children[i], all, out);
    if (auto* label = dynamic_cast<engine::Label*>(node)) out.push_back(label->string());
    for (; i < children.size(); ++i) collectLabels(children[i], all, out);
}

}  // namespace

std::string HeadlessHarness::assetRoot() {
#ifdef LUMO_ASSET_ROOT
    return LUMO_ASSET_ROOT;
#else
    return "assets";
#endif
}

HeadlessHarness::HeadlessHarness(HarnessOptions options)
    : options_(std::move(options)),
      dataFolder_(options_.dataFolder.empty() ? makeTempFolder() : options_.dataFolder),
      clock_(options_.clockSeconds),
      locale_(options_.language),
      random_(options_.randomSeed),
      platform_(options_.frameSize) {
    // Installed before the store is opened so that lines logged while opening are kept too. The
    // lock covers lines arriving from another thread while a test reads the log. The earlier sink
    // is kept for the destructor to put back.
    previousSink_ = engine::setLogSink([this](const engine::LogLine& line) {
        std::lock_guard lock(logMutex_);
        log_.push_back(line);
    });
    // Added ahead of the asset root, so a fixture file is found before a shipped file with the
    // same path.
    if (!options_.fixtureFolder.empty()) files_.addSearchPath(options_.fixtureFolder);
    if (options_.useAssetRoot) files_.addSearchPath(assetRoot());
    std::string error;
    std::unique_ptr<engine::SqliteKeyValueStore> opened =
        engine::SqliteKeyValueStore::open(dataFolder_ + "/progress.db", &error);
    if (!opened) throw std::runtime_error(error);
    // The wrapper takes over the opened store, and what it returns is what the game gets to use.
    if (options_.wrapStore)
        store_ = options_.wrapStore(std::move(opened));
    else
        store_ = std::move(opened);

    // The services are plain pointers to members, or to the caller's bridge when one is given, so
    // the pointed-to objects must outlive the director. They are filled in before the director is
    // built from them.
    services_.store = store_.get();
    services_.files = &files_;
    services_.javaBridge = options_.javaBridge != nullptr ? options_.javaBridge : &bridge_;
    services_.random = &random_;
    services_.clock = &clock_;
    services_.locale = &locale_;
    director_ = std::make_unique<engine::Director>(platform_, services_);
    installScreenRoutes();  // scenes built directly by a test open others as the game does
    // Loads complete at a known frame, as in headless scripted runs.
    director_->textureCache().setFrameClock(true);
    if (options_.makeView) {
        engine::GLView* view = engine::GLView::create("lumo test");
        view->setDesignResolutionSize(options_.designSize.width, options_.designSize.height,
                                      engine::ResolutionPolicy::ExactFit);
        director_->setOpenGLView(view);
    }
}

HeadlessHarness::~HeadlessHarness() {
    // The director goes first because its services point to the store. The log sink is restored
    // after both, so lines from their shutdown are still caught, and before the members that the
    // sink writes to are gone.
    director_.reset();
    store_.reset();
    engine::setLogSink(std::move(previousSink_));
    std::error_code error;
    // Removes just a folder made here. A data folder named by the caller stays, so a later harness
    // can open the same progress.
    if (options_.dataFolder.empty()) std::filesystem::remove_all(dataFolder_, error);
}

void HeadlessHarness::tap(float x, float y, int id) {
    // Both phases are queued before a single frame, unlike touchDown followed by touchUp, which
    // lets a frame pass between them.
    director_->injectTouch(engine::TouchPhase::Began, id, {x, y});
    director_->injectTouch(engine::TouchPhase::Ended, id, {x, y});
    step();
}

void HeadlessHarness::touchDown(float x, float y, int id) {
    director_->injectTouch(engine::TouchPhase::Began, id, {x, y});
    step();
}

void HeadlessHarness::touchMove(float x, float y, int id) {
    director_->injectTouch(engine::TouchPhase::Moved, id, {x, y});
    step();
}

void HeadlessHarness::touchUp(float x, float y, int id) {
    director_->injectTouch(engine::TouchPhase::Ended, id, {x, y});
    step();
}

void HeadlessHarness::drag(engine::Vec2 from, engine::Vec2 to, int steps, int id) {
    touchDown(from.x, from.y, id);
    // Zero or negative steps become one, which avoids a division by zero and still moves to the
    // end point before release.
    steps = std::max(steps, 1);
    for (int i = 1; i <= steps; ++i) {
        // With 4 steps t is 0.25, 0.5, 0.75 and 1, so the last move lands on the target. Such a
        // drag takes 6 frames: down, four moves and up.
        const float t = float(i) / float(steps);
        touchMove(from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t, id);
    }
    touchUp(to.x, to.y, id);
}

void HeadlessHarness::key(const engine::KeyEvent& event) {
    director_->injectKey(event);
    step();
}

void HeadlessHarness::step(int frames) {
    for (int i = 0; i < frames; ++i) director_->tick(kFrameSeconds);
}

void HeadlessHarness::advance(float seconds) {
    // Rounds to the nearest whole frame. If a frame were 1/60 s, 0.02 s would be 1.2 frames and
    // run one, and a time below half a frame runs none.
    step(int(seconds / kFrameSeconds + 0.5f));
}

engine::Scene* HeadlessHarness::runningScene() const {
    return director_->runningScene();
}

engine::Node* HeadlessHarness::findByName(std::string_view name) const {
    engine::Scene* scene = runningScene();
    return scene ? scene->findByName(name) : nullptr;
}

std::vector<std::string> HeadlessHarness::labelTexts(bool all) const {
    std::vector<std::string> texts;
    if (engine::Scene* scene = runningScene()) collectLabels(scene, all, texts);
    // Drawn over the scene, as the player sees it.
    if (engine::Node* over = director_->notificationNode()) collectLabels(over, all, texts);
    return texts;
}

std::vector<engine::LogLine> HeadlessHarness::logLines() const {
    // Returns a copy made under the lock, so the caller can read it while new lines arrive.
    std::lock_guard lock(logMutex_);
    return log_;
}

std::vector<std::string> HeadlessHarness::errors() const {
    std::lock_guard lock(logMutex_);
    std::vector<std::string> lines;
    for (const auto& line : log_) {
        if (line.level == engine::LogLevel::Error) lines.push_back(line.text);
    }
    return lines;
}

bool HeadlessHarness::logged(std::string_view text) const {
    std::lock_guard lock(logMutex_);
    for (const auto& line : log_) {
        // A match anywhere in a line is enough, and letter case counts.
        if (line.text.find(text) != std::string::npos) return true;
    }
    return false;
}

void HeadlessHarness::clearLog() {
    // Lets a test drop the lines from its setup, so that errors and logged then report just what
    // came later.
    std::lock_guard lock(logMutex_);
    log_.clear();
}

}  // namespace test
