// Registration, guest accounts and guest validation of MainMenuManager (main_menu_manager.h).
#include <cctype>
#include <string_view>

#include "frontend/main_menu_manager.h"
#include "frontend/server_answers.h"
#include "model/player_status.h"
#include "platform/log.h"
#include "platform/ui.h"

namespace {

void show(const plat::Ref<plat::SceneObject>& o, bool on) {
    if (o) o->setActive(on);
}

void say(plat::Text* t, const std::string& message) {
    if (t) t->text = message;
}

std::string read(const plat::Ref<plat::InputField>& field) {
    return field ? field->text() : std::string();
}

// One fixed line: an unreadable answer may hold anything, a token included.
constexpr const char* kUnreadableRegistration = "Error: the registration answer could not be read";
constexpr const char* kRegistrationFailed = "Registration failed. Please try again.";

}  // namespace

// ---------------------------------------------------------------- input rules

bool MainMenuManager::passwordNotStrongEnough(const std::string& pass) {
    // Four rules, each met by a match anywhere: six or more characters, a digit, a lower- and
    // an upper-case letter, and a special character from "!@#$%^&*?_~-£() ", in which "~-£" is
    // the range from '~' to '£' (U+007E..U+00A3): a plain hyphen is none, a space and the
    // brackets are.
    std::size_t characters = 0;
    bool digit = false, lower = false, upper = false, special = false;
    for (std::size_t i = 0; i < pass.size();) {
        const unsigned char c = static_cast<unsigned char>(pass[i]);
        // One UTF-8 sequence is one character.
        std::size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
        if (i + len > pass.size()) len = 1;
        unsigned code = c;
        if (len == 2) code = ((c & 0x1Fu) << 6) | (static_cast<unsigned char>(pass[i + 1]) & 0x3Fu);
        if (len > 2) code = 0x800;  // beyond every class below
        if (code != '\n') ++characters;
        digit = digit || (code >= '0' && code <= '9');
        lower = lower || (code >= 'a' && code <= 'z');
        upper = upper || (code >= 'A' && code <= 'Z');
        special = special ||
                  std::string_view("!@#$%^&*?_() ").find(static_cast<char>(code)) != std::string_view::npos ||
                  (code >= 0x7E && code <= 0xA3);
        i += len;
    }
    const int matched = (characters >= 6) + digit + (lower && upper) + special;
    return matched < 4;
}

bool MainMenuManager::validEmail(const std::string& email) {
    // What an address parser accepts: a local part of printable characters without spaces,
    // quotes or brackets, one '@', and a domain of dot-separated labels of letters, digits and
    // inner hyphens; no empty part, no dot at either end of the local part.
    const std::size_t at = email.find('@');
    if (email.size() > 254 || at == std::string::npos || at == 0 || at + 1 >= email.size()) return false;
    const std::string_view local(email.data(), at), domain(email.data() + at + 1, email.size() - at - 1);
    if (local.front() == '.' || local.back() == '.' || local.find("..") != std::string_view::npos)
        return false;
    for (char c : local) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (u <= ' ' || u == 0x7F || std::string_view("@\"(),:;<>[]\\").find(c) != std::string_view::npos)
            return false;
    }
    std::size_t start = 0;
    while (start <= domain.size()) {
        std::size_t end = domain.find('.', start);
        if (end == std::string_view::npos) end = domain.size();
        const std::string_view label = domain.substr(start, end - start);
        if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-') return false;
        for (char c : label)
            if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-') return false;
        start = end + 1;
    }
    return true;
}

bool MainMenuManager::passwordNotStrongEnough() const {
    return passwordNotStrongEnough(regPass);
}

bool MainMenuManager::validEmail() const {
    return validEmail(regEmail);
}

void MainMenuManager::readForm(Form form) {
    const bool reg = form == Form::Register;
    regFirstName = read(reg ? regFirstNameText : valFirstNameText);
    regLastName = read(reg ? regLastNameText : valLastNameText);
    regUsername = read(reg ? regUsernameText : valUsernameText);
    regPass = read(reg ? regPassText : valPassText);
    regConfPass = read(reg ? regConfPassText : valConfPassText);
    regEmail = read(reg ? regEmailText : valEmailText);
}

