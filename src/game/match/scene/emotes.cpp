/*
 * Sends the local player's emotes and shows those of an online opponent, both through the emote
 * panel.
 */
#include "game/match/game_scene_mgr.h"
#include "game/match/hud/emote_panel.h"
#include "game/online/match/game_turn_mgr.h"

namespace gemward {

void GameSceneMgr::ToggleEmotePanel(bool isShown) {
  if (isShown) return emotePanel->Show();
  // A request to hide does nothing to a closed panel that may still be opened.
  if (emotePanel->GetIsOpened() || !emotePanel->GetCanOpen()) emotePanel->Hide();
}

void GameSceneMgr::SendEmots(const std::string& emoteId) {
  EmotePanel& panel = *emotePanel;
  if (!panel.GetCanSendEmote() || !panel.GetIsOpened() || emoteId.empty()) return;
  GameTurnMgr::instance->SendNonRoomCacheAction(EventCode::EvSendEmots, JsonObject{{"id", emoteId}});
  // The player's own emote pops up here, because OnSendEmots ignores a move that does not come
  // from the peer. The cooldown starts only after a real send.
  panel.CreateEmotePop(emoteId, true);
  panel.Hide();
  panel.CoolDown();
}

// An emote may come with the place to show it at; a position that is not three numbers is ignored.
void GameSceneMgr::OnSendEmots(JsonView move, int senderId) {
  if (IsSinglePlay() || !IsFromPeer(senderId)) return;
  const std::string emoteId = move["id"].String();
  const std::vector<JsonView> pos = move["pos"].Items();
  const bool hasPosition =
      pos.size() == 3 && std::ranges::all_of(pos, [](JsonView part) { return part.AsDouble().has_value(); });
  if (!hasPosition) return emotePanel->CreateEmotePop(emoteId, false);
  emotePanel->CreateEmotePop(emoteId, Vec3(pos[0].Float(), pos[1].Float(), pos[2].Float()));
}

}  // namespace gemward
