// Signing in, binding, and the account's names.

#include "game/online/backend/game_sparks_manager.h"
#include "net/backend_protocol.h"

namespace gemward {

namespace protocol = net::backend;

// The device id is the whole credential here. The overload below differs only in sending a display
// name along with it.
void GameSparksManager::CreateUnregisterPlayer(AuthDone done) {
  Authenticate(protocol::kDeviceSignIn, {{"deviceId", deviceId()}}, done);
}

void GameSparksManager::CreateUnregisterPlayer(const std::string& name, AuthDone done) {
  Authenticate(protocol::kDeviceSignIn, {{"deviceId", deviceId()}, {"displayName", name}}, done);
}

// The prefix is added here, so callers pass the bare in-game id. The same id with the prefix
// already on it would be sent with the prefix twice.
void GameSparksManager::LoginByIDPassword(const std::string& ingameId, const std::string& password,
                                          AuthDone done) {
  Authenticate(protocol::kPasswordSignIn,
               {{"userName", std::string(protocol::kUserNamePrefix) + ingameId}, {"password", password}},
               done);
}

void GameSparksManager::LoginOrBindFacebook(const std::string&, const std::string& accessToken,
                                            bool doNotCreateNewAccount, AuthDone done) {
  // The access token is all that goes into the credential; the provider code beside it tells the
  // backend how to read it.
  Connect("FB", {{"accessToken", accessToken}}, doNotCreateNewAccount, done);
}

void GameSparksManager::LoginOrBindGooglePlay(const std::string& accessToken, const std::string&,
                                              bool doNotCreateNewAccount, AuthDone done,
                                              const std::string& userName) {
  // The token travels under "code", and the display name sits inside the credential, not next to
  // the provider.
  Connect("GY", {{"code", accessToken}, {"displayName", userName}}, doNotCreateNewAccount, done);
}

// No request is sent. onFailed runs before this returns and the AuthDone is not called, so a
// caller has to finish its own waiting state in onFailed.
void GameSparksManager::LoginOrBindAppleSignIn(bool, AuthDone, Completion<const std::string&> onFailed) {
  onFailed("Not Apple Platform");
}

void GameSparksManager::LoginOrBindSteamSignIn(bool, AuthDone, Completion<const std::string&> onFailed) {
  onFailed("Not Steam Platform");
}

void GameSparksManager::ChangeDisplayName(const std::string& name,
                                          Completion<bool, const std::string&> done) {
  Request(protocol::kChangeDetails, {{"displayName", name}},
          {this, [name, done](bool success, JsonView) { done(success, name); }});
}

void GameSparksManager::GetBindedState(Completion<bool, const std::vector<std::string>&> done) {
  // Only the keys of externalIds are used; the ids behind them are ignored. With FB and GY bound
  // and a password set, the list holds those two codes and ends with "PW".
  const auto listCodes = [done](bool success, JsonView data) {
    std::vector<std::string> codes;
    for (const auto& [code, id] : data["externalIds"].Entries()) codes.emplace_back(code);
    if (data["isSetupPassword"].Bool()) codes.emplace_back("PW");
    done(success, codes);
  };
  Send("GetBindedState", {}, {this, listCodes}, kHidesErrors);
}

// Turns the untyped reply into an AuthenticationResponse for all the sign-in methods. A failure
// fills in only the errors, so the token and ids stay empty. The response is a temporary: a
// receiver that needs it after the callback must copy it.
void GameSparksManager::Authenticate(std::string_view op, JsonObject body, AuthDone done) {
  const auto readResponse = [done](bool success, JsonView data) {
    if (!success) return done(false, {.errors = data.json()});
    done(true, {.authToken = data["authToken"].String(),
                .userId = data["userId"].String(),
                .displayName = data["displayName"].String(),
                .newPlayer = data["newPlayer"].Bool()});
  };
  Request(op, std::move(body), {this, readResponse});
}

// The credential is nested as an object of its own, so each provider can have its own fields
// without touching the common ones. For Facebook the body is provider "FB", a credential with just
// accessToken, and the flag, which goes out under the name doNotCreateNewPlayer.
void GameSparksManager::Connect(std::string_view provider, JsonObject credential, bool doNotCreateNewAccount,
                                AuthDone done) {
  Authenticate(protocol::kProviderSignIn,
               {{"provider", provider},
                {"credential", std::move(credential)},
                {"doNotCreateNewPlayer", doNotCreateNewAccount}},
               done);
}

}  // namespace gemward
