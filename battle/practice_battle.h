// The next battle as a local practice fight: the player's party from the named heroes (the
// roster's first three when none are named) at one level, three random opponents, no campaign
// level. The game starts on it until accounts and menus exist; the battle runner plays it.
#pragma once

#include <string>
#include <vector>

namespace plat {
class TemplateLibrary;
}

// Fills PlayerStatus, LevelManager and OpponentStatus for a practice battle. Throws
// plat::ContentError when the hero roster does not load.
void preparePracticeBattle(plat::TemplateLibrary& templates, std::vector<std::string> party, int level);
