// Registration, guest accounts and guest validation of MainMenuManager (main_menu_manager.h).

// GCC 12 reports a maybe-uninitialized std::function inside libstdc++'s own regex compiler (a
// false positive in the standard library's code); the password rules are the regexes it builds.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

#include <cctype>
#include <cstdint>
#include <optional>
#include <regex>
#include <string>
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

// UTF-8 text as one wide character per code point; a byte that starts no whole sequence is U+FFFD.
std::wstring codePoints(const std::string& text) {
    std::wstring out;
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        const std::size_t len = c < 0x80           ? 1
                                : (c >> 5) == 0x6  ? 2
                                : (c >> 4) == 0xE  ? 3
                                : (c >> 3) == 0x1E ? 4
                                                   : 0;
        bool whole = len > 0 && i + len <= text.size();
        std::uint32_t code = len == 1 ? c : len == 2 ? (c & 0x1Fu) : len == 3 ? (c & 0x0Fu) : (c & 0x07u);
        for (std::size_t k = 1; whole && k < len; ++k) {
            const unsigned char next = static_cast<unsigned char>(text[i + k]);
            whole = (next & 0xC0u) == 0x80u;
            code = (code << 6) | (next & 0x3Fu);
        }
        out.push_back(whole ? static_cast<wchar_t>(code) : L'\uFFFD');
        i += whole ? len : 1;
    }
    return out;
}

std::string read(const plat::Ref<plat::InputField>& field) {
    return field ? field->text() : std::string();
}

// One fixed line: an unreadable answer may hold anything, a token included.
constexpr const char* kUnreadableRegistration = "Error: the registration answer could not be read";
constexpr const char* kRegistrationFailed = "Registration failed. Please try again.";
// clang-format off
constexpr const char* kWeakPassword = "Password must contain at least 1 capital letter, number, special character and be at least 6 characters long.";
// clang-format on

}  // namespace

// ---------------------------------------------------------------- input rules

bool MainMenuManager::passwordNotStrongEnough(const std::string& pass) {
    // Four rules, each met by a match anywhere: six or more characters, a digit, a lower- and an
    // upper-case letter, and a special character. In the last class "~-£" is the range from '~'
    // to '£' (U+007E..U+00A3): a plain hyphen is none, a space and the brackets are. The rules
    // read characters, so the password is matched as code points, not bytes.
    static const std::wregex rules[] = {std::wregex(LR"(.{6,})"), std::wregex(LR"(\d)"),
                                        std::wregex(LR"([a-z].*?[A-Z]|[A-Z].*?[a-z])"),
                                        std::wregex(LR"([!@#$%^&*?_~-£() ])")};
    const std::wstring text = codePoints(pass);
    int matched = 0;
    for (const std::wregex& rule : rules) matched += std::regex_search(text, rule) ? 1 : 0;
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
            say(message, kWeakPassword);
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

// Registration and validation share the form: its input rules first; true when it may be sent.
bool MainMenuManager::submitForm(Form form) {
    const bool reg = form == Form::Register;
    plat::Text* message = (reg ? messageTextRegister : messageTextValidate).get();
    changeFormButtonState(form, false);
    say(message, "");
    readForm(form);
    if (!checkForm(message, reg ? "Your passwords do not match." : "Passwords do not match.")) {
        changeFormButtonState(form, true);
        return false;
    }
    return true;
}

// The answer of a registration or validation: a failure or refusal shows under the form and makes
// its button ready again; the account that came back, when one did.
std::optional<MainMenuManager::PlayerProfile> MainMenuManager::formAnswer(Form form,
                                                                          const plat::WebRequest& r) {
    const bool reg = form == Form::Register;
    plat::Text* message = (reg ? messageTextRegister : messageTextValidate).get();
    auto answer = readRegistration(r);
    switch (answer.kind) {
        case GameServer::AnswerKind::TransportFailure:
        case GameServer::AnswerKind::ErrorStatus:
            plat::debugLog("Error: " + answer.error);
            changeFormButtonState(form, true);
            say(message, (reg ? "" : "ERROR: ") + answer.error);
            return std::nullopt;
        case GameServer::AnswerKind::FixedText:
            changeFormButtonState(form, true);
            say(message, answer.fixedText);
            return std::nullopt;
        case GameServer::AnswerKind::Record:
            if (answer.record.id > 0) return answer.record;
            [[fallthrough]];
        default:
            // No account came back: nobody is signed in, and the player may try again.
            plat::debugLog(kUnreadableRegistration);
            changeFormButtonState(form, true);
            say(message, kRegistrationFailed);
            return std::nullopt;
    }
}

void MainMenuManager::RegisterClick() {
    if (submitForm(Form::Register)) startRoutine(RegisterApi());
}

plat::Routine MainMenuManager::RegisterApi() {
    return GameServer::request(
        GameServer::registerAccount(regFirstName, regLastName, regUsername, regPass, regEmail),
        [this](const plat::WebRequest& r) {
            const std::optional<PlayerProfile> account = formAnswer(Form::Register, r);
            if (!account) return;
            setPlayerStatus(*account);
            show(loginContainer, false);
            getAccountInfo(account->id);
        });
}

// ---------------------------------------------------------------- guest accounts

void MainMenuManager::RegisterAsGuest() {
    // Two quick presses would make two accounts: the button waits for the answer.
    if (guestRequestInFlight_) return;
    guestRequestInFlight_ = true;
    if (guestButton) guestButton->interactable = false;
    startRoutine(RegisterAsGuestApi(GameServer::registerGuest("", "", "", "", "", "")));
}

plat::Routine MainMenuManager::RegisterAsGuestApi(ServerRequest request) {
    return GameServer::request(std::move(request),
                               [this](const plat::WebRequest& r) { handleGuestAnswer(r); });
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
    if (submitForm(Form::Validate)) startRoutine(ValidateGuestAccount());
}

plat::Routine MainMenuManager::ValidateGuestAccount() {
    return GameServer::request(
        GameServer::validateGuestUser(regFirstName, regLastName, regUsername, regPass, regEmail),
        [this](const plat::WebRequest& r) {
            const std::optional<PlayerProfile> account = formAnswer(Form::Validate, r);
            if (!account) return;
            plat::debugLog("NO error");
            setPlayerStatus(*account);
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
