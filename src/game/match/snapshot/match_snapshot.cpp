/*
 * Writes a running match into one JSON record and puts a match back from such a record. Take
 * collects both sides under keys that start with the player id, SeenBy cuts out what one viewer
 * may not know, and RestoreInGame applies the record to the scene. Cards and pawns are strings of
 * '|'-separated fields read by position, so the writing and the reading functions must change
 * together. Restoring goes in passes, first the pieces and then the ties between them, because
 * auras name their targets by unique id.
 */
#include "game/match/snapshot/match_snapshot.h"

#include <fmt/format.h>

#include <charconv>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/log.h"
#include "engine/core/enum_names.h"
#include "game/board/board.h"
#include "game/board/champion.h"
#include "game/board/pawn.h"
#include "game/board/pawn_setup.h"
#include "game/cards/card.h"
#include "game/cards/deck/deck.h"
#include "game/cards/hand/hands_controller.h"
#include "game/data/cards/card_data_manager.h"
#include "game/data/champions/champion_data.h"
#include "game/match/game_scene_mgr.h"
#include "game/match/mana/mana_bar.h"
#include "game/match/mana/mana_zone.h"
#include "game/match/player_info.h"
#include "game/skills/champions/champ_skill.h"
#include "game/skills/champions/champ_skill_manager.h"
#include "game/skills/skill_manager.h"
#include "game/skills/skill_trigger.h"
#include "game/skills/statuses/card_status.h"
#include "game/skills/statuses/status.h"
#include "game/skills/trigger_manager.h"

