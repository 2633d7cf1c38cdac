#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"

namespace engine {

class Action;
class Renderer;

// The base of everything in the scene graph. A node owns its children (retained on add, released on
// remove). Children are drawn in ascending local z-order, equal z in order of addition; children with
// negative z are drawn before their parent. A node is "running" while it is in the running scene:
// onEnter when it joins it, onExit when it leaves. Per-frame updates, scheduled callbacks and actions
// only tick while the node runs; removing a node with cleanup stops them for good.
class Node : public Ref {
public:
    static constexpr int kInvalidTag = -1;

    static Node* create();
    // Two-phase construction: create() allocates, calls init() and autoreleases; a false init gives null.
    virtual bool init() { return true; }

    // ---- tree
    void addChild(Node* child, int localZOrder = 0);
    void addChild(Node* child, int localZOrder, int tag);
    void addChild(Node* child, int localZOrder, std::string_view name);
    // Releases the node from its parent; with cleanup its actions, callbacks and listeners are dropped.
    void removeFromParent(bool cleanup = true);
    void removeChild(Node* child, bool cleanup = true);
    void removeAllChildren(bool cleanup = true);
    [[nodiscard]] Node* parent() const { return parent_; }
    // In drawing order.
    [[nodiscard]] const std::vector<Node*>& children() const;
    [[nodiscard]] Node* childByName(std::string_view name) const;
    [[nodiscard]] Node* childByTag(int tag) const;
    // Depth-first search: this node first, then each child in child order, recursively.
    [[nodiscard]] Node* findByName(std::string_view name);
    // Sets the z-order among siblings (the child keeps its place among equals by addition order).
    void setLocalZOrder(int z);
    [[nodiscard]] int localZOrder() const { return localZOrder_; }

    // ---- identity
    void setName(std::string_view name) { name_ = name; }
    [[nodiscard]] const std::string& name() const { return name_; }
    void setTag(int tag) { tag_ = tag; }
    [[nodiscard]] int tag() const { return tag_; }

    // ---- geometry, in the parent's space (design units)
    void setPosition(Vec2 p);
    void setPosition(float x, float y) { setPosition({x, y}); }
    void setPositionX(float x) { setPosition({x, position_.y}); }
    void setPositionY(float y) { setPosition({position_.x, y}); }
    [[nodiscard]] Vec2 position() const { return position_; }
    [[nodiscard]] float positionX() const { return position_.x; }
    [[nodiscard]] float positionY() const { return position_.y; }
    // (0, 0) bottom left, (1, 1) top right of the content; Node and Layer default to (0, 0),
    // Sprite, Label and buttons to (0.5, 0.5).
    void setAnchorPoint(Vec2 anchor);
    [[nodiscard]] Vec2 anchorPoint() const { return anchor_; }
    void setScale(float s) { setScale(s, s); }
    void setScale(float sx, float sy);
    void setScaleX(float sx) { setScale(sx, scaleY_); }
    [[nodiscard]] float scale() const { return scaleX_; }
    [[nodiscard]] float scaleX() const { return scaleX_; }
    [[nodiscard]] float scaleY() const { return scaleY_; }
    // Degrees, clockwise.
    void setRotation(float degrees);
    [[nodiscard]] float rotation() const { return rotation_; }
    virtual void setContentSize(Size size);
    [[nodiscard]] Size contentSize() const { return contentSize_; }
    // The content rectangle in the parent's space (axis-aligned bounds of the transformed rectangle).
    [[nodiscard]] Rect boundingBox() const;

    // ---- look
    virtual void setVisible(bool visible);
    [[nodiscard]] bool isVisible() const { return visible_; }
    // Shown only when this node and every ancestor is visible.
    [[nodiscard]] bool isShown() const;
    void setOpacity(uint8_t opacity);
    [[nodiscard]] uint8_t opacity() const { return opacity_; }
    // Opacity and colour multiply down the tree.
    virtual void setColor(Color3B color);
    [[nodiscard]] Color3B color() const { return color_; }

    // ---- presentation: how the node is drawn over its geometry, never where it is. Positions, sizes
    // and hit tests ignore it, so feedback (a press, a shake, a pulse) cannot change what a tap does.
    // Moves the drawing by `offset` in the parent's space.
    void setDrawOffset(Vec2 offset);
    [[nodiscard]] Vec2 drawOffset() const { return drawOffset_; }
    // Scales the drawing about the centre of the content, on top of the node's own scale.
    void setDrawScale(float s);
    [[nodiscard]] float drawScale() const { return drawScale_; }
    // The look of a held button (a little smaller and darker), the same on every screen. The Menu
    // sets it on the button it tracks; a touch listener made with setShowsPress sets it on its node.
    void setPressedLook(bool pressed);
    [[nodiscard]] bool hasPressedLook() const { return pressedLook_; }
    static constexpr float kPressedScale = 0.9f;
    static constexpr Color3B kPressedTint{240, 240, 240};

