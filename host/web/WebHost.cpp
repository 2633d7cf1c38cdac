#include "host/web/WebHost.h"

#include "engine/core/Log.h"

namespace host {

namespace {

// Host methods that open a page of the maker: a store page, the fan page, the list of titles.
constexpr const char* kLinkMethods[] = {
    "DownloadProjectAlder",
    "DownloadProjectBirch",
    "DownloadProjectCedar",
    "DownloadProjectHazel",
    "DownloadProjectMaple",
    "DownloadProjectLumo",
    "LikeOnFB",
    "OpenMoreGame",
};

}  // namespace

WebHost::WebHost(engine::NativeHostBridge& bridge, Browser& browser, DesktopHostOptions options,
                 DesktopHost::PaySuccess paySuccess)
    : desktop_(
          bridge,
          [&] {
              options.recording = true;  // no threads in the page: the frame clock runs the host
              return options;
          }(),
          std::move(paySuccess)),
      browser_(browser) {
    registerBrowserMethods(bridge, options.classPath);
}

void WebHost::registerBrowserMethods(engine::NativeHostBridge& bridge, const std::string& classPath) {
    if (classPath.empty()) return;  // as the desktop host: no class, nothing registered
    // Registering again replaces the desktop's answer; the desktop host unregisters them at the end.
    bridge.registerBool(classPath, "isNetwork", [this] {
        engine::log("host: isNetwork");
        return browser_.online();
    });
    for (const char* method : kLinkMethods) {
        const std::string name = method;
        bridge.registerVoid(classPath, name, [this, name] {
            engine::log("host: %s", name.c_str());
            openLink(name);
        });
    }
    bridge.registerVoid(classPath, "ShareOnAndroid", [this] {
        engine::log("host: ShareOnAndroid");
        share(desktop_.words("share.text"), browser_.pageUrl());
    });
    bridge.registerString(classPath, "FBPostWithDialog", [this](const std::string& text) {
        engine::log("host: FBPostWithDialog(\"%s\")", text.c_str());
        share(text, browser_.pageUrl());
    });
}

void WebHost::openLink(const std::string& method) {
    const std::string url = browser_.link(method);
    if (url.empty()) {
        engine::logWarning("host: the page has no link for %s", method.c_str());
        return;
    }
    browser_.openTab(url);
}

void WebHost::share(const std::string& text, const std::string& url) {
    switch (browser_.share(text, url)) {
        case Browser::Shared::Sheet:
            break;
        case Browser::Shared::Copied:
            desktop_.notify("notice.copied", text + (url.empty() ? "" : " " + url));
            break;
        case Browser::Shared::Nothing:
            desktop_.notify("notice.cannotShare", text);
            break;
    }
}

}  // namespace host
