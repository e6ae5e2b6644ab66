/*
 * Keeps the counters and card id lists of one side and passes changes on to the widgets that show
 * them. Mana has no number of its own here: it is counted from the crystals of the mana bar, so
 * adding, spending and removing go through the bar and then refresh the text. Shields are held
 * twice, as a list of ids and as a count, and the order in which the two are changed matters.
 */
#include "game/match/player_info.h"

#include "engine/assets/binder.h"
#include "engine/core/random.h"
#include "engine/widgets/text.h"
#include "game/board/champion.h"
#include "game/cards/card_search.h"
#include "game/cards/deck/deck_stack.h"
#include "game/data/cards/card_data_manager.h"
#include "game/data/config/config_data_manager.h"
#include "game/match/game_scene_mgr.h"
#include "game/match/hud/battle_infomation_canvas.h"
#include "game/match/mana/mana_bar.h"
#include "game/online/match/game_room_manager.h"

namespace gemward {
namespace {

// An index outside the list, such as the -1 that stands for no shield, removes nothing.
void RemoveAt(PlayerInfo::CardIds& ids, int index) {
  if (index >= 0 && index < std::ssize(ids)) ids.erase(ids.begin() + index);
}

}  // namespace

REGISTER_TYPE(PlayerInfo);

void PlayerInfo::Describe(Binder& binder) {
  FIELDS(side, manaBar, cardCountText_, manaText_, manaFormat_, shieldFlight_, shieldProjectile_, shieldHit_);
}

void PlayerInfo::Start() { ShowMana(); }

// Spent and hidden crystals count as well, so a gem still on its way already takes up one of the
// kMaxMana places.
int PlayerInfo::GetMaxManaCount() const { return static_cast<int>(manaBar->crystals().size()); }

int PlayerInfo::GetUsableManaCount() const {
  return static_cast<int>(std::ranges::count(manaBar->crystals(), true, &ManaBar::Crystal::isUsable));
}

int PlayerInfo::GetManaCountOf(CardData::Nature nature) const {
  return static_cast<int>(std::ranges::count(manaBar->crystals(), nature, &ManaBar::Crystal::nature));
}

PlayerInfo::CardIds PlayerInfo::GetManaCardIdList() const {
  CardIds ids;
  for (const ManaBar::Crystal& crystal : manaBar->crystals()) ids.push_back(crystal.cardId);
  return ids;
}

bool PlayerInfo::AddMaxAndUsableManaCount(const CardData& card, bool showMana, bool isMainAction) {
  return AddCrystal(card, true, showMana, isMainAction);
}

bool PlayerInfo::AddMaxManaCount(const CardData& card, bool isMainAction) {
  return AddCrystal(card, false, false, isMainAction);
}

// The test comes before any change, so a refusal leaves the bar, the text and the record alone.
// With 9 crystals a tenth is taken, and the call after that returns false.
bool PlayerInfo::AddCrystal(const CardData& card, bool isUsable, bool isVisible, bool isMainAction) {
  if (IsManaFull()) return false;
  manaBar->AddMana({card.cardId, card.nature, isUsable, isVisible});
  ShowMana();
  BattleInfomationCanvas::instance->RecordAddMana(
      side, CardDataManager::instance->GetCardDataById(card.cardId), isMainAction);
  return true;
}

// When fewer crystals are usable than asked for, those are spent and the rest of the amount is
// dropped. With usable, spent, usable, usable and an amount of 2, the first and third are spent
// and the fourth stays.
void PlayerInfo::UseMana(int amount) {
  for (int i = 0; i < GetMaxManaCount() && amount > 0; ++i) {
    if (!manaBar->crystals()[i].isUsable) continue;
    manaBar->SetManaIsUsable(i, false);
    --amount;
  }
  ShowMana();
}

// Crystals that are already usable don't use up the amount. With spent, spent, spent, usable and
// an amount of 2, the third and then the second come back.
void PlayerInfo::RechargeMana(int amount) {
  for (int i = GetMaxManaCount() - 1; i >= 0 && amount > 0; --i) {
    if (manaBar->crystals()[i].isUsable) continue;
    manaBar->SetManaIsUsable(i, true);
    --amount;
  }
  ShowMana();
}

void PlayerInfo::RemoveMana(int index) {
  manaBar->RemoveMana(index);
  ShowMana();
}

void PlayerInfo::RemoveAllMana() {
  manaBar->RemoveAllMana();
  ShowMana();
}

void PlayerInfo::SetManaHighlight(int amount) { manaBar->SetManaHighlight(amount); }

// Hidden crystals are left out of both numbers, so these can be lower than what the getters
// return. With 5 crystals, of which one is hidden and usable and two of the others are spent, the
// text gets 2 and 4 while the getters give 3 and 5.
void PlayerInfo::ShowMana() {
  const auto& crystals = manaBar->crystals();
  const auto shown = std::ranges::count(crystals, true, &ManaBar::Crystal::isVisible);
  const auto usable =
      std::ranges::count_if(crystals, [](const auto& gem) { return gem.isVisible && gem.isUsable; });
  // The format is a bound field, known only at run time, hence `fmt::runtime`. The usable number
  // is its first argument.
  manaText_->SetText(fmt::format(fmt::runtime(manaFormat_), usable, shown));
}

void PlayerInfo::SetDeckCardCount(int count) {
  cardCount_ = count;
  cardCountText_->SetNumber(count);
  GameSceneMgr::instance->deck(side).deckStack->UpdateDeckPosition(count);
}

// Accepts the -1 of GetRandomShieldIndex, while any other index outside the list makes `at` throw.
std::string PlayerInfo::GetShieldCardIdByIndex(int index) const {
  return index == -1 ? std::string() : shieldCardIdList_.at(index);
}

int PlayerInfo::GetRandomShieldIndex() const {
  if (shieldCardIdList_.empty()) return -1;
  return GameRoomManager::instance->player(side).blockShuffle ? 0 : Random::Rules().Index(shieldCardIdList_);
}

void PlayerInfo::SetShieldCardIdList(CardIds ids) {
  shieldCardIdList_ = std::move(ids);
  shieldCount_ = static_cast<int>(shieldCardIdList_.size());
}

void PlayerInfo::AddCardIdToShield(std::string cardId) {
  shieldCardIdList_.push_back(std::move(cardId));
  shieldCount_ = static_cast<int>(shieldCardIdList_.size());
}

void PlayerInfo::RemoveShieldCardIdAt(int shieldIndex) {
  RemoveAt(shieldCardIdList_, shieldIndex);
  shieldCount_ = static_cast<int>(shieldCardIdList_.size());
}

// Without `showDisplay` the starting amount is noted and the current count stays as it was. With
// it, the display is built up from 0.
void PlayerInfo::SetShieldInitCount(int amount, bool showDisplay) {
  shieldInitCount_ = amount;
  if (!showDisplay) return;
  shieldCount_ = amount;
  GameSceneMgr::instance->champion(side).ChangeShieldDisplay(0, amount, false);
}

// The display is given the old count and the difference, so it is called before the sum. The list
// methods overwrite the count with the list's size, so this goes before them: from 3 shields, -1
// here and then a removal leaves 2, while the reverse order leaves 1.
void PlayerInfo::ChangeShieldCount(int amount, bool showEffect) {
  GameSceneMgr& match = *GameSceneMgr::instance;
  match.champion(side).ChangeShieldDisplay(shieldCount_, amount, showEffect);
  shieldCount_ += amount;
  if (IsMine(side)) match.CheckGamePhase();
}

// `onBegin` runs after the delay, right before the flight. The champion's position is read at that
// point too, so a move during the delay is taken into account.
Routine PlayerInfo::GenerateShieldFromPosCoroutine(Vec3 start, float delay, Action onBegin) {
  const MatchHold hold;
  if (delay > 0) co_await Seconds(delay);
  if (onBegin) onBegin();
  const Vec3 end = GameSceneMgr::instance->champion(side).node().position();
  co_await FlyProjectile(shieldFlight_, shieldProjectile_, start, end);
  co_await Seconds(kArrivalSeconds);
  Instantiate(shieldHit_, end);
}

int PlayerInfo::GetSpecificGraveyardIndex(std::string_view cardId, bool isRandom) const {
  return FindCardIndex(graveyardIdList_, std::string(cardId), isRandom);
}

void PlayerInfo::SetGraveyardIdList(CardIds ids) {
  graveyardIdList_ = std::move(ids);
  ShowGraveyard();
}

void PlayerInfo::AddToGraveyardIdList(std::string cardId) {
  graveyardIdList_.push_back(std::move(cardId));
  ShowGraveyard();
}

void PlayerInfo::RemoveFromGraveyardIdListByIndex(int index) {
  RemoveAt(graveyardIdList_, index);
  ShowGraveyard();
}

void PlayerInfo::ShowGraveyard() { BattleInfomationCanvas::instance->UpdateGraveyard(side); }

// Where the match gives no coins, any amount becomes 0, so adding and removing need no test of
// their own.
void PlayerInfo::SetCoinAmount(int amount) {
  coinAmount_ = GameSceneMgr::instance->CanTakeSilverCoin() ? amount : 0;
}

// The limit is applied on adding, not in the setter. If it were 100, adding 10 to 95 would give
// 100.
void PlayerInfo::AddCoin(int amount) {
  SetCoinAmount(std::min(coinAmount_ + amount, ConfigDataManager::instance->gameMaxSilverCoin));
}

}  // namespace gemward
