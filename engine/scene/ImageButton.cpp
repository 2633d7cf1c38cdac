/*
 * Draws image buttons and drives them from the menu that contains them. The menu registers one
 * swallowing listener, finds the button under the finger and holds it in tracked_ until the touch
 * ends or is cancelled. Sliding off the button deselects it, sliding back selects it again, and it
 * fires only if the finger lifts over it. Setters that alter the picture call markChanged, because
 * a frame in which no node changed is not drawn.
 */
#include "engine/scene/ImageButton.h"

#include "engine/scene/Director.h"
#include "engine/scene/Renderer.h"

namespace engine {

// ---- ImageButton

ImageButton::ImageButton() {
    setAnchorPoint({0.5f, 0.5f});
}

ImageButton* ImageButton::create(std::string_view normalImage, std::string_view pressedImage,
                                 Callback callback) {
    return create(normalImage, pressedImage, {}, std::move(callback));
}

ImageButton* ImageButton::create(std::string_view normalImage, std::string_view pressedImage,
                                 std::string_view disabledImage, Callback callback) {
    auto* button = new ImageButton();
    if (!button->init()) {
        delete button;
        return nullptr;
    }
    button->setNormalImage(normalImage);
    if (!pressedImage.empty()) button->setSelectedImage(pressedImage);
    if (!disabledImage.empty()) button->setDisabledImage(disabledImage);
    button->callback_ = std::move(callback);
    // From here the pool holds the first reference: a button that is neither retained nor added to
    // a parent is gone when the pool drains.
    button->autorelease();
    return button;
}

void ImageButton::activate() {
    if (!enabled_ || !callback_) return;
    // Both may go during the call: the handler may remove the button or replace its callback.
    RefPtr<ImageButton> keep(this);
    Callback callback = callback_;
    callback(this);
}

void ImageButton::setEnabled(bool enabled) {
    // Compared before the fields change; setting the state already held asks for no redraw.
    if (enabled_ != enabled || (!enabled && selected_)) markChanged();
    enabled_ = enabled;
    // Without this, a disabled button that has no disabled image would go on showing its pressed
    // one.
    if (!enabled) setSelected(false);
}

void ImageButton::setSelected(bool selected) {
    if (selected_ != selected) markChanged();
    selected_ = selected;
    // With showsPress_ off, selected_ still chooses the pressed image; only the additional look is
    // withheld.
    setPressedLook(selected && showsPress_);
}

void ImageButton::setShowsPress(bool shows) {
    showsPress_ = shows;
    setPressedLook(selected_ && showsPress_);
}

void ImageButton::setNormalImage(Sprite* sprite) {
    markChanged();
    normal_ = sprite;
    // The normal image alone sets the size, and with it the touch area. A null sprite leaves the
    // button with no area.
    setContentSize(sprite ? sprite->contentSize() : Size{});
}

void ImageButton::setSelectedImage(Sprite* sprite) {
    markChanged();
    pressed_ = sprite;
}

void ImageButton::setDisabledImage(Sprite* sprite) {
    markChanged();
    disabled_ = sprite;
}

Sprite* ImageButton::currentImage() const {
    // A missing disabled or pressed image falls through to the next choice. The result is null
    // when there is no normal image either, so callers check it.
    if (!enabled_ && disabled_) return disabled_.get();
    if (selected_ && pressed_) return pressed_.get();
    return normal_.get();
}

bool ImageButton::isOpaque() const {
    if (Node::isOpaque()) return true;
    const Sprite* image = currentImage();
    // The sizes must match because a smaller image is drawn centred and would leave the button's
    // edges uncovered.
    return image && image->texture() && image->texture()->isOpaque() && image->opacity() == 255 &&
           image->contentSize() == contentSize();
}

void ImageButton::draw(Renderer& renderer, const Affine& transform, uint8_t opacity, Color3B color) {
    Sprite* image = currentImage();
    if (!image || !image->texture()) return;
    // An image of another size than the normal one is centred on the button.
    const Size own = contentSize();
    const Size size = image->contentSize();
    Affine centred = transform;
    if (size != own) {
        Affine offset;
        // An 80x30 image on a 100x40 button is moved by (10, 5). A larger image gets negative
        // offsets and sticks out equally on opposite sides.
        offset.tx = (own.width - size.width) / 2;
        offset.ty = (own.height - size.height) / 2;
        centred = transform * offset;
    }
    // Channels multiply as fractions of 255, rounded down: 200 tinted by 128 gives 100, and 255
    // leaves the other value unchanged.
    const Color3B tint{uint8_t(color.r * image->color().r / 255), uint8_t(color.g * image->color().g / 255),
                       uint8_t(color.b * image->color().b / 255)};
    renderer.drawTexture(*image->texture(), centred, size,
                         Color4B{tint.r, tint.g, tint.b, uint8_t(opacity * image->opacity() / 255)});
}

// ---- Menu

Menu::Menu() = default;

Menu* Menu::create() {
    auto* menu = new Menu();
    if (!menu->init()) {
        delete menu;
        return nullptr;
    }
    menu->autorelease();
    return menu;
}

Menu* Menu::create(std::initializer_list<ImageButton*> buttons) {
    Menu* menu = create();
    if (!menu) return nullptr;
    for (ImageButton* button : buttons) menu->addButton(button);
    return menu;
}

bool Menu::init() {
    // Without a Director there is no visible size to ask for, and the menu keeps the size it has.
    // buttonAt does not read it.
    if (Director::exists()) setContentSize(Director::getInstance().visibleSize());
    setAnchorPoint({0, 0});
    return true;
}

void Menu::addButton(ImageButton* button, int localZOrder) {
    addChild(button, localZOrder);
}

void Menu::onEnter() {
    Node::onEnter();
    if (!listener_) {
        listener_ = TouchListener::create();
        listener_->setSwallowTouches(true);
        listener_->onTouchBegan = [this](Touch* touch, TouchEvent*) {
            // Returning false passes the touch on, so the menu swallows only touches that land on
            // one of its buttons.
            if (!enabled_ || !isShown()) return false;
            ImageButton* button = buttonAt(touch->location());
            if (!button) return false;
            tracked_ = button;
            button->setSelected(true);
            return true;
        };
        listener_->onTouchMoved = [this](Touch* touch, TouchEvent*) {
            // Only the button first touched reacts: sliding onto a neighbour deselects this one
            // and does not select the other.
            if (tracked_) tracked_->setSelected(buttonAt(touch->location()) == tracked_.get());
        };
        listener_->onTouchEnded = [this](Touch* touch, TouchEvent*) {
            // Moved into a local first, so tracked_ is already empty and the button stays alive
            // while its handler runs.
            RefPtr<ImageButton> button = std::move(tracked_);
            if (!button) return;
            button->setSelected(false);
            // buttonAt passes over hidden and disabled buttons, so one that was hidden or disabled
            // during the touch does not fire.
            if (enabled_ && buttonAt(touch->location()) == button.get()) button->activate();
        };
        listener_->onTouchCancelled = [this](Touch*, TouchEvent*) {
            if (tracked_) tracked_->setSelected(false);
            tracked_.reset();
        };
    }
    // Registered again after a cleanup dropped it (re-added to the tree).
    if (!listener_->node())
        Director::getInstance().eventDispatcher().addListenerWithSceneGraphPriority(listener_.get(), this);
}

ImageButton* Menu::buttonAt(Vec2 worldPoint) const {
    const auto& all = children();
    // Top-most first.
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        auto* button = dynamic_cast<ImageButton*>(*it);
        // Skipping does not end the search: a button under an overlapping disabled one can still
        // be hit.
        if (!button || !button->isVisible() || !button->isEnabled()) continue;
        // In the button's own space the test is a plain rectangle from (0, 0), wherever the button
        // has been placed.
        const Vec2 p = button->convertToNodeSpace(worldPoint);
        const Size s = button->contentSize();
        if (Rect(0, 0, s.width, s.height).containsPoint(p)) return button;
    }
    return nullptr;
}

}  // namespace engine
