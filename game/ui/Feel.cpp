/*
 * Shows a coin gain as sprites flying along curves to a counter, on an overlay kept under the
 * topmost ancestor of the counter. showCoinChange sets the text, picks the number of coins and
 * takes the remembered source point; flyCoins then gives each coin its own action sequence. The
 * source has to be set before the counter changes, because that change uses it up.
 */
#include "game/ui/Feel.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

#include "engine/scene/Action.h"
#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Tween.h"

namespace {

constexpr const char* kLayerName = "feelLayer";
constexpr int kLayerZ = 10000;
constexpr const char* kCoinImage = "images/Feel/Coin.png";
constexpr float kFlightSeconds = 0.55f;
constexpr float kCoinStagger = 0.06f;

std::optional<engine::Vec2> coinSource;

engine::Node* rootOf(engine::Node* node) {
    while (node && node->parent()) node = node->parent();
    return node;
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
    // Found by name, so repeated calls under one root share a single overlay.
    if (engine::Node* layer = root->childByName(kLayerName)) return layer;
    auto* layer = engine::Node::create();
    root->addChild(layer, kLayerZ, kLayerName);
    return layer;
}

void setCoinSource(engine::Vec2 worldPoint) {
    coinSource = worldPoint;
}

void showCoinChange(engine::Label* label, int from, int to) {
    // Taken before the early return below, so a source left by a change that flies nothing cannot
    // leak into a later gain.
    const std::optional<engine::Vec2> source = std::exchange(coinSource, std::nullopt);
    label->setString(std::to_string(to));
    if (to <= from || isReducedMotion() || !label->isRunning()) return;
    // One coin for every ten gained, within 3 to 8: a gain of 10 gives 3, 50 gives 5 and 500 gives
    // 8.
    const int coins = std::clamp((to - from) / 10, 3, 8);
    flyCoins(label, source.value_or(screenMiddle()), centreOf(label), coins);
}

float flyCoins(engine::Node* node, engine::Vec2 from, engine::Vec2 to, int count) {
    engine::Node* layer = feelLayer(node);
    if (!layer || count <= 0 || isReducedMotion()) return 0;
    for (int i = 0; i < count; ++i) {
        // A fixed fan of curves, so every run looks (and tests) the same.
        const float side = float(i % 2 == 0 ? 1 : -1) * (40.0f + 25.0f * float(i % 3));
        // The side shift runs 40, -65, 90, -40, 65, -90 and then repeats.
        const engine::Vec2 control{(from.x + to.x) / 2 + side, std::max(from.y, to.y) + 120.0f};
        auto* coin = engine::Sprite::create(kCoinImage);
        coin->setPosition(from);
        // Hidden until its own delay ends, so waiting coins do not pile up at the start.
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
