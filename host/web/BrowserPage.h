#pragma once

#include "host/web/WebHost.h"

namespace host {

// The page the game runs in: navigator.onLine, the links in Module.lumoLinks (set by index.html),
// window.open, navigator.share or else navigator.clipboard.
class BrowserPage : public Browser {
public:
    bool online() override;
    std::string link(const std::string& method) override;
    void openTab(const std::string& url) override;
    Shared share(const std::string& text, const std::string& url) override;
    std::string pageUrl() override;
};

}  // namespace host
