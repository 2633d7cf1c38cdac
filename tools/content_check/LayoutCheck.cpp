/*
 * Checks the layout files that a built-in JSON table lists, together with the node names needed in
 * each. checkLayouts expands the table's file name patterns by language and passes every resulting
 * file to checkLayout. That function reads the file, parses it and walks its node tree, collecting
 * names and testing image paths on the way, and compares the names with the needed ones at the
 * end. A file that cannot be read or parsed gets one problem and no walk.
 */
#include "tools/content_check/LayoutCheck.h"

#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/layout/LayoutLoader.h"
#include "engine/services/Files.h"
#include "game/data/Language.h"
#include "tools/content_check/FileSafety.h"
#include "tools/content_check/LayoutNodes.inc"  // kLayoutNodesJson, generated

namespace content_check {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Layout file name ("{}" is the language code) and the node names the game finds in it, from
// tools/layout_nodes.json (built in).
struct NeededLayout {
    std::string pattern;
    std::vector<std::string> nodes;
};
const std::vector<NeededLayout>& neededLayouts() {
    // Parsed once, on first use, and shared by later calls. parse() and at() throw on a malformed
    // table or a missing key, so a broken built-in table cannot pass for an empty list.
    static const std::vector<NeededLayout> kLayouts = [] {
        std::vector<NeededLayout> layouts;
        const json table = json::parse(kLayoutNodesJson);
        for (const json& entry : table.at("layouts"))
            layouts.push_back(
                {entry.at("layout").get<std::string>(), entry.at("nodes").get<std::vector<std::string>>()});
        return layouts;
    }();
    return kLayouts;
}

void checkLayout(const fs::path& assetRoot, const fs::path& file, const std::vector<std::string>& needed,
                 Report& report) {
    const std::string display = file.string();
    // Row and column stay 0 because a place in a layout is given by its JSON path inside the
    // message.
    auto add = [&](std::string message) {
        report.problems.push_back({Severity::Error, display, 0, 0, std::move(message)});
    };
    ++report.files;
    std::string why;
    // Opened with the game's own limit for layouts.
    const std::optional<std::string> text =
        readContentFile(file, {assetRoot}, why, engine::LayoutLoader::kMaxBytes);
    if (!text) return add(why == "missing file" ? "missing layout, the game loads it" : why);
    // Has to come before json::parse, so that the depth limit is applied to the raw text and no
    // deeply nested document is ever built.
    if (engine::LayoutLoader::lineNestedTooDeep(*text))
        return add("nested deeper than " + std::to_string(engine::LayoutLoader::kMaxDepth) + " levels");
    // With exceptions turned off, a syntax error comes back as a discarded value, which the next
    // line tests.
    const json doc = json::parse(*text, nullptr, false);
    if (doc.is_discarded()) return add("invalid JSON, expected a lumo-layout document");
    if (!doc.is_object() || doc.value("format", "") != "lumo-layout")
        return add("expected a JSON object with \"format\": \"lumo-layout\"");
    const auto root = doc.find("root");
    if (root == doc.end()) return add("root: missing");

    // Walk the node tree without recursion, with each node's JSON path.
    std::set<std::string> names;
    // The pointers refer into `doc`, which is const and outlives the walk, so they stay valid
    // while the stack grows and shrinks.
    std::vector<std::pair<const json*, std::string>> stack{{&*root, "root"}};
    int nodes = 0;
    while (!stack.empty()) {
        // Copies the entry, since pop_back destroys the original.
        auto [node, path] = stack.back();
        stack.pop_back();
        if (!node->is_object()) {
            add(path + ": expected a node object");
            continue;
        }
        // Leaves the function, not just the loop: the needed names are not compared after this,
        // because an unfinished walk would report nodes as missing that it had not reached yet.
        if (++nodes > engine::LayoutLoader::kMaxNodes)
            return add("more than " + std::to_string(engine::LayoutLoader::kMaxNodes) +
                       " nodes, expected at most that (the game loads it as an empty node)");
        if (const auto name = node->find("name"); name != node->end() && name->is_string())
            names.insert(name->get<std::string>());
        if (const auto image = node->find("image"); image != node->end()) {
            if (!image->is_string() || image->get<std::string>().empty()) {
                add(path + ".image: expected an asset path");
            } else {
                // The path rule also has to precede the join below: `assetRoot / picture` drops
                // assetRoot when picture is absolute.
                const std::string picture = image->get<std::string>();
                std::string missing;
                // The game's own rule first: it never looks up an absolute path or one with "..".
                if (!engine::Files::isSafeRelativePath(picture))
                    add(path + ".image: \"" + picture +
                        "\" is refused by the game, expected a relative path inside the asset root (no "
                        "\"..\")");
                else if (!readContentFile(assetRoot / picture, {assetRoot}, missing))
                    add(path + ".image: \"" + picture + "\" " +
                        (missing == "missing file" ? "is not in the asset root" : missing));
            }
        }
        if (const auto children = node->find("children"); children != node->end()) {
            if (!children->is_array()) {
                add(path + ".children: expected an array of nodes");
                continue;
            }
            // Pushed last to first, so that children[0] is popped first and problems come out in
            // document order. The test `i-- > 0` lets the unsigned index stop after 0 without
            // wrapping.
            for (size_t i = children->size(); i-- > 0;)
                stack.emplace_back(&(*children)[i], path + ".children[" + std::to_string(i) + "]");
        }
    }
    // A name counts wherever it stands in the tree; its depth and parent do not matter.
    for (const std::string& name : needed)
        if (!names.contains(name)) add("no node named \"" + name + "\", the game looks it up");
}

}  // namespace

void checkLayouts(const fs::path& assetRoot, Report& report) {
    const fs::path folder = assetRoot / "images" / "animate";
    std::error_code ec;
    // An asset root without this folder has no layouts to check, so nothing is reported for it.
    if (!fs::is_directory(folder, ec)) return;
    for (const NeededLayout& layout : neededLayouts()) {
        const std::string& pattern = layout.pattern;
        const size_t at = pattern.find("{}");
        if (at == std::string::npos) {
            checkLayout(assetRoot, folder / pattern, layout.nodes, report);
            continue;
        }
        // One file is required per language code: with code "ab", a pattern "x{}.csb" asks for
        // "xab.csb". The 2 below is the length of "{}", not of the code.
        for (const std::string_view code : kLanguageCodes) {
            std::string name = pattern;
            name.replace(at, 2, code);
            checkLayout(assetRoot, folder / name, layout.nodes, report);
        }
    }
}

}  // namespace content_check
