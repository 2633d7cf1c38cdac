#pragma once

#include "engine/scene/OverlaySource.h"
#include "host/desktop/DesktopHost.h"

namespace app {

// Draws the desktop host's ad placeholders over the scene: a banner strip at the bottom, a full-screen
// interstitial (any tap closes it) and a video placeholder counting down its seconds. While the
// interstitial or the video shows it takes every touch and key, as a phone's ad screen does: the back
// key closes the interstitial, and the video plays to its end.
class HostOverlays : public engine::OverlaySource {
public:
    // `host` is not owned and must outlive this object.
    HostOverlays(host::DesktopHost& host, double videoSeconds) : host_(host), videoSeconds_(videoSeconds) {}

    void drawOverlay(engine::OverlayCanvas& canvas) override;
    bool touchOverlay(engine::TouchPhase phase, engine::Vec2 location) override;
    bool keyOverlay(const engine::KeyEvent& event) override;
    // The video counts down every frame; everything else changes only with the host's state.
    [[nodiscard]] bool needsRedraw() const override;

private:
    host::DesktopHost& host_;
    double videoSeconds_;
    long videoFrames_ = -1;  // frames drawn since the video placeholder appeared; -1 when hidden
    bool closing_ = false;
    host::HostOverlay drawn_;  // what the last drawOverlay showed
};

}  // namespace app
