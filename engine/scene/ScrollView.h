#pragma once

#include <functional>
#include <vector>

#include "engine/core/RefPtr.h"
#include "engine/input/TouchListener.h"
#include "engine/scene/Scene.h"

namespace engine {

class ScrollView;

class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(ScrollView*) {}
    virtual void scrollViewDidZoom(ScrollView*) {}
};

// A window of `viewSize` (from its position, anchor (0, 0)) onto a larger container that the player
// drags. The container's position is the content offset. Its content is clipped to the view when
// drawn (childless nodes wholly outside it are not drawn at all), and nodes outside the view get no
// touches. The scroll view's own touch listener claims a touch that begins inside the view and does
// not swallow, so buttons inside still get their touches.
// While dragging, the container follows the finger exactly along the scroll direction; with bounce on
// it may pass the ends and springs back after the touch ends; a released drag coasts to a stop.
class ScrollView : public Layer {
public:
    enum class Direction { Horizontal, Vertical, Both };

    static ScrollView* create(Size viewSize, Node* container = nullptr);

    void setContainer(Node* container);
    [[nodiscard]] Node* container() const { return container_; }
    void setViewSize(Size size);
    [[nodiscard]] Size viewSize() const { return viewSize_; }
    void setDirection(Direction direction) { direction_ = direction; }
    void setBounceable(bool bounce) { bounceable_ = bounce; }
    // Not owned; must outlive the scroll view or be cleared.
    void setDelegate(ScrollViewDelegate* delegate) { delegate_ = delegate; }
    void setContentOffset(Vec2 offset, bool animated = false);
    [[nodiscard]] Vec2 contentOffset() const;
    [[nodiscard]] Vec2 minContainerOffset() const;
    [[nodiscard]] Vec2 maxContainerOffset() const;
    void setTouchEnabled(bool enabled);
    [[nodiscard]] bool isDragging() const { return dragging_; }
    [[nodiscard]] bool isTouchMoved() const { return touchMoved_; }
    // Recomputes the scroll limits after the container's size changed.
    void updateInset();
    // The view rectangle in world space.
    [[nodiscard]] Rect viewRectInWorld() const;

    // A long list made as it scrolls: `count` rows, row i standing in `rowRect(i)` (container space).
    // `build(i)` adds row i's nodes to the container the first time the row comes within half a view
    // of the visible part; built rows stay. Rows near the current offset are built at once.
    void setLazyRows(int count, std::function<Rect(int)> rowRect, std::function<void(int)> build);
    [[nodiscard]] bool isRowBuilt(int row) const;

    void onEnter() override;
    void update(float dt) override;
    [[nodiscard]] bool acceptsTouchesInside(Vec2 worldPoint) const override;
    [[nodiscard]] bool clipsChildren() const override { return true; }
    void visit(Renderer& renderer, const Affine& parentTransform, uint8_t parentOpacity,
               Color3B parentColor) override;

protected:
    ScrollView();
    bool initWithViewSize(Size viewSize, Node* container);

private:
    Node* container_ = nullptr;  // a child, owned by the tree
    Size viewSize_;
    Direction direction_ = Direction::Both;
    bool bounceable_ = true;
    ScrollViewDelegate* delegate_ = nullptr;
    bool touchEnabled_ = false;
    bool dragging_ = false;
    bool touchMoved_ = false;
    int touchId_ = -1;
    Vec2 velocity_;  // design units a frame of 1/60 s, while coasting
    bool animating_ = false;
    Vec2 animationTarget_;
    RefPtr<TouchListener> listener_;  // registered while touch is enabled and the view runs
    std::function<Rect(int)> rowRect_;
    std::function<void(int)> buildRow_;
    std::vector<bool> rowsBuilt_;
    bool buildingRows_ = false;

    [[nodiscard]] Vec2 restrictToDirection(Vec2 delta) const;
    [[nodiscard]] Vec2 clampOffset(Vec2 offset) const;
    void moveContainer(Vec2 offset);
    void buildRowsInView();
};

}  // namespace engine
