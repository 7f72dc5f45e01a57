// The platform's games-services sign-in (Google Play Games on a phone).
//
// Game code uses plat::gamesServices() (services.h):
//     plat::gamesServices().activate(true);
//     plat::gamesServices().authenticate([](bool ok) { ... });
//     if (plat::gamesServices().isSignedIn()) { userId(); userName(); serverProof(); }
// The proof is what the game's server verifies before it trusts the id: the id alone proves
// nothing. A desktop has no games services: NoGamesServices is not available, its
// authenticate reports failure at once, and nobody is ever signed in.
//
// FakeGamesServices is the test double: signInAs(id, name) makes it available, and its
// authenticate succeeds with a proof that FakeGamesServices::verify accepts for that id only
// (a stand-in server under test is given verify as its proof check). failNextAuthentication
// makes one authenticate report failure. Callbacks run inside authenticate.
//
// Tests: tests/frontend/test_sign_in.cpp.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace plat {

class GamesServices {
  public:
    virtual ~GamesServices() = default;
    // Whether this device has games services at all.
    virtual bool available() const = 0;
    virtual void activate(bool debugLog) = 0;
    // Signs the local user in; onDone(true) once signed in, onDone(false) on failure.
    virtual void authenticate(std::function<void(bool)> onDone) = 0;
    virtual bool isSignedIn() const = 0;
    virtual std::string userId() const = 0;
    virtual std::string userName() const = 0;
    // The sign-in proof issued for the game's server; empty when nobody is signed in.
    virtual std::string serverProof() const = 0;
};

class NoGamesServices : public GamesServices {
  public:
    bool available() const override { return false; }
    void activate(bool) override {}
    void authenticate(std::function<void(bool)> onDone) override {
        if (onDone) onDone(false);
    }
    bool isSignedIn() const override { return false; }
    std::string userId() const override { return {}; }
    std::string userName() const override { return {}; }
    std::string serverProof() const override { return {}; }
};

class FakeGamesServices : public GamesServices {
  public:
    void signInAs(std::string id, std::string name);
    void signOutOfPlatform() { signedIn_ = false; }
    bool failNextAuthentication = false;

    bool available() const override { return configured_; }
    void activate(bool) override { ++activations_; }
    void authenticate(std::function<void(bool)> onDone) override;
    bool isSignedIn() const override { return signedIn_; }
    std::string userId() const override { return signedIn_ ? id_ : std::string(); }
    std::string userName() const override { return signedIn_ ? name_ : std::string(); }
    std::string serverProof() const override { return signedIn_ ? proofFor(id_) : std::string(); }

    int activations() const { return activations_; }

    // The proof the double issues for an id, and the check a server under test runs on it.
    static std::string proofFor(std::string_view id);
    static bool verify(std::string_view id, std::string_view proof);

  private:
    bool configured_ = false;
    bool signedIn_ = false;
    std::string id_;
    std::string name_;
    int activations_ = 0;
};

}  // namespace plat
