#pragma once

#include "engine/core/Geometry.h"

// The info dialogs: a question on the panel of images/animate/info_XX.csb (a help, a pass, an update)
// or a notice on infoUnlock_XX.csb. Their drawing order and where their text stands on the panel, in
// the panel's units: the one record of them.
struct InfoPanel {
    // Drawing order: the blocking page, the layout over it, the text on the panel.
    enum Z : int { kPageZ = 1, kLayoutZ = 2, kTextZ = 2 };
    static constexpr float kFontSize = 35;
    static constexpr engine::Size kQuestionBox{480, 200};
    static constexpr engine::Vec2 kQuestion{0, 35};
    static constexpr engine::Vec2 kNotice{0, 70};
};
