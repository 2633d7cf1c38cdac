/*
 * Turns JSON layout files into node trees and timelines. A load reads the file's text, reuses the
 * checked spec from a shared cache if the text is unchanged, or else parses it anew, and then
 * builds fresh engine objects from the spec. Problems travel as thrown LayoutError values: orSkip
 * catches those of a single value and lists them, while those of the whole document reach
 * layoutAt, which logs both sorts. Nodes must be read before tracks, because a track may name only
 * a node already collected.
 */
#include "engine/layout/LayoutLoader.h"

#include <climits>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/layout/Timeline.h"
#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/services/Files.h"

namespace engine {

namespace {

using nlohmann::json;

enum class Kind { Node, Sprite, Label };

// A layout as read and checked, before any node exists: the tree is built from it on every load.
struct NodeSpec {
    std::string name;
    Kind kind = Kind::Node;
    std::string image;
    std::string text;
    std::string font;
    float fontSize = 24;
    Color3B color = Color3B::kWhite;
    Vec2 position;
    // Left empty when the file gives none, so that build leaves the anchor as the node's own
    // create function set it.
    std::optional<Vec2> anchor;
    // Read for every kind of node but applied by build to plain nodes alone; sprites and labels
    // ignore it.
    std::optional<Size> size;
    Vec2 scale{1, 1};
    float rotation = 0;
    uint8_t opacity = 255;
    bool visible = true;
    int tag = Node::kInvalidTag;
    std::vector<NodeSpec> children;
};

struct LayoutSpec {
    NodeSpec root;
    int frames = 0;
    std::vector<Timeline::Track> tracks;
};

// The first problem found: where in the document (a JSON path) and what was expected.
struct LayoutError {
    std::string where;
    std::string what;
};

// Throws to the nearest orSkip, or to layoutAt. LayoutError is no std::exception, so it needs a
// catch clause of its own. Being noreturn lets readScale end on this call without a return value.
[[noreturn]] void fail(const std::string& where, std::string what) {
    throw LayoutError{where, std::move(what)};
}

// The problems of one read that cost only the value where they are: it is skipped, the rest loads.
using Skipped = std::vector<LayoutError>;

// Turns the failure of one read into a list entry. The callbacks store a value once its checks
// have passed, so a failed read leaves the default in place. Exceptions of other types pass
// through and end the whole load.
template <class F>
void orSkip(Skipped& skipped, F&& read) {
    try {
        read();
    } catch (const LayoutError& e) {
        skipped.push_back(e);
    }
}

std::string member(const std::string& path, const char* key) {
    return path.empty() ? key : path + "." + key;
}
std::string index(const std::string& path, size_t i) {
    return path + "[" + std::to_string(i) + "]";
}

// Null means the key is absent. A key written with the JSON value null still gives a pointer, so
// "name": null is reported as a wrong type. The pointer leads into the document and is valid while
// that lives.
const json* field(const json& object, const char* key) {
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

std::string readString(const json& v, const std::string& where) {
    if (!v.is_string()) fail(where, "expected a string");
    return v.get<std::string>();
}

// Within what a float holds and a renderer can place: a layout number of 1e30 is a mistake.
bool plausible(const json& v) {
    if (!v.is_number()) return false;
    // Checked as a double, before any narrowing: 1e300 would not fit a float and 1e30 would, but
    // both exceed the limit of 1e6 and are refused.
    const double d = v.get<double>();
    return std::isfinite(d) && std::fabs(d) <= LayoutLoader::kMaxMagnitude;
}

const std::string& rangeText() {
    static const std::string kText = "from -" + std::to_string(int(LayoutLoader::kMaxMagnitude)) + " to " +
                                     std::to_string(int(LayoutLoader::kMaxMagnitude));
    return kText;
}

float readNumber(const json& v, const std::string& where) {
    if (!v.is_number()) fail(where, "expected a number");
    if (!plausible(v)) fail(where, "expected a number " + rangeText());
    return v.get<float>();
}

// JSON integers above the signed 64-bit range arrive as unsigned: read them as such, never wrapped.
bool inIntRange(const json& v, int64_t min, int64_t max) {
    if (!v.is_number_integer()) return false;
    // Cast to int64_t, 18446744073709551615 would become -1 and slip past the upper bound. The
    // lower bound is not tested here, which holds as long as callers pass a min of 0 or below and
    // a max that is not negative.
    if (v.is_number_unsigned()) return v.get<uint64_t>() <= uint64_t(max);
    const auto i = v.get<int64_t>();
    return i >= min && i <= max;
}

int readInt(const json& v, const std::string& where, int min = INT_MIN) {
    // A number written as 5.0 is a float to the JSON library and is refused, though its value is
    // whole.
    if (!v.is_number_integer()) fail(where, "expected an integer");
    if (!inIntRange(v, min, INT_MAX)) fail(where, "expected an integer from " + std::to_string(min));
    const auto i = v.get<int64_t>();
    if (i < min || i > INT_MAX) fail(where, "expected an integer from " + std::to_string(min));
    return static_cast<int>(i);
}

bool readBool(const json& v, const std::string& where) {
    if (!v.is_boolean()) fail(where, "expected true or false");
    return v.get<bool>();
}

Vec2 readPair(const json& v, const std::string& where, const char* shape) {
    // The size test must precede v[0] and v[1], since indexing a const JSON array beyond its end
    // is undefined.
    if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number()) {
        fail(where, std::string("expected ") + shape);
    }
    if (!plausible(v[0]) || !plausible(v[1]))
        fail(where, std::string("expected ") + shape + " " + rangeText());
    return {v[0].get<float>(), v[1].get<float>()};
}

// A number or [sx, sy].
Vec2 readScale(const json& v, const std::string& where) {
    if (v.is_number()) {
        const float s = readNumber(v, where);
        return {s, s};
    }
    if (v.is_array()) return readPair(v, where, "a number or [sx, sy]");
    fail(where, "expected a number or [sx, sy]");
}

// Returns any fraction unrounded, as timeline keys keep it; readNode rounds to a whole byte
// itself.
float readOpacity(const json& v, const std::string& where) {
    if (!v.is_number() || v.get<double>() < 0 || v.get<double>() > 255)
        fail(where, "expected an opacity 0-255");
    return v.get<float>();
}

Color3B readColor(const json& v, const std::string& where) {
    bool ok = v.is_array() && v.size() == 3;
    for (size_t i = 0; ok && i < 3; ++i) ok = inIntRange(v[i], 0, 255);
    if (!ok) fail(where, "expected [r, g, b] with values 0-255");
    return {v[0].get<uint8_t>(), v[1].get<uint8_t>(), v[2].get<uint8_t>()};
}

// Reads a node and, by recursion, its subtree. It throws for a value that is no object; a bad
// field is listed and keeps its default. The nesting check made before parsing bounds the
// recursion: the root sits at level 2 and each generation adds an array and an object, so 200
// levels allow chains of at most 100 nodes.
NodeSpec readNode(const json& v, const std::string& path, std::set<std::string>& names, Skipped& skipped) {
    if (!v.is_object()) fail(path, "expected a node object");
    NodeSpec n;
    orSkip(skipped, [&] {
        if (const json* f = field(v, "name")) n.name = readString(*f, member(path, "name"));
    });
    // Collected for readTrack, which refuses a track whose node is not in this set. Several nodes
    // may share a name.
    names.insert(n.name);
    // The kind must be settled first, as it decides which of the fields below are read. An unknown
    // kind is reported and leaves Kind::Node, so position, children and the other common fields
    // still load.
    orSkip(skipped, [&] {
        if (const json* f = field(v, "kind")) {
            const std::string kind = readString(*f, member(path, "kind"));
            if (kind == "node")
                n.kind = Kind::Node;
            else if (kind == "sprite")
                n.kind = Kind::Sprite;
            else if (kind == "label")
                n.kind = Kind::Label;
            else
                fail(member(path, "kind"),
                     "expected \"node\", \"sprite\" or \"label\", not \"" + kind + "\"");
        }
    });
    if (n.kind == Kind::Sprite) {
        orSkip(skipped, [&] {
            const json* image = field(v, "image");
            if (!image) fail(member(path, "image"), "missing: a sprite needs an image");
            n.image = readString(*image, member(path, "image"));
            if (n.image.empty()) fail(member(path, "image"), "expected an asset path");
        });
        if (n.image.empty()) n.kind = Kind::Node;  // keeps its place, name and children
    }
    if (n.kind == Kind::Label) {
        orSkip(skipped, [&] {
            if (const json* f = field(v, "text")) n.text = readString(*f, member(path, "text"));
        });
        orSkip(skipped, [&] {
            if (const json* f = field(v, "font")) n.font = readString(*f, member(path, "font"));
        });
        orSkip(skipped, [&] {
            if (const json* f = field(v, "fontSize")) {
                const float size = readNumber(*f, member(path, "fontSize"));
                if (!(size > 0)) fail(member(path, "fontSize"), "expected a size above 0");
                n.fontSize = size;
            }
        });
        orSkip(skipped, [&] {
            if (const json* f = field(v, "color")) n.color = readColor(*f, member(path, "color"));
        });
    }
    orSkip(skipped, [&] {
        if (const json* f = field(v, "position"))
            n.position = readPair(*f, member(path, "position"), "[x, y]");
    });
    orSkip(skipped, [&] {
        if (const json* f = field(v, "anchor")) n.anchor = readPair(*f, member(path, "anchor"), "[x, y]");
    });
    orSkip(skipped, [&] {
        if (const json* f = field(v, "size")) {
            const Vec2 s = readPair(*f, member(path, "size"), "[w, h]");
            if (s.x < 0 || s.y < 0) fail(member(path, "size"), "expected [w, h] not below 0");
            n.size = Size(s.x, s.y);
        }
    });
    orSkip(skipped, [&] {
        if (const json* f = field(v, "scale")) n.scale = readScale(*f, member(path, "scale"));
    });
    orSkip(skipped, [&] {
        if (const json* f = field(v, "rotation")) n.rotation = readNumber(*f, member(path, "rotation"));
    });
    // 127.5 is rounded to 128. The range check in readOpacity keeps the result within 0 to 255, so
    // it fits the cast.
    orSkip(skipped, [&] {
        if (const json* f = field(v, "opacity"))
            n.opacity = static_cast<uint8_t>(std::lround(readOpacity(*f, member(path, "opacity"))));
    });
    orSkip(skipped, [&] {
        if (const json* f = field(v, "visible")) n.visible = readBool(*f, member(path, "visible"));
    });
    orSkip(skipped, [&] {
        if (const json* f = field(v, "tag")) n.tag = readInt(*f, member(path, "tag"));
    });
    if (const json* f = field(v, "children")) {
        const std::string where = member(path, "children");
        if (!f->is_array()) {
            skipped.push_back({where, "expected an array of nodes"});
        } else {
            // A child that is no object is dropped alone. Paths keep the position in the file:
            // after a dropped children[1] the next is still reported as children[2], though it is
            // stored at index 1.
            for (size_t i = 0; i < f->size(); ++i)
                orSkip(skipped,
                       [&] { n.children.push_back(readNode((*f)[i], index(where, i), names, skipped)); });
        }
    }
    return n;
}

// Frame and value are both required, and a failure throws, so readTrack drops the whole key rather
// than keep half of one. Position and scale fill x and y; the other properties set x and leave y
// at its default.
Timeline::Key readKey(const json& v, const std::string& path, Timeline::Property property) {
    if (!v.is_object()) fail(path, "expected a key object");
    Timeline::Key key;
    const json* frame = field(v, "frame");
    if (!frame) fail(member(path, "frame"), "missing");
    key.frame = readInt(*frame, member(path, "frame"), 0);

    const json* value = field(v, "value");
    const std::string where = member(path, "value");
    if (!value) fail(where, "missing");
    switch (property) {
        case Timeline::Property::Position: {
            const Vec2 p = readPair(*value, where, "[x, y]");
            key.x = p.x;
            key.y = p.y;
            break;
        }
        case Timeline::Property::Scale: {
            const Vec2 s = readScale(*value, where);
            key.x = s.x;
            key.y = s.y;
            break;
        }
        case Timeline::Property::Rotation:
            key.x = readNumber(*value, where);
            break;
        case Timeline::Property::Opacity:
            key.x = readOpacity(*value, where);
            break;
        case Timeline::Property::Visible:
            key.x = readBool(*value, where) ? 1 : 0;
            break;
    }

    if (const json* f = field(v, "ease")) {
        static const std::map<std::string, Timeline::Ease, std::less<>> kEases = {
            {"linear", Timeline::Ease::Linear},   {"easeIn", Timeline::Ease::EaseIn},
            {"easeOut", Timeline::Ease::EaseOut}, {"easeInOut", Timeline::Ease::EaseInOut},
            {"step", Timeline::Ease::Step},
        };
        const std::string ease = readString(*f, member(path, "ease"));
        const auto it = kEases.find(ease);
        if (it == kEases.end()) {
            fail(member(path, "ease"),
                 "expected linear, easeIn, easeOut, easeInOut or step, not \"" + ease + "\"");
        }
        key.ease = it->second;
    }
    return key;
}

// A bad node, property or keys array throws and costs the entire track, while a bad key costs just
// that key. An empty keys array passes and gives a track without keys.
Timeline::Track readTrack(const json& v, const std::string& path, const std::set<std::string>& names,
                          Skipped& skipped) {
    static const std::map<std::string, Timeline::Property, std::less<>> kProperties = {
        {"position", Timeline::Property::Position}, {"scale", Timeline::Property::Scale},
        {"rotation", Timeline::Property::Rotation}, {"opacity", Timeline::Property::Opacity},
        {"visible", Timeline::Property::Visible},
    };
    if (!v.is_object()) fail(path, "expected a track object");
    Timeline::Track track;
    const json* node = field(v, "node");
    if (!node) fail(member(path, "node"), "missing");
    track.node = readString(*node, member(path, "node"));
    if (!names.count(track.node))
        fail(member(path, "node"), "no node named \"" + track.node + "\" in the layout");

    const json* property = field(v, "property");
    if (!property) fail(member(path, "property"), "missing");
    const std::string name = readString(*property, member(path, "property"));
    const auto it = kProperties.find(name);
    if (it == kProperties.end()) {
        fail(member(path, "property"),
             "expected position, scale, rotation, opacity or visible, not \"" + name + "\"");
    }
    track.property = it->second;

    const json* keys = field(v, "keys");
    const std::string where = member(path, "keys");
    if (!keys || !keys->is_array()) fail(where, "expected an array of keys");
    for (size_t i = 0; i < keys->size(); ++i) {
        orSkip(skipped, [&] {
            Timeline::Key key = readKey((*keys)[i], index(where, i), track.property);
            // Compared with the last key kept, not the last one read: frames 0, 20, 10, 30 lose
            // the 10 and keep the 30. Equal frames are allowed.
            if (!track.keys.empty() && key.frame < track.keys.back().frame)
                fail(member(index(where, i), "frame"), "keys must be in ascending frame order");
            track.keys.push_back(key);
        });
    }
    return track;
}

// The nodes of a tree (objects under "children"), counted without recursion before any is read.
size_t countNodes(const json& root) {
    size_t nodes = 0;
    std::vector<const json*> stack{&root};
    while (!stack.empty()) {
        const json* node = stack.back();
        stack.pop_back();
        if (!node->is_object()) continue;
        ++nodes;
        if (const json* children = field(*node, "children"); children && children->is_array())
            for (const json& child : *children) stack.push_back(&child);
    }
    return nodes;
}

LayoutSpec readLayout(const std::string& text, Skipped& skipped) {
    // Has to come before readNode and build, which recurse once per generation of nodes and would
    // otherwise use as much call stack as the document asks for.
    if (const size_t line = LayoutLoader::lineNestedTooDeep(text))
        fail("line " + std::to_string(line),
             "nested deeper than " + std::to_string(LayoutLoader::kMaxDepth) + " levels");
    json doc;
    try {
        doc = json::parse(text);
    } catch (const json::parse_error& e) {
        // Turn the byte offset into a line and column a content author can go to.
        size_t line = 1, column = 1;
        for (size_t i = 0; i + 1 < e.byte && i < text.size(); ++i) {
            if (text[i] == '\n') {
                ++line;
                column = 1;
            } else {
                ++column;
            }
        }
        // nlohmann's own text ends with what it found and expected, after " - ".
        const std::string detail = e.what();
        const size_t dash = detail.rfind(" - ");
        fail("line " + std::to_string(line) + ", column " + std::to_string(column),
             "invalid JSON" +
                 (dash == std::string::npos ? std::string() : " (" + detail.substr(dash + 3) + ")"));
    }
    if (!doc.is_object()) fail("document", "expected a JSON object");
    const json* format = field(doc, "format");
    if (!format || !format->is_string() || format->get<std::string>() != "lumo-layout") {
        fail("format", "expected \"lumo-layout\"");
    }
    // The version may be left out, unlike the format.
    if (const json* version = field(doc, "version")) {
        if (!version->is_number_integer() || version->get<int64_t>() != 1) fail("version", "expected 1");
    }
    const json* root = field(doc, "root");
    if (!root) fail("root", "missing");
    // Counted ahead of readNode, so an oversized tree is refused before any spec is filled.
    // Exactly 1000 nodes still pass.
    if (const size_t nodes = countNodes(*root); nodes > size_t(LayoutLoader::kMaxNodes))
        fail("root",
             std::to_string(nodes) + " nodes, expected at most " + std::to_string(LayoutLoader::kMaxNodes));

    LayoutSpec layout;
    std::set<std::string> names;
    layout.root = readNode(*root, "root", names, skipped);
    if (const json* timeline = field(doc, "timeline")) {
        if (!timeline->is_object()) {
            skipped.push_back({"timeline", "expected an object"});
            return layout;
        }
        orSkip(skipped, [&] {
            if (const json* frames = field(*timeline, "frames"))
                layout.frames = readInt(*frames, "timeline.frames", 0);
        });
        if (const json* tracks = field(*timeline, "tracks")) {
            if (!tracks->is_array()) {
                skipped.push_back({"timeline.tracks", "expected an array of tracks"});
                return layout;
            }
            for (size_t i = 0; i < tracks->size(); ++i)
                orSkip(skipped, [&] {
                    layout.tracks.push_back(
                        readTrack((*tracks)[i], index("timeline.tracks", i), names, skipped));
                });
        }
    }
    return layout;
}

// Layouts by path, with the text they were read from: the game loads each file twice in a row (tree,
// then timeline), and a changed file is read again. A broken layout is logged once per content.
struct CacheEntry {
    std::optional<std::string> text;
    std::string unread;                        // why there is no text (missing, refused)
    std::shared_ptr<const LayoutSpec> layout;  // null when the file is missing or malformed
};
// Guards the cache below, whose entries are replaced when their content changes but not removed.
std::mutex cacheMutex;
std::map<std::string, CacheEntry, std::less<>> cache;

// Gives null when there is no usable layout. The shared pointer keeps a spec alive for its caller
// even if another load replaces the cache entry meanwhile.
std::shared_ptr<const LayoutSpec> layoutAt(std::string_view path) {
    if (!Director::exists()) {
        logError("%.*s: layout loaded with no Director to read files through", static_cast<int>(path.size()),
                 path.data());
        return nullptr;
    }
    // The file is read on every call, since the cache compares the full text to notice changes; a
    // hit saves the parsing, the checks and repeated log lines.
    Files& files = Director::getInstance().files();
    // Read without the file service's own line, so a layout that cannot be read is one line from us.
    Files::Read read = files.tryRead(path, LayoutLoader::kMaxBytes);
    std::optional<std::string> text;
    if (read) text.emplace(read.bytes.begin(), read.bytes.end());
    const std::string unread = read.missing ? "layout file not found" : read.why;

    // Taken after the file read, so that slow I/O does not hold up other threads, and held through
    // parsing, so that two threads loading the same path and text do not both parse and log it.
    std::lock_guard lock(cacheMutex);
    auto it = cache.find(path);
    // Failures match too: without text both optionals are empty and equal, and an unchanged reason
    // returns the stored null with no second log line. A different reason is logged again.
    if (it != cache.end() && it->second.text == text && it->second.unread == unread) return it->second.layout;

    CacheEntry entry{text, unread, nullptr};
    const std::string name(path);
    if (!text) {
        logError("%s: %s", name.c_str(), unread.c_str());
    } else {
        try {
            Skipped skipped;
            entry.layout = std::make_shared<const LayoutSpec>(readLayout(*text, skipped));
            for (const LayoutError& e : skipped)
                logError("%s: %s: %s; skipped, the rest is loaded", name.c_str(), e.where.c_str(),
                         e.what.c_str());
        } catch (const LayoutError& e) {
            logError("%s: %s: %s", name.c_str(), e.where.c_str(), e.what.c_str());
        } catch (const std::exception& e) {
            logError("%s: %s", name.c_str(), e.what());
        }
    }
    auto& slot = cache[name];
    slot = std::move(entry);
    return slot.layout;
}

// Creates the nodes of a spec and its children, depth first. The create functions leave them to
// the autorelease pool and addChild retains each child, so the parent holds its subtree, and the
// caller must retain or attach the root before the pool drains.
Node* build(const NodeSpec& spec) {
    Node* node = nullptr;
    switch (spec.kind) {
        case Kind::Node:
            node = Node::create();
            if (spec.size) node->setContentSize(*spec.size);
            break;
        case Kind::Sprite:
            node = Sprite::create(spec.image);
            break;
        case Kind::Label: {
            Label* label = spec.font.empty() ? Label::createWithSystemFont(spec.text, "", spec.fontSize)
                                             : Label::createWithTTF(spec.text, spec.font, spec.fontSize);
            if (label) label->setColor(spec.color);
            node = label;
            break;
        }
    }
    // A sprite or label whose create function returns null becomes a plain node, so its name,
    // place and children survive.
    if (!node) node = Node::create();
    node->setName(spec.name);
    node->setTag(spec.tag);
    node->setPosition(spec.position);
    if (spec.anchor) node->setAnchorPoint(*spec.anchor);
    node->setScale(spec.scale.x, spec.scale.y);
    node->setRotation(spec.rotation);
    node->setOpacity(spec.opacity);
    node->setVisible(spec.visible);
    for (const NodeSpec& child : spec.children) node->addChild(build(child));
    return node;
}

}  // namespace

// Scans the raw text with a depth counter. Brackets inside strings are passed over, so a label
// text of "[[[" adds no depth. Balance is not checked here; the parser reports stray brackets.
size_t LayoutLoader::lineNestedTooDeep(std::string_view text) {
    int depth = 0;
    bool inString = false;
    size_t line = 1;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\n') ++line;
        if (inString) {
            // Steps over the escaped character, so that an escaped quote does not end the string
            // and an escaped backslash does not hide the quote after it.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if ((c == '[' || c == '{') && ++depth > kMaxDepth) {
            // Reached at the 201st open level. A bracket within the limit has already raised depth
            // in the condition above and matches nothing further.
            return line;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return 0;
}

Node* LayoutLoader::loadNode(std::string_view path) {
    const auto layout = layoutAt(path);
    return layout ? build(layout->root) : Node::create();
}

// Shares the cache with loadNode, so calling it next on an unchanged file parses nothing. A null
// layout gives a timeline of 0 frames and no tracks.
Timeline* LayoutLoader::loadTimeline(std::string_view path) {
    const auto layout = layoutAt(path);
    return layout ? Timeline::create(layout->frames, layout->tracks) : Timeline::create(0, {});
}

}  // namespace engine
