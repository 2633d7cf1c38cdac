// The unlock notice: its text per language and its OK button.
#include <algorithm>

#include "engine/scene/Director.h"
#include "game/navigation/UnlockLayer.h"
#include "game/ui/InfoPanel.h"
#include "tests/scenes/QuizBoard.h"

using quiz::Quiz;

TEST(UnlockLayer, TheNoticeNamesTheStageInTheLanguageAndOkClosesIt) {
    struct Case {
        const char* code;
        const char* text;
    };
    // DE stands for a code without a text of its own: the label must still exist, but with an
    // empty string.
    const Case cases[] = {
        {"EN", "Level 2 unlocked"}, {"TW", "關卡2已經解鎖"},
        {"CN", "关卡2已经解锁"},    {"JP", "レベル 2 のロックが解除\nされました！"},
        {"KO", "레벨 2 잠금 해제"}, {"DE", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        Quiz quiz({.code = c.code, .fixtureFolder = ""});
        auto* scene = engine::Scene::create();
        auto* notice = UnlockLayer::createLayer(2);
        scene->addChild(notice, 3);
        quiz.harness->director().runWithScene(scene);
        quiz.harness->step();
        engine::Node* panel = quiz.harness->findByName("infoUnlock_panel");
        ASSERT_NE(panel, nullptr);
        // Relies on the label being the last of the panel's children. A node placed after it would
        // make this cast fail.
        auto* label = dynamic_cast<engine::Label*>(panel->children().back());
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->string(), c.text);
        EXPECT_EQ(label->position(), InfoPanel::kNotice);

        // The button's centre is measured after settling, so the touch starts where the button has
        // come to rest.
        quiz.settle();
        engine::Node* yes = quiz.harness->findByName("YesBtn");
        const engine::Vec2 at = test::centre(yes);
        quiz.harness->touchDown(at.x, at.y);
        quiz.harness->touchUp(at.x + 300, at.y);  // ends elsewhere: the button did not move, so it closes
        quiz.harness->step();
        // The notice was the scene's one child, so an empty list means that it removed itself.
        EXPECT_TRUE(scene->children().empty());
    }
}
