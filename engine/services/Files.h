#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class AssetArrival;

// Reads assets by relative path ("images/BlackPage.png") through search paths, first match wins.
// Absolute paths, paths that climb out with "..", and files that are not regular files inside the
// root once links are resolved are refused and logged, as are files over kMaxFileBytes. A missing
// file is logged once per path. Thread-safe for reads.
class Files {
public:
    // No asset is read whole beyond this (the largest shipped file is a 0.6 MiB font).
    static constexpr uint64_t kMaxFileBytes = uint64_t(16) << 20;

    // What the one safe open found. `why` is empty when the bytes were read; otherwise it says what
    // was found and what was expected ("is a FIFO, expected a regular file").
    struct Read {
        std::vector<uint8_t> bytes;
        bool missing = false;
        std::string why;
        explicit operator bool() const { return why.empty(); }
    };
    // The one way a file is opened: its bytes only when `path` is a regular file (never a FIFO, a
    // device, a socket or a directory, which could block or never end) of at most `maxBytes`, and,
    // when `roots` is not empty, one whose real path (links resolved) lies inside one of them.
    // Nothing larger than the limit is ever read.
    [[nodiscard]] static Read readRegularFile(const std::string& path, uint64_t maxBytes,
                                              const std::vector<std::string>& roots = {});

    void addSearchPath(std::string directory, bool front = false);
    [[nodiscard]] const std::vector<std::string>& searchPaths() const { return searchPaths_; }

    // The full path of an existing asset, or nothing (not logged: use it to probe).
    [[nodiscard]] std::optional<std::string> fullPath(std::string_view relative) const;
    [[nodiscard]] bool exists(std::string_view relative) const;
    [[nodiscard]] std::optional<std::vector<uint8_t>> readBytes(std::string_view relative,
                                                                uint64_t maxBytes = kMaxFileBytes) const;
    [[nodiscard]] std::optional<std::string> readText(std::string_view relative,
                                                      uint64_t maxBytes = kMaxFileBytes) const;
    // readBytes without a log line: what was wrong is in the result ("missing file" when absent).
    [[nodiscard]] Read tryRead(std::string_view relative, uint64_t maxBytes = kMaxFileBytes) const;
    // True when `relative` is a path the service would look up (relative, no "..", not empty).
    [[nodiscard]] static bool isSafeRelativePath(std::string_view relative);
    // True when `path`, with every link resolved, lies inside `root` (resolved too).
    [[nodiscard]] static bool isInsideRoot(const std::string& path, const std::string& root);

    // Logs the missing path once (a lookup that expects the file and did not find it).
    void reportMissing(std::string_view relative) const;

    // Where assets not yet on disk come from (the browser build); asked before a file is called
    // missing. Not owned; null (the default) when every asset is on disk.
    void setArrival(AssetArrival* arrival) { arrival_ = arrival; }
    [[nodiscard]] AssetArrival* arrival() const { return arrival_; }

private:
    // fullPath, telling a refused file from a missing one.
    std::optional<std::string> locate(std::string_view relative, bool& refused) const;
    // True the first time `key` is seen (so each refusal is logged once).
    bool firstTime(std::string key) const;
    // True when `relative` was on its way and is here now.
    bool arrived(std::string_view relative) const;
    std::vector<std::string> searchPaths_;
    AssetArrival* arrival_ = nullptr;
    mutable std::mutex mutex_;
    mutable std::set<std::string, std::less<>> reportedMissing_;
};

}  // namespace engine
