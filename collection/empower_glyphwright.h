// The empower window of the party screen: turns the player's arena points into experience for
// the hero whose information window is open, xpMultiplier experience per point, up to the
// experience at which level 15 begins. The slider's amount shows the level it reaches and
// tallies the level rewards of every level passed; the confirm applies them and saves.
#pragma once

#include "platform/object.h"
#include "platform/ref.h"
#include "platform/ui.h"

class DeckManager;
class RuneManager;

class EmpowerGlyphwright : public plat::Component {
    GW_COMPONENT(EmpowerGlyphwright, plat::Component)
  public:
    static constexpr int kTopLevel = 15;  // the level the window can bring a hero to

    plat::Ref<DeckManager> deckManager;
    plat::Ref<RuneManager> runeManger;
    plat::Ref<plat::SceneObject> window;  // the panel shown and hidden (none: this object)
    plat::Ref<plat::Text> maxRunePower, selectedRunePower, originalLevel, finalLevel;
    plat::Ref<plat::Slider> slider;
    plat::Ref<plat::SceneObject> glyphwrightXPBar;  // children "Text" and "Fill"
    plat::Ref<plat::Image> avatarImage;
    float selectedAmountOfRunePower = 0;
    float additionalExperience = 0;
    int tempLevel = 0;
    int totalUncommonEarned = 0, totalRareEarned = 0, totalEpicEarned = 0, totalLegendaryEarned = 0;
    int totalCurrencyEarned = 0;
    int totalTalentPointsEarned = 0;
    int maxRunePowerRequired = 0;
    int xpMultiplier = 10;  // experience per arena point; 1 or more

    static void describe(plat::ClassBuilder<EmpowerGlyphwright>& b);

    // Refuses an xpMultiplier below 1 (the window then never opens), keeps the slider to whole
    // arena points and listens to it.
    void awake() override;

    void renderGlyphwrightInfo();
    void sliderOnChange();
    void convertRunePowerToExpereince();
    void resetWindow();
    void closeEmpowerGlyphwright();
    void applyAdditionalExperience();

    bool usable() const { return !refused_; }

  private:
    // The reward of reaching `level`, added (sign 1) or taken back (sign -1).
    void tally(int level, int sign);
    void showBar(float experience, int level);
    bool refused_ = false;
};
