/*
 * Paints the host's placeholders on the canvas from a snapshot taken at each draw, and routes
 * touches and keys by the host's state at the moment they arrive. The painted snapshot is kept in
 * drawn_, so needsRedraw can tell when the picture is out of date. Two things span several calls:
 * closing_ links a press to its lift, and videoFrames_ counts the draws of one video showing.
 */
#include "app/HostOverlays.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "game/data/OwnTexts.h"
#include "host/desktop/DesktopHost.h"

namespace app {

using engine::Color4B;
using engine::Rect;
using engine::TextHAlign;
using engine::TextVAlign;

// A showing video asks for a redraw each time. When it ends, drawn_ still says it shows, which
// brings the one further draw that clears it and resets videoFrames_.
bool HostOverlays::needsRedraw() const {
    const host::HostOverlay state = host_.overlay();
    return state.videoShowing || state.bannerVisible != drawn_.bannerVisible ||
           state.interstitialShowing != drawn_.interstitialShowing ||
           state.videoShowing != drawn_.videoShowing || state.notice != drawn_.notice ||
           state.noticeOpacity != drawn_.noticeOpacity;
}

void HostOverlays::drawOverlay(engine::OverlayCanvas& canvas) {
    const host::HostOverlay state = host_.overlay();
    drawn_ = state;
    const engine::Size d = canvas.designSize();
    if (state.bannerVisible) {
        // Opaque, as a real banner is: the list scrolling under it does not show through.
        canvas.fillRect(Rect(0, 0, d.width, 100), Color4B{30, 30, 36, 255});
        // The badge is wide enough for the longest word of the languages ("Anzeige").
        canvas.fillRoundedRect(Rect(16, 22, 120, 56), 10, Color4B{250, 200, 60, 255});
        canvas.drawText(ownText(kTextAdBadge), 28, Rect(16, 22, 120, 56), Color4B{30, 30, 36, 255});
        canvas.drawText(ownText(kTextAdBanner), 26, Rect(152, 0, d.width - 168, 100),
                        Color4B{230, 230, 235, 255}, TextHAlign::Left, TextVAlign::Center);
    }
    if (!state.notice.empty() && state.noticeOpacity > 0) {
        // A slim strip below the top bar; it fades, so what it covers is back within seconds.
        const Rect box(60, d.height - 250, d.width - 120, 96);
        // Scales a base alpha by the fade: 220 at opacity 0.5 gives 110. The clamp keeps the
        // result within a byte, since an opacity of 1.5 would turn 255 into 383 and wrap.
        const auto alpha = [&](int a) {
            return uint8_t(std::lround(static_cast<float>(a) * std::clamp(state.noticeOpacity, 0.0f, 1.0f)));
        };
        canvas.fillRoundedRect(box, 20, Color4B{20, 20, 28, alpha(220)});
        canvas.drawText(state.notice, 24,
                        Rect(box.origin.x + 20, box.origin.y, box.size.width - 40, box.size.height),
                        Color4B{255, 255, 255, alpha(255)});
    }
    // Painted after the banner and the notice so that it covers both; the video in turn covers
    // this.
    if (state.interstitialShowing) {
        canvas.fillRect(Rect(0, 0, d.width, d.height), Color4B{16, 18, 30, 250});
        canvas.drawText(ownText(kTextAdBadge), 120, Rect(0, d.height / 2, d.width, 200),
                        Color4B{250, 200, 60, 255});
        canvas.drawText(ownText(kTextAdFullScreen), 30, Rect(60, d.height / 2 - 160, d.width - 120, 140),
                        Color4B{220, 220, 230, 255});
        // A radius of half the side makes this a circle. It is only a hint, because touchOverlay
        // ignores the location.
        canvas.fillRoundedRect(Rect(d.width - 100, d.height - 100, 72, 72), 36, Color4B{255, 255, 255, 230});
        canvas.drawText("X", 36, Rect(d.width - 100, d.height - 100, 72, 72), Color4B{16, 18, 30, 255});
    }
    if (state.videoShowing) {
        if (videoFrames_ < 0) videoFrames_ = 0;
        // Time is counted in draws, 60 to a second. With 5 seconds, the first draw has 5.0 left,
        // the 2nd to 60th still round up to 5, and the 61st shows 4. The floor holds it at 0.
        const double left = std::max(0.0, videoSeconds_ - double(videoFrames_++) / 60.0);
        canvas.fillRect(Rect(0, 0, d.width, d.height), Color4B{0, 0, 0, 250});
        canvas.drawText(ownText(kTextAdVideo), 60, Rect(0, d.height / 2 + 40, d.width, 120),
                        Color4B{255, 255, 255, 255});
        canvas.drawText(std::to_string(int(std::ceil(left))), 120, Rect(0, d.height / 2 - 160, d.width, 180),
                        Color4B{250, 200, 60, 255});
    } else {
        // The next video then starts from its full count.
        videoFrames_ = -1;
    }
}

// The interstitial closes on a lift only if the press also began on it, so a finger already down
// when it appears does not dismiss it.
bool HostOverlays::touchOverlay(engine::TouchPhase phase, engine::Vec2) {
    const host::HostOverlay state = host_.overlay();
    if (state.interstitialShowing) {
        if (phase == engine::TouchPhase::Began) closing_ = true;
        if (phase == engine::TouchPhase::Ended && closing_) {
            closing_ = false;
            host_.dismissInterstitial();
        }
        return true;
    }
    // If the interstitial goes away during a press, closing_ keeps the finger's moves from the
    // scene until this point.
    if (phase == engine::TouchPhase::Ended || phase == engine::TouchPhase::Cancelled) closing_ = false;
    return state.videoShowing || closing_;
}

bool HostOverlays::keyOverlay(const engine::KeyEvent& event) {
    const host::HostOverlay state = host_.overlay();
    if (state.interstitialShowing) {
        if (event.code == engine::KeyCode::Escape) host_.dismissInterstitial();
        return true;
    }
    return state.videoShowing;
}

}  // namespace app
