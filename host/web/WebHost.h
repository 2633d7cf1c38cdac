#pragma once

#include <functional>
#include <string>

#include "host/desktop/DesktopHost.h"

namespace host {

// What the web host needs of the page it runs in. BrowserPage is the real one (JavaScript).
class Browser {
public:
    enum class Shared { Sheet, Copied, Nothing };

    virtual ~Browser() = default;
    // The browser's idea of the network (navigator.onLine).
    [[nodiscard]] virtual bool online() = 0;
    // The page's link for a host method ("DownloadProjectAlder", "LikeOnFB", ...); "" when it has none.
    [[nodiscard]] virtual std::string link(const std::string& method) = 0;
    // Opens `url` in a new tab.
    virtual void openTab(const std::string& url) = 0;
    // The browser's share sheet where there is one, else the text copied to the clipboard.
    virtual Shared share(const std::string& text, const std::string& url) = 0;
    // The address of the game's page, to share.
    [[nodiscard]] virtual std::string pageUrl() = 0;
};

// The host activity in the browser: every method the desktop host answers, by the same names and
// signatures (it is a desktop host on the frame clock underneath: sandbox store, placeholder ads and
// Facebook as on the desktop), with what a page can do for real: the network state from the browser,
// sharing through its share sheet or the clipboard, store pages and links opened in a new tab.
// Main thread; advance() once a frame runs what falls due (purchases, logins, ends of ads).
class WebHost {
public:
    // `bridge` and `browser` are not owned and must outlive the host.
    WebHost(engine::NativeHostBridge& bridge, Browser& browser, DesktopHostOptions options,
            DesktopHost::PaySuccess paySuccess);

    void advance(double seconds) { desktop_.advance(seconds); }
    // The host's state for the overlays (ads, notices) and its record of calls.
    [[nodiscard]] DesktopHost& desktopHost() { return desktop_; }

private:
    void registerBrowserMethods(engine::NativeHostBridge& bridge, const std::string& classPath);
    void openLink(const std::string& method);
    void share(const std::string& text, const std::string& url);

    DesktopHost desktop_;
    Browser& browser_;
};

}  // namespace host
