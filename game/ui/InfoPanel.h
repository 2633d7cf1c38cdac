#pragma once

#include <string>

#include "engine/core/Geometry.h"

namespace engine {
class Label;
}  // namespace engine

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

    // The question of a help, a pass or an update: black, wrapped in the question box and centred,
    // placed for the panel. The caller adds it to the panel at kTextZ.
    static engine::Label* makeQuestion(const std::string& text);
    // The unlock notice's text: black, one or two lines from the top left, placed for the panel.
    static engine::Label* makeNotice(const std::string& text);
};
