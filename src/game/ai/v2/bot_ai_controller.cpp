/*
 * Plays the bot's turn one move at a time, choosing each by score from a fresh look at hand and
 * board. PlayTurn repeats RunNextAction, which wraps cards and pawns in views that work out
 * targets and scores, builds the moves whose requirements hold, sorts them and awaits the best.
 * Card and attack moves borrow the views through raw pointers, so the views are rebuilt only when
 * the next round starts. Metadata must be loaded before a view is made. A move that fails is
 * barred by its key until the next turn begins.
 */
#include "game/ai/v2/bot_ai_controller.h"

#include <algorithm>

#include "base/log.h"
#include "engine/core/app.h"
#include "engine/core/random.h"
#include "game/ai/opponent_side.h"
#include "game/board/board.h"
#include "game/board/champion.h"
#include "game/board/pawn.h"
#include "game/cards/card.h"
#include "game/cards/hand/hands_controller.h"
#include "game/data/bundles/asset_bundle_manager.h"
#include "game/match/play/play_rules.h"
#include "game/match/player_info.h"
#include "game/skills/champions/champ_skill.h"
#include "game/skills/champions/champ_skill_manager.h"
#include "game/skills/skill_manager.h"

namespace gemward::v2 {
namespace {

using ai::Host;
using ai::kBot;
using ai::Match;

constexpr char kMetadataBundle[] = "bot_card_data";
// The score of the mana move while it has no card to give; ProcessScore replaces it only once the
// filter has left a card.
constexpr float kNoManaCard = -99;

// Also false when the match is gone or over, since routines ask this again after a wait.
bool IsBotsTurn() {
  const GameSceneMgr* match = GameSceneMgr::instance.get();
  return match && !match->HasEnded() && match->myGameState == GameSceneMgr::GameState::EnemyTurn &&
         !match->turnEnded;
}

// Null nodes and nodes without a creature are dropped, so the result can be shorter than the
// input.
Creatures CreaturesOf(const std::vector<Ref<Node>>& objects) {
  Creatures creatures;
  for (const Ref<Node>& object : objects) {
    if (const Ref<Creature> creature = object ? object->Get<Creature>() : nullptr)
      creatures.push_back(creature);
  }
  return creatures;
}

// The first preference that answers with someone wins.
template <class View>
const ITargetPriorityOption* Preferred(const View& view,
                                       const std::vector<std::shared_ptr<ITargetPriorityOption>>& own,
                                       const std::vector<std::shared_ptr<ITargetPriorityOption>>& more,
                                       const std::optional<Creatures>& list, Creatures& answer) {
  // The card's own preferences come before the profile's, whatever their scores: an own one worth
  // 1 that finds a target beats a profile one worth 10. Each is given the whole list, not what an
  // earlier one left. When none finds anyone, the answer stays untouched.
  for (const auto* preferences : {&own, &more}) {
    for (const auto& preference : *preferences) {
      if (!preference) continue;
      std::optional<Creatures> found = preference->GetTargets(view, list);
      if (found && !found->empty()) {
        answer = std::move(*found);
        return preference.get();
      }
    }
  }
  return nullptr;
}

}  // namespace

// ---- The views

RuntimeBotCard::RuntimeBotCard(Ref<Card> handCard, std::shared_ptr<BotCardMetadata> cardMetadata,
                               std::shared_ptr<BotAiProfile> profile, const PlayerInfo& info)
    : card(std::move(handCard)), metadata(std::move(cardMetadata)), aiProfile(std::move(profile)) {
  cardData = card->myCardData.get();
  // An evolve card of either kind is played onto a pawn.
  cardType = cardData->cardType == CardData::Type::Magic ? CardType::Magic
             : IsEvolveCard(*cardData)                   ? CardType::Evolve
                                                         : CardType::Pawn;
  // The target list has three states: unset for a card without skills, empty for a skill with
  // nobody to aim at, and filled. The tests for playing the card below rely on the difference
  // between the first two.
  if (cardData->hasSkill && !cardData->skillList.empty()) {
    skillTargetableCreatureList = Creatures{};
    for (const SkillDataPtr& skill : cardData->skillList) {
      // Only the first skill with one of these two triggers is looked at. The break at the end of
      // the loop stops the scan even if that skill selects nothing, so a later skill never
      // supplies targets.
      if (skill->triggerType != TriggerType::None && skill->triggerType != TriggerType::CardPlay_ThatMinion)
        continue;
      using Select = SkillData::SelectMethod;
      const bool selects = skill->selectMethod == Select::Choose || skill->selectMethod == Select::Random ||
                           skill->selectMethod == Select::All;
      if (skill->target != SkillData::Target::Card && selects &&
          (skill->hasNoCondition || SkillManager::IsConditionFullfill(*skill, /*isMine=*/false))) {
        // What the player would be offered in the bot's place.
        *skillTargetableCreatureList =
            CreaturesOf(ChoosableTargets(*skill, kBot, cardData->cardType == CardData::Type::Magic));
      }
      break;
    }
  }
  const int cost = card->GetCardManaBoundedVal();
  if (info.GetUsableManaCount() >= cost && info.HaveCertainManaNature(cardData->nature)) {
    const bool hasTargets = skillTargetableCreatureList && !skillTargetableCreatureList->empty();
    // An evolve card needs enough pawns for its full count: with 2 needed and 1 on offer it cannot
    // be played. Other cards pass here with a single target, and
    // BotUseCardAction::CheckRequirement tests their exact count.
    if (cardType == CardType::Evolve) {
      isSummonable = skillTargetableCreatureList &&
                     static_cast<int>(skillTargetableCreatureList->size()) >= card->needTargetCountBeforeUse;
    } else {
      isSummonable = !card->needTargetsBeforeUse || hasTargets;
    }
  }
  // This assigns skillScore and SelectCreature adds to it, so the other order would wipe out the
  // bonus of the chosen target. Score conditions can already read the targets and isSummonable,
  // but not yet the selection.
  ApplyBasicValue();
  if (skillTargetableCreatureList && !skillTargetableCreatureList->empty()) SelectCreature();
}

void RuntimeBotCard::ApplyBasicValue() {
  // Sums the scores of the conditions that this view meets: with a base of 2, a met condition of 1
  // and an unmet one of 5, the result is 3.
  const auto bonus = [this](const std::vector<std::shared_ptr<ScoreByCondition>>& conditions) {
    float sum = 0;
    for (const auto& condition : conditions) {
      if (condition && condition->IsMeetCondition(*this)) sum += condition->score;
    }
    return sum;
  };
  manaResourceScore = metadata->manaScore() + bonus(metadata->manaScoreByCondition);
  useCardScore = metadata->useCardScore() + bonus(metadata->useCardScoreByCondition);
  skillScore = metadata->skillBasicScore;
}

void RuntimeBotCard::SelectCreature() {
  const std::optional<Creatures> filtered = metadata->FilterSkillTargets(skillTargetableCreatureList);
  // When the filter leaves nobody, the selection stays unset and the score gets no bonus. A card
  // that must have targets is then refused by CheckRequirement, although targets exist on the
  // board.
  if (!filtered || filtered->empty()) return;
  Creatures answer;
  const ITargetPriorityOption* winner = Preferred(*this, metadata->skillTargetPriority,
                                                  aiProfile->additionalSkillTargetPriority, filtered, answer);
  if (!winner) return;
  skillScore += winner->score();
  // Takes targets from the front, in the preference's order: 3 found and 2 needed gives the first
  // two, 1 found and 2 needed gives one. A negative need is raised to 0 first, since as a size_t
  // it would become huge and select everyone.
  const auto count = std::min<size_t>(std::max(card->needTargetCountBeforeUse, 0), answer.size());
  skillSelectedCreatureList = Creatures(answer.begin(), answer.begin() + static_cast<std::ptrdiff_t>(count));
}

RuntimeBotPawn::RuntimeBotPawn(Ref<Pawn> botPawn, std::shared_ptr<BotCardMetadata> pawnMetadata,
                               std::shared_ptr<BotAiProfile> profile)
    : pawn(std::move(botPawn)), metadata(std::move(pawnMetadata)), aiProfile(std::move(profile)) {
  SelectAttackTarget();
}

// A pawn that cannot attack, or has no one to attack, keeps its base score and no target, which is
// what BotPawnAttackAction::CheckRequirement looks for.
void RuntimeBotPawn::SelectAttackTarget() {
  attackScore = metadata->attackScore();
  if (pawn->GetCanAtk()) attackableTargets = Board::instance->GetAttackableTargets(*pawn);
  if (!attackableTargets || attackableTargets->empty()) return;
  const std::optional<Creatures> filtered = metadata->FilterAttackTargets(attackableTargets);
  Creatures answer;
  const ITargetPriorityOption* winner = Preferred(
      *this, metadata->attackTargetPriority, aiProfile->additionalAttackTargetPriority, filtered, answer);
  if (!winner) return;
  attackScore += winner->score();
  // Targets that the winning preference rates alike are drawn at random, unlike skill targets,
  // which are taken from the front. The answer is not empty here, because Preferred names a winner
  // only when it found someone.
  attackTarget = answer[Random::Rules().Index(answer)];
}

// ---- The moves

BotBasicAction::BotBasicAction(BotAIController& controller) : _controller(&controller) {
  // The profile must be set by now; BeginAction starts no turn without one. Both waits are fixed
  // when the move is built.
  const BotAiProfile& profile = *controller.botAiProfile();
  _preActionTime = profile.preActionTime.GetValue();
  _postActionTime = profile.postActionTime.GetValue();
}

const BotAiProfile& BotBasicAction::aiProfile() const { return *_controller->botAiProfile(); }

Routine BotBasicAction::DoAction() {
  madeMove_ = false;
  if (_preActionTime > 0) co_await Seconds(_preActionTime);
  // The turn test lets the wait finish when the turn ends before the bot may act again; otherwise
  // the routine could hang here.
  co_await Until([] { return !IsBotsTurn() || Host().CanAct(); });
  // CanAct is asked again because the wait may have ended with the turn. In that case no move is
  // made and madeMove_ stays false.
  madeMove_ = Host().CanAct() && MakeMove();
  if (!WaitsToRest()) co_return;
  // Lets the effects of the move play out before the next decision reads the board. A missing or
  // finished match also ends the wait, as it might never come to rest.
  co_await Until([] {
    const GameSceneMgr* match = GameSceneMgr::instance.get();
    return !match || match->HasEnded() || match->IsIdle();
  });
  if (_postActionTime > 0) co_await Seconds(_postActionTime);
}

BotAddManaAction::BotAddManaAction(BotAIController& controller, std::vector<RuntimeBotCard*> allCards)
    : BotBasicAction(controller), _allCards(std::move(allCards)) {}

bool BotAddManaAction::CheckRequirement() {
  // At 9 maximum mana a card can still be added, at 10 no more.
  return Match().canAddMana && Match().info(kBot).GetMaxManaCount() <= 9 && !_allCards.empty();
}

// Adds to the scores held in the shared card views, so it must run once per round; a second call
// on the same views would count the bonuses twice.
float BotAddManaAction::ProcessScore() {
  const int maxMana = Match().info(kBot).GetMaxManaCount();
  const BotAiProfile& profile = aiProfile();
  if (profile.manaPreferUnusableCard) {
    for (RuntimeBotCard* card : _allCards) {
      if (!card->isSummonable) card->manaResourceScore += 1;
      const int cost = card->card->GetCardManaBoundedVal();
      // Whole points: a 7-cost card at 4 mana gains 1.
      const int excess = cost > maxMana ? (cost - maxMana) / 2 : 0;
      card->manaResourceScore += static_cast<float>(excess);
    }
  }
  _actionScore = kNoManaCard;
  // Without a filter for this amount of mana, or with no card passing it, the move keeps the
  // fallback score and no target, and MakeMove then returns false.
  const CardFilterByTotalMana* filter = profile.GetCardFilterByTotalMana(maxMana);
  if (!filter) return _actionScore;
  std::vector<RuntimeBotCard*> result = filter->FilterCards(_allCards);
  if (result.empty()) return _actionScore;
  for (RuntimeBotCard* card : result) {
    for (const auto& condition : profile.manaScoreByCondition) {
      if (condition && condition->IsMeetCondition(*card)) card->manaResourceScore += condition->score;
    }
  }
  // Highest score first; equal cards stay in the filter's order, so the first of them is given up.
  std::ranges::stable_sort(result, std::greater{}, &RuntimeBotCard::manaResourceScore);
  _resultList = std::move(result);
  _targetCard = _resultList.front()->card;
  _actionScore = _resultList.front()->manaResourceScore;
  return _actionScore;
}

std::string BotAddManaAction::ToString() const {
  std::string text = ActionName() + " _targetCard: ";
  text +=
      _targetCard ? fmt::format("{}({})", _targetCard->myCardData->cardId, _targetCard->node().name) : "Null";
  text += " resultList: ";
  if (_resultList.empty()) return text + "Null";
  for (size_t i = 0; i < _resultList.size(); ++i) {
    const RuntimeBotCard& card = *_resultList[i];
    text += fmt::format("{}[{}, {}({})]", i ? "," : "", card.manaResourceScore, card.cardData->cardId,
                        card.card->node().name);
  }
  return text;
}

bool BotAddManaAction::MakeMove() { return _targetCard && Host().PutHandCardIntoManaBar(_targetCard); }

BotUseCardAction::BotUseCardAction(BotAIController& controller, RuntimeBotCard& card)
    : BotBasicAction(controller), targetCard(&card) {}

bool BotUseCardAction::CheckRequirement() {
  const RuntimeBotCard& view = *targetCard;
  if (!view.isSummonable) return false;
  const bool hasTargetable = view.skillTargetableCreatureList && !view.skillTargetableCreatureList->empty();
  // Choosing matters only when the card asks for targets and has some on offer. Then the selection
  // must match the count exactly: 1 chosen of 2 needed fails, so the card is not offered with too
  // few targets.
  if (!view.card->needTargetsBeforeUse || !hasTargetable) return true;
  return view.skillSelectedCreatureList &&
         static_cast<int>(view.skillSelectedCreatureList->size()) == view.card->needTargetCountBeforeUse;
}

float BotUseCardAction::ProcessScore() { return _actionScore = targetCard->GetUseCardScore(); }

// The unique id keeps two copies of a card apart, so turning one down does not bar the other.
std::string BotUseCardAction::Key() const {
  return fmt::format("{}:{}", ActionName(), targetCard->card->cardUniqueId());
}

// References that are empty by now are skipped, so the host may get fewer targets than were
// selected.
std::vector<Ref<Node>> BotUseCardAction::TargetObjects() const {
  std::vector<Ref<Node>> objects;
  if (targetCard->skillSelectedCreatureList) {
    for (const Ref<Creature>& creature : *targetCard->skillSelectedCreatureList) {
      if (creature) objects.push_back(creature->node());
    }
  }
  return objects;
}

bool BotMagicCardAction::MakeMove() { return Host().UseMagicCard(targetCard->card, TargetObjects()); }

bool BotEvolveCardAction::MakeMove() { return Host().EvolvePawn(targetCard->card, TargetObjects()); }

bool BotSummonPawn::CheckRequirement() {
  return HasRoomForPawn(kBot) && BotUseCardAction::CheckRequirement();
}

bool BotSummonPawn::MakeMove() { return Host().SummonPawnByCard(targetCard->card, 0, TargetObjects()); }

BotPawnAttackAction::BotPawnAttackAction(BotAIController& controller, RuntimeBotPawn& pawn)
    : BotBasicAction(controller), attacker(&pawn) {}

bool BotPawnAttackAction::CheckRequirement() { return static_cast<bool>(attacker->attackTarget); }

float BotPawnAttackAction::ProcessScore() { return _actionScore = attacker->attackScore; }

// Names the attacker but not its target, so one refused attack bars this pawn from attacking for
// the rest of the turn, even if another target would be picked later.
std::string BotPawnAttackAction::Key() const {
  return fmt::format("{}:{}", ActionName(), attacker->pawn->pawnUniqueId());
}

bool BotPawnAttackAction::MakeMove() { return Host().CreatureAttack(attacker->pawn, attacker->attackTarget); }

bool BotEndTurnAction::CheckRequirement() { return IsBotsTurn(); }

bool BotEndTurnAction::MakeMove() {
  LogDebug("End Turn");
  Host().OpponentEndTurn();
  return true;
}

// ---- The controller

Routine BotAIController::SetupOpponentLogic(std::shared_ptr<SinglePlayRoomData> roomData) {
  // A room of another type gives null here and ends in the error below. The profile then stays
  // unset, and BeginAction plays nothing.
  _roomData = std::dynamic_pointer_cast<BotRoomData>(roomData);
  _botData = _roomData ? _roomData->GetBotData() : nullptr;
  if (!_botData || !_botData->botAiProfile) {
    LogError("[BotAIController] The room's opponent has no play profile");
    co_return;
  }
  _botAiProfile = _botData->botAiProfile;
  co_await NextFrame();
  // Overrides are stored before the deck is loaded, because LoadBotCardData leaves alone any id
  // that is already present. Of two overrides for one card, the later wins.
  for (const auto& metadata : _botAiProfile->overrideBotCardDataList) {
    if (metadata) _loadedBotCardData[metadata->cardId()] = metadata;
  }
  for (const std::string& cardId : _botData->deckCardIdList) co_await LoadBotCardData(cardId);
}

// The id is taken by value, since a reference could dangle while the routine is suspended in the
// load.
Routine BotAIController::LoadBotCardData(std::string cardId) {
  if (_loadedBotCardData.contains(cardId)) co_return;
  std::shared_ptr<BotCardMetadata> metadata;
  if (AssetBundleManager::instance) {
    const auto load =
        AssetBundleManager::instance->LoadAssetFromBundle<BotCardMetadata>(cardId, kMetadataBundle);
    co_await load;
    metadata = load.asset();
  }
  // With no bundle manager or no asset, a default is stored, so a card is looked up only once and
  // the views find metadata to read.
  _loadedBotCardData[cardId] = metadata ? metadata : BotCardMetadata::CreateDefault(cardId);
}

std::shared_ptr<BotCardMetadata> BotAIController::MetadataOf(const std::string& cardId) const {
  const auto found = _loadedBotCardData.find(cardId);
  return found != _loadedBotCardData.end() ? found->second : nullptr;
}

void BotAIController::BeginAction() {
  // Stops a turn still running before its refusals are cleared, so that two routines do not play
  // at once. The refusals belong to the old board and would wrongly bar moves now.
  turn_.Stop();
  refusedThisTurn_.clear();
  if (_botAiProfile) turn_ = StartRoutine(PlayTurn());
}

// What is under way belongs to the turn that has ended.
void BotAIController::OnEndTurn() { turn_.Stop(); }

Routine BotAIController::PlayTurn() {
  while (IsBotsTurn()) co_await RunNextAction();
}

Routine BotAIController::RunNextAction() {
  LogDebug("[BotAIController] RunNextAction");
  _runtimeHandCardList.clear();
  for (const Ref<Card>& card : Host().GetAllHandCards(SinglePlayModeManager::HandsCardType::Any)) {
    // The id is copied before the load, because the card may be gone when the routine resumes; the
    // null test after the wait covers that. Cards from outside the deck list get their metadata
    // here.
    const std::string cardId = card->myCardData->cardId;
    if (!MetadataOf(cardId)) co_await LoadBotCardData(cardId);
    if (!card) continue;
    // Each view has its own allocation, so the pointers that moves keep to it stay valid while the
    // vector grows.
    _runtimeHandCardList.push_back(
        std::make_unique<RuntimeBotCard>(card, MetadataOf(cardId), _botAiProfile, Match().info(kBot)));
  }
  _runtimePawnList.clear();
  for (const Ref<Pawn>& pawn : Host().GetUsablePawn()) {
    const std::string cardId = pawn->GetCardData()->cardId;
    if (!MetadataOf(cardId)) co_await LoadBotCardData(cardId);
    if (!pawn) continue;
    _runtimePawnList.push_back(std::make_unique<RuntimeBotPawn>(pawn, MetadataOf(cardId), _botAiProfile));
  }
  std::vector<std::shared_ptr<BotBasicAction>> moves = GetPossibleAction();
  // A move that the host has turned down this turn would be chosen again on the same board.
  std::erase_if(moves, [this](const auto& move) { return refusedThisTurn_.contains(move->Key()); });
  // Scoring changes the card views, so it runs once for each move ahead of the sort, whose
  // comparison only reads stored scores.
  for (const auto& move : moves) move->ProcessScore();
  // Best score first, then the higher priority, then the order of GetPossibleAction. With scores
  // 5, 5, 3 and priorities 1, 2, 9, the second move is played.
  std::ranges::stable_sort(moves, [](const auto& a, const auto& b) {
    if (a->ActionScore() != b->ActionScore()) return a->ActionScore() > b->ActionScore();
    return a->ActionPriority() > b->ActionPriority();
  });
  _currAction = nullptr;
  if (IsDevelopBuild()) DebugDecision(&moves);
  // If refusals have removed every move, ending the turn is still tried.
  _currAction = moves.empty() ? std::make_shared<BotEndTurnAction>(*this) : moves.front();
  LogDebug("[BotAIController] RunNextAction[{}]: {}.DoAction", _currAction->ActionScore(),
           _currAction->ActionName());
  // The local pointer keeps the move alive while DoAction is suspended, whatever happens to
  // _currAction.
  const std::shared_ptr<BotBasicAction> move = _currAction;
  co_await move->DoAction();
  // Also reached when the turn ended before the move could be made; the entry does no harm, as
  // BeginAction clears the set.
  if (!move->madeMove()) refusedThisTurn_.insert(move->Key());
  LogDebug("[BotAIController] FinishAction: {}", move->ActionName());
  _currAction = nullptr;
}

std::vector<std::shared_ptr<BotBasicAction>> BotAIController::GetPossibleAction() {
  std::vector<std::shared_ptr<BotBasicAction>> moves;
  // Only moves whose requirement holds now are kept, so scoring can rely on it; an attack, for
  // example, has its target by then.
  const auto keep = [&moves](std::shared_ptr<BotBasicAction> move) {
    if (move->CheckRequirement()) moves.push_back(std::move(move));
  };
  if (Match().canAddMana &&
      Host().opponentTurnState() == SinglePlayModeManager::PlayerTurnState::PlayerAction &&
      Match().info(kBot).GetMaxManaCount() <= 9) {
    std::vector<RuntimeBotCard*> hand;
    hand.reserve(_runtimeHandCardList.size());
    for (const auto& card : _runtimeHandCardList) hand.push_back(card.get());
    keep(std::make_shared<BotAddManaAction>(*this, std::move(hand)));
  }
  for (const auto& card : _runtimeHandCardList) {
    switch (card->cardType) {
      case RuntimeBotCard::CardType::Magic: keep(std::make_shared<BotMagicCardAction>(*this, *card)); break;
      case RuntimeBotCard::CardType::Evolve: keep(std::make_shared<BotEvolveCardAction>(*this, *card)); break;
      case RuntimeBotCard::CardType::Pawn: keep(std::make_shared<BotSummonPawn>(*this, *card)); break;
    }
  }
  for (const auto& pawn : _runtimePawnList) {
    if (pawn->pawn->GetCanAtk()) keep(std::make_shared<BotPawnAttackAction>(*this, *pawn));
    const size_t activeSkills = ActiveSkillsOf(*pawn->pawn->GetCardData()).size();
    for (size_t i = 0; i < activeSkills && pawn->pawn->GetCanUseActive(); ++i)
      keep(std::make_shared<BotPawnActiveSkillAction>(*this, pawn->pawn));
  }
  // The champion's skill is offered at most while it is unused this turn and its cost is covered
  // by usable mana.
  if (ChampSkillManager::instance) {
    ChampSkill& skill = ChampSkillManager::instance->skill(kBot);
    if (!skill.usedThisTurn && Match().info(kBot).GetUsableManaCount() >= skill.GetSkillCost())
      keep(std::make_shared<BotUseChampSkillAction>(*this, &skill));
  }
  // Added last, so that on equal score and priority the stable sort puts any other move ahead of
  // ending the turn.
  keep(std::make_shared<BotEndTurnAction>(*this));
  return moves;
}

// Prints stored scores and computes none, so ProcessScore must have run on the list. A null list
// gets its own message, while an empty one prints just the heading.
void BotAIController::DebugDecision(const std::vector<std::shared_ptr<BotBasicAction>>* list) const {
  std::string text = "++++++++++++++ DebugDecision:";
  if (!list) {
    LogDebug("{}\nNull Action List", text);
    return;
  }
  for (const auto& move : *list) text += fmt::format("\n{}, {}", move->ActionScore(), move->ToString());
  LogDebug("{}", text);
}

}  // namespace gemward::v2
