// The battle screen drawn by the software renderer: a practice battle of the real content in
// progress, checked on the picture itself (it is not blank; a wounded unit's health bar is
// filled only up to its share of health).
#include <gtest/gtest.h>

#include <set>

#include "battle/battle_manager.h"
#include "battle/practice_battle.h"
#include "battle/scenes.h"
#include "battle/simple_decision_list.h"
#include "model/glyphwright.h"
#include "model/level_manager.h"
#include "model/opponent_status.h"
#include "model/player_status.h"
#include "platform/runner.h"
#include "platform/sdl/picture.h"
#include "platform/sdl/renderer.h"
#include "platform/services.h"
#include "platform/templates.h"
#include "platform/ui.h"
#include "platform/world.h"

namespace {

class BattlePicture : public ::testing::Test {
  protected:
    void SetUp() override {
        session = std::make_unique<plat::SdlSession>();
        if (!session->ok()) GTEST_SKIP() << "SDL video unavailable: " << session->error();
        PlayerStatus::reset();
        LevelManager::reset();
        OpponentStatus::reset();
        SimpleDecisionList::lists = {{2, {"strike"}}};
        SimpleDecisionList::played.clear();
    }
    void TearDown() override {
        if (renderer) renderer->close();
        renderer.reset();
        SimpleDecisionList::lists.clear();
        PlayerStatus::reset();
        LevelManager::reset();
        OpponentStatus::reset();
    }

    plat::TestServices services;
    std::unique_ptr<plat::SdlSession> session;
    plat::World world;
    std::shared_ptr<plat::SdlRenderer> renderer;
};

TEST_F(BattlePicture, ABattleInProgressShowsItsUnitFramesWithTheirHealth) {
    preparePracticeBattle(world.templates(), {"Assassin", "Priest", "Blood Knight"}, 5);
    registerBattleScenes(world);
    world.loadScene("Battle");
    plat::HeadlessRunner run(world);
    BattleManager* battle = world.find("BattleManager")->getComponent<BattleManager>();
    // Past the countdown, to the first turn of the player's side (team 2 plays by itself).
    ASSERT_TRUE(run.runUntil(
        [&] {
            SimpleDecisionList::equip(world);
            const Glyphwright* acting =
                battle->currentCharacter ? battle->currentCharacter->getComponent<Glyphwright>() : nullptr;
            return acting && acting->teamNumber == 1;
        },
        120));

    Glyphwright* wounded = nullptr;
    for (const auto& unit : battle->activeGlyphwrights) {
        Glyphwright* g = unit->getComponent<Glyphwright>();
        if (g->teamNumber == 1 && !g->inactive && g->healthBar) wounded = g;
    }
    ASSERT_NE(wounded, nullptr);
    wounded->currentHealth = wounded->maxHealth / 4;
    run.step(2);  // the unit's upkeep moves its bar

    plat::RendererOptions options;
    options.width = 1280;
    options.height = 720;
    options.hidden = true;
    options.software = true;
    options.contentRoot = world.templates().contentRoot();
    std::string error;
    renderer = plat::SdlRenderer::create(options, &error);
    ASSERT_TRUE(renderer) << error;
    renderer->draw(world);
    const plat::Picture picture = renderer->capture();
    ASSERT_EQ(picture.width, 1280);

    std::set<std::uint32_t> colours;
    for (int y = 0; y < picture.height; y += 8) {
        for (int x = 0; x < picture.width; x += 8) {
            const plat::Color32 c = picture.at(x, y);
            colours.insert((std::uint32_t(c.r) << 16) | (std::uint32_t(c.g) << 8) | c.b);
        }
    }
    EXPECT_GT(colours.size(), 50u) << "the picture is nearly blank";

    // The bar's fill image shows its colour in the first quarter and the bar's ground beyond.
    plat::SceneObject* bar = wounded->healthBar->findChild("HealthBar");
    ASSERT_NE(bar, nullptr);
    const auto* progress = bar->getComponent<plat::ProgressBar>();
    ASSERT_NE(progress, nullptr);
    EXPECT_FLOAT_EQ(progress->fill(),
                    static_cast<float>(wounded->currentHealth) / static_cast<float>(wounded->maxHealth));
    const plat::Rect r = bar->getComponent<plat::RectTransform>()->screenRect();
    const plat::Color32 fillColour = plat::Color32::fromColor(progress->fillImage->color);
    // Sampled above and below the centred health text, which covers the middle of the bar.
    const int y = static_cast<int>(r.y + 3);
    const plat::Color32 filled = picture.at(static_cast<int>(r.x + r.w * 0.1f), y);
    const plat::Color32 empty = picture.at(static_cast<int>(r.x + r.w * 0.9f), y);
    auto near = [](plat::Color32 a, plat::Color32 b) {
        return std::abs(a.r - b.r) <= 10 && std::abs(a.g - b.g) <= 10 && std::abs(a.b - b.b) <= 10;
    };
    EXPECT_TRUE(near(filled, fillColour)) << "filled part is not the fill colour";
    EXPECT_FALSE(near(empty, fillColour)) << "the bar is filled beyond the unit's health";
}

}  // namespace
