/*
 * Shows one texture over the node's content size, tinted with the colour and opacity handed down
 * by the draw pass. Both factories and the path overload end in setTexture(Texture*), which keeps
 * the content size equal to the texture's.
 */
#include "engine/scene/Sprite.h"

#include "engine/scene/Director.h"
#include "engine/scene/Renderer.h"
#include "engine/services/TextureCache.h"

namespace engine {

Sprite::Sprite() {
    setAnchorPoint({0.5f, 0.5f});
}

Sprite* Sprite::create(std::string_view imagePath) {
    return createWithTexture(Director::getInstance().textureCache().load(imagePath));
}

Sprite* Sprite::createWithTexture(Texture* texture) {
    auto* sprite = new Sprite();
    if (!sprite->initWithTexture(texture)) {
        delete sprite;
        return nullptr;
    }
    sprite->autorelease();
    return sprite;
}

bool Sprite::initWithTexture(Texture* texture) {
    if (!init()) return false;
    setTexture(texture);
    return true;
}

void Sprite::setTexture(std::string_view imagePath) {
    setTexture(Director::getInstance().textureCache().load(imagePath));
}

void Sprite::setTexture(Texture* texture) {
    // Only a different texture marks the node changed, but the size is read again either way. Null
    // is accepted: the size becomes zero and draw() does nothing.
    if (texture_.get() != texture) markChanged();
    texture_ = texture;
    setContentSize(texture ? texture->size() : Size{});
}

bool Sprite::isOpaque() const {
    return Node::isOpaque() || (texture_ && texture_->isOpaque());
}

void Sprite::draw(Renderer& renderer, const Affine& transform, uint8_t opacity, Color3B color) {
    if (!texture_) return;
    renderer.drawTexture(*texture_, transform, contentSize(), Color4B{color.r, color.g, color.b, opacity});
}

}  // namespace engine
