#pragma once

#include <functional>
#include <string_view>

#include "engine/core/RefPtr.h"
#include "engine/input/TouchListener.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

namespace engine {

// A button made of a normal, a pressed ("selected") and an optional disabled image; it lives in a Menu,
// which delivers taps. The callback gets the button as sender. Anchored at its centre; content size
// is the normal image's size.
class ImageButton : public Node {
public:
    using Callback = std::function<void(Ref* sender)>;

    static ImageButton* create(std::string_view normalImage, std::string_view pressedImage,
                               Callback callback);
    static ImageButton* create(std::string_view normalImage, std::string_view pressedImage,
                               std::string_view disabledImage, Callback callback);

    // Runs the callback (the menu calls it for a tap that ends on the button).
    void activate();
    void setEnabled(bool enabled);
    [[nodiscard]] bool isEnabled() const { return enabled_; }
    // Selected is the held state: the pressed image, and the pressed look unless turned off.
    void setSelected(bool selected);
    [[nodiscard]] bool isSelected() const { return selected_; }
    // Off for buttons that only take taps away from what lies below (a dialog's page or panel).
    void setShowsPress(bool shows);

    // Swap the images; the content size follows the normal image.
    void setNormalImage(Sprite* sprite);
    void setSelectedImage(Sprite* sprite);
    void setDisabledImage(Sprite* sprite);
    void setNormalImage(std::string_view path) { setNormalImage(Sprite::create(path)); }
    void setSelectedImage(std::string_view path) { setSelectedImage(Sprite::create(path)); }
    void setDisabledImage(std::string_view path) { setDisabledImage(Sprite::create(path)); }
    [[nodiscard]] Sprite* normalImage() const { return normal_.get(); }
    [[nodiscard]] Sprite* selectedImage() const { return pressed_.get(); }
    [[nodiscard]] Sprite* disabledImage() const { return disabled_.get(); }
    // The image shown now (disabled, pressed or normal).
    [[nodiscard]] Sprite* currentImage() const;

    void draw(Renderer& renderer, const Affine& transform, uint8_t opacity, Color3B color) override;
    [[nodiscard]] bool isOpaque() const override;

protected:
    ImageButton();

private:
    RefPtr<Sprite> normal_;
    RefPtr<Sprite> pressed_;
    RefPtr<Sprite> disabled_;
    Callback callback_;
    bool enabled_ = true;
    bool selected_ = false;
    bool showsPress_ = true;
};

// Holds image buttons; placed at the origin by default. It claims and swallows a touch that begins on
// one of its enabled, shown buttons; the button shows pressed while the touch stays on it and is
// activated when the touch ends on it.
class Menu : public Node {
public:
    static Menu* create();
    static Menu* create(std::initializer_list<ImageButton*> buttons);
    void addButton(ImageButton* button, int localZOrder = 0);
    void setEnabled(bool enabled) { enabled_ = enabled; }
    void onEnter() override;

protected:
    Menu();
    bool init() override;

private:
    [[nodiscard]] ImageButton* buttonAt(Vec2 worldPoint) const;
    // The button the touch began on; retained, since a callback may remove it from the menu mid-touch.
    RefPtr<ImageButton> tracked_;
    bool enabled_ = true;
    RefPtr<TouchListener> listener_;  // registered while the menu runs (cleanup drops the registration)
};

}  // namespace engine
