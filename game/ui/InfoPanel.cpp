/*
 * Makes the two kinds of info text as black system-font labels at the positions recorded in
 * InfoPanel, leaving it to the caller to add them.
 */
#include "game/ui/InfoPanel.h"

#include "engine/scene/Label.h"

engine::Label* InfoPanel::makeQuestion(const std::string& text) {
    auto* label = engine::Label::createWithSystemFont(text, "", kFontSize, kQuestionBox,
                                                      engine::TextHAlign::Center, engine::TextVAlign::Center);
    label->setPosition(kQuestion);
    label->setColor(engine::Color3B::kBlack);
    return label;
}

engine::Label* InfoPanel::makeNotice(const std::string& text) {
    // Passes an empty size where the question passes its box.
    auto* label = engine::Label::createWithSystemFont(text, "", kFontSize, {}, engine::TextHAlign::Left,
                                                      engine::TextVAlign::Top);
    label->setPosition(kNotice);
    label->setColor(engine::Color3B::kBlack);
    return label;
}