namespace gemward {
namespace {

using Fields = std::vector<std::string_view>;

// Flag writes these words and FlagAt compares with them exactly, so any other text, "true"
// included, reads as false.
constexpr char kTrue[] = "True";
constexpr char kFalse[] = "False";
// A mutated record may hold more than any match could; nothing beyond these is placed.
constexpr size_t kMaxHandCards = 20;
constexpr size_t kMaxRowPawns = 12;
// Far more than any match counts to: beyond it a counter would overflow, or hand out ids that moves refuse.
constexpr int kHighestCount = 1'000'000;

GameSceneMgr& Match() { return *GameSceneMgr::instance; }

// Key(3, "deckList") gives "3_deckList". The keys go by player id and not by mine or enemy, so a
// record taken by one client can be read by the other, for whom the sides are swapped.
std::string Key(int playerId, std::string_view name) { return fmt::format("{}_{}", playerId, name); }
const char* Flag(bool value) { return value ? kTrue : kFalse; }

// With dropEmpty, "a||b" gives two parts, without it three, the middle one empty; positional
// records need the latter so that no field moves up. Empty text gives no part or one empty part.
// The parts are views into text and must not outlive it.
Fields Split(std::string_view text, char separator, bool dropEmpty) {
  Fields parts;
  size_t begin = 0;
  while (begin <= text.size()) {
    const size_t end = std::min(text.find(separator, begin), text.size());
    const std::string_view part = text.substr(begin, end - begin);
    if (!part.empty() || !dropEmpty) parts.push_back(part);
    // After the last part this is text.size() + 1, which ends the loop; a separator at the very
    // end leaves begin at text.size(), so one more empty part is read.
    begin = end + 1;
  }
  return parts;
}

std::string Join(const std::vector<std::string>& parts, char separator) {
  std::string text;
  for (const std::string& part : parts) {
    // The address test keeps the separator after an empty first part: {"", "a"} becomes ",a" and
    // not "a", so positions survive.
    if (!text.empty() || &part != &parts.front()) text += separator;
    text += part;
  }
  return text;
}

// The whole text must be one int: "12" and "-3" pass, while "", "12x", "+5" and numbers out of
// range give nothing.
std::optional<int> ToInt(std::string_view text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// A missing or unreadable field counts as 0. Where that must not pass for a real value, as when a
// unique id is first taken up, ToInt is used instead.
int IntAt(const Fields& fields, size_t index) {
  return index < fields.size() ? ToInt(fields[index]).value_or(0) : 0;
}
bool FlagAt(const Fields& fields, size_t index) { return index < fields.size() && fields[index] == kTrue; }

std::vector<std::string> IdList(JsonView value) {
  // Empty ids are dropped, so the empty text that Join makes of an empty list comes back as an
  // empty list and not as one nameless id.
  const std::string text = value.String();
  std::vector<std::string> ids;
  for (const std::string_view id : Split(text, ',', true)) ids.emplace_back(id);
  return ids;
}

// Those of cards that this game knows, in their order.
std::vector<std::string> KnownCards(JsonView value) {
  std::vector<std::string> ids = IdList(value);
  std::erase_if(ids, [](const std::string& id) {
    if (CardDataManager::instance->GetCardDataById(id)) return false;
    LogWarning("[MatchSnapshot] Skipped the unknown card {}", id);
    return true;
  });
  return ids;
}

// The counter's value from the record, or its own when the record's is no counter's.
int Counter(JsonView value, int current, int lowest) {
  const std::optional<int> count = value.AsInt();
  // Out of range is refused, not clamped: with lowest 1, a recorded 0 or 1000001 leaves the
  // current value in place.
  if (count && *count >= lowest && *count <= kHighestCount) return *count;
  LogWarning("[MatchSnapshot] Skipped the counter {}", ToText(value.json()));
  return current;
}

template <class Statuses>
JsonArray StatusRecords(const Statuses& statuses) {
  JsonArray records;
  for (const auto& status : statuses) records.emplace_back(status->ToRecord());
  return records;
}

// ---- Writing

JsonObject ChampionRecord(Side side) {
  const Champion& champion = Match().champion(side);
  JsonObject record{{"id", champion.GetChampData() ? champion.GetChampData()->id : champion.GetId()},
                    {"hp", champion.GetHp()},
                    {"maxHp", champion.GetMaxHp()},
                    {"originalHp", champion.GetOriginalMaxHp()},
                    {"atk", champion.GetAtk()},
                    {"originalAtk", champion.GetOriginalAtk()},
                    {"skill", ChampSkillManager::instance->skill(side).GetSnapShotJson()}};
  if (!champion.GetStatusList().empty()) record["status"] = StatusRecords(champion.GetStatusList());
  return record;
}

// Fields 0 to 10 are fixed and RestoreHand reads them by index, with the unique id at 7; the
// statuses follow from 11 on, as many as there are. The unique id is in the key too, so two copies
// of one card do not share an entry.
JsonObject HandRecord(Side side) {
  JsonObject hand;
  for (const Ref<Card>& card : Match().hand(side).GetAllCard()) {
    std::vector<std::string> fields{
        std::to_string(card->cardManaVal),     std::to_string(card->cardHPVal),
        std::to_string(card->cardAtkVal),      std::to_string(card->realManaVal),
        Flag(card->hasShieldTrigger),          Flag(card->isShieldExplode),
        std::to_string(card->GetInsightVal()), std::to_string(card->cardUniqueId()),
        std::to_string(card->origCardManaVal), std::to_string(card->origCardHPVal),
        std::to_string(card->origCardAtkVal)};
    for (const auto& status : card->cardStatusList) fields.push_back(status->ToRecord());
    hand[fmt::format("{}|{}", card->myCardData->cardId, card->cardUniqueId())] = Join(fields, '|');
  }
  return hand;
}

// Makes a flag, the status given, and then the targets: p12 is the pawn with unique id 12, c1 the
// champion of player 1. AuraTarget reads these marks back.
std::string AuraField(const Pawn& pawn) {
  std::vector<std::string> parts{Flag(pawn.bIsBuffer)};
  if (pawn.buffContent) parts.push_back(pawn.buffContent->ToRecord());
  for (const Ref<Node>& target : pawn.buffTargetList) {
    if (!target) continue;
    if (const Ref<Pawn> other = target->Get<Pawn>()) {
      parts.push_back(fmt::format("p{}", other->pawnUniqueId()));
    } else if (const Ref<Champion> champion = target->Get<Champion>()) {
      parts.push_back(fmt::format("c{}", champion->playerID));
    }
  }
  return Join(parts, ',');
}

std::string CardAuraField(const Pawn& pawn) {
  std::vector<std::string> parts{Flag(pawn.bIsCardBuffer)};
  if (pawn.buffCardContent) parts.push_back(pawn.buffCardContent->ToRecord());
  for (const Ref<Node>& target : pawn.buffTargetCardList) {
    if (const Ref<Card> card = target ? target->Get<Card>() : nullptr) {
      parts.push_back(std::to_string(card->cardUniqueId()));
    }
  }
  return Join(parts, ',');
}

// Fields 0 to 16 are fixed, with the unique id at 14, the auras at 15 and 16 and the statuses from
// 17 on. A new field put in the middle would shift the indexes that PlaceRow and TieRow use.
JsonObject RowRecord(Side side) {
  JsonObject row;
  for (const Ref<Pawn>& pawn : Board::instance->GetPawns(side)) {
    std::vector<std::string> fields{std::to_string(pawn->GetMaxHp()),
                                    std::to_string(pawn->GetHp()),
                                    std::to_string(pawn->GetAtk()),
                                    std::to_string(pawn->GetOriginalMaxHp()),
                                    std::to_string(pawn->GetOriginalAtk()),
                                    std::to_string(pawn->GetActionPoint()),
                                    std::to_string(pawn->evolveCounter()),
                                    Flag(pawn->GetIsBlocking()),
                                    std::to_string(pawn->attackedChampionCounter),
                                    std::to_string(pawn->attackedCounter),
                                    Flag(pawn->GetAttacked()),
                                    std::to_string(pawn->GetInsightVal()),
                                    std::to_string(pawn->GetDeathCount()),
                                    std::to_string(pawn->GetBlockCount()),
                                    std::to_string(pawn->pawnUniqueId()),
                                    AuraField(*pawn),
                                    CardAuraField(*pawn)};
    for (const StatusPtr& status : pawn->GetStatusList()) fields.push_back(status->ToRecord());
    row[fmt::format("{}|{}", pawn->GetId(), pawn->pawnUniqueId())] = Join(fields, '|');
  }
  return row;
}

// One entry is pawn id, side and target type, as "12!0!3". The inner separator is '!' because the
// comma already parts the entries.
std::string AuraSources(Side side) {
  std::vector<std::string> entries;
  for (const Board::StatusSourceContent& source : Board::instance->GetSourceOfStatus(side)) {
    if (!source.pawn) continue;
    entries.push_back(fmt::format("{}!{}!{}", source.pawn->pawnUniqueId(), static_cast<int>(source.side),
                                  static_cast<int>(source.targetType)));
  }
  return Join(entries, ',');
}

std::string CardAuraSources(Side side) {
  std::vector<std::string> ids;
  for (const Ref<Pawn>& pawn : Board::instance->GetSourceOfCardStatus(side)) {
    if (pawn) ids.push_back(std::to_string(pawn->pawnUniqueId()));
  }
  return Join(ids, ',');
}

// One name per crystal in the bar's order, since RestoreMana matches them to crystals by index.
std::string Natures(const ManaBar& bar) {
  std::vector<std::string> names;
  for (const ManaBar::Crystal& crystal : bar.crystals())
    names.push_back(CardData::NatureToString(crystal.nature));
  return Join(names, ',');
}

// ---- Reading

template <class Make>
auto ReadStatus(std::string_view text, Make make) -> decltype(make(text)) {
  auto status = make(text);
  if (!status || !*status) LogWarning("[MatchSnapshot] Skipped the status {}", text);
  return status;
}

std::optional<StatusPtr> ReadCreatureStatus(std::string_view text) {
  auto status = ReadStatus(text, [](std::string_view record) { return Status::FromRecord(record); });
  // Folds a missing value and a null pointer into nullopt, so a caller that gets a value may
  // dereference the pointer.
  return status && *status ? status : std::nullopt;
}

std::optional<CardStatusPtr> ReadCardStatus(std::string_view text) {
  auto status = ReadStatus(text, [](std::string_view record) { return CardStatus::FromRecord(record); });
  return status && *status ? status : std::nullopt;
}

void RestoreChampion(Side side, JsonView record) {
  if (!record.IsObject()) return;
  Champion& champion = Match().champion(side);
  // Those of the record replace them all: kept ones would count twice.
  champion.RemoveAllStatusesForRecover();
  // Each missing number falls back to the champion's present one, so a partial record changes only
  // the stats it names.
  champion.SetOriginalMaxHp(record["originalHp"].Int(champion.GetOriginalMaxHp()));
  champion.SetOriginalAtk(record["originalAtk"].Int(champion.GetOriginalAtk()));
  champion.SetMaxHealth(record["maxHp"].Int(champion.GetMaxHp()));
  champion.SetCurrentHp(record["hp"].Int(champion.GetHp()));
  champion.SetAtk(record["atk"].Int(champion.GetAtk()));
  for (const std::string& text : record["status"].Strings()) {
    if (const auto status = ReadCreatureStatus(text)) champion.AddStatusForRecover(*status);
  }
  if (record["skill"].IsObject()) ChampSkillManager::instance->skill(side).SetSnapShotJson(record["skill"]);
}

void RestoreMana(Side side, JsonView snapshot, int playerId) {
  PlayerInfo& info = Match().info(side);
  info.RemoveAllMana();
  for (const std::string& cardId : IdList(snapshot[Key(playerId, "menaIdList")])) {
    const CardDataPtr card = CardDataManager::instance->GetCardDataById(cardId);
    if (!card) {
      LogWarning("[MatchSnapshot] Skipped the gem of unknown card {}", cardId);
      continue;
    }
    // A refused gem ends the loop, and the ones after it are dropped; the counts below go by what
    // was really added.
    if (!info.AddMaxAndUsableManaCount(*card, true, false)) break;
  }
  // With 7 gems and a recorded 4, 3 are spent. The clamp keeps the amount between 0 and the
  // maximum: a recorded 9 counts as 7 and spends none.
  const int usable = std::clamp(snapshot[Key(playerId, "menaUsableCount")].Int(), 0, info.GetMaxManaCount());
  info.UseMana(info.GetMaxManaCount() - usable);
  const std::vector<std::string> natures = IdList(snapshot[Key(playerId, "menaNatureList")]);
  // Names past the last crystal are ignored, and an unknown name counts as Red.
  for (size_t i = 0; i < natures.size() && i < info.manaBar->crystals().size(); ++i) {
    const auto nature = EnumFromName<CardData::Nature>(natures[i]);
    info.manaBar->SetManaNature(static_cast<int>(i), nature.value_or(CardData::Nature::Red));
  }
}

// The fields are views into the snapshot's text, so an Entry must be used while the snapshot is
// alive.
struct Entry {
  CardDataPtr card;
  Fields fields;
};

// The entries of a hand or row whose card is known, in their order.
std::vector<Entry> Entries(JsonView zone, size_t limit) {
  std::vector<Entry> entries;
  if (!zone.IsObject()) return entries;
  for (const auto& [key, value] : zone.Entries()) {
    // "c7|12" gives the card id "c7". Without a '|' find returns npos and the whole key is taken.
    const std::string cardId(key.substr(0, key.find('|')));
    const CardDataPtr card = CardDataManager::instance->GetCardDataById(cardId);
    // Only tells whether the value is text. The fields are not cut from this copy, because it ends
    // with the loop pass.
    const std::optional<std::string> text = value.AsString();
    if (!card || !text) {
      LogWarning("[MatchSnapshot] Skipped the entry {}", key);
      continue;
    }
    // Tested only when one more known card turns up, so exactly limit entries pass without a
    // warning and unknown cards do not use up the limit.
    if (entries.size() == limit) {
      LogWarning("[MatchSnapshot] Skipped the entries past {}", limit);
      break;
    }
    // The views point into the record, which outlives them.
    entries.push_back({card, Split(value.json().as_string(), '|', false)});
  }
  return entries;
}

void RestoreHand(Side side, JsonView snapshot, int playerId) {
  HandsController& hand = Match().hand(side);
  hand.RemoveAllCards();
  std::vector<Entry> entries = Entries(snapshot[Key(playerId, "handIDList")], kMaxHandCards);
  std::vector<CardDataPtr> cards;
  std::vector<int> ids;
  std::vector<Entry> kept;
  for (Entry& entry : entries) {
    const std::optional<int> id = entry.fields.size() > 7 ? ToInt(entry.fields[7]) : std::nullopt;
    // The ids must be unique, because the second loop finds each card by its id; of two entries
    // with the same id the first stays.
    if (!id || std::ranges::count(ids, *id) > 0) {
      LogWarning("[MatchSnapshot] Skipped a hand card without a unique id of its own");
      continue;
    }
    cards.push_back(entry.card);
    ids.push_back(*id);
    kept.push_back(std::move(entry));
  }
  hand.InitHandCards(cards, ids);
  for (size_t i = 0; i < kept.size(); ++i) {
    const Ref<Card> card = hand.GetCardInHandByUniqueId(ids[i]);
    if (!card) continue;
    const Fields& fields = kept[i].fields;
    // Puts the recorded values over whatever InitHandCards has set, so costs and stats changed
    // during the match come back. Statuses wait for RestoreHandStatuses.
    card->cardManaVal = IntAt(fields, 0);
    card->cardHPVal = IntAt(fields, 1);
    card->cardAtkVal = IntAt(fields, 2);
    card->realManaVal = IntAt(fields, 3);
    card->hasShieldTrigger = FlagAt(fields, 4);
    card->isShieldExplode = FlagAt(fields, 5);
    card->SetInsightVal(IntAt(fields, 6));
    card->origCardManaVal = IntAt(fields, 8);
    card->origCardHPVal = IntAt(fields, 9);
    card->origCardAtkVal = IntAt(fields, 10);
    card->UpdateText();
  }
}

// A pass of its own, run after the rows are tied. It reads the record again and finds the cards by
// the unique ids that RestoreHand gave them, so RestoreHand must have run.
void RestoreHandStatuses(Side side, JsonView snapshot, int playerId) {
  HandsController& hand = Match().hand(side);
  for (const Entry& entry : Entries(snapshot[Key(playerId, "handIDList")], kMaxHandCards)) {
    const Ref<Card> card =
        entry.fields.size() > 7 ? hand.GetCardInHandByUniqueId(IntAt(entry.fields, 7)) : nullptr;
    if (!card || entry.fields.size() < 12) continue;
    for (size_t i = 11; i < entry.fields.size(); ++i) {
      if (const auto status = ReadCardStatus(entry.fields[i])) card->AddCardStatusForRecover(*status);
    }
  }
}

// The pawns of the row, placed from the left with their stats and lasting triggers.
void PlaceRow(Side side, JsonView snapshot, int playerId) {
  Board& board = *Board::instance;
  for (const Entry& entry : Entries(snapshot[Key(playerId, "pawnsList")], kMaxRowPawns)) {
    const Fields& fields = entry.fields;
    const std::optional<int> uniqueId = fields.size() > 14 ? ToInt(fields[14]) : std::nullopt;
    // The look-up covers the pawns placed so far, those of the side placed first included, so an
    // id can stand only once on the board.
    if (!uniqueId || board.GetPawnByUniqueId(*uniqueId)) {
      LogWarning("[MatchSnapshot] Skipped a pawn without a unique id of its own");
      continue;
    }
    Pawn& pawn = *board.PlacePawnWithoutAnim(side, PawnSetup::Of(entry.card));
    pawn.SetOriginalMaxHp(IntAt(fields, 3));
    pawn.SetOriginalAtk(IntAt(fields, 4));
    pawn.SetMaxHealth(IntAt(fields, 0));
    pawn.SetCurrentHp(IntAt(fields, 1));
    pawn.SetAtk(IntAt(fields, 2));
    pawn.SetActionPoint(IntAt(fields, 5));
    pawn.SetEvolveCounter(IntAt(fields, 6));
    if (FlagAt(fields, 7)) board.AddBlockingPawn(pawn);
    pawn.attackedChampionCounter = IntAt(fields, 8);
    pawn.attackedCounter = IntAt(fields, 9);
    pawn.SetAttacked(FlagAt(fields, 10));
    pawn.SetInsightVal(IntAt(fields, 11));
    pawn.SetDeathCount(IntAt(fields, 12));
    pawn.SetBlockCount(IntAt(fields, 13));
    // The recorded id replaces the one from placing, since auras and aura sources name the pawn by
    // it.
    pawn.SetPawnUniqueId(*uniqueId);
    // RestoreInGame has cleared the triggers beforehand, so each pawn has to register its own
    // again.
    TriggerManager::instance->AddSkillTriggers(SkillTrigger::LastingSkillsOf(*entry.card), pawn.node());
    // Only the flag and the status are read here. The targets wait for TieRow, as they may be
    // pawns that are not placed yet, on either side.
    const Fields aura = fields.size() > 15 ? Split(fields[15], ',', false) : Fields();
    pawn.bIsBuffer = FlagAt(aura, 0);
    if (aura.size() > 1) pawn.buffContent = ReadCreatureStatus(aura[1]).value_or(nullptr);
  }
}

// "p12" is pawn 12 and "c1" the champion of player 1; the result is null for another mark, a mark
// without a number or an id that is not found.
Ref<Node> AuraTarget(std::string_view part) {
  if (part.size() < 2) return nullptr;
  if (part[0] == 'p') {
    const Ref<Pawn> pawn = Board::instance->GetPawnByUniqueId(ToInt(part.substr(1)).value_or(-1));
    return pawn ? Ref<Node>(pawn->node()) : nullptr;
  }
  if (part[0] != 'c') return nullptr;
  const std::optional<int> playerId = ToInt(part.substr(1));
  for (const Side side : kSides) {
    if (playerId == Match().PlayerIdOf(side)) return Match().champion(side).node();
  }
  return nullptr;
}

// The auras that the row's pawns give, and the statuses that they carry.
void TieRow(Side side, JsonView snapshot, int playerId) {
  Board& board = *Board::instance;
  const HandsController& hand = Match().hand(side);
  for (const Entry& entry : Entries(snapshot[Key(playerId, "pawnsList")], kMaxRowPawns)) {
    const Fields& fields = entry.fields;
    const Ref<Pawn> pawn = fields.size() > 14 ? board.GetPawnByUniqueId(IntAt(fields, 14)) : nullptr;
    // If both rows recorded id 12, PlaceRow kept only the first; without this test the second
    // row's auras and statuses would go to that pawn of the other side.
    if (!pawn || pawn->side() != side) continue;
    const Fields aura = fields.size() > 15 ? Split(fields[15], ',', false) : Fields();
    for (size_t i = 2; i < aura.size(); ++i) {
      if (const Ref<Node> target = AuraTarget(aura[i])) pawn->buffTargetList.push_back(target);
    }
    const Fields cardAura = fields.size() > 16 ? Split(fields[16], ',', false) : Fields();
    pawn->bIsCardBuffer = FlagAt(cardAura, 0);
    if (cardAura.size() > 1) pawn->buffCardContent = ReadCardStatus(cardAura[1]).value_or(nullptr);
    for (size_t i = 2; i < cardAura.size(); ++i) {
      // Only this side's hand is searched, so RestoreHand must have run for it before.
      if (const Ref<Card> card = hand.GetCardInHandByUniqueId(ToInt(cardAura[i]).value_or(-1))) {
        pawn->buffTargetCardList.push_back(card->node());
      }
    }
    for (size_t i = 17; i < fields.size(); ++i) {
      if (const auto status = ReadCreatureStatus(fields[i])) pawn->AddStatusForRecover(*status);
    }
    pawn->UpdateStatusUI();
  }
}

// What an aura gave points back at its giver, so that it goes with the giver.
void LinkAuraGivers() {
  // Runs after the targets are tied and the statuses are on pawns, champions and cards, since it
  // searches both. A status is matched by sourceId: if the giver's aura has 8, each status with 8
  // on one of its targets gets the giver as source, and others are left as they are.
  for (const Ref<Pawn>& giver : Board::instance->GetAllPawns()) {
    if (giver->buffContent) {
      for (const Ref<Node>& target : giver->buffTargetList) {
        const Ref<Creature> creature = target ? target->Get<Creature>() : nullptr;
        if (!creature) continue;
        for (const StatusPtr& status : creature->GetStatusList()) {
          if (status->sourceId == giver->buffContent->sourceId) status->source = giver->node();
        }
      }
    }
    if (giver->buffCardContent) {
      for (const Ref<Node>& target : giver->buffTargetCardList) {
        const Ref<Card> card = target ? target->Get<Card>() : nullptr;
        if (!card) continue;
        for (const auto& status : card->cardStatusList) {
          if (status->sourceId == giver->buffCardContent->sourceId) status->source = giver->node();
        }
      }
    }
  }
}

void RestoreAuraSources(JsonView snapshot, int playerId) {
  Board& board = *Board::instance;
  for (const std::string& entry : IdList(snapshot[Key(playerId, "sourceOfStatus")])) {
    // "12!0!3" gives pawn 12, side 0 and target 3. Empty parts are dropped, so "12!!3" has two and
    // is skipped.
    const Fields parts = Split(entry, '!', true);
    const Ref<Pawn> pawn = parts.size() == 3 ? board.GetPawnByUniqueId(IntAt(parts, 0)) : nullptr;
    const auto reach = parts.size() == 3 ? EnumFromInt<SkillData::Side>(IntAt(parts, 1)) : std::nullopt;
    const auto target = parts.size() == 3 ? EnumFromInt<SkillData::Target>(IntAt(parts, 2)) : std::nullopt;
    if (!pawn || !reach || !target) {
      LogWarning("[MatchSnapshot] Skipped the aura source {}", entry);
      continue;
    }
    board.AddSourceOfStatus({pawn, *reach, *target});
  }
  for (const std::string& id : IdList(snapshot[Key(playerId, "sourceOfCardStatus")])) {
    if (const Ref<Pawn> pawn = board.GetPawnByUniqueId(ToInt(id).value_or(-1)))
      board.AddSourceOfCardStatus(*pawn);
  }
}

}  // namespace

JsonObject MatchSnapshot::Take() {
  GameSceneMgr& match = Match();
  const PerSide<int> ids{.mine = match.PlayerIdOf(Side::Mine), .enemy = match.PlayerIdOf(Side::Enemy)};
  JsonObject snapshot;
  snapshot["firstPlayerId"] = match.isPlayerPlayFirst ? ids.mine : ids.enemy;
  snapshot["nextHandCardId"] = match.nextHandCardId;
  for (const Side side : kSides)
    snapshot[Key(ids[side], "fatigueCount")] = match.info(side).GetFatigueCount();
  snapshot["publicCoinAmount"] = match.publicCoinAmount;
  for (const Side side : kSides) snapshot[Key(ids[side], "coinAmount")] = match.info(side).GetCoinAmount();
  for (const Side side : kSides) snapshot[Key(ids[side], "champInfo")] = ChampionRecord(side);
  for (const Side side : kSides) {
    snapshot[Key(ids[side], "shieldList")] = Join(match.info(side).GetShieldCardIdList(), ',');
  }
  for (const Side side : kSides) {
    const Deck& deck = match.deck(side);
    snapshot[Key(ids[side], "deckList")] = Join(deck.GetDeckCardsIdList(), ',');
    snapshot[Key(ids[side], "deckTopCounter")] = deck.GetTopCardsCounter();
    snapshot[Key(ids[side], "deckBottomCounter")] = deck.GetBottomCardsCounter();
  }
  for (const Side side : kSides) {
    snapshot[Key(ids[side], "graveyardList")] = Join(match.info(side).GetGraveyardIdList(), ',');
  }
  for (const Side side : kSides) {
    snapshot[Key(ids[side], "outOfGameList")] = Join(match.info(side).GetOutOfGameIdList(), ',');
  }
  for (const Side side : kSides) {
    const PlayerInfo& info = match.info(side);
    snapshot[Key(ids[side], "menaIdList")] = Join(info.GetManaCardIdList(), ',');
    snapshot[Key(ids[side], "menaNatureList")] = Natures(*info.manaBar);
    snapshot[Key(ids[side], "menaUsableCount")] = info.GetUsableManaCount();
  }
  snapshot["canAddMana"] = match.canAddMana;
  for (const Side side : kSides) {
    // An empty hand is left out. RestoreHand clears the hand before it looks for entries, so a
    // missing key comes back as an empty hand.
    if (match.hand(side).totalCard() > 0) snapshot[Key(ids[side], "handIDList")] = HandRecord(side);
    // The cards whose shield-trigger discount holds this turn.
    std::vector<std::string> triggered;
    for (const Ref<Card>& card : match.hand(side).cards()) {
      if (card->hasShieldTrigger) triggered.push_back(std::to_string(card->cardUniqueId()));
    }
    snapshot[Key(ids[side], "cardWithTriggerList")] = Join(triggered, ',');
  }
  for (const Side side : kSides) {
    if (Board::instance->GetPawnCount(side) > 0) snapshot[Key(ids[side], "pawnsList")] = RowRecord(side);
  }
  for (const Side side : kSides) snapshot[Key(ids[side], "sourceOfStatus")] = AuraSources(side);
  for (const Side side : kSides) snapshot[Key(ids[side], "sourceOfCardStatus")] = CardAuraSources(side);
  // These counters go along so that ids given out after a restore do not repeat those in the
  // record.
  snapshot["statusSourceId"] = SkillManager::instance->statusSourceId;
  snapshot["nextPawnId"] = Board::instance->GetNextPawnId();
  snapshot["mode"] = static_cast<int>(match.battleMode());
  // The match keeps milliseconds, the record holds seconds with a fraction: 1500 becomes 1.5. The
  // cast comes before the division, which would otherwise drop the fraction.
  snapshot["startTime"] = static_cast<double>(match.gameStartMillis()) / 1000;
  return snapshot;
}

// For viewer 1 this drops "2_handIDList", "2_deckList" and "2_shieldList" and keeps "2_pawnsList"
// and all keys of player 1. It works on a copy, so the given snapshot stays whole. A snapshot that
// is no object gives an empty object.
Json MatchSnapshot::SeenBy(JsonView snapshot, int viewerId) {
  if (!snapshot.IsObject()) return JsonObject();
  JsonObject seen = snapshot.json().as_object();
  // Ends in an underscore, as "1_", so viewer 1 does not match the keys of player 12.
  const std::string ownPrefix = Key(viewerId, "");
  // Collected first and erased afterwards, since erasing during the loop would invalidate its
  // iterator. The keys are copied as strings because erasing destroys the originals.
  std::vector<std::string> hidden;
  for (const auto& entry : seen) {
    const std::string_view key = entry.key();
    const bool isHiddenZone =
        key.ends_with("_handIDList") || key.ends_with("_deckList") || key.ends_with("_shieldList");
    if (isHiddenZone && !key.starts_with(ownPrefix)) hidden.emplace_back(key);
  }
  for (const std::string& key : hidden) seen.erase(key);
  return seen;
}

// False only means that the snapshot is no object, and then nothing has been touched. True does
// not promise a full match: single bad entries are skipped on the way.
bool MatchSnapshot::RestoreInGame(JsonView snapshot) {
  if (!snapshot.IsObject()) {
    LogWarning("[MatchSnapshot] The snapshot is no record");
    return false;
  }
  GameSceneMgr& match = Match();
  const PerSide<int> ids{.mine = match.PlayerIdOf(Side::Mine), .enemy = match.PlayerIdOf(Side::Enemy)};
  for (const Side side : kSides) {
    PlayerInfo& info = match.info(side);
    info.SetFatigueCount(Counter(snapshot[Key(ids[side], "fatigueCount")], info.GetFatigueCount(), 0));
    info.SetCoinAmount(Counter(snapshot[Key(ids[side], "coinAmount")], info.GetCoinAmount(), 0));
  }
  for (const Side side : kSides) RestoreChampion(side, snapshot[Key(ids[side], "champInfo")]);

  for (const Side side : kSides) {
    std::vector<std::string> deck = KnownCards(snapshot[Key(ids[side], "deckList")]);
    // Counted after unknown cards are gone and before the move empties the list. With 30 recorded
    // and 2 unknown it is 28, and the top and bottom counters are clamped to that.
    const int count = static_cast<int>(deck.size());
    match.deck(side).SetCurrentDeck(
        std::move(deck), std::clamp(snapshot[Key(ids[side], "deckTopCounter")].Int(), 0, count),
        std::clamp(snapshot[Key(ids[side], "deckBottomCounter")].Int(), 0, count));
    match.info(side).SetDeckCardCount(count);
  }
  for (const Side side : kSides) {
    std::vector<std::string> shields = KnownCards(snapshot[Key(ids[side], "shieldList")]);
    match.champion(side).SetShieldDisplay(static_cast<int>(shields.size()));
    match.info(side).SetShieldCardIdList(std::move(shields));
  }
  for (const Side side : kSides)
    match.info(side).SetGraveyardIdList(KnownCards(snapshot[Key(ids[side], "graveyardList")]));
  for (const Side side : kSides) {
    match.info(side).SetOutOfGameIdList(KnownCards(snapshot[Key(ids[side], "outOfGameList")]));
  }
  for (const Side side : kSides) RestoreMana(side, snapshot, ids[side]);
  match.canAddMana = snapshot["canAddMana"].Bool(match.canAddMana);
  match.manazone->SetManaZoneState(match.canAddMana);

  for (const Side side : kSides) {
    RestoreHand(side, snapshot, ids[side]);
    // This list can only add the flag: a card whose own record already set it keeps it.
    for (const std::string& id : IdList(snapshot[Key(ids[side], "cardWithTriggerList")])) {
      if (const Ref<Card> card = match.hand(side).GetCardInHandByUniqueId(ToInt(id).value_or(-1))) {
        card->hasShieldTrigger = true;
      }
    }
  }

  // The old triggers and pawns go before any new ones are placed, since PlaceRow registers
  // triggers and refuses ids that are on the board.
  TriggerManager::instance->ClearSkillTrigger();
  Board::instance->RemoveAllPawn();
  for (const Side side : kSides) PlaceRow(side, snapshot, ids[side]);
  // Both rows are placed before either is tied, so an aura can find a target on the other side.
  for (const Side side : kSides) TieRow(side, snapshot, ids[side]);
  for (const Side side : kSides) RestoreHandStatuses(side, snapshot, ids[side]);
  for (const Side side : kSides) RestoreAuraSources(snapshot, ids[side]);
  LinkAuraGivers();

  SkillManager& skills = *SkillManager::instance;
  // Set after the pieces, whatever creating them did to the counters. An unusable value keeps the
  // present one; the two id counters must be at least 1, while the status source may be 0.
  skills.statusSourceId = Counter(snapshot["statusSourceId"], skills.statusSourceId, 0);
  match.nextHandCardId = Counter(snapshot["nextHandCardId"], match.nextHandCardId, 1);
  Board::instance->SetNextPawnId(Counter(snapshot["nextPawnId"], Board::instance->GetNextPawnId(), 1));
  return true;
}

}  // namespace gemward
