/*
 * Runs the frame and the life of scenes. Input, tasks and scene replacements are stored when
 * requested and consumed at fixed points of tick, so a replacement takes effect after the
 * callbacks and tasks of that frame have run. While animation is stopped, input and a pending
 * scene simply wait. Drawing compares the present state with what was drawn last and is skipped
 * when nothing differs. The save warning hangs on a node outside the scene tree, so it survives
 * scene changes and is entered, exited and drawn by hand.
 */
#include "engine/scene/Director.h"

#include <cassert>
#include <chrono>

#include "engine/core/AutoreleasePool.h"
#include "engine/core/DesignSize.h"
#include "engine/core/Log.h"
#include "engine/scene/Label.h"
#include "engine/scene/Platform.h"
#include "engine/scene/Renderer.h"
#include "engine/services/Files.h"
#include "engine/services/KeyValueStore.h"
#include "engine/services/MessageBox.h"
#include "engine/services/Texture.h"
#include "engine/services/TextureCache.h"

namespace engine {

std::atomic<Director*> Director::current_{nullptr};

Director::Director(Platform& platform, const Services& services) : platform_(platform), services_(services) {
    if (current_) logError("a second Director was made; the newest one is current");
    current_ = this;
    // Must come before the texture cache, which is built on *services_.files. services_ is the
    // Director's own copy, so the caller's struct keeps its null.
    if (!services_.files) {
        ownFiles_ = std::make_unique<Files>();
        services_.files = ownFiles_.get();
    }
    textures_ = std::make_unique<TextureCache>(*services_.files, platform_.imageDecoder(), mainThread_);
    messageBox_ = std::make_unique<MessageBox>(mainThread_, platform_.messageBoxPresenter());
}

// Teardown order matters. Touches are cancelled while their nodes still run, then the scene leaves
// and is cleaned up. A scene still waiting in next_ was never entered, so it is only released. The
// worker is waited for before its cache goes, and the second drain frees what entered the pool
// since the first. current_ is cleared last because destructors may still call getInstance().
Director::~Director() {
    dispatcher_.cancelAllTouches();
    if (running_ && running_->isRunning()) running_->onExit();
    if (running_) running_->cleanup();
    running_.reset();
    next_.reset();
    if (notification_) {
        notification_->onExit();
        notification_->cleanup();
        notification_.reset();
    }
    // Nodes still in the pool die while their Director exists, so they can unregister.
    AutoreleasePool::current().drain();
    textures_->waitForWorker();
    textures_.reset();
    view_.reset();
    AutoreleasePool::current().drain();
    current_ = nullptr;
}

Director& Director::getInstance() {
    Director* current = current_.load();
    assert(current && "no Director");
    return *current;
}

bool Director::exists() {
    return current_ != nullptr;
}

void Director::setOpenGLView(GLView* view) {
    view_ = view;
}

Size Director::visibleSize() const {
    return view_ ? view_->visibleSize() : Size{};
}

Vec2 Director::visibleOrigin() const {
    return view_ ? view_->visibleOrigin() : Vec2{};
}

// Without a view this is zero, and without a design resolution it is the frame size in pixels, so
// callers that need a real size must handle zero themselves.
Size Director::winSize() const {
    if (!view_) return {};
    const Size design = view_->designResolutionSize();
    return design.isZero() ? view_->frameSize() : design;
}

Audio& Director::audio() {
    return platform_.audio();
}

void Director::runWithScene(Scene* scene) {
    if (!scene) return;
    if (running_ || next_) {
        replaceScene(scene);
        return;
    }
    // Nothing runs yet, so no callback of a scene can be under way: start it at once.
    running_ = scene;
    running_->onEnter();
}

// Only the last request before the boundary counts: a second call releases the first scene without
// it ever being entered. Null is ignored, so this cannot leave the Director without a scene.
void Director::replaceScene(Scene* scene) {
    if (scene) next_ = scene;
}

void Director::tick(float dt) {
    const auto started = std::chrono::steady_clock::now();
    // Paused: posted tasks still run and the pool still empties, but queued input, the scheduler
    // and a pending scene wait for startAnimation(), and the statistics keep their old values.
    if (!animating_) {
        if (textures_->isOnFrameClock()) textures_->waitForWorker();
        mainThread_.drain();
        AutoreleasePool::current().drain();
        return;
    }

    while (!input_.empty()) {
        // Taken out of the queue before delivery, because a callback may inject more input. Such
        // events join the back and are delivered by this same loop.
        InputEvent event = std::move(input_.front());
        input_.pop_front();
        if (!running_) continue;
        // Holds the scene for the length of the dispatch, whatever the callbacks do to it. With no
        // scene running, the event has already been dropped.
        RefPtr<Scene> scene = running_;
        if (event.isKey)
            dispatcher_.dispatchKey(scene.get(), event.key);
        else
            dispatcher_.dispatchTouch(scene.get(), event.phase, event.id, event.location);
    }

    scheduler_.tick(dt);
    // The wait comes before the drain, so anything posted to the queue by then runs in this frame
    // and not the next.
    if (textures_->isOnFrameClock()) textures_->waitForWorker();
    mainThread_.drain();
    for (const RefPtr<Texture>& t : textures_->takeDecodedAhead(TextureCache::kUploadAheadBytes))
        platform_.renderer().prepare(*t);
    watchSaving(dt);
    const bool replaced = next_ != nullptr;
    if (replaced) setNextScene();
    drawScene();
    AutoreleasePool::current().drain();
    // The old scene is gone now: what only it showed leaves the cache, but for what was shown last.
    if (replaced) textures_->purgeUnused(TextureCache::kKeptAfterSceneChange);
    stats_.textureCount = textures_->size();
    stats_.textureBytes = textures_->bytes();

    ++stats_.frames;
    stats_.lastFrameSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
}

void Director::setNextScene() {
    RefPtr<Scene> old = std::move(running_);
    RefPtr<Scene> next = std::move(next_);
    // Claimers of the old scene hear about it while their nodes still run.
    if (old) {
        // Put back so that runningScene() still answers with the old scene while touches are
        // cancelled. It is null during onExit and cleanup. Because next_ was emptied above, a
        // replaceScene() made from these callbacks or from onEnter is kept for the next tick.
        running_ = old;
        dispatcher_.cancelAllTouches();
        running_.reset();
        old->onExit();
        old->cleanup();
    }
    running_ = next;
    if (!running_) return;
    running_->onEnter();
}

void Director::drawScene() {
    // Read before drawing, so a change made while drawing differs from the remembered revision and
    // causes another draw next frame.
    const uint64_t revision = Node::sceneRevision();
    const Size frame = view_ ? view_->frameSize() : Size{};
    const bool changed = revision != drawnRevision_ || running_.get() != drawnScene_ || frame != drawnFrame_;
    if (!changed && !platform_.needsRedraw()) {
        stats_.lastDrawCalls = 0;
        stats_.lastFrameDrawn = false;
        return;
    }
    drawnRevision_ = revision;
    drawnScene_ = running_.get();
    drawnFrame_ = frame;
    Renderer& renderer = platform_.renderer();
    renderer.resetDrawCalls();
    Rect screen{visibleOrigin(), visibleSize()};
    if (screen.size.isZero()) screen = Rect{Vec2{}, winSize()};
    // Letterboxed, the screen is more than the visible area: nothing may skip clearing it.
    const bool letterboxed = view_ && view_->resolutionPolicy() == ResolutionPolicy::ShowAll;
    Node::drawTree(running_.get(), renderer, letterboxed ? Rect{} : screen);
    // Over the scene, in the same frame.
    if (notification_ && notification_->isVisible())
        Node::drawTree(notification_.get(), renderer, screen, /*beginsFrame=*/false);
    renderer.endFrame();
    platform_.present();
    stats_.lastDrawCalls = renderer.drawCalls();
    stats_.lastFrameDrawn = true;
    ++stats_.framesDrawn;
}

void Director::watchSaving(float dt) {
    if (!services_.store) return;
    KeyValueStore& store = *services_.store;
    if (store.isSaveFailing()) {
        // The retry counts down in frame time: at 60 frames a second, 3 seconds is about 180
        // ticks. Any healthy frame refills it, so a new failure waits the full interval before its
        // first retry.
        saveRetryIn_ -= dt;
        if (saveRetryIn_ <= 0) {
            saveRetryIn_ = kSaveRetrySeconds;
            if (store.flush()) log("progress: saving works again");
        }
    } else {
        saveRetryIn_ = kSaveRetrySeconds;
    }
    // Asked again because the flush above may have just succeeded; the line then disappears in
    // this very frame, since drawing comes later in the tick.
    const bool failing = store.isSaveFailing();
    if (failing && !notification_) {
        // Over everything, at the top edge, where no dialog puts its buttons.
        const Size size = winSize().width > 0 ? winSize() : kDesignSize;
        notification_ = Node::create();
        // The 40-unit box is centred 30 below the top, so it covers 10 to 50 units from the edge,
        // with 12 free on either side. The shadow sits 2 right and 2 down, and is added first so
        // that it lies under the text.
        Label* shadow = Label::createWithSystemFont("", "", 26, Size{size.width - 24, 40}, TextHAlign::Center,
                                                    TextVAlign::Center);
        shadow->setColor(Color3B{0, 0, 0});
        shadow->setPosition({size.width / 2 + 2, size.height - 30 - 2});
        Label* text = Label::createWithSystemFont("", "", 26, Size{size.width - 24, 40}, TextHAlign::Center,
                                                  TextVAlign::Center);
        text->setColor(Color3B{255, 214, 64});
        text->setPosition({size.width / 2, size.height - 30});
        notification_->addChild(shadow);
        notification_->addChild(text);
        notification_->onEnter();
    }
    if (notification_) {
        notification_->setVisible(failing);
        // The words follow the player's language, also when it changes while the line shows.
        if (failing) {
            const std::string words = playerTexts_.saveWarning ? playerTexts_.saveWarning() : std::string();
            for (Node* child : notification_->children())
                if (auto* label = dynamic_cast<Label*>(child); label && label->string() != words)
                    label->setString(words);
        }
    }
}

void Director::setPlayerTexts(PlayerTexts texts) {
    playerTexts_ = std::move(texts);
    // Reads the member, since the parameter has just been moved from.
    platform_.messageBoxPresenter().setButtonText(playerTexts_.messageBoxButton);
}

void Director::injectTouch(TouchPhase phase, int id, Vec2 location) {
    InputEvent event;
    event.phase = phase;
    event.id = id;
    event.location = location;
    input_.push_back(std::move(event));
}

void Director::injectKey(const KeyEvent& event) {
    InputEvent e;
    e.isKey = true;
    e.key = event;
    input_.push_back(std::move(e));
}

void Director::runOnMainThread(std::function<void()> task) {
    mainThread_.post(std::move(task));
}

}  // namespace engine
