// The card row: building it from the hand, selecting by tap and digit key, the long-press
// description, dragging onto units and the discard area, the fly-in of the newest card, and the
// figures a card shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "battle/ability_button.h"
#include "battle/card_drop_area.h"
#include "battle/discard_area.h"
#include "model/combat_text.h"
#include "model/rune.h"
#include "platform/sprite.h"
#include "screen_fixture.h"

namespace screen_test {
namespace {

// ---------------------------------------------------------------- figures

TEST(CardFigures, DamageFigureByTypeRuneAndLevel) {
    plat::World w;
    plat::TestServices services;
    plat::SceneObject* runeObject = w.create("Rune");
    runeObject->addComponent<Rune>()->rarityLevel = 5;  // multiplier 2.0
    struct Case {
        const char* what;
        const char* type;
        int damage;
        bool rune;
        int level;
        // nullopt means the card leaves the template's text alone; 0 is a real figure, as the zero
        // damage offense shows.
        std::optional<int> figure;
    };
    // The figures fit a level factor of 1 + 0.05 per level: at level 10, 15 x 1.5 = 22.5, which
    // rounds to the even 22. The rune multiplies before the rounding, 22.5 x 2.0 = 45; rounding
    // first would give 44.
    const std::vector<Case> cases{
        {"15 at level 10 is 22.5, half to even", "offense", 15, false, 10, 22},
        {"with a rune of 2.0", "offense", 15, true, 10, 45},
        {"a heal shown positive; the level factor is a float below 1.05", "defense", -20, false, 1, 21},
        {"a self-cast shield", "selfcast", -10, false, 0, 10},
        {"zero damage offense", "offense", 0, false, 4, 0},
        {"an offense that heals keeps the template's text", "offense", -5, false, 1, std::nullopt},
        {"a defense that hurts keeps the template's text", "defense", 5, false, 1, std::nullopt},
        {"an unknown type keeps the template's text", "", 5, false, 1, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Ability ability;
        ability.type = c.type;
        ability.damage = c.damage;
        // All cases share one rune object; a case without it leaves runeGO unset, which must count
        // as no multiplier.
        if (c.rune) ability.runeGO = runeObject;
        EXPECT_EQ(AbilityButton::damageFigure(ability, c.level), c.figure);
    }
}

TEST(CardFigures, CastTimeColourAndChargeTexts) {
    // The six colours differ only in their red channel, so one number tells which band a cast time
    // fell into.
    AbilityButton card;
    card.instantCast = {1, 0, 0, 255};
    card.veryFastCast = {2, 0, 0, 255};
    card.fastCast = {3, 0, 0, 255};
    card.normalCast = {4, 0, 0, 255};
    card.slowCast = {5, 0, 0, 255};
    card.verySlowCast = {6, 0, 0, 255};
    // Both edges of each inner band are listed: up to 2 is instant, 3 to 5 very fast, 6 to 8 fast,
    // 9 to 11 normal, 12 to 14 slow, and 15 or more very slow. A shifted comparison fails at an
    // edge.
    const std::vector<std::pair<int, int>> castTimes{{-1, 1}, {0, 1},  {2, 1}, {3, 2},  {5, 2},
                                                     {6, 3},  {8, 3},  {9, 4}, {11, 4}, {12, 5},
                                                     {14, 5}, {15, 6}, {40, 6}};
    for (const auto& [castTime, red] : castTimes) {
        Ability ability;
        ability.castTime = castTime;
        EXPECT_EQ(card.getCastTimeColor(ability).r, red) << "cast time " << castTime;
    }

    struct Charge {
        int cost, generation;
        const char* text;
        const char* sentence;
    };
    // A positive cost hides the generation, so cost 25 with generation 5 reads -25. A cost of zero
    // or below shows the generation instead, even when that is 0: cost -3 reads +0, not +3.
    for (const Charge& c :
         {Charge{0, 10, "+10", " Generates 10 Runic Charge."},
          Charge{-3, 0, "+0", " Generates 0 Runic Charge."}, Charge{25, 5, "-25", " Cost 25 Runic Charge."},
          Charge{1, 0, "-1", " Cost 1 Runic Charge."}}) {
        Ability ability;
        ability.focusCost = c.cost;
        ability.focusGeneration = c.generation;
        EXPECT_EQ(AbilityButton::runicChargeText(ability), c.text);
        EXPECT_EQ(AbilityButton::runicChargeSentence(ability), c.sentence);
    }
}

// ---------------------------------------------------------------- the row in a battle

class CardRow : public ScreenFixture {
  protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        // 50 covers Smash's cost of 40, so every card of the hand can be paid for unless a test
        // lowers the charge.
        combat->playerRunicCharge = 50;
    }

    // The acting unit with its hand of four, an opponent, and a drop target over each.
    void makeBattle() {
        hero = &addUnit("Hero", 1, 10, 0);
        // Level 10 makes the damage factor 1.5, which gives the 22 on Strike and the 30 on Mend
        // that the tests expect.
        hero->level = 10;
        foe = &addUnit("Foe", 2, 12, 3);
        strike = &addAbility(*hero, "Strike");
        strike->damage = 15;
        strike->focusGeneration = 10;
        smash = &addAbility(*hero, "Smash");
        smash->focusCost = 40;
        mend = &addAbility(*hero, "Mend", "defense");
        // Negative damage is healing; the card shows it as a positive figure.
        mend->damage = -20;
        mend->abilityType = Ability::ABILITYTYPE::Heal;
        bolt = &addAbility(*hero, "Bolt");
        // Four ticks lie in the very fast band (3 to 5), and selecting Bolt books the hero at tick
        // 4. The other three cards keep an instant cast.
        bolt->castTime = 4;
        for (Ability* a : {static_cast<Ability*>(strike), static_cast<Ability*>(smash),
                           static_cast<Ability*>(mend), static_cast<Ability*>(bolt)}) {
            hero->abilitiesInHand.emplace_back(&a->gameObject());
            hero->abilityDeck.emplace_back(&a->gameObject());  // a draw pile for the discard
        }
        foe->abilitiesInHand = {&addAbility(*foe, "Claw").gameObject()};
        heroTarget = dropTarget(*hero, {400, 300});
        foeTarget = dropTarget(*foe, {900, 300});
    }
    // Puts a drop area on the screen and ties it to the unit that a card released there is aimed
    // at. The unit and the position are set before the area is switched on.
    plat::SceneObject* dropTarget(Glyphwright& unit, plat::Vec2 at) {
        plat::SceneObject* area = w.instantiate(*w.templates().get("ui/CardDropArea"), screen);
        area->getComponent<CardDropArea>()->glyphwright = &unit.gameObject();
        area->getComponent<plat::RectTransform>()->setScreenPosition(at);
        area->setActive(true);
        return area;
    }
    // The hero's turn with its row built and every card landed.
    void startTurn() {
        battle->startNextTurn();
        // The newest card lands between 1.45 and 1.55 seconds after the turn starts, as the fly-in
        // test pins down, so 1.6 outlasts the flight. Tests that look at the flight itself call
        // startNextTurn directly.
        run.runFor(1.6);
    }

    // Lists the row from left to right. A card in flight hangs under the deck holder and is not
    // counted until it lands. Cards already marked for destruction are skipped, because they stay
    // in the container for a while and would mix with a rebuilt row.
    std::vector<AbilityButton*> cards() const {
        std::vector<AbilityButton*> out;
        for (plat::SceneObject* c : ui->primaryAbilityButtonContainer->children()) {
            if (!c->pendingDestroy()) out.push_back(c->getComponent<AbilityButton>());
        }
        return out;
    }
    // The index is the place in the row, not in the hand; the two differ once a locked card is
    // left out. at() throws when the row is shorter than the test expects.
    AbilityButton& card(std::size_t i) const { return *cards().at(i); }
    plat::Vec2 at(const AbilityButton& c) const { return centre(c.gameObject()); }
    bool indicatorShown(const AbilityButton& c) const { return c.abilitySelectedIndicator->enabled; }
    static void expectAt(plat::Vec2 actual, plat::Vec2 expected) {
        EXPECT_NEAR(actual.x, expected.x, 0.01f);
        EXPECT_NEAR(actual.y, expected.y, 0.01f);
    }

    // A press on `from`, a drag through `via` (one frame at each point) and the release at the last.
    void drag(plat::Vec2 from, const std::vector<plat::Vec2>& via) {
        // Every pointer event gets a frame of its own, so the press, each move and the release are
        // handled one after another. via must hold at least one point, since the release happens
        // at its last.
        input.pointerDown(from);
        run.step();
        for (plat::Vec2 p : via) {
            input.pointerMove(p);
            run.step();
        }
        input.pointerUp(via.back());
        run.step();
    }
    // A short move off the card that is enough to begin the drag and select the card, before the
    // pointer reaches any target.
    static plat::Vec2 above(plat::Vec2 p) { return {p.x, p.y - 40}; }

    // These point at objects of the current scene and are null until makeBattle has run, so a test
    // that loads another scene has to do that first.
    Glyphwright* hero = nullptr;
    Glyphwright* foe = nullptr;
    ScreenAbility* strike = nullptr;
    ScreenAbility* smash = nullptr;
    ScreenAbility* mend = nullptr;
    ScreenAbility* bolt = nullptr;
    plat::SceneObject* heroTarget = nullptr;
    plat::SceneObject* foeTarget = nullptr;
};

TEST_F(CardRow, CardsShowTheirAbilityInHandOrder) {
    makeBattle();
    startTurn();
    ASSERT_EQ(cards().size(), 4u);
    const char* names[] = {"Strike", "Smash", "Mend", "Bolt"};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(card(i).ability->abilityName, names[i]);
        // Key numbers count from 1 and hand positions from 0.
        EXPECT_EQ(card(i).keyPressNumber, static_cast<int>(i) + 1);
        EXPECT_EQ(card(i).positionInHand, static_cast<int>(i));
    }
    const plat::SceneObject& first = card(0).gameObject();
    // Reads a label by its path below the card; the path must exist and carry a Text.
    auto text = [](const plat::SceneObject& c, const char* path) {
        return c.findChild(path)->getComponent<plat::Text>()->text;
    };
    EXPECT_EQ(text(first, "AbilityName"), "Strike");
    EXPECT_EQ(text(first, "Description"), "Strikes the target. Generates 10 Runic Charge.");
    EXPECT_EQ(text(first, "RunicChargeCost"), "+10");
    EXPECT_EQ(text(first, "Damage"), "22");  // 15 x 1.5 at level 10, half to even
    EXPECT_TRUE(first.findChild("Damage")->activeSelf());
    EXPECT_EQ(text(first, "CastTimeText"), "Instant");
    EXPECT_EQ(first.findChild("MaskLayer/Icon")->getComponent<plat::Image>()->sprite.path,
              "icons/Strike.png");
    EXPECT_EQ(first.findChild("AbilityTypeColor")->getComponent<plat::Image>()->color,
              card(0).damageColor.toColor());
    EXPECT_EQ(first.findChild("CardBack/Mask/CharacterPortrait")->getComponent<plat::Image>()->sprite.path,
              "portraits/Hero.png");
    const plat::SceneObject& second = card(1).gameObject();
    EXPECT_EQ(text(second, "Description"), "Strikes the target. Cost 40 Runic Charge.");
    EXPECT_EQ(text(second, "RunicChargeCost"), "-40");
    EXPECT_FALSE(second.findChild("Damage")->activeSelf()) << "a card without damage shows no 0";
    const plat::SceneObject& third = card(2).gameObject();
    // Mend's -20 x 1.5 is shown as 30, without the sign.
    EXPECT_EQ(text(third, "Damage"), "30");
    EXPECT_EQ(third.findChild("AbilityTypeColorMirror")->getComponent<plat::Image>()->color,
              card(2).healColor.toColor());
    EXPECT_EQ(text(card(3).gameObject(), "CastTimeText"), "Very Fast");
    // The charge covers Smash's cost: its rune-power indicator lights.
    EXPECT_TRUE(card(1).runePowerIndicator->enabled);
    // Strike has no cost to cover, so its indicator stays dark however much charge there is.
    EXPECT_FALSE(card(0).runePowerIndicator->enabled);
}

TEST_F(CardRow, TapSelectsBooksTheCastTimeAndRedrawsTheTrack) {
    makeBattle();
    startTurn();
    click(at(card(3)));
    EXPECT_EQ(combat->selectedAbility.get(), bolt);
    EXPECT_TRUE(combat->selectTarget);
    EXPECT_EQ(battle->abilityInHandSelected, 3);
    // Selecting alone moves the hero's next activation by Bolt's cast time of 4; nothing has been
    // cast yet.
    EXPECT_EQ(hero->nextActivationNumber, 4);
    EXPECT_TRUE(indicatorShown(card(3)));
    // The track shows the booking: the hero's current frame at tick 4.
    EXPECT_EQ(ui->initiativeFrameContainer->child(4)->childCount(), 1u);

    click(at(card(0)));
    EXPECT_EQ(combat->selectedAbility.get(), strike);
    // Strike is instant, so the new choice replaces the booking: 0, not the 4 left over from Bolt.
    EXPECT_EQ(hero->nextActivationNumber, 0);
    EXPECT_TRUE(indicatorShown(card(0)));
    EXPECT_FALSE(indicatorShown(card(3)));
}

TEST_F(CardRow, DigitKeySelectsItsCardAndADisabledCardsKeyDeselects) {
    makeBattle();
    startTurn();
    // The third key belongs to the card at hand index 2.
    input.keyDown(plat::Key::Alpha3);
    run.step();
    EXPECT_EQ(combat->selectedAbility.get(), mend);
    EXPECT_EQ(battle->abilityInHandSelected, 2);
    EXPECT_TRUE(indicatorShown(card(2)));

    // The flag changes after the row was built, so the key press has to read the ability's present
    // state. It clears the earlier choice of Mend rather than leaving it selected.
    bolt->disabled = true;
    input.keyDown(plat::Key::Alpha4);
    run.step();
    EXPECT_FALSE(combat->selectedAbility);
    EXPECT_FALSE(combat->selectTarget);
    EXPECT_FALSE(indicatorShown(card(2)));

    // A key with no card does nothing.
    input.keyDown(plat::Key::Alpha5);
    run.step();
    EXPECT_FALSE(combat->selectedAbility);
}

TEST_F(CardRow, ShortChargeGreysTheCardButItStillSelectsAndDescribes) {
    makeBattle();
    // Set before the turn starts, because the row decides which cards to grey while it is built.
    // 30 is short of Smash's 40.
    combat->playerRunicCharge = 30;
    startTurn();
    AbilityButton& expensive = card(1);
    EXPECT_EQ(expensive.gameObject().findChild("MaskLayer/Icon")->getComponent<plat::Image>()->color,
              ui->disabledIconColor.toColor());
    // Only the button is off; the tap below still reaches the card and selects it.
    EXPECT_FALSE(expensive.gameObject().getComponent<plat::Button>()->interactable);
    EXPECT_TRUE(card(0).gameObject().getComponent<plat::Button>()->interactable);
    EXPECT_TRUE(services.captureLog().contains("Disabled: Smash"));
    EXPECT_FALSE(services.captureLog().contains("Disabled: Strike"));

    click(at(expensive));
    EXPECT_EQ(combat->selectedAbility.get(), smash);
    // The card is selected only to be read: no target is asked for, no indicator lights and no
    // tick is booked.
    EXPECT_FALSE(combat->selectTarget);
    EXPECT_FALSE(indicatorShown(expensive));
    EXPECT_EQ(hero->nextActivationNumber, 0);  // nothing booked

    // Its drag returns it: the charge cannot pay.
    drag(at(expensive), {above(at(expensive)), centre(*foeTarget)});
    // The drag ended over an opponent, a valid target for this offense card, so the missing charge
    // alone held it back.
    EXPECT_EQ(smash->uses, 0);
    EXPECT_EQ(hero->abilitiesInHand.size(), 4u);
}

TEST_F(CardRow, LongPressShowsTheDescriptionAndTheReleaseDoesNotSelect) {
    makeBattle();
    startTurn();
    // The panel starts hidden, so the search has to include inactive objects.
    plat::SceneObject& panel = *plat::findAllWithTag("AbilityDescriptionLog", true).front();
    EXPECT_FALSE(panel.activeSelf());
    auto text = [&](const char* path) { return panel.findChild(path)->getComponent<plat::Text>()->text; };
    auto damageShown = [&] { return panel.findChild("AbilityDescriptionLog/Damage")->activeSelf(); };
    input.pointerDown(at(card(0)));
    // 0.7 seconds is long enough to count as a long press instead of a tap.
    run.runFor(0.7);
    EXPECT_EQ(text("AbilityDescriptionLog/Damage"), "22");
    EXPECT_TRUE(damageShown());
    input.pointerUp(at(card(0)));
    run.step();

    // Bolt deals no damage: no figure, neither a "0" nor the one of the card held before.
    input.pointerDown(at(card(3)));
    run.runFor(0.7);
    EXPECT_TRUE(panel.activeSelf());
    EXPECT_TRUE(card(3).descriptionShowing);
    // Strike's 22 was shown just before, so this also proves that the figure is switched off again
    // for the next card.
    EXPECT_FALSE(damageShown());
    EXPECT_EQ(text("AbilityDescriptionLog/AbilityName"), "Bolt");
    EXPECT_EQ(text("AbilityDescriptionLog/Scroll Rect/Content/Description"), "Strikes the target.");
    EXPECT_EQ(text("AbilityDescriptionLog/CastTimeText"), "Very Fast");
    // Bolt neither costs nor generates charge, which reads as +0.
    EXPECT_EQ(text("AbilityDescriptionLog/RunicCharge"), "+0");
    EXPECT_EQ(panel.findChild("AbilityDescriptionLog/CastTimeImage")->getComponent<plat::Image>()->color,
              card(3).veryFastCast.toColor());

    // Press and release at the same point would normally be a tap; after a long press it only
    // closes the panel.
    input.pointerUp(at(card(3)));
    run.step();
    EXPECT_FALSE(panel.activeSelf());
    EXPECT_FALSE(card(3).descriptionShowing);
    EXPECT_FALSE(combat->selectedAbility);

    // The next tap selects.
    click(at(card(3)));
    EXPECT_EQ(combat->selectedAbility.get(), bolt);

    // A locked ability says so and nothing more.
    bolt->disabled = true;
    // The lock text replaces the whole description, with neither the ability's own sentence nor
    // the charge sentence after it.
    input.pointerDown(at(card(3)));
    run.runFor(0.7);
    EXPECT_EQ(text("AbilityDescriptionLog/Scroll Rect/Content/Description"), "Ability Locked for 1 turn.");
    input.pointerUp(at(card(3)));
    run.step();
}

TEST_F(CardRow, DragOntoAValidUnitPlaysTheCard) {
    makeBattle();
    startTurn();
    // Taken before the press, because the card follows the pointer and its centre moves with it.
    const plat::Vec2 start = at(card(0));
    input.pointerDown(start);
    run.step();
    input.pointerMove(above(start));
    run.step();
    EXPECT_EQ(combat->selectedAbility.get(), strike);  // the drag selected it
    input.pointerMove(centre(*foeTarget));
    run.step();
    // Over the target: aimed at its unit, held on it and shrinking.
    EXPECT_EQ(combat->currentTarget.get(), &foe->gameObject());
    EXPECT_TRUE(card(0).animateScaleShrink);
    // The pointer is at the same point here, so the fixed hold shows best in the target and shrink
    // checks above.
    expectAt(centre(card(0).gameObject()), centre(*foeTarget));
    input.pointerUp(centre(*foeTarget));
    run.step();

    EXPECT_EQ(strike->uses, 1);
    // Playing moves the card's object from the hand to the discard pile; nothing is drawn in its
    // place here.
    EXPECT_EQ(hero->abilitiesInHand.size(), 3u);
    ASSERT_EQ(hero->discardDeck.size(), 1u);
    EXPECT_EQ(hero->discardDeck[0].get(), &strike->gameObject());
    EXPECT_FALSE(battle->currentCharacter);  // the instant card ended the turn
    EXPECT_TRUE(services.captureLog().contains("OnEndDrag Start"));
    EXPECT_TRUE(services.captureLog().contains("OnEndDrag end"));
}

TEST_F(CardRow, DragOntoAnInvalidUnitOrNowhereReturnsTheCard) {
    makeBattle();
    startTurn();
    const plat::Vec2 home = at(card(0));
    // The return is checked twice: the anchored position must be back as soon as the drag ends,
    // the place on screen after one more frame.
    const plat::Vec2 slot = card(0).gameObject().getComponent<plat::RectTransform>()->anchoredPosition;

    // An offense card over the player's own unit.
    drag(home, {above(home), centre(*heroTarget)});
    EXPECT_EQ(strike->uses, 0);
    EXPECT_EQ(hero->abilitiesInHand.size(), 4u);
    EXPECT_FALSE(combat->selectedAbility);
    EXPECT_FALSE(combat->selectTarget);
    EXPECT_EQ(card(0).gameObject().getComponent<plat::RectTransform>()->anchoredPosition, slot);
    EXPECT_FALSE(card(0).isDragging);
    run.step();
    expectAt(at(card(0)), home);

    // Over the opponent and away again: the target is let go; released where no unit is.
    drag(home, {above(home), centre(*foeTarget), {640, 200}});
    // The last point, 640 across, lies between the two drop areas at 400 and 900, so leaving the
    // opponent has to clear the target by itself.
    EXPECT_FALSE(combat->currentTarget);
    EXPECT_TRUE(services.captureLog().contains("OnPointerExit start"));
    EXPECT_EQ(strike->uses, 0);
    run.step();
    expectAt(at(card(0)), home);
    EXPECT_FALSE(card(0).animateScaleShrink);
}

TEST_F(CardRow, DiscardWorksOnceATurn) {
    makeBattle();
    startTurn();
    plat::SceneObject& area = child("DeckHolder/DiscardAreaGraphic");
    const plat::Vec2 home = at(card(1));
    // The area shows once the drag has selected the card.
    drag(home, {above(home), above(home), centre(area)});
    EXPECT_TRUE(battle->hasDiscarded);
    EXPECT_TRUE(services.captureLog().contains("Discard Ability: Hero"));
    ASSERT_EQ(hero->discardDeck.size(), 1u);
    EXPECT_EQ(hero->discardDeck[0].get(), &smash->gameObject());
    // Four again: one card left for the discard pile and one came from the draw pile that
    // makeBattle filled.
    EXPECT_EQ(hero->abilitiesInHand.size(), 4u);  // refilled
    EXPECT_FALSE(area.activeSelf());

    // A second try in the same turn: the area stays hidden and nothing is discarded.
    run.runFor(1.6);
    const plat::Vec2 again = at(card(0));
    // The repeated point gives the area the same spare frame to appear as in the first drag, so
    // the turn's used discard is the only difference.
    drag(again, {above(again), above(again), centre(area)});
    EXPECT_EQ(hero->discardDeck.size(), 1u);
    EXPECT_EQ(services.captureLog().count("Discard Ability: "), 1u);
    // A drop that reaches the area all the same is refused.
    plat::PointerEvent e;
    // Calls the handler directly, since a hidden area gets no drop from the pointer. The refusal
    // must therefore also sit in the handler.
    area.getComponent<DiscardArea>()->onDrop(e);
    EXPECT_TRUE(services.captureLog().contains("Already Discarded This turn"));
    EXPECT_EQ(hero->discardDeck.size(), 1u);
}

TEST_F(CardRow, LockedCardLeavesNoGapAndKeepsHandIndexes) {
    makeBattle();
    smash->levelUnlock = 11;  // above the hero's level
    battle->startNextTurn();
    // Three cards: nothing flies in, the row is built at once and input is free.
    ASSERT_EQ(cards().size(), 3u);
    EXPECT_FALSE(ui->inputBlocker->activeSelf());
    // Smash is left out, so Mend has three different numbers: second in the row, key 2, and hand
    // index 2. The key follows the row while the index still counts the locked card.
    EXPECT_EQ(card(1).ability.get(), mend);
    EXPECT_EQ(card(1).keyPressNumber, 2);
    EXPECT_EQ(card(1).positionInHand, 2);
    EXPECT_EQ(card(2).keyPressNumber, 3);
    EXPECT_EQ(card(2).positionInHand, 3);
    run.step();

    input.keyDown(plat::Key::Alpha2);
    run.step();
    EXPECT_EQ(combat->selectedAbility.get(), mend);
    // The selection stores the hand index. Were the row index 1 stored, it would point at the
    // locked Smash.
    EXPECT_EQ(battle->abilityInHandSelected, 2);

    // Played on the hero: the locked card stays in the hand.
    drag(at(card(1)), {above(at(card(1))), centre(*heroTarget)});
    EXPECT_EQ(mend->uses, 1);
    std::vector<std::string> hand;
    for (const auto& c : hero->abilitiesInHand) hand.push_back(c->getComponent<Ability>()->abilityName);
    EXPECT_EQ(hand, (std::vector<std::string>{"Strike", "Smash", "Bolt"}));
}

TEST_F(CardRow, NewestCardShowsItsBackAndFliesInWithInputBlocked) {
    makeBattle();
    // Called without the wait in startTurn, so that the newest card is caught at the start of its
    // flight.
    battle->startNextTurn();
    ASSERT_EQ(cards().size(), 3u);
    // The flying card is not in the row yet, so it is looked up by name under the deck holder.
    plat::SceneObject* flying = ui->deckHolderContainer->findChild("AbilityCard");
    ASSERT_NE(flying, nullptr);
    auto* newest = flying->getComponent<AbilityButton>();
    EXPECT_EQ(newest->keyPressNumber, 4);
    EXPECT_TRUE(newest->dragDisabled);
    EXPECT_TRUE(flying->getComponent<plat::Animator>()->enabled);
    EXPECT_TRUE(flying->findChild("CardBack")->getComponent<plat::Image>()->enabled);
    EXPECT_TRUE(flying->findChild("CardBack/Mask/CharacterPortrait")->getComponent<plat::Image>()->enabled);
    EXPECT_FALSE(card(0).gameObject().findChild("CardBack")->getComponent<plat::Image>()->enabled);
    EXPECT_TRUE(ui->inputBlocker->activeSelf());
    // Measured at the start of the flight and compared with the landed card further down, so the
    // two must already agree to half a pixel.
    const plat::Rect inFlight = flying->getComponent<plat::RectTransform>()->screenRect();

    // The back is gone after a quarter of a second, long before the card lands.
    run.runFor(0.25);
    EXPECT_FALSE(flying->findChild("CardBack")->getComponent<plat::Image>()->enabled);
    EXPECT_FALSE(flying->findChild("CardBack/Mask/CharacterPortrait")->getComponent<plat::Image>()->enabled);

    run.runFor(1.2);  // 1.45 s: still on its way
    EXPECT_EQ(cards().size(), 3u);
    EXPECT_TRUE(ui->inputBlocker->activeSelf());
    // The blocker takes the press a card under it would have had.
    click(at(card(0)));
    EXPECT_FALSE(combat->selectedAbility);

    // This passes the landing, about 1.5 seconds in; the wait before it ended just short of that.
    run.runFor(0.1);
    ASSERT_EQ(cards().size(), 4u);
    EXPECT_EQ(&card(3), newest);
    EXPECT_FALSE(newest->dragDisabled);
    EXPECT_FALSE(flying->getComponent<plat::Animator>()->enabled);
    EXPECT_FALSE(ui->inputBlocker->activeSelf());
    // It flew in over the slot it took, clear of the three cards before it.
    run.step();
    // Read after one more frame, so that the row has placed its new fourth card.
    const plat::Rect landed = flying->getComponent<plat::RectTransform>()->screenRect();
    EXPECT_NEAR(inFlight.x, landed.x, 0.5f);
    EXPECT_NEAR(inFlight.y, landed.y, 0.5f);
    const plat::Rect third = card(2).gameObject().getComponent<plat::RectTransform>()->screenRect();
    EXPECT_GE(landed.x, third.x + third.w);
}

TEST_F(CardRow, TheTutorialSceneBuildsAllFourAtOnce) {
    // Loaded before makeBattle, so the units and drop targets are made in the tutorial's scene.
    // The charge is then set again.
    w.loadScene("TutorialBattle");
    run.step();
    combat->playerRunicCharge = 50;
    makeBattle();
    battle->startNextTurn();
    // No time has passed since the turn started, so no card can have flown in.
    ASSERT_EQ(cards().size(), 4u);
    EXPECT_FALSE(card(3).dragDisabled);
    EXPECT_FALSE(ui->inputBlocker->activeSelf());
    // The card back still shows for a moment.
    EXPECT_TRUE(card(3).gameObject().findChild("CardBack")->getComponent<plat::Image>()->enabled);
    run.runFor(0.25);
    EXPECT_FALSE(card(3).gameObject().findChild("CardBack")->getComponent<plat::Image>()->enabled);
}

TEST_F(CardRow, RemovingTheRowTakesAFlyingCardWithIt) {
    makeBattle();
    battle->startNextTurn();
    // A Ref turns false once its object is destroyed, which a plain pointer could not show.
    const plat::Ref<plat::SceneObject> flying(ui->deckHolderContainer->findChild("AbilityCard"));
    ASSERT_TRUE(flying);
    // What every turn start does, here while the newest card is still in the air.
    ui->removeAbilityButtons();
    // The removed card is gone after the next frame.
    run.step();
    EXPECT_FALSE(flying);
    EXPECT_FALSE(ui->inputBlocker->activeSelf());
    // Longer than a whole flight, so a build that was still running would have added its card by
    // now.
    run.runFor(1.6);
    EXPECT_TRUE(cards().empty());  // the stopped build lands nothing

    // A rebuild in mid-flight (a discard) leaves one row of four and the input free.
    ui->startRoutine(ui->createAbilityButtons());
    // Half a second in, the first build is still in flight. The second starts here, so its card is
    // due about 1.5 seconds from this point, and the first one's about 1.0.
    run.runFor(0.5);
    ui->removeAbilityButtons();
    ui->startRoutine(ui->createAbilityButtons());
    run.runFor(1.2);  // the first build would have landed its card now
    // Three cards, not four: the first build's landing time has passed without a card, and the
    // second's is still ahead.
    EXPECT_EQ(cards().size(), 3u);
    EXPECT_TRUE(ui->inputBlocker->activeSelf());
    run.runFor(0.4);
    EXPECT_EQ(cards().size(), 4u);
    EXPECT_FALSE(ui->inputBlocker->activeSelf());
}

TEST_F(CardRow, FirstBattleLimitsEnvenomAmbushAndDragging) {
    struct Case {
        const char* name;
        int charge;
        bool disabled;
    };
    // Envenom is locked at 25 charge but not at 24, Ambush at exactly 40 but at neither 39 nor 41,
    // and Strike not even at 100. The values on either side guard the comparisons.
    for (const Case& c : {Case{"Envenom", 25, true}, Case{"Envenom", 24, false}, Case{"Ambush", 40, true},
                          Case{"Ambush", 39, false}, Case{"Ambush", 41, false}, Case{"Strike", 100, false}}) {
        SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(c.charge));
        // Every case gets a fresh battle, so no unit or card of the case before takes the turn.
        w.loadScene("Battle");
        run.step();
        // Zero experience is what makes this the first battle. It has to be set before the turn
        // starts, since the row applies the limits while it is built.
        PlayerStatus::experience = 0;
        combat->playerRunicCharge = c.charge;
        Glyphwright& rookie = addUnit("Rookie", 1, 10, 0);
        ScreenAbility& a = addAbility(rookie, c.name);
        rookie.abilitiesInHand = {&a.gameObject()};
        battle->startNextTurn();
        // A hand of one has no fourth card to fly in, so the row is complete at once.
        ASSERT_EQ(cards().size(), 1u);
        EXPECT_EQ(a.disabled, c.disabled);
        EXPECT_EQ(card(0).gameObject().getComponent<plat::Button>()->interactable, !c.disabled);
        // Step 1 of the tutorial: no card can be dragged yet.
        EXPECT_TRUE(card(0).dragDisabled);
        // Experience is static and outlives the scene; with it raised, the next load does not run
        // as a first battle.
        PlayerStatus::experience = 500;
    }
    // Once the overlay has moved past step 2 the cards drag again.
    w.loadScene("Battle");
    run.step();
    PlayerStatus::experience = 0;
    // Set before the turn starts, because each card takes its drag lock when the row is built.
    battle->nextTutorialStep = 3;
    Glyphwright& rookie = addUnit("Rookie", 1, 10, 0);
    rookie.abilitiesInHand = {&addAbility(rookie, "Strike").gameObject()};
    battle->startNextTurn();
    EXPECT_FALSE(card(0).dragDisabled);
}

TEST_F(CardRow, DragDisabledCardStaysInItsRow) {
    makeBattle();
    startTurn();
    // Set once the card has landed, so the drag itself must check the flag; landing would have
    // cleared it.
    card(0).dragDisabled = true;
    const plat::Vec2 home = at(card(0));
    input.pointerDown(home);
    run.step();
    input.pointerMove(above(home));
    run.step();
    input.pointerMove(centre(*foeTarget));
    run.step();
    // Neither selected by the drag nor pulled onto the unit under the pointer.
    EXPECT_FALSE(combat->selectedAbility);
    EXPECT_FALSE(combat->currentTarget);
    // The pointer is over the opponent by now, yet the card has not left its slot.
    expectAt(at(card(0)), home);
    // Releasing over a valid opponent is what plays a card that can be dragged, so the unchanged
    // use count and hand show that the lock holds to the end.
    input.pointerUp(centre(*foeTarget));
    run.step();
    EXPECT_EQ(strike->uses, 0);
    EXPECT_EQ(hero->abilitiesInHand.size(), 4u);
}

}  // namespace
}  // namespace screen_test
