#include "game/content_check.h"

#include <algorithm>
#include <filesystem>
#include <set>
#include <string_view>

#include "model/ability.h"
#include "model/ability_effect.h"
#include "model/glyphwright.h"
#include "model/player_status.h"
#include "platform/log.h"
#include "platform/templates.h"

namespace {

// content/art holds the sources the art tools read and content/server the game server's own
// data (the computer-made arena players); neither holds templates.
constexpr std::string_view kNotTemplates[] = {"art", "server"};

// An offensive card that takes health: its own damage, or a harmful effect that ticks.
bool dealsDamage(const Ability& a) {
    if (a.isPassive || a.type != "offense") return false;
    if (a.damage > 0) return true;
    return std::any_of(a.abilityEffects.begin(), a.abilityEffects.end(),
                       [](const plat::Ref<plat::SceneObject>& e) {
                           const AbilityEffect* effect = e ? e->getComponent<AbilityEffect>() : nullptr;
                           return effect && !effect->isBuff && effect->damage > 0;
                       });
}

[[noreturn]] void rosterProblem(const std::string& text) {
    plat::debugLog("Hero roster: " + text);
    throw plat::ContentError(text);
}

void checkRosterForBattle(const std::vector<plat::SceneObject*>& heroes) {
    std::set<std::string> names;
    for (plat::SceneObject* o : heroes) names.insert(o->getComponent<Glyphwright>()->displayName);
    if (names.size() < 3) {
        rosterProblem("heroes: " + std::to_string(names.size()) +
                      " heroes of distinct displayName; a battle needs three a side");
    }
}

// Two sides without one damaging card between them could never end their battle.
void checkEveryUnitCanDamage(plat::TemplateLibrary& templates, const std::vector<plat::SceneObject*>& units) {
    for (plat::SceneObject* o : units) {
        const Glyphwright& g = *o->getComponent<Glyphwright>();
        const bool damages = std::any_of(g.defaultAbilities.begin(), g.defaultAbilities.end(),
                                         [](const plat::Ref<plat::SceneObject>& a) {
                                             return a && dealsDamage(*a->getComponent<Ability>());
                                         });
        if (!damages) rosterProblem(templates.keyOf(o) + ": defaultAbilities: no card that deals damage");
    }
}

// A broken file is also the error of every template that refers to it, whose message ends in
// the broken file's own; it is reported once, as the first file that met it saw it. The file's own
// part of the message names it first; its key path can differ with the depth at which the file
// was placed, so only the file is compared.
void addProblem(ContentReport& report, const std::string& root, const std::string& problem) {
    auto cause = [&](const std::string& text) {
        const std::size_t at = text.rfind(root + "/");
        if (at == std::string::npos) return text;
        const std::size_t end = text.find(": ", at);
        return text.substr(at, end == std::string::npos ? std::string::npos : end - at);
    };
    const std::string own = cause(problem);
    for (const std::string& p : report.problems) {
        if (cause(p) == own) return;
    }
    report.problems.push_back(problem);
}

}  // namespace

void loadStartContent(plat::TemplateLibrary& templates) {
    PlayerStatus::loadTables(templates);
    checkRosterForBattle(loadHeroRoster(templates));
    checkEveryUnitCanDamage(templates, loadUnitRoster(templates));
    // The sheets a unit swaps to when it changes skin or plays an attack or its death are looked
    // up by name in mid-battle; a broken one must stop the start, not a frame.
    if (std::filesystem::is_directory(std::filesystem::path(templates.contentRoot()) / "skins"))
        templates.loadFolder("skins");
}

ContentReport checkContent(plat::TemplateLibrary& templates) {
    namespace fs = std::filesystem;
    ContentReport report;
    const fs::path root = templates.contentRoot();
    std::error_code ec;
    std::vector<fs::path> folders;
    for (const fs::directory_entry& e : fs::directory_iterator(root, ec)) {
        const std::string name = e.path().filename().string();
        if (e.is_directory() &&
            std::find(std::begin(kNotTemplates), std::end(kNotTemplates), name) == std::end(kNotTemplates))
            folders.push_back(e.path());
    }
    if (ec) report.problems.push_back(root.string() + ": " + ec.message());
    std::sort(folders.begin(), folders.end());
    for (const fs::path& folder : folders) {
        std::vector<std::string> keys;
        for (const fs::directory_entry& e : fs::recursive_directory_iterator(folder, ec)) {
            if (!e.is_regular_file() || e.path().extension() != ".json") continue;
            keys.push_back(fs::relative(e.path(), root).replace_extension().generic_string());
        }
        if (keys.empty()) continue;  // pictures, sounds or clips only
        std::sort(keys.begin(), keys.end());
        ContentReport::Folder& f = report.folders.emplace_back();
        f.name = folder.filename().string();
        for (const std::string& key : keys) {
            try {
                templates.get(key);
                ++f.templates;
            } catch (const plat::ContentError& e) {
                addProblem(report, root.string(), e.what());
            }
        }
    }
    // A broken template would be reported twice: the start is checked only on content that loads.
    if (report.problems.empty()) {
        try {
            loadStartContent(templates);
        } catch (const plat::ContentError& e) {
            addProblem(report, root.string(), e.what());
        }
    }
    return report;
}