    // ---- transforms
    [[nodiscard]] Affine nodeToParentTransform() const;
    [[nodiscard]] Affine nodeToWorldTransform() const;
    // nodeToParentTransform with the presentation (offset, draw scale, pressed look) applied.
    [[nodiscard]] Affine presentedToParentTransform() const;
    [[nodiscard]] Vec2 convertToNodeSpace(Vec2 worldPoint) const;
    [[nodiscard]] Vec2 convertToWorldSpace(Vec2 nodePoint) const;

    // ---- lifecycle
    [[nodiscard]] bool isRunning() const { return running_; }
    // Overrides call the base first in onEnter and last in onExit.
    virtual void onEnter();
    virtual void onExit();
    // Drops actions, scheduled callbacks and listeners of this node and its subtree.
    void cleanup();

    // ---- time
    // Calls update(dt) every frame while running.
    void scheduleUpdate();
    void unscheduleUpdate();
    virtual void update(float dt);
    // Calls `fn(elapsed)` every `interval` seconds (0 = every frame) while running, under `key`.
    void schedule(std::string_view key, std::function<void(float)> fn, float interval = 0);
    void unschedule(std::string_view key);
    [[nodiscard]] bool isScheduled(std::string_view key) const;
    // Starts `action` on this node; returns it.
    Action* runAction(Action* action);
    void stopAllActions();
    [[nodiscard]] size_t runningActionCount() const;

    // Whether descendants may receive a touch at `worldPoint` (a scroll view refuses outside its view).
    [[nodiscard]] virtual bool acceptsTouchesInside(Vec2 /*worldPoint*/) const { return true; }

    // ---- drawing
    // Draws this node's own content with `transform` (node to world) and the inherited opacity/colour.
    virtual void draw(Renderer& renderer, const Affine& transform, uint8_t opacity, Color3B color);
    // Visits the subtree in drawing order.
    virtual void visit(Renderer& renderer, const Affine& parentTransform, uint8_t parentOpacity,
                       Color3B parentColor);

    // ---- drawing only what shows
    // The node's own content paints every pixel of its rectangle at full opacity (a screen-sized
    // page, a background). Shown, upright, at full opacity and covering the whole visible area, it
    // hides everything drawn before it, which drawTree then skips.
    // A sprite or button showing an image without an alpha channel at its size is opaque by itself.
    void setOpaque(bool opaque) { opaque_ = opaque; }
    [[nodiscard]] virtual bool isOpaque() const { return opaque_; }
    // The node and its subtree are drawn as one picture (a list row): a renderer may keep the picture
    // and show it again, moved, while nothing in it changes. Its rectangle holds the subtree; it is
    // skipped whole when that lies outside the clip, and placed on whole pixels.
    void setDrawnAsOnePicture(bool one) { onePicture_ = one; }
    // Whether descendants are drawn only inside this node's rectangle (a scroll view).
    [[nodiscard]] virtual bool clipsChildren() const { return false; }
    // Draws the tree under `root` for one frame, from the renderer's beginFrame on, skipping what
    // cannot show: everything drawn before the last opaque node that covers `screen` (world space),
    // and, inside a clipping node, childless nodes whose rectangle lies outside the clip. Such a cover
    // also tells the renderer that the frame needs no clearing. With `beginsFrame` false the tree is
    // drawn over what the frame holds already. Platform-independent: every renderer gets the same
    // calls.
    static void drawTree(Node* root, Renderer& renderer, const Rect& screen, bool beginsFrame = true);
    // Changes whenever anything a frame shows changes in any node: geometry, look, children, a
    // sprite's image, a label's text. Equal values mean an unchanged picture.
    [[nodiscard]] static uint64_t sceneRevision();

protected:
    Node();
    ~Node() override;

    void sortChildrenIfNeeded() const;
    // Subclasses call it when something they draw changes outside the setters of Node.
    static void markChanged();
    // Sets `field` and marks the tree changed, only when the value differs.
    template <class T>
    void assignChanged(T& field, const T& value);
    // For visit overrides, first thing: true when the draw pass skips this node and its subtree.
    [[nodiscard]] bool isSkippedByDrawPass() const;
    // For clipping visit overrides, around their children: childless nodes outside `worldRect` are
    // not drawn.
    static void pushDrawClip(const Rect& worldRect);
    static void popDrawClip();

private:
    Node* parent_ = nullptr;  // not owned
    mutable std::vector<Node*> children_;
    mutable bool childrenDirty_ = false;
    uint64_t arrival_ = 0;
    std::string name_;
    int tag_ = kInvalidTag;
    int localZOrder_ = 0;
    Vec2 position_;
    Vec2 anchor_;
    float scaleX_ = 1;
    float scaleY_ = 1;
    float rotation_ = 0;
    Size contentSize_;
    bool visible_ = true;
    uint8_t opacity_ = 255;
    Color3B color_;
    Vec2 drawOffset_;
    float drawScale_ = 1;
    bool pressedLook_ = false;
    bool running_ = false;
    bool opaque_ = false;
    bool onePicture_ = false;
    friend class Scene;
    friend class Director;
};

}  // namespace engine