// The messages of the input rules, in their order; true when the form may be sent.
bool MainMenuManager::checkForm(plat::Text* message, const char* mismatchText) {
    const bool anyEmpty = regFirstName.empty() || regLastName.empty() || regUsername.empty() ||
                          regPass.empty() || regConfPass.empty() || regEmail.empty();
    const bool weak = passwordNotStrongEnough();
    const bool badEmail = !regEmail.empty() && !validEmail();
    if (anyEmpty || weak || badEmail) {
        if (weak) {
            say(message,
                "Password must contain at least 1 capital letter, number, special character and be at least "
                "6 "
                "characters long.");
        } else if (badEmail) {
            say(message, "Invalid Email address.");
        } else {
            say(message, "Please complete all fields.");
        }
        return false;
    }
    if (regPass != regConfPass) {
        say(message, mismatchText);
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- registration

void MainMenuManager::changeFormButtonState(Form form, bool ready) {
    if (form == Form::Register) {
        changeRegisterButtonState(ready);
    } else {
        changeValidateButtonState(ready);
    }
}

// Registration and validation share the form: its input rules, then the request, whose failure or
// refusal shows under the form and makes its button ready again.
void MainMenuManager::submitForm(Form form, std::function<void(const PlayerProfile&)> accepted) {
    const bool reg = form == Form::Register;
    plat::Ref<plat::Text>& message = reg ? messageTextRegister : messageTextValidate;
    changeFormButtonState(form, false);
    say(message.get(), "");
    readForm(form);
    if (!checkForm(message.get(), reg ? "Your passwords do not match." : "Passwords do not match.")) {
        changeFormButtonState(form, true);
        return;
    }
    const ServerRequest request =
        reg ? GameServer::registerAccount(regFirstName, regLastName, regUsername, regPass, regEmail)
            : GameServer::validateGuestUser(regFirstName, regLastName, regUsername, regPass, regEmail);
    startRoutine(GameServer::request(request, [this, form, &message, accepted](const plat::WebRequest& r) {
        auto answer = readRegistration(r);
        switch (answer.kind) {
            case GameServer::AnswerKind::TransportFailure:
            case GameServer::AnswerKind::ErrorStatus:
                plat::debugLog("Error: " + answer.error);
                changeFormButtonState(form, true);
                say(message.get(), (form == Form::Register ? "" : "ERROR: ") + answer.error);
                return;
            case GameServer::AnswerKind::FixedText:
                changeFormButtonState(form, true);
                say(message.get(), answer.fixedText);
                return;
            case GameServer::AnswerKind::Record:
                if (answer.record.id > 0) break;
                [[fallthrough]];
            default:
                // No account came back: nobody is signed in, and the player may try again.
                plat::debugLog(kUnreadableRegistration);
                changeFormButtonState(form, true);
                say(message.get(), kRegistrationFailed);
                return;
        }
        accepted(answer.record);
    }));
}

void MainMenuManager::RegisterClick() {
    submitForm(Form::Register, [this](const PlayerProfile& account) {
        setPlayerStatus(account);
        show(loginContainer, false);
        getAccountInfo(account.id);
    });
}

// ---------------------------------------------------------------- guest accounts

void MainMenuManager::RegisterAsGuest() {
    // Two quick presses would make two accounts: the button waits for the answer.
    if (guestRequestInFlight_) return;
    guestRequestInFlight_ = true;
    if (guestButton) guestButton->interactable = false;
    startRoutine(GameServer::request(GameServer::registerGuest("", "", "", "", "", ""),
                                     [this](const plat::WebRequest& r) { handleGuestAnswer(r); }));
}

void MainMenuManager::handleGuestAnswer(const plat::WebRequest& r) {
    guestRequestInFlight_ = false;
    if (guestButton) guestButton->interactable = true;
    auto answer = readGuestRegistration(r);
    if (answer.kind == GameServer::AnswerKind::TransportFailure ||
        answer.kind == GameServer::AnswerKind::ErrorStatus) {
        plat::debugLog("Error: " + answer.error);
        changeLoginButtonState(true);
        say(messageTextLogin.get(), "ERROR: " + answer.error);
        return;
    }
    if (answer.kind != GameServer::AnswerKind::Record || answer.record.id <= 0) {
        plat::debugLog(kUnreadableRegistration);
        changeLoginButtonState(true);
        say(messageTextLogin.get(), kRegistrationFailed);
        return;
    }
    setPlayerStatus(answer.record);
    show(loginContainer, false);
    const int id = answer.record.id;
    saveRememberLoginToken([this, id] { getAccountInfo(id); });
}

// ---------------------------------------------------------------- validation

void MainMenuManager::validateAccount() {
    submitForm(Form::Validate, [this](const PlayerProfile& account) {
        plat::debugLog("NO error");
        setPlayerStatus(account);
        changeValidateButtonState(true);
        show(validateContainer, false);
        show(validateSuccessMessageContainer, true);
    });
}

// ---------------------------------------------------------------- panels

void MainMenuManager::showRegisterPanel() {
    show(loginContainer, false);
    show(registerContainer, true);
}

void MainMenuManager::showLoginPanel() {
    show(registerContainer, false);
    show(loginContainer, true);
}

void MainMenuManager::showValidatePanel() {
    show(validateSuccessMessageContainer, false);
    show(validateContainer, true);
    disableScrollButtons();
}

void MainMenuManager::hideValidatePanel() {
    show(validateContainer, false);
    show(validateSuccessMessageContainer, false);
    enableScrollButtons();
}
