#pragma once

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Geometry.h"
#include "engine/core/RefPtr.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/GLView.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scheduler.h"
#include "engine/time/MainThreadQueue.h"

namespace engine {

class Audio;
class Clock;
class Files;
class JavaBridge;
class KeyValueStore;
class Locale;
class MessageBox;
class Platform;
class Random;
class TextureCache;

// The services the game reaches through the Director. Not owned; they outlive the Director.
struct Services {
    KeyValueStore* store = nullptr;
    Files* files = nullptr;
    JavaBridge* javaBridge = nullptr;
    Random* random = nullptr;
    Clock* clock = nullptr;
    Locale* locale = nullptr;
};

// Words the engine shows the player. The engine has none of its own: the game gives them, each asked
// again when shown, so they follow the game's language. Unset, the line or button stays blank.
struct PlayerTexts {
    std::function<std::string()> saveWarning;       // over the scene while progress is not being saved
    std::function<std::string()> messageBoxButton;  // the button that closes a message box
};

// Statistics of the last frames, for the debug overlay and benchmarks.
struct FrameStats {
    uint64_t frames = 0;
    double lastFrameSeconds = 0;
    uint64_t lastDrawCalls = 0;
    // Frames drawn and presented; a frame that would show the same picture as the last is not.
    uint64_t framesDrawn = 0;
    bool lastFrameDrawn = false;
    size_t textureCount = 0;
    size_t textureBytes = 0;
};

// Owns the frame. One frame is tick(dt):
//   input events -> scheduler (updates, interval callbacks, actions) -> main-thread queue ->
//   pending scene replacement (old scene onExit, new scene onEnter) -> draw -> autorelease pool drain.
// The draw is skipped, and nothing presented, when no node changed since the last drawn frame and
// the platform has nothing new to show (Platform::needsRedraw).
// There is one Director at a time; constructing it makes it current, destroying it clears that.
class Director {
public:
    Director(Platform& platform, const Services& services);
    ~Director();
    Director(const Director&) = delete;
    Director& operator=(const Director&) = delete;

    // The current Director; only valid while one exists. exists() may be asked from any thread.
    static Director& getInstance();
    static bool exists();

    // ---- view
    [[nodiscard]] GLView* openGLView() const { return view_.get(); }
    void setOpenGLView(GLView* view);
    [[nodiscard]] Size visibleSize() const;
    [[nodiscard]] Vec2 visibleOrigin() const;
    [[nodiscard]] Size winSize() const;
    void setDisplayStats(bool on) { displayStats_ = on; }
    [[nodiscard]] bool isDisplayStats() const { return displayStats_; }
    void setAnimationInterval(double seconds) { animationInterval_ = seconds; }
    [[nodiscard]] double animationInterval() const { return animationInterval_; }
    // Background: stop ticking updates and drawing; the running scene stays as it is.
    void stopAnimation() { animating_ = false; }
    void startAnimation() { animating_ = true; }
    [[nodiscard]] bool isAnimating() const { return animating_; }
    // For players sensitive to motion: tweens and layout timelines jump to their end at their first
    // step, so shakes, flights and fades become instant changes. Off by default.
    void setReducedMotion(bool on) { reducedMotion_ = on; }
    [[nodiscard]] bool isReducedMotion() const { return reducedMotion_; }

    // ---- scenes
    void runWithScene(Scene* scene);
    // Takes effect at the next frame boundary, never in the middle of a callback, with no transition:
    // that frame draws the new scene as it is.
    void replaceScene(Scene* scene);
    [[nodiscard]] Scene* runningScene() const { return running_.get(); }

    // ---- the frame
    // One frame of `dt` seconds. Does nothing but drain tasks while not animating.
    void tick(float dt);
    // Queued input, delivered at the start of the next tick. Design units, origin bottom left.
    void injectTouch(TouchPhase phase, int id, Vec2 location);
    void injectKey(const KeyEvent& event);
    [[nodiscard]] const FrameStats& frameStats() const { return stats_; }
    // Main-loop exit request (the app's loop checks it).
    void end() { ended_ = true; }
    [[nodiscard]] bool isEnded() const { return ended_; }

    // ---- saving
    // While the store's last flush failed, a line over the scene says that progress is not being
    // saved (PlayerTexts::saveWarning), and the flush is retried every few seconds; it goes once a
    // flush succeeds.
    static constexpr float kSaveRetrySeconds = 3;
    void setPlayerTexts(PlayerTexts texts);
    // What is drawn over the running scene (the save warning); null until needed.
    [[nodiscard]] Node* notificationNode() const { return notification_.get(); }

    // Callable from any thread; the task runs on the main thread at the next frame, in posting order.
    void runOnMainThread(std::function<void()> task);
    [[nodiscard]] bool isMainThread() const { return mainThread_.isMainThread(); }

    // ---- engine parts and services
    Scheduler& scheduler() { return scheduler_; }
    EventDispatcher& eventDispatcher() { return dispatcher_; }
    MainThreadQueue& mainThreadQueue() { return mainThread_; }
    Platform& platform() { return platform_; }
    TextureCache& textureCache() { return *textures_; }
    Audio& audio();
    MessageBox& messageBox() { return *messageBox_; }
    KeyValueStore& store() { return *services_.store; }
    Files& files() { return *services_.files; }
    JavaBridge& javaBridge() { return *services_.javaBridge; }
    Random& random() { return *services_.random; }
    Clock& clock() { return *services_.clock; }
    Locale& locale() { return *services_.locale; }

private:
    static std::atomic<Director*> current_;
    Platform& platform_;
    Services services_;
    std::unique_ptr<Files> ownFiles_;  // when no Files service is given: an empty search list
    Scheduler scheduler_;
    EventDispatcher dispatcher_;
    MainThreadQueue mainThread_;
    std::unique_ptr<TextureCache> textures_;
    std::unique_ptr<MessageBox> messageBox_;
    RefPtr<GLView> view_;
    RefPtr<Scene> running_;
    RefPtr<Scene> next_;
    RefPtr<Node> notification_;
    PlayerTexts playerTexts_;
    float saveRetryIn_ = kSaveRetrySeconds;
    struct InputEvent {
        bool isKey = false;
        TouchPhase phase = TouchPhase::Began;
        int id = 0;
        Vec2 location;
        KeyEvent key;
    };
    std::deque<InputEvent> input_;
    FrameStats stats_;
    double animationInterval_ = 1.0 / 60;
    bool displayStats_ = false;
    bool animating_ = true;
    bool reducedMotion_ = false;
    bool ended_ = false;
    uint64_t drawnRevision_ = 0;
    const Scene* drawnScene_ = nullptr;  // only compared, never used
    Size drawnFrame_;
    void setNextScene();
    void drawScene();
    void watchSaving(float dt);
};

}  // namespace engine
