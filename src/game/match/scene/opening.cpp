/*
 * Carries the match from the choice of first player to the first turn. The first-player move deals
 * the shields and starts SetUpPlayers, which prepares both champions and their intro before
 * InitialDraw deals the hand. The hand kept after swapping goes out through ConfirmHand and is
 * laid out when OnConfirmInitialCards receives it. Turns start only when both hands are laid out,
 * in whichever order that happens. Cards move between deck, hand and shields on the way without
 * being lost or doubled, since an online opponent's three lists are compared with the deck that it
 * brought.
 */
#include "base/log.h"
#include "engine/core/latch.h"
#include "engine/core/random.h"
#include "engine/widgets/canvas_group.h"
#include "game/ai/single_play_mode_manager.h"
#include "game/board/champion.h"
#include "game/cards/deck/deck.h"
#include "game/cards/hand/hands_controller.h"
#include "game/data/cards/card_data_manager.h"
#include "game/data/champions/champ_data_manager.h"
#include "game/data/config/config_data_manager.h"
#include "game/match/game_scene_mgr.h"
#include "game/match/hud/champ_intro.h"
#include "game/match/hud/player_card_status_box.h"
#include "game/match/hud/swap_card_panel.h"
#include "game/match/input/player_controller.h"
#include "game/match/player_info.h"
#include "game/match/result/battle_result_page.h"
#include "game/match/tutorial/tutorial_game_manager.h"
#include "game/online/match/game_room_manager.h"
#include "game/online/match/game_turn_mgr.h"
#include "game/skills/champions/champ_skill_manager.h"
#include "game/ui/input/extended_input_module.h"

