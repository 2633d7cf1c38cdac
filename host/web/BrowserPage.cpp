/*
 * Gives the web host what it needs of its page through small JavaScript functions that EM_JS makes
 * callable from C++. Text goes in as a UTF-8 pointer and comes back as a buffer on the module's
 * heap, which take() copies and frees, so every call that returns text must pass through it.
 */
#include "host/web/BrowserPage.h"

#include <emscripten.h>

#include <cstdlib>

namespace host {

namespace {

// clang-format off
EM_JS(int, lumoOnline, (), { return navigator.onLine ? 1 : 0; });

// A string for C++: the caller frees it.
EM_JS(char*, lumoLink, (const char* method), {
    const links = Module.lumoLinks || {};
    const url = links[UTF8ToString(method)] || "";
    const size = lengthBytesUTF8(url) + 1;
    const out = _malloc(size);
    stringToUTF8(url, out, size);
    return out;
});

// Query and fragment are left out of the address. As with lumoLink, the caller frees the result.
EM_JS(char*, lumoPageUrl, (), {
    const url = location.origin + location.pathname;
    const size = lengthBytesUTF8(url) + 1;
    const out = _malloc(size);
    stringToUTF8(url, out, size);
    return out;
});

EM_JS(void, lumoOpenTab, (const char* url), {
    window.open(UTF8ToString(url), "_blank", "noopener");
});

// 0: the share sheet, 1: copied, 2: neither is there.
EM_JS(int, lumoShare, (const char* text, const char* url), {
    const t = UTF8ToString(text), u = UTF8ToString(url);
    if (navigator.share) {
        // The promise is not awaited: 0 means the sheet was asked for, not that anything was
        // shared. The empty catch keeps a cancelled sheet from becoming an unhandled rejection.
        navigator.share(u ? { text: t, url: u } : { text: t }).catch(() => {});
        return 0;
    }
    if (navigator.clipboard && navigator.clipboard.writeText) {
        navigator.clipboard.writeText(u ? t + " " + u : t).catch(() => {});
        return 1;
    }
    return 2;
});
// clang-format on

std::string take(char* s) {
    // A null pointer gives an empty string, and freeing null does nothing.
    std::string out = s ? s : "";
    std::free(s);
    return out;
}

}  // namespace

bool BrowserPage::online() {
    return lumoOnline() != 0;
}

std::string BrowserPage::link(const std::string& method) {
    return take(lumoLink(method.c_str()));
}

void BrowserPage::openTab(const std::string& url) {
    lumoOpenTab(url.c_str());
}

Browser::Shared BrowserPage::share(const std::string& text, const std::string& url) {
    switch (lumoShare(text.c_str(), url.c_str())) {
        case 0:
            return Shared::Sheet;
        case 1:
            return Shared::Copied;
        default:
            return Shared::Nothing;
    }
}

std::string BrowserPage::pageUrl() {
    return take(lumoPageUrl());
}

}  // namespace host
