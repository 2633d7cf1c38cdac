#include "game/ui/Feel.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "engine/core/RefPtr.h"
#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Action.h"
#include "engine/scene/Tween.h"

namespace {

constexpr const char* kLayerName = "feelLayer";
constexpr int kLayerZ = 10000;
constexpr const char* kCoinImage = "images/Feel/Coin.png";
constexpr float kFlightSeconds = 0.55f;
constexpr float kCoinStagger = 0.06f;
constexpr float kCountSeconds = 0.45f;

std::optional<engine::Vec2> coinSource;

engine::Node* rootOf(engine::Node* node) {
    while (node && node->parent()) node = node->parent();
    return node;
}

// A rolling figure over a coin label while its balance changes; the label itself already holds the
// balance and is hidden under it until the count ends.
class CoinRoll : public engine::Node {
public:
    static CoinRoll* create(engine::Label* source) {
        auto* roll = new CoinRoll();
        roll->source_ = source;
        roll->shown_ = engine::Label::createWithTTF("", source->style().font, source->style().size,
                                                    source->style().dimensions, source->style().hAlign,
                                                    source->style().vAlign);
        roll->shown_->setAnchorPoint(source->anchorPoint());
        roll->shown_->setColor(source->color());
        roll->addChild(roll->shown_.get());
        roll->autorelease();
        return roll;
    }

    [[nodiscard]] engine::Label* source() const { return source_.get(); }

    // Counts from what shows now to `target`, starting after `delay`.
    void countTo(int from, int target, float delay) {
        if (!counting_) value_ = float(from);
        counting_ = true;
        target_ = target;
        place();
        show();
        source_->setOpacity(0);
        stopAllActions();
        auto begin = std::make_shared<float>(value_);
        runAction(engine::Sequence::create({engine::DelayTime::create(delay),
                                            engine::CallFunc::create([this, begin] {
                                                *begin = value_;
                                                shown_->runAction(engine::motion::pulse(0.25f, 1.3f));
                                            }),
                                            engine::Tween::create(
                                                kCountSeconds,
                                                [this, begin](engine::Node*, float t) {
                                                    value_ = *begin + (float(target_) - *begin) * t;
                                                    show();
                                                },
                                                engine::Tween::Ease::Out),
                                            engine::CallFunc::create([this] { finish(); })}));
    }

private:
    void place() {
        const engine::Affine t = source_->nodeToWorldTransform();
        const engine::Size s = source_->contentSize();
        const engine::Vec2 a = source_->anchorPoint();
        setPosition(t.apply({a.x * s.width, a.y * s.height}));
    }
    void show() { shown_->setString(std::to_string(std::lround(value_))); }
    void finish() {
        engine::RefPtr<CoinRoll> keep(this);
        counting_ = false;
        source_->setOpacity(255);
        removeFromParent();
    }

    engine::RefPtr<engine::Label> source_;
    engine::RefPtr<engine::Label> shown_;
    float value_ = 0;
    int target_ = 0;
    bool counting_ = false;
};

CoinRoll* rollFor(engine::Node* layer, engine::Label* label) {
    for (engine::Node* child : layer->children())
        if (auto* roll = dynamic_cast<CoinRoll*>(child); roll && roll->source() == label) return roll;
    return nullptr;
}

engine::Vec2 screenMiddle() {
    const engine::Size s = engine::Director::getInstance().visibleSize();
    return {s.width / 2, s.height / 2};
}

}  // namespace

bool isReducedMotion() {
    return engine::Director::exists() && engine::Director::getInstance().isReducedMotion();
}

engine::Vec2 centreOf(const engine::Node* node) {
    const engine::Size s = node->contentSize();
    return node->convertToWorldSpace({s.width / 2, s.height / 2});
}

engine::Node* feelLayer(engine::Node* node) {
    engine::Node* root = rootOf(node);
    if (!root) return nullptr;
    if (engine::Node* layer = root->childByName(kLayerName)) return layer;
    auto* layer = engine::Node::create();
    root->addChild(layer, kLayerZ, kLayerName);
    return layer;
}

void setCoinSource(engine::Vec2 worldPoint) {
    coinSource = worldPoint;
}

void showCoinChange(engine::Label* label, int from, int to) {
    const std::optional<engine::Vec2> source = std::exchange(coinSource, std::nullopt);
    label->setString(std::to_string(to));
    if (from == to || isReducedMotion() || !label->isRunning()) return;
    engine::Node* layer = feelLayer(label);
    if (!layer) return;
    CoinRoll* roll = rollFor(layer, label);
    if (!roll) {
        roll = CoinRoll::create(label);
        layer->addChild(roll);
    }
    float delay = 0;
    if (to > from) {
        const int coins = std::clamp((to - from) / 10, 3, 8);
        delay = flyCoins(label, source.value_or(screenMiddle()), centreOf(label), coins);
    }
    roll->countTo(from, to, delay);
}

float flyCoins(engine::Node* node, engine::Vec2 from, engine::Vec2 to, int count) {
    engine::Node* layer = feelLayer(node);
    if (!layer || count <= 0 || isReducedMotion()) return 0;
    for (int i = 0; i < count; ++i) {
        // A fixed fan of curves, so every run looks (and tests) the same.
        const float side = float(i % 2 == 0 ? 1 : -1) * (40.0f + 25.0f * float(i % 3));
        const engine::Vec2 control{(from.x + to.x) / 2 + side, std::max(from.y, to.y) + 120.0f};
        auto* coin = engine::Sprite::create(kCoinImage);
        coin->setPosition(from);
        coin->setVisible(false);
        layer->addChild(coin);
        coin->runAction(engine::Sequence::create(
            {engine::DelayTime::create(kCoinStagger * float(i)),
             engine::CallFuncN::create([](engine::Node* n) { n->setVisible(true); }),
             engine::motion::fly(kFlightSeconds, from, control, to, 1.1f, 0.7f),
             engine::CallFuncN::create([](engine::Node* n) { n->removeFromParent(); })}));
    }
    return kFlightSeconds;
}
