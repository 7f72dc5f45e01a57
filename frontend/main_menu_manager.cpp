/*
 * Turns the JSON texts of the game server into typed records for the menu's sign-in and account
 * code. Each reader goes through readServerRecord, which throws on a text that does not read as
 * its record. The hero and campaign collections also pass records::checkRecord before they are
 * returned, so a caller does not receive them unchecked.
 */
#include "frontend/main_menu_manager.h"

#include "platform/log.h"

MainMenuManager::GameData MainMenuManager::createGameDataFromJSON(std::string_view jsonString) {
    return readServerRecord<GameData>(jsonString);
}

MainMenuManager::PlayerProfile MainMenuManager::createPlayerProfileJSON(std::string_view jsonString) {
    return readServerRecord<PlayerProfile>(jsonString);
}

MainMenuManager::AccountData MainMenuManager::createAccountDataFromJSON(std::string_view jsonString) {
    return readServerRecord<AccountData>(jsonString);
}

RuneData MainMenuManager::createRuneDataFromJSON(std::string_view jsonString) {
    return readServerRecord<RuneData>(jsonString);
}

AllGlyphwrightData MainMenuManager::createGlyphwrightDataFromJSON(std::string_view jsonString) {
    auto collection = readServerRecord<AllGlyphwrightData>(jsonString);
    records::checkRecord(collection);
    return collection;
}

AllLevelData MainMenuManager::createLevelDataFromJSON(std::string_view jsonString) {
    std::string_view text = jsonString;
    if (text.empty()) {
        plat::debugLog("No Level Info");
        text = "{}";
    }
    auto campaign = readServerRecord<AllLevelData>(text);
    records::checkRecord(campaign);
    return campaign;
}
