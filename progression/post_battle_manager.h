// The results screen's controller. Members are added as the rest of the class is built.
#pragma once

#include "platform/object.h"

class PostBattleManager : public plat::Component {
    GW_COMPONENT(PostBattleManager, plat::Component)
public:
};
