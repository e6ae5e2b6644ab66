#include "game/online/backend/game_sparks_manager.h"

#include <algorithm>

#include <fmt/args.h>

#include "base/log.h"
#include "engine/assets/binder.h"
#include "engine/core/preferences.h"
#include "engine/scene/scenes.h"
#include "game/data/common.h"
#include "game/data/profile/game_save_manager.h"
#include "game/ui/popups/popup_manager.h"
#include "net/backend_protocol.h"
#include "services/backend/backend_client.h"
#include "services/services.h"

namespace gemward {
namespace {

namespace protocol = net::backend;

constexpr std::string_view kNeedClearDeck = "NeedClearDeck";
// On the way into the game a newer login is no reason to leave it.
constexpr std::string_view kScenesOutsideTheGame[] = {"FirstScene", "TitleScene", "LoadingScene",
                                                      "DownloadAssetBundleScene"};

BackendClient& Client() { return Services::Get().backend(); }

// The push names the newest login by digests, because its token and its device id both sign a player in.
bool IsLoginElsewhere(JsonView message) {
  return std::ranges::count(kScenesOutsideTheGame, Scenes::Get().activeName()) == 0 &&
         message["latestAuthToken"].String() != protocol::Digest(Client().authToken()) &&
         message["latestDeviceID"].String() != protocol::Digest(Client().deviceId());
}

}  // namespace

REGISTER_TYPE(GameSparksManager);

void GameSparksManager::Awake() {
  if (instance.ClaimPersistent(this))
    Services::Get().onBackendMessage.Add(this, &GameSparksManager::GetMessages);
}

std::string GameSparksManager::GetResultMessage(JsonView data, const std::string& defaultErrorMsg) {
  const auto orDefault = [&](const std::string& text) { return text.empty() ? defaultErrorMsg : text; };
  const Localization& texts = Localization::Get();
  if (data.Has("message")) {
    const std::string message = data["message"].String();
    const std::string text = texts.Find(message).value_or(message);
    if (!data.Has("messageArguments")) return orDefault(text);
    // The numbers that the text names as {0}, {1}, ...
    fmt::dynamic_format_arg_store<fmt::format_context> arguments;
    for (const JsonView argument : data["messageArguments"].Items()) arguments.push_back(argument.Long());
    try {
      return orDefault(fmt::vformat(text, arguments));
    } catch (const fmt::format_error&) {
      return orDefault(text);
    }
  }
  const std::string error = data["error"].String();
  if (error == protocol::kTimeout) return orDefault(texts.Find("Menu/ConfirmNetwork_Text").value_or(""));
  return defaultErrorMsg.empty() ? error : defaultErrorMsg;
}

bool GameSparksManager::GetAvaliable() const { return Client().available(); }

void GameSparksManager::Reconnect() {
  if (!GetAvaliable()) Client().Reconnect();
}

void GameSparksManager::Reset() { Client().Reset(); }

const std::string& GameSparksManager::authToken() const { return Client().authToken(); }
const std::string& GameSparksManager::userId() const { return Client().userId(); }
const std::string& GameSparksManager::deviceId() const { return Client().deviceId(); }

void GameSparksManager::GetEnterGameProperty(DataDone done) {
  Request(protocol::kProperty, {{"code", "EnterGameCheck"}}, done, kHidesErrors);
}

void GameSparksManager::CheckCanMatching(DataDone done) {
  Request(protocol::kProperty, {{"code", "MatchingCheck"}}, done, kHidesErrors);
}

void GameSparksManager::PushRegistrationRequest(const std::string& pushId) {
  Request(protocol::kRegisterPush, {{"deviceOS", "FCM"}, {"pushId", pushId}}, {});
}

void GameSparksManager::GetPlayerInfo(DataDone done) {
  Send("GetPlayerInfo", {},
       {this, [done](bool success, JsonView data) { done(success, data["player_Info"]); }}, kReadsOnly);
}

void GameSparksManager::SetNotificationSetting(bool fdMatch, DataDone done) {
  const auto dismiss = [done](bool success, JsonView data) {
    PopupManager::instance->DismissLoading();
    done(success, data);
  };
  PopupManager::instance->ShowLoading();
  Send("SET_NOTIFICATION_SETTING", {{"fdMatch", int{fdMatch}}}, {this, dismiss}, kBlocks);
}

void GameSparksManager::GetPlayerDeckList(DataDone done) {
  const auto noteAsked = [done](bool success, JsonView data) {
    done(success, data);
    Preferences::Get().SetInt(kNeedClearDeck, 0);
  };
  Send("GetPlayerDecks", {{"needClearDeck", Preferences::Get().GetInt(kNeedClearDeck, 1)}}, {this, noteAsked},
       kReadsOnly | kHidesErrors);
}

void GameSparksManager::GetMessages(JsonView message) {
  const std::string type = message["type"].String();
  if (type == "FriendMatch") (*OnFriendMatchInvited)();
  if (type == "FriendRequestAnswered") (*OnFriendRequestAnswered)();
  if (type == "EnterGame" && IsLoginElsewhere(message)) (*OnMultiLoginDetected)();
}

void GameSparksManager::Send(std::string_view eventCode, JsonObject attributes, DataDone done,
                             unsigned manner) {
  Request(protocol::kEvent, {{"key", eventCode}, {"attributes", std::move(attributes)}}, std::move(done),
          manner);
}

void GameSparksManager::Request(std::string_view op, JsonObject body, DataDone done, unsigned manner) {
  if (manner & kBlocks) Common::BlockInput();
  const std::string name = body.contains("key") ? JsonView(body["key"]).String() : std::string(op);
  // What an event may have changed shows in the player's record, unless it only reads.
  const bool isRecordAffected = op == protocol::kEvent && !(manner & kReadsOnly);
  Client().Send(
      op, std::move(body),
      [self = Ref<GameSparksManager>(this), name, done = std::move(done), manner,
       isRecordAffected](const BackendReply& reply) {
        const auto finish = [name, done, manner](const BackendReply& reply) {
          if (manner & (kBlocks | kUnblocks)) Common::UnblockInput();
          LogDebug("[Backend] {}: {}", name, reply.success ? "done" : JsonView(reply.data)["error"].String());
          const bool isHidden = manner & (reply.success ? kHidesResult : kHidesErrors);
          done(reply.success, isHidden ? JsonView() : JsonView(reply.data));
        };
        if (!self || !reply.isUncertain || !isRecordAffected) return finish(reply);
        // It may have been done: its answer did not come in time, or the server could not confirm a request
        // that the client does not send again (an event it sends again until an answer settles it). The
        // player's record is read again, so that what the screen offers next is what the server holds. The
        // server that could not confirm it answers at once, and the caller hears of the failure after the
        // record; after a time-out the caller hears at once, and the record follows once the request has
        // been settled, since the client sends nothing before that, ahead of the answers to anything asked
        // after it.
        const bool isTimedOut = JsonView(reply.data)["error"].String() == protocol::kTimeout;
        if (isTimedOut) finish(reply);
        if (!self) return;
        self->GetPlayerInfo({self.get(), [finish, reply, isTimedOut](bool success, JsonView record) {
                               if (success && GameSaveManager::instance)
                                 GameSaveManager::instance->playerProfile.SetPlayerInfoByGSData(record, true);
                               if (!isTimedOut) finish(reply);
                             }});
      });
}

GameSparksManager::DataDone GameSparksManager::FlagOnly(FlagDone done) {
  return {this, [done](bool success, JsonView) { done(success); }};
}

}  // namespace gemward
