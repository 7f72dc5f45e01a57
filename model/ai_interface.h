// The computer player's side of the turn hand-over.
//
// Every unit template that can stand on team 2 carries one component implementing AIInterface:
// a per-class decision list (ai/). At the end of a team-2 unit's turn start (and from the
// auto-combat button, for either team) the battle controller finds that component on the acting
// unit's object and calls startAITurn. The decision list plays the turn and must end it exactly
// once through BattleController::endTurn, on every path, errors included.
#pragma once

class AIInterface {
  public:
    virtual ~AIInterface() = default;
    virtual void startAITurn() = 0;
};
