/*
 * Routes touches and keys between the message box, the overlays and the scene, and draws the box
 * and overlays. The owner found at a touch's began is kept in touchOwners_ under the touch id;
 * later phases look it up there instead of asking around again, and an end or cancel erases it.
 * Input walks overlays_ from the back, drawing from the front, so the last one added is topmost
 * for both.
 */
#include "engine/scene/OverlayStack.h"

#include <algorithm>

#include "engine/input/KeyEvent.h"
#include "engine/scene/Director.h"

namespace engine {

namespace {
// Only the addresses of these two count: they mark the owners in touchOwners_ that are not
// overlays.
const char kScene = 1;
const char kMessageBoxOwner = 2;
}  // namespace

void OverlayStack::addOverlay(OverlaySource* overlay) {
    if (overlay && std::find(overlays_.begin(), overlays_.end(), overlay) == overlays_.end())
        overlays_.push_back(overlay);
}

void OverlayStack::removeOverlay(OverlaySource* overlay) {
    std::erase(overlays_, overlay);
    // A touch this overlay held loses its owner, so its later moves and its end are dropped
    // instead of reaching a dead pointer.
    std::erase_if(touchOwners_, [&](const auto& kv) { return kv.second == overlay; });
}

void OverlayStack::injectTouch(Director& director, TouchPhase phase, int id, Vec2 location) {
    const void* owner = &kScene;
    if (phase == TouchPhase::Began) {
        if (messageBox_.isShowing()) {
            owner = &kMessageBoxOwner;
        } else {
            for (auto it = overlays_.rbegin(); it != overlays_.rend(); ++it) {
                if ((*it)->touchOverlay(phase, location)) {
                    owner = *it;
                    break;
                }
            }
        }
        touchOwners_[id] = owner;
    } else {
        auto it = touchOwners_.find(id);
        if (it == touchOwners_.end()) return;  // its began never arrived
        owner = it->second;
        if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled) touchOwners_.erase(it);
    }
    if (owner == &kMessageBoxOwner) {
        messageBox_.touchOverlay(phase, location);
    } else if (owner == &kScene) {
        // A box that opened during the touch takes its end, so the scene's button does not fire under it.
        if (messageBox_.isShowing() && phase == TouchPhase::Ended) phase = TouchPhase::Cancelled;
        director.injectTouch(phase, id, location);
    } else if (phase != TouchPhase::Began) {
        // The began was already delivered while looking for a taker, so only later phases are
        // passed on here.
        const_cast<OverlaySource*>(static_cast<const OverlaySource*>(owner))->touchOverlay(phase, location);
    }
}

void OverlayStack::injectKey(Director& director, const KeyEvent& event) {
    if (messageBox_.key(event)) return;
    for (auto it = overlays_.rbegin(); it != overlays_.rend(); ++it)
        if ((*it)->keyOverlay(event)) return;
    director.injectKey(event);
}

void OverlayStack::draw(OverlayCanvas& canvas) {
    // Remembered so that needsRedraw() stays true after the box closes, until one draw has gone
    // out without it.
    boxDrawn_ = messageBox_.isShowing();
    for (OverlaySource* overlay : overlays_) overlay->drawOverlay(canvas);
    messageBox_.drawOverlay(canvas);
}

bool OverlayStack::needsRedraw() const {
    if (messageBox_.isShowing() || boxDrawn_) return true;
    return std::any_of(overlays_.begin(), overlays_.end(),
                       [](const OverlaySource* o) { return o->needsRedraw(); });
}

}  // namespace engine
