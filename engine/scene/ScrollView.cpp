#include "engine/scene/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Director.h"
#include "engine/scene/Renderer.h"

namespace engine {
namespace {
constexpr float kCoastDecay = 0.92f;  // velocity kept each frame of 1/60 s
constexpr float kCoastStop = 0.5f;    // below this (units a frame) coasting ends
constexpr float kSpringRate = 12.0f;  // how fast an overscroll closes, per second
constexpr float kSnapDistance = 0.5f;
// Past an end a finger pulls the content freely for a short stretch (so a small pull reads as a
// move, not a tap), then against a growing resistance, so the view never empties; the same share of
// the view bounds how far a coast can carry it past.
constexpr float kFreePull = 100.0f;
constexpr float kMostPastShare = 0.3f;

// How far `offset` lies past [lo, hi] on one axis (0 inside).
float pastEnd(float offset, float lo, float hi) {
    return offset < lo ? lo - offset : offset > hi ? offset - hi : 0.0f;
}

// One axis of a drag step from `from` by `delta` with the limits [lo, hi]: free inside and for the
// first stretch past an end (kFreePull, or half of `most` in a small view), then each unit pulled
// moves the content less, to at most `most` past.
float pulled(float from, float delta, float lo, float hi, float most) {
    const float to = from + delta;
    const float free = std::min(kFreePull, most / 2);
    const float past = pastEnd(to, lo, hi);
    if (past <= free) return to;
    const float already = std::max(free, pastEnd(from, lo, hi));
    if (past <= already) return to;  // moving back towards the limits
    const float room = most - already;
    const float extra = past - already;
    const float kept = already + room * extra / (extra + room);  // less and less, never `most`
    return to < lo ? lo - kept : hi + kept;
}
}  // namespace

ScrollView::ScrollView() = default;

ScrollView* ScrollView::create(Size viewSize, Node* container) {
    auto* view = new ScrollView();
    if (!view->initWithViewSize(viewSize, container)) {
        delete view;
        return nullptr;
    }
    view->autorelease();
    return view;
}

bool ScrollView::initWithViewSize(Size viewSize, Node* container) {
    if (!Layer::init()) return false;
    // Has to follow Layer::init(), which sets the content size to the visible size when there is a
    // Director.
    setViewSize(viewSize);
    setContainer(container ? container : Node::create());
    setTouchEnabled(true);
    return true;
}

void ScrollView::setContainer(Node* container) {
    if (!container || container == container_) return;
    if (container_) removeChild(container_, true);
    container_ = container;
    // The limits and the row test take the container's position as its lower left corner, hence
    // the anchor. A new container starts at offset zero.
    container_->setAnchorPoint({0, 0});
    container_->setPosition(0, 0);
    addChild(container_);
}

void ScrollView::setViewSize(Size size) {
    viewSize_ = size;
    Node::setContentSize(size);
}

Vec2 ScrollView::contentOffset() const {
    return container_ ? container_->position() : Vec2{};
}

Vec2 ScrollView::minContainerOffset() const {
    if (!container_) return {};
    const Size size = container_->contentSize();
    // A view 400 high onto a container 1000 high gives -600, which shows the container's top;
    // offset 0 shows its bottom. A container smaller than the view gives 0, so it has no room to
    // scroll.
    return {std::min(0.0f, viewSize_.width - size.width * container_->scaleX()),
            std::min(0.0f, viewSize_.height - size.height * container_->scaleY())};
}

Vec2 ScrollView::maxContainerOffset() const {
    return {0, 0};
}

Vec2 ScrollView::clampOffset(Vec2 offset) const {
    const Vec2 lo = minContainerOffset(), hi = maxContainerOffset();
    // std::clamp needs lo <= hi, which holds because the minimum is capped at zero.
    return {std::clamp(offset.x, lo.x, hi.x), std::clamp(offset.y, lo.y, hi.y)};
}

Vec2 ScrollView::restrictToDirection(Vec2 delta) const {
    if (direction_ == Direction::Horizontal) delta.y = 0;
    if (direction_ == Direction::Vertical) delta.x = 0;
    return delta;
}

void ScrollView::moveContainer(Vec2 offset) {
    // An unchanged offset stops here, so update() can call this every frame without notifying the
    // delegate while the view rests.
    if (!container_ || container_->position() == offset) return;
    container_->setPosition(offset);
    buildRowsInView();
    if (delegate_) delegate_->scrollViewDidScroll(this);
}

void ScrollView::setLazyRows(int count, std::function<Rect(int)> rowRect, std::function<void(int)> build) {
    rowRect_ = std::move(rowRect);
    buildRow_ = std::move(build);
    rowsBuilt_.assign(static_cast<size_t>(std::max(count, 0)), false);
    buildRowsInView();
}

bool ScrollView::isRowBuilt(int row) const {
    return row >= 0 && static_cast<size_t>(row) < rowsBuilt_.size() && rowsBuilt_[static_cast<size_t>(row)];
}

void ScrollView::buildRowsInView() {
    if (!container_ || !buildRow_ || buildingRows_) return;
    buildingRows_ = true;
    // The visible part in container space, with half a view more on either side.
    const Vec2 offset = container_->position();
    const Rect near{-offset.x - viewSize_.width / 2, -offset.y - viewSize_.height / 2, viewSize_.width * 2,
                    viewSize_.height * 2};
    // A builder may scroll or replace the rows; keep this alive and read the count afresh.
    RefPtr<ScrollView> keep(this);
    auto overlaps = [&](const Rect& r) {
        return r.maxX() > near.minX() && r.minX() < near.maxX() && r.maxY() > near.minY() &&
               r.minY() < near.maxY();
    };
    for (size_t i = 0; i < rowsBuilt_.size(); ++i) {
        if (rowsBuilt_[i] || !overlaps(rowRect_(int(i)))) continue;
        rowsBuilt_[i] = true;
        buildRow_(int(i));
    }
    buildingRows_ = false;
}

void ScrollView::setContentOffset(Vec2 offset, bool animated) {
    // With bounce on, an offset past the ends is accepted, and update() springs it back
    // afterwards.
    if (!bounceable_) offset = clampOffset(offset);
    velocity_ = {};
    if (animated) {
        animating_ = true;
        animationTarget_ = offset;
        return;
    }
    animating_ = false;
    moveContainer(offset);
}

void ScrollView::setTouchEnabled(bool enabled) {
    touchEnabled_ = enabled;
    if (!enabled) {
        if (listener_ && Director::exists())
            Director::getInstance().eventDispatcher().removeListener(listener_.get());
        dragging_ = false;
        touchId_ = -1;
        return;
    }
    if (!listener_) {
        listener_ = TouchListener::create();
        listener_->setSwallowTouches(false);
        listener_->onTouchBegan = [this](Touch* touch, TouchEvent*) {
            if (!touchEnabled_ || touchId_ != -1 || !isShown()) return false;
            if (!viewRectInWorld().containsPoint(touch->location())) return false;
            touchId_ = touch->id();
            dragging_ = true;
            touchMoved_ = false;
            animating_ = false;
            velocity_ = {};
            return true;
        };
        listener_->onTouchMoved = [this](Touch* touch, TouchEvent*) {
            if (touch->id() != touchId_ || !container_) return;
            // The finger's move in this node's space, so a scaled parent does not change the feel.
            const Vec2 delta = restrictToDirection(convertToNodeSpace(touch->location()) -
                                                   convertToNodeSpace(touch->previousLocation()));
            if (delta == Vec2{}) return;
            touchMoved_ = true;
            const Vec2 from = contentOffset();
            Vec2 offset = from + delta;
            if (!bounceable_) {
                offset = clampOffset(offset);
            } else {
                const Vec2 lo = minContainerOffset(), hi = maxContainerOffset();
                offset.x = pulled(from.x, delta.x, lo.x, hi.x, viewSize_.width * kMostPastShare);
                offset.y = pulled(from.y, delta.y, lo.y, hi.y, viewSize_.height * kMostPastShare);
            }
            velocity_ = offset - contentOffset();
            moveContainer(offset);
        };
        auto release = [this](Touch* touch, TouchEvent*) {
            if (touch->id() != touchId_) return;
            touchId_ = -1;
            dragging_ = false;
        };
        listener_->onTouchEnded = release;
        listener_->onTouchCancelled = release;
    }
    if (isRunning() && !listener_->node() && Director::exists()) {
        Director::getInstance().eventDispatcher().addListenerWithSceneGraphPriority(listener_.get(), this);
    }
}

void ScrollView::onEnter() {
    Layer::onEnter();
    // The listener is registered only on a running node, so the enabling done in
    // initWithViewSize() is completed here.
    if (touchEnabled_) setTouchEnabled(true);
    scheduleUpdate();
}

void ScrollView::update(float dt) {
    if (!container_ || dragging_) return;
    const float frames = dt * 60;
    Vec2 offset = contentOffset();
    if (animating_) {
        const Vec2 gap = animationTarget_ - offset;
        const float k = std::min(1.0f, kSpringRate * dt);
        offset = gap.length() <= kSnapDistance ? animationTarget_ : offset + gap * k;
        if (offset == animationTarget_) animating_ = false;
        moveContainer(offset);
        return;
    }
    if (velocity_.length() >= kCoastStop) {
        offset += velocity_ * frames;
        velocity_ = velocity_ * std::pow(kCoastDecay, frames);
        if (!bounceable_) {
            const Vec2 clamped = clampOffset(offset);
            if (clamped.x != offset.x) velocity_.x = 0;
            if (clamped.y != offset.y) velocity_.y = 0;
            offset = clamped;
        } else if (clampOffset(offset) != offset) {
            // Past an end: stop coasting and let the spring take it back, never further out than a
            // finger could pull it.
            velocity_ = velocity_ * 0.5f;
            const Vec2 lo = minContainerOffset(), hi = maxContainerOffset();
            const Vec2 most{viewSize_.width * kMostPastShare, viewSize_.height * kMostPastShare};
            offset = {std::clamp(offset.x, lo.x - most.x, hi.x + most.x),
                      std::clamp(offset.y, lo.y - most.y, hi.y + most.y)};
        }
    } else {
        velocity_ = {};
    }
    const Vec2 inside = clampOffset(offset);
    if (inside != offset && velocity_.length() < kCoastStop) {
        const Vec2 gap = inside - offset;
        offset = gap.length() <= kSnapDistance ? inside : offset + gap * std::min(1.0f, kSpringRate * dt);
    }
    moveContainer(offset);
}

void ScrollView::updateInset() {
    // Limits are computed from the container each time; only an offset left outside them is fixed here.
    if (!dragging_ && !bounceable_) moveContainer(clampOffset(contentOffset()));
}

Rect ScrollView::viewRectInWorld() const {
    const Affine t = nodeToWorldTransform();
    const Vec2 a = t.apply({0, 0}), b = t.apply({viewSize_.width, viewSize_.height});
    // A negative scale swaps the corners; taking the minimum and the absolute difference keeps the
    // rectangle's size positive.
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
}

bool ScrollView::acceptsTouchesInside(Vec2 worldPoint) const {
    return viewRectInWorld().containsPoint(worldPoint);
}

void ScrollView::visit(Renderer& renderer, const Affine& parentTransform, uint8_t parentOpacity,
                       Color3B parentColor) {
    // Returning before either push keeps both clip stacks balanced.
    if (!isVisible() || isSkippedByDrawPass()) return;
    const Affine t = parentTransform * nodeToParentTransform();
    const Vec2 a = t.apply({0, 0}), b = t.apply({viewSize_.width, viewSize_.height});
    const Rect clip{std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
    renderer.pushClip(clip);
    pushDrawClip(clip);
    // Takes the parent's transform, not `t`, which already includes this node's own.
    Layer::visit(renderer, parentTransform, parentOpacity, parentColor);
    popDrawClip();
    renderer.popClip();
}

}  // namespace engine
