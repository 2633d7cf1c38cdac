#pragma once

#include <functional>
#include <string>

namespace engine {

// A native message dialog with a text, a title and OK.
class MessageBoxPresenter {
public:
    virtual ~MessageBoxPresenter() = default;
    // Main thread.
    virtual void present(const std::string& text, const std::string& title) = 0;
    // The words of the closing button, asked each time it is drawn; a native dialog that words its
    // own button ignores them.
    virtual void setButtonText(std::function<std::string()> /*text*/) {}
};

class MainThreadQueue;

// Callable from any thread: the box is presented on the main thread, in the order of the calls.
class MessageBox {
public:
    MessageBox(MainThreadQueue& mainThread, MessageBoxPresenter& presenter)
        : mainThread_(mainThread), presenter_(presenter) {}
    void show(std::string text, std::string title);

private:
    MainThreadQueue& mainThread_;
    MessageBoxPresenter& presenter_;
};

}  // namespace engine
