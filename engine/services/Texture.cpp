#include "engine/services/Texture.h"

namespace engine {

Texture::Texture(std::string path, DecodedImage image, bool placeholder)
    : path_(std::move(path)), image_(std::move(image)), placeholder_(placeholder) {}

Texture* Texture::create(std::string path, DecodedImage image, bool placeholder) {
    auto* texture = new Texture(std::move(path), std::move(image), placeholder);
    texture->autorelease();
    return texture;
}

}  // namespace engine