namespace gemward {
namespace {

using CardIds = std::vector<std::string>;

constexpr int kStartingHandSize = 5;
constexpr int kFirstPlayerShields = 2;
constexpr int kSecondPlayerShields = 3;
constexpr float kIntroDelaySeconds = 2;
constexpr float kButtonsFadeSeconds = 0.5f;

// Empty when the deck is.
std::string TakeTopCard(Deck& deck) {
  std::string cardId = deck.DrawCard();
  deck.RemoveCardFromDeckById(cardId);
  return cardId;
}

// The presets come first, and the deck fills in for those that are empty or missing. Presets that are left
// over go under the deck.
CardIds Deal(Deck& deck, const CardIds& presets, size_t count) {
  CardIds dealt;
  for (size_t i = 0; i < count; ++i) {
    // With a count of 5 and the presets a, empty, b, the first and third cards are a and b, and
    // the deck supplies the second, fourth and fifth.
    std::string cardId = i < presets.size() && !presets[i].empty() ? presets[i] : TakeTopCard(deck);
    // A deck that has run out gives empty ids, which are dropped, so fewer cards than asked for
    // may come back.
    if (!cardId.empty()) dealt.push_back(std::move(cardId));
  }
  constexpr auto kBottom = Deck::DeckPosition::Bottom;
  // With three presets and a count of 2, only the third gets here. The bottom index is asked for
  // again for each card, because the deck has grown by the one before.
  for (size_t i = count; i < presets.size(); ++i) {
    if (!presets[i].empty())
      deck.AddCardToDeckByIndex(presets[i], deck.GetAddCardToDeckIndex(kBottom), kBottom);
  }
  return dealt;
}

// An empty list passes, but a value that is not an array fails. LayOutStartingHand relies on this
// to find the data of each card the opponent names.
bool AreKnownCards(JsonView ids) {
  return ids.IsArray() && std::ranges::all_of(ids.Items(), [](JsonView id) {
           return CardDataManager::instance->GetCardDataById(id.String()) != nullptr;
         });
}

// Hand, shields and deck together, in any order.
bool IsTheDeck(JsonView move, CardIds declared) {
  CardIds dealt;
  for (const char* key : {"cardIdArray", "shieldIdArray", "deckCardsIdArray"}) {
    for (std::string& id : move[key].Strings()) dealt.push_back(std::move(id));
  }
  // Sorting makes the order irrelevant but keeps the copies: a, a, b does not match a, b, b. The
  // declared list is taken by value, so the caller's is not reordered.
  std::ranges::sort(dealt);
  std::ranges::sort(declared);
  return dealt == declared;
}

}  // namespace

void GameSceneMgr::DecideWhoPlayFirst() {
  using Mode = GameRoomManager::WhoPlayFirstMode;
  const Mode mode = room_->whoPlayFirstMode;
  // Any mode other than Random and FirstPlayer makes this player second.
  const bool playFirst = mode == Mode::Random ? Random::Rules().Range(0, 2) == 0 : mode == Mode::FirstPlayer;
  GameTurnMgr::instance->SendActionImmediately(EventCode::EvWhoPlayFirst,
                                               JsonObject{{"playerId", PlayerIdOf(SideOf(playFirst))}});
}

void GameSceneMgr::OnReceiveWhoPlayFirst(JsonView, int) {
  // The move's own contents are not read, so the turn owner must already be set when this runs.
  // ShieldCardDraw depends on it as well, to know which side gets the extra shield.
  isPlayerPlayFirst = IsMyTurn();
  for (const Side side : kSides) ShieldCardDraw(side);
  StartRoutine(SetUpPlayers());
}

void GameSceneMgr::ShieldCardDraw(Side side) {
  const GameRoomManager::PlayerData& player = room_->player(side);
  // A copy, so that shuffling leaves the room's presets in their order.
  CardIds presets = player.presetShieldIdArray;
  if (!player.blockShuffle) Random::Rules().Shuffle(presets);
  // The side that plays second gets three shields instead of two. An override takes the number of
  // presets instead, so four presets give four shields and an empty list gives none.
  const size_t usualCount = side == turnOwner() ? kFirstPlayerShields : kSecondPlayerShields;

  // An online opponent's are stand-ins, until its own come with its starting hand.
  CardIds shields = Deal(deck(side), presets, player.overrideShieldCount ? presets.size() : usualCount);
  info(side).SetDeckCardCount(deck(side).GetRemainingCardCount());
  info(side).SetShieldInitCount(static_cast<int>(shields.size()), true);
  info(side).SetShieldCardIdList(std::move(shields));
}

Routine GameSceneMgr::SetUpPlayers() {
  for (const Side side : kSides) {
    const std::string championId = room_->player(side).champID;
    co_await LoadChampionVisual(championId);
    const ChampionDataPtr data = ChampDataManager::instance->GetChampionDataById(championId);
    // Without its champion the match is called off. Returning here leaves isChampsReady_ unset and
    // starts neither the skills nor the intro.
    if (!data) {
      LogWarning("[GameSceneMgr] There is no champion {}", championId);
      co_return ShowCannotFindEnemy();
    }
    champion(side).InitUI(data, side);
    champion(side).playerID = PlayerIdOf(side);
    cardStatusBoxes_[side]->SetProfile(profile(side));
  }
  // Set only when both champions have their data and player ids, which the single-play hook and
  // the skill setup that follow can then count on.
  isChampsReady_ = true;
  if (IsSinglePlay()) SinglePlayModeManager::instance->OnInitedBothChamp();

  ChampSkillManager::instance->SetupChampSkill();
  battleResultPage_->Init(room_->myPlayerData.champID, profile(Side::Mine), battleMode(), {});
  CheckGamePhase();
  co_await PlayChampIntro();
}

Routine GameSceneMgr::PlayChampIntro() {
  co_await Seconds(kIntroDelaySeconds);
  if (battleMode() == BattleMode::Story) SinglePlayModeManager::instance->OnBeforeChampIntroStart();
  if (TutorialGameManager::instance) TutorialGameManager::instance->OnBeforeChampIntro();
  // Both hooks run before the flag is first read, so a pause that either sets holds the intro
  // back.
  co_await Until([this] { return !room_->pauseStartChampIntro; });
  // With an intro screen this routine stops here and does not deal the hand. Without one, the
  // champions' values are shown and the hand is dealt at once.
  if (champIntro) co_return champIntro->LoadPlayerInfo();
  for (const Side side : kSides) champion(side).ShowIconNVal();
  InitialDraw();
}

void GameSceneMgr::InitialDraw() {
  // The state leaves None on the first call, so a second one cannot take another hand from the
  // deck.
  if (myGameState != GameState::None) return;
  *ExtendedInputModule::blockInput = false;
  myGameState = GameState::StartingGame;
  CardIds cardIds = DrawStartingHand(Side::Mine);
  // With no swap to wait for, the hand is confirmed just as it was dealt. Otherwise the panel
  // receives it first.
  if (SkipsSwap()) return ConfirmHand(Side::Mine, cardIds);
  swapCardPanel->UpdateCardContent(std::move(cardIds));
}

bool GameSceneMgr::SkipsSwap() const { return IsSinglePlay() && room_->myPlayerData.skipChangeStartingHand; }

CardIds GameSceneMgr::DrawStartingHand(Side side) {
  const GameRoomManager::PlayerData& player = room_->player(side);
  const CardIds& presets = player.presetHandCardIdArray;
  // Five cards as a rule. An override deals as many as there are presets, even if that is none.
  return Deal(deck(side), presets, player.overrideHandCount ? presets.size() : kStartingHandSize);
}

std::string GameSceneMgr::SwapCard(const std::string& cardId) {
  // The card goes back before the new one is taken, so the same card may return. With an empty
  // deck it is certain to.
  deck(Side::Mine).AddCardToDeckById(cardId, true, false);
  return TakeTopCard(deck(Side::Mine));
}

// The first player has 0 to 4 and the second 5 to 9. Larger hands take turns at the numbers after those.
std::vector<int> GameSceneMgr::StartingHandIds(Side side, size_t cardCount) const {
  const int seat = side == SideOf(isPlayerPlayFirst) ? 0 : 1;
  std::vector<int> ids;
  // There are at least five ids even for a smaller hand, so the list is never empty and its last
  // entry can be read. With seven cards the first player gets 0 to 4, 10 and 12, and the second 5
  // to 9, 11 and 13, so the two never clash.
  for (int i = 0; i < std::max(static_cast<int>(cardCount), kStartingHandSize); ++i) {
    ids.push_back(i < kStartingHandSize ? seat * kStartingHandSize + i : 2 * i + seat);
  }
  return ids;
}

void GameSceneMgr::ConfirmHand(Side side, const CardIds& cardIds) {
  if (isHandConfirmed_[side]) return;
  // The shuffle comes before the deck is listed in the move, so that the order sent is the order
  // that this side keeps.
  if (!room_->player(side).blockShuffle) deck(side).Shuffle();
  const Json move = JsonObject{{"cardIdArray", ToJsonArray(cardIds)},
                               {"uniqueIds", ToJsonArray(StartingHandIds(side, cardIds.size()))},
                               {"shieldIdArray", ToJsonArray(info(side).GetShieldCardIdList())},
                               {"deckCardsIdArray", ToJsonArray(deck(side).GetDeckCardsIdList())}};
  GameTurnMgr& turns = *GameTurnMgr::instance;
  if (IsMine(side)) return turns.SendActionImmediately(EventCode::EvConfirmInitialCard, move);
  turns.OpponentPlayerSendAction(EventCode::EvConfirmInitialCard, move);
}

void GameSceneMgr::OnConfirmInitialCards(JsonView move, int senderId) {
  const Side side = SideOfPlayer(senderId);
  if (isHandConfirmed_[side]) return;
  if (IsFromPeer(senderId)) {
    const bool isSound = AreKnownCards(move["cardIdArray"]) && AreKnownCards(move["shieldIdArray"]) &&
                         AreKnownCards(move["deckCardsIdArray"]) &&
                         move["cardIdArray"].Items().size() <= kStartingHandSize &&
                         std::ssize(move["shieldIdArray"].Items()) == info(side).GetShieldCount();
    // The opponent would be playing with cards that it did not bring, so the match cannot go on.
    if (!isSound || !IsTheDeck(move, room_->player(side).GetDeckAllCardIdList())) {
      return EndByOpponentFault("starting cards, which are not the deck that it brought", move);
    }
    info(side).SetShieldCardIdList(move["shieldIdArray"].Strings());
    deck(side).SetCurrentDeck(move["deckCardsIdArray"].Strings());
  }
  // Set only after the checks. From here on a repeated confirmation is ignored, so the hand is
  // laid out once.
  isHandConfirmed_[side] = true;
  info(side).SetDeckCardCount(deck(side).GetRemainingCardCount());
  StartRoutine(LayOutStartingHand(side, move["cardIdArray"].Strings()));
}

Routine GameSceneMgr::LayOutStartingHand(Side side, CardIds cardIds) {
  // A faster opponent's first moves wait for this.
  const MatchHold hold;
  std::vector<CardDataPtr> cards;
  for (const std::string& id : cardIds) cards.push_back(CardDataManager::instance->GetCardDataById(id));
  const std::vector<int> uniqueIds = StartingHandIds(side, cards.size());
  // The two sides may be laid out in either order. Hands of five end at 4 and 9, and the larger
  // value is kept, so later cards are numbered from 10 at the lowest even if the first player's
  // hand comes last.
  nextHandCardId = std::max(nextHandCardId, uniqueIds.back() + 1);

  const Latch laidOut;
  hand(side).InitHandCards(cards, uniqueIds, laidOut);
  const Latch panelClosed;
  co_await laidOut;
  if (IsMine(side)) {
    // In single play this is what brings the enemy's hand: the move sent here starts this routine
    // a second time, for the other side. That run does not enter this branch, so it goes no
    // further.
    if (IsSinglePlay()) ConfirmHand(Side::Enemy, DrawStartingHand(Side::Enemy));
    if (SkipsSwap()) {
      playerController->SetInputLayer(PlayerController::InputLayer::BattleGround);
    } else {
      swapCardPanel->FinishSwapCard(panelClosed);
      co_await panelClosed;
    }
  }
  initialDrawFinish_[side] = true;
  FinishInitialDraw();
}

void GameSceneMgr::FinishInitialDraw() {
  // Runs once for each side, and the first run finds the other's flag unset. The state test keeps
  // a match that ended during the layout from starting a turn.
  if (!initialDrawFinish_.mine || !initialDrawFinish_.enemy || myGameState != GameState::StartingGame) return;
  overlayButtonCanvas_->FadeTo(1, kButtonsFadeSeconds).OnComplete(this, [this] {
    overlayButtonCanvas_->SetTakesInput(true);
  });
  // The first turn is prepared at once, without waiting for the buttons to fade in or for the
  // login check to answer.
  PrepareToStartTurn();
  ConfigDataManager::instance->CheckHaveMultipleLogin(WhileAlive(this, [this](bool isMultipleLogin) {
    if (!isMultipleLogin) return;
    ConfigDataManager::instance->ShowBackTitlePopup(ConfigDataManager::BackTitleReason::MultiLogin);
    // A second login costs this player the match, as the concession is sent in its own name.
    ApplyConceal(true);
  }));
}

}  // namespace gemward
