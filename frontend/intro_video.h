// The intro-video scene's controller: plays the clip and then loads SceneName.
//
// A player who skips it with a second tap never sees it again on this device: the setting
// "alwaysSkipVideo" holds 1 and the scene then loads SceneName as soon as it starts. The first
// tap only shows the skip hint; the clip still ends by itself.
#pragma once

#include <string>

#include "platform/object.h"
#include "platform/ref.h"
#include "platform/video.h"

class IntroVideo : public plat::Component {
    GW_COMPONENT(IntroVideo, plat::Component)
  public:
    plat::Ref<plat::VideoPlayer> videoPlayer;
    std::string SceneName;  // the scene after the intro (a scene setting)
    bool prepareToSkip = false;
    plat::Ref<plat::SceneObject> skipText;  // the skip hint, shown after the first tap
    bool alwaysSkipVideo = false;

    static void describe(plat::ClassBuilder<IntroVideo>& b) {
        GW_FIELDS(b, videoPlayer, SceneName, prepareToSkip, skipText, alwaysSkipVideo);
    }

    void awake() override;
    void start() override;
    void update() override;

    // The end-of-clip handler.
    void LoadScene(plat::VideoPlayer& player);

  private:
    void loadNext();
    bool leaving_ = false;
};
