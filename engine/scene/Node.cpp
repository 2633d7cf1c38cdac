/*
 * Implements the scene tree: ownership of children, transforms, entering and leaving the running
 * scene, and the draw pass. Setters bump a global revision only when a value differs, and z-order
 * changes just flag the parent's list, which is sorted when next read. Drawing takes two walks in
 * the same order: the first looks for the last opaque node that hides the whole screen, the second
 * draws and skips what lies under it. Both share one global pass state, so passes cannot nest.
 * Updates, callbacks and actions are handed to the Director's scheduler and do nothing while no
 * Director exists.
 */
#include "engine/scene/Node.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/Log.h"
#include "engine/core/RefPtr.h"
#include "engine/scene/Action.h"
#include "engine/scene/Director.h"
#include "engine/scene/Renderer.h"

namespace engine {
namespace {

uint64_t nextArrival() {
    static uint64_t counter = 0;
    return ++counter;
}

uint8_t multiply(uint8_t a, uint8_t b) {
    // Adding 127 rounds to the nearest value and keeps 255 neutral: 200 * 100 gives 20127 / 255 =
    // 78, and 255 * b gives b.
    return uint8_t((unsigned(a) * unsigned(b) + 127) / 255);
}

Color3B multiply(Color3B a, Color3B b) {
    return {multiply(a.r, b.r), multiply(a.g, b.g), multiply(a.b, b.b)};
}

Scheduler* scheduler() {
    return Director::exists() ? &Director::getInstance().scheduler() : nullptr;
}

uint64_t gRevision = 1;

// The state of the draw pass in progress (main thread, one at a time).
struct DrawPass {
    const Node* cover = nullptr;
    std::vector<const Node*> coverPath;  // the cover and its ancestors
    bool beforeCover = false;
    std::vector<Rect> clips;  // intersections of the enclosing clips, innermost last
    int inPicture = 0;        // inside a subtree drawn as one picture
} gPass;

// Axis-aligned bounds of the transformed rectangle. Under rotation they are larger than the shape
// itself: a 10 by 10 square turned by 45 degrees gives a box about 14.1 wide.
Rect worldBox(const Affine& t, Size size) {
    const Vec2 corners[] = {t.apply({0, 0}), t.apply({size.width, 0}), t.apply({0, size.height}),
                            t.apply({size.width, size.height})};
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const Vec2& c : corners) {
        minX = std::min(minX, c.x);
        maxX = std::max(maxX, c.x);
        minY = std::min(minY, c.y);
        maxY = std::max(maxY, c.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

}  // namespace

uint64_t Node::sceneRevision() {
    return gRevision;
}

void Node::markChanged() {
    ++gRevision;
}

template <class T>
void Node::assignChanged(T& field, const T& value) {
    if (field == value) return;
    field = value;
    markChanged();
}

Node* Node::create() {
    auto* node = new Node();
    if (!node->init()) {
        delete node;
        return nullptr;
    }
    node->autorelease();
    return node;
}

Node::Node() = default;

Node::~Node() {
    // A dying node must leave nothing behind that could call it.
    if (Director::exists()) {
        Director::getInstance().scheduler().unscheduleAll(this);
        Director::getInstance().eventDispatcher().removeListenersFor(this);
    }
    for (Node* child : children_) {
        // A child that someone else retains outlives this node, so its parent pointer must be
        // cleared before the release.
        child->parent_ = nullptr;
        child->release();
    }
}

// ---- tree

void Node::addChild(Node* child, int localZOrder) {
    if (!child) return;
    if (child->parent_) {
        logError("addChild: node '%s' already has a parent", child->name_.c_str());
        return;
    }
    if (child == this) return;
    child->retain();
    child->parent_ = this;
    // Overwrites any z-order set before the node was added, also when the argument is the default
    // 0.
    child->localZOrder_ = localZOrder;
    child->arrival_ = nextArrival();
    children_.push_back(child);
    childrenDirty_ = true;
    markChanged();
    // Comes last, so an onEnter override finds the child fully linked and may even remove it
    // again.
    if (running_) child->onEnter();
}

void Node::addChild(Node* child, int localZOrder, int tag) {
    // Set before the insertion, so that onEnter already sees the tag.
    if (child) child->tag_ = tag;
    addChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, std::string_view name) {
    if (child) child->name_ = name;
    addChild(child, localZOrder);
}

void Node::removeFromParent(bool cleanup) {
    if (parent_) parent_->removeChild(this, cleanup);
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child || child->parent_ != this) return;
    // Keeps the child alive to the end of the method, even if onExit drops the parent's reference.
    // During onExit and cleanup the child is still linked, so overrides can reach their parent.
    RefPtr<Node> keep(child);
    if (child->running_) child->onExit();
    if (cleanup) child->cleanup();
    // onExit may have removed it already
    auto it = std::find(children_.begin(), children_.end(), child);
    // The nested removal has already unlinked and released the child; a second release here would
    // drop a reference that is not ours.
    if (it == children_.end()) return;
    children_.erase(it);
    child->parent_ = nullptr;
    child->release();
    markChanged();
}

void Node::removeAllChildren(bool cleanup) {
    // Works on a retained copy because removeChild edits children_. A child that another's onExit
    // has already removed fails the parent check there and is passed over.
    std::vector<RefPtr<Node>> all(children_.begin(), children_.end());
    for (auto& child : all) removeChild(child.get(), cleanup);
}

const std::vector<Node*>& Node::children() const {
    // Sorting on read lets many additions cost one sort. The result is the live list: adding or
    // removing children while iterating over it invalidates the iterators.
    sortChildrenIfNeeded();
    return children_;
}

void Node::sortChildrenIfNeeded() const {
    if (!childrenDirty_) return;
    // std::sort is not stable, so equal z-orders are separated by arrival number, which differs
    // for each addition.
    std::sort(children_.begin(), children_.end(), [](const Node* a, const Node* b) {
        return a->localZOrder_ != b->localZOrder_ ? a->localZOrder_ < b->localZOrder_
                                                  : a->arrival_ < b->arrival_;
    });
    childrenDirty_ = false;
}

Node* Node::childByName(std::string_view name) const {
    for (Node* child : children()) {
        if (child->name_ == name) return child;
    }
    return nullptr;
}

Node* Node::childByTag(int tag) const {
    for (Node* child : children()) {
        if (child->tag_ == tag) return child;
    }
    return nullptr;
}

Node* Node::findByName(std::string_view name) {
    if (name_ == name) return this;
    for (Node* child : children()) {
        if (Node* found = child->findByName(name)) return found;
    }
    return nullptr;
}

void Node::setLocalZOrder(int z) {
    if (localZOrder_ == z) return;
    markChanged();
    localZOrder_ = z;
    // The arrival number stays, so a node moved to z 5 after a sibling there still goes before it
    // if it was added earlier.
    if (parent_) parent_->childrenDirty_ = true;
}

// ---- geometry

void Node::setPosition(Vec2 p) {
    assignChanged(position_, p);
}

void Node::setAnchorPoint(Vec2 anchor) {
    assignChanged(anchor_, anchor);
}

void Node::setScale(float sx, float sy) {
    if (scaleX_ == sx && scaleY_ == sy) return;
    markChanged();
    scaleX_ = sx;
    scaleY_ = sy;
}

void Node::setRotation(float degrees) {
    assignChanged(rotation_, degrees);
}

void Node::setContentSize(Size size) {
    assignChanged(contentSize_, size);
}

void Node::setVisible(bool visible) {
    assignChanged(visible_, visible);
}

void Node::setOpacity(uint8_t opacity) {
    assignChanged(opacity_, opacity);
}

void Node::setDrawOffset(Vec2 offset) {
    assignChanged(drawOffset_, offset);
}

void Node::setDrawScale(float s) {
    assignChanged(drawScale_, s);
}

void Node::setPressedLook(bool pressed) {
    assignChanged(pressedLook_, pressed);
}

void Node::setColor(Color3B color) {
    assignChanged(color_, color);
}

// Uses the plain geometry without draw offset, draw scale or pressed look, so the bounds do not
// move while a button is held.
Rect Node::boundingBox() const {
    const Affine t = nodeToParentTransform();
    const Vec2 corners[] = {t.apply({0, 0}), t.apply({contentSize_.width, 0}),
                            t.apply({0, contentSize_.height}),
                            t.apply({contentSize_.width, contentSize_.height})};
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const Vec2& c : corners) {
        minX = std::min(minX, c.x);
        maxX = std::max(maxX, c.x);
        minY = std::min(minY, c.y);
        maxY = std::max(maxY, c.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

bool Node::isShown() const {
    for (const Node* n = this; n; n = n->parent_) {
        if (!n->visible_) return false;
    }
    return true;
}

// ---- transforms

Affine Node::nodeToParentTransform() const {
    Affine t;
    if (rotation_ != 0) {
        // Clockwise in a y-up space.
        const float radians = rotation_ * std::numbers::pi_v<float> / 180.0f;
        const float c = std::cos(radians), s = std::sin(radians);
        t.a = c * scaleX_;
        t.b = -s * scaleX_;
        t.c = s * scaleY_;
        t.d = c * scaleY_;
    } else {
        t.a = scaleX_;
        t.d = scaleY_;
    }
    const float ax = anchor_.x * contentSize_.width;
    const float ay = anchor_.y * contentSize_.height;
    // Shifts the origin so that the anchor lands on the position. With size 100 by 40, anchor
    // (0.5, 0.5), scale 2 and position (200, 100), the translation is (200 - 100, 100 - 40) =
    // (100, 60).
    t.tx = position_.x - (t.a * ax + t.c * ay);
    t.ty = position_.y - (t.b * ax + t.d * ay);
    return t;
}

Affine Node::presentedToParentTransform() const {
    Affine t = nodeToParentTransform();
    const float s = pressedLook_ ? drawScale_ * kPressedScale : drawScale_;
    if (s != 1) {
        const float cx = contentSize_.width / 2, cy = contentSize_.height / 2;
        Affine about;
        about.a = s;
        about.d = s;
        // Keeps the centre fixed: at width 100 and scale 0.9 the shift is 5, so 0..100 is drawn at
        // 5..95.
        about.tx = cx * (1 - s);
        about.ty = cy * (1 - s);
        t = t * about;
    }
    // Added after the scaling, so the offset is in the parent's units and the node's own scale
    // does not stretch it.
    t.tx += drawOffset_.x;
    t.ty += drawOffset_.y;
    return t;
}

Affine Node::nodeToWorldTransform() const {
    Affine t = nodeToParentTransform();
    // Each ancestor is multiplied on the left, so a point passes through the node's own transform
    // first and the root's last.
    for (const Node* p = parent_; p; p = p->parent_) t = p->nodeToParentTransform() * t;
    return t;
}

Vec2 Node::convertToNodeSpace(Vec2 worldPoint) const {
    return nodeToWorldTransform().inverse().apply(worldPoint);
}

Vec2 Node::convertToWorldSpace(Vec2 nodePoint) const {
    return nodeToWorldTransform().apply(nodePoint);
}

// ---- lifecycle

void Node::onEnter() {
    // Set before the children enter, so a child added by one of their onEnter calls is entered by
    // addChild at once.
    running_ = true;
    std::vector<RefPtr<Node>> snapshot(children_.begin(), children_.end());
    for (auto& child : snapshot) {
        // A child added meanwhile has entered already; one removed meanwhile must not enter.
        if (child->parent_ == this && !child->running_) child->onEnter();
    }
}

void Node::onExit() {
    std::vector<RefPtr<Node>> snapshot(children_.begin(), children_.end());
    for (auto& child : snapshot) {
        if (child->parent_ == this && child->running_) child->onExit();
    }
    // Cleared after the children have left, the reverse of onEnter: while they exit, their parent
    // still counts as running.
    running_ = false;
}

// Does not depend on running_, since removeChild calls it after onExit. The copy holds references
// because dropping callbacks may release what they captured.
void Node::cleanup() {
    if (Director::exists()) {
        Director::getInstance().scheduler().unscheduleAll(this);
        Director::getInstance().eventDispatcher().removeListenersFor(this);
    }
    std::vector<RefPtr<Node>> snapshot(children_.begin(), children_.end());
    for (auto& child : snapshot) child->cleanup();
}

// ---- time

void Node::scheduleUpdate() {
    if (auto* s = scheduler()) s->scheduleUpdate(this);
}

void Node::unscheduleUpdate() {
    if (auto* s = scheduler()) s->unscheduleUpdate(this);
}

void Node::update(float /*dt*/) {}

void Node::schedule(std::string_view key, std::function<void(float)> fn, float interval) {
    if (auto* s = scheduler()) s->schedule(this, key, std::move(fn), interval);
}

void Node::unschedule(std::string_view key) {
    if (auto* s = scheduler()) s->unschedule(this, key);
}

bool Node::isScheduled(std::string_view key) const {
    auto* s = scheduler();
    return s && s->isScheduled(this, key);
}

Action* Node::runAction(Action* action) {
    if (!action) return nullptr;
    // Without a scheduler the action is returned but never started.
    if (auto* s = scheduler()) s->addAction(action, this);
    return action;
}

void Node::stopAllActions() {
    if (auto* s = scheduler()) s->removeAllActions(this);
}

size_t Node::runningActionCount() const {
    auto* s = scheduler();
    return s ? s->runningActionCount(this) : 0;
}

// ---- drawing

void Node::draw(Renderer& /*renderer*/, const Affine& /*transform*/, uint8_t /*opacity*/, Color3B /*color*/) {
}

// Draws negative-z children, then the node itself, then the other children. findCover must walk in
// the same order, or the wrong nodes would be skipped.
void Node::visit(Renderer& renderer, const Affine& parentTransform, uint8_t parentOpacity,
                 Color3B parentColor) {
    if (!visible_ || isSkippedByDrawPass()) return;
    // From the cover onwards everything is drawn, including the cover's own children with negative
    // z.
    if (gPass.beforeCover && this == gPass.cover) gPass.beforeCover = false;
    Affine transform = parentTransform * presentedToParentTransform();
    // A picture is culled whole, never piece by piece: what it holds stays the same as it moves.
    if ((children_.empty() || onePicture_) && gPass.inPicture == 0 && !gPass.clips.empty() &&
        !worldBox(transform, contentSize_).intersects(gPass.clips.back()))
        return;
    // Only the outermost picture counts; nested ones are drawn into it. An ancestor of a cover not
    // yet reached is drawn piece by piece, because part of its subtree is being skipped.
    const bool picture = onePicture_ && gPass.inPicture == 0 && !gPass.beforeCover;
    if (picture) {
        // The content must use the transform the renderer returns, not the one computed above. No
        // return may come between here and endPicture, or the nesting count would stay raised.
        transform = renderer.beginPicture(this, transform);
        ++gPass.inPicture;
    }
    const uint8_t opacity = multiply(parentOpacity, opacity_);
    const Color3B color = multiply(parentColor, pressedLook_ ? multiply(color_, kPressedTint) : color_);
    sortChildrenIfNeeded();
    size_t i = 0;
    for (; i < children_.size() && children_[i]->localZOrder_ < 0; ++i) {
        children_[i]->visit(renderer, transform, opacity, color);
    }
    // An ancestor reached before the cover draws nothing of its own here. If the cover was among
    // its negative-z children, the flag is already off and its content is drawn over the cover.
    if (!gPass.beforeCover) draw(renderer, transform, opacity, color);
    for (; i < children_.size(); ++i) children_[i]->visit(renderer, transform, opacity, color);
    if (picture) {
        --gPass.inPicture;
        renderer.endPicture();
    }
}

bool Node::isSkippedByDrawPass() const {
    // Before the cover in drawing order, only the cover's ancestors are entered: any other subtree
    // lies wholly under it.
    if (!gPass.beforeCover || this == gPass.cover) return false;
    return std::find(gPass.coverPath.begin(), gPass.coverPath.end(), this) == gPass.coverPath.end();
}

void Node::pushDrawClip(const Rect& worldRect) {
    // Each entry is already the intersection with the ones around it, so testing the innermost is
    // enough. Spans 0..100 and 60..160 leave 60..100; rectangles that do not meet leave zero size,
    // not a negative one.
    Rect r = worldRect;
    if (!gPass.clips.empty()) {
        const Rect& o = gPass.clips.back();
        const float x0 = std::max(r.minX(), o.minX()), y0 = std::max(r.minY(), o.minY());
        const float x1 = std::min(r.maxX(), o.maxX()), y1 = std::min(r.maxY(), o.maxY());
        r = Rect(x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0));
    }
    gPass.clips.push_back(r);
}

void Node::popDrawClip() {
    if (!gPass.clips.empty()) gPass.clips.pop_back();
}

namespace {

// The last opaque node in drawing order that covers `screen`, with its ancestors in `path`.
void findCover(const Node* node, const Affine& parentTransform, uint8_t parentOpacity, const Rect& screen,
               std::vector<const Node*>& stack, DrawPass& pass) {
    if (!node->isVisible()) return;
    const Affine t = parentTransform * node->presentedToParentTransform();
    const uint8_t opacity = multiply(parentOpacity, node->opacity());
    // A fully transparent node hides its subtree too, as opacity multiplies down the tree.
    if (opacity == 0) return;
    stack.push_back(node);
    const auto& children = node->children();
    size_t i = 0;
    auto descend = [&](size_t k) {
        // What a clipping node holds never reaches beyond it: it cannot cover the screen.
        if (!node->clipsChildren()) findCover(children[k], t, opacity, screen, stack, pass);
    };
    for (; i < children.size() && children[i]->localZOrder() < 0; ++i) descend(i);
    // The product is 255 only if the node and every ancestor are at 255. Without rotation the box
    // is the exact shape, not a larger bound around it.
    if (opacity == 255 && t.b == 0 && t.c == 0) {
        // The size first: asking a picture whether it is opaque may wait for its pixels.
        const Rect box = worldBox(t, node->contentSize());
        if (box.minX() <= screen.minX() && box.minY() <= screen.minY() && box.maxX() >= screen.maxX() &&
            box.maxY() >= screen.maxY() && node->isOpaque()) {
            // A later match overwrites an earlier one, so the last in drawing order remains. The
            // path is copied because the stack unwinds as the walk goes on.
            pass.cover = node;
            pass.coverPath = stack;
        }
    }
    for (; i < children.size(); ++i) descend(i);
    stack.pop_back();
}

}  // namespace

void Node::drawTree(Node* root, Renderer& renderer, const Rect& screen, bool beginsFrame) {
    gPass = DrawPass{};
    std::vector<const Node*> stack;
    // With an empty screen no cover is sought, as almost any opaque node would seem to fill it;
    // the tree is then drawn in full.
    if (root && screen.size.width > 0 && screen.size.height > 0)
        findCover(root, Affine::identity(), 255, screen, stack, gPass);
    if (beginsFrame) {
        // Must come before beginFrame, so the renderer knows by then whether the frame needs
        // clearing.
        renderer.setFrameCovered(gPass.cover != nullptr);
        renderer.beginFrame();
    }
    // Without a cover the flag stays false and no subtree is skipped on its account.
    gPass.beforeCover = gPass.cover != nullptr;
    if (root) root->visit(renderer, Affine::identity(), 255, Color3B::kWhite);
    // Drops the node pointers, which may dangle once the tree changes. It also makes visits
    // outside a pass skip and clip nothing.
    gPass = DrawPass{};
}

}  // namespace engine
