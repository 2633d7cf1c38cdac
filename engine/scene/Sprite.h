#pragma once

#include <string_view>

#include "engine/core/RefPtr.h"
#include "engine/scene/Node.h"
#include "engine/services/Texture.h"

namespace engine {

// An image, anchored at its centre by default; content size is the image size. A missing image gives
// a sprite showing the placeholder texture (logged once with its path), never null.
class Sprite : public Node {
public:
    static Sprite* create(std::string_view imagePath);
    static Sprite* createWithTexture(Texture* texture);

    // Swaps the image; the content size follows the new image.
    void setTexture(std::string_view imagePath);
    void setTexture(Texture* texture);
    [[nodiscard]] Texture* texture() const { return texture_.get(); }

    void draw(Renderer& renderer, const Affine& transform, uint8_t opacity, Color3B color) override;
    [[nodiscard]] bool isOpaque() const override;

protected:
    Sprite();
    bool initWithTexture(Texture* texture);

private:
    RefPtr<Texture> texture_;
};

}  // namespace engine
