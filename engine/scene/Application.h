#pragma once

namespace engine {

// The application delegate the engine reports launch, background and foreground to. The engine keeps
// one as the application instance for the whole run.
class Application {
public:
    Application();
    virtual ~Application();
    static Application* getInstance();

    // Before the view is made: hand the GL context attributes to GLView.
    virtual void initGLContextAttrs() {}
    // Once the surface exists. Return false to abort the launch.
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;

private:
    static Application* instance_;
};

}  // namespace engine
