#include "support/match/soak_match.h"

#include <set>

#include "game/data/cards/card_data_manager.h"
#include "game/data/champions/champion_data.h"
#include "game/data/config/game_config_data.h"
#include "game/match/game_scene_mgr.h"
#include "game/match/loaders/group_bot_match_data.h"
#include "game/match/tutorial/tutorial_room_data.h"
#include "game/online/match/game_turn_mgr.h"
#include "game/skills/skill_manager.h"
#include "support/match/faulty_match.h"
#include "support/packed_content.h"

namespace gemward {
namespace {

using PlayerData = GameRoomManager::PlayerData;

constexpr int kNaturesInADeck = 2;
constexpr double kLongestMatchSeconds = 4 * 3600;

// The champions that the tutorial matches bring: only their scripts can play them.
std::set<std::string> ScriptedChampionIds() {
  std::set<std::string> ids;
  const auto& tutorials = PackedBundles().at("tutorial_asset");
  for (const std::string& id : tutorials->Ids(AssetKind::Data)) {
    const auto room = tutorials->LoadData<TutorialRoomData>(id);
    if (!room) continue;
    for (const auto& player : {room->myPlayerData, room->opponentPlayerData}) {
      if (player) ids.insert(player->championId);
    }
  }
  return ids;
}

// Of players and bots, but not those that only a script can play.
std::vector<std::string> ChampionIds() {
  const std::set<std::string> scripted = ScriptedChampionIds();
  std::vector<std::string> ids;
  for (const char* list : {"ChampsData", "BotChampsData"}) {
    const auto champions = PackedBundles().at("champions")->LoadData<ChampionsData>(list);
    for (const ChampionData& champion : champions->championsData) {
      if (!scripted.contains(champion.id)) ids.push_back(champion.id);
    }
  }
  return ids;
}

PlayerData RandomPlayerData(Random& random) {
  CardDataManager::CardList pool;
  for (int natures = 0; natures < kNaturesInADeck || pool.empty(); ++natures) {
    const auto nature = static_cast<CardData::Nature>(random.Range(0, CardData::kNatureCount));
    std::ranges::copy_if(CardDataManager::instance->GetCollectableCardDataList(), std::back_inserter(pool),
                         [nature](const CardDataPtr& card) { return card->nature == nature; });
  }
  const std::vector<std::string> champions = ChampionIds();
  PlayerData player;
  player.champID = random.Pick(champions);
  for (int i = 0; i < GameConfigData::Get().maxCardInDeck; ++i)
    player.deckCardIdArray.push_back(random.Pick(pool)->cardId);
  return player;
}

PlayerData SamplePlayerData(Random& random) {
  const std::vector<JsonView> decks = JsonView(PackedServerContent())["sample_decks"]["decks"].Items();
  const JsonView deck = random.Pick(decks);
  PlayerData player;
  player.champID = deck["champId"].String();
  for (const auto& [cardId, copies] : deck["cards"].Entries()) {
    player.deckCardIdArray.insert(player.deckCardIdArray.end(), copies.Int(), std::string(cardId));
  }
  return player;
}

// The turn timer would end a bot's turn that hangs, and so hide it.
void WaitForTheBot(World& world, const Table& table) {
  world.RunUntil(
      [&] {
        return table.HasEnded() || GameSceneMgr::instance->turnEnded || GameSceneMgr::instance->IsMyTurn();
      },
      "the bot to end its turn", GameConfigData::Get().totalTime - 10);
}

void PlayToTheEnd(World& world, Table& table, Random& random) {
  std::deque<RandomPlayer> players;
  for (Client* client : table.clients()) players.emplace_back(*client, random.Next());
  const auto anyIsAsked = [&players] { return std::ranges::any_of(players, &RandomPlayer::IsAsked); };
  while (!table.HasEnded()) {
    if (world.seconds() > kLongestMatchSeconds)
      throw Stall("the match goes on and on\n" + world.DescribeClients());
    for (RandomPlayer& player : players) {
      if (player.IsAsked()) player.Answer();
    }
    if (!table.Settle(anyIsAsked) || table.HasEnded()) continue;
    const auto mover = std::ranges::find_if(players, &RandomPlayer::CanMove);
    mover == players.end() ? WaitForTheBot(world, table) : mover->Move();
  }
  for (Client* client : table.clients()) client->WaitFor("BattleResultPage");
}

}  // namespace

Table::Match DrawMatch(DuelForm form, SoakDecks decks, Random& random) {
  Table::Match match;
  MountPackedBundles();
  for (const Side seat : kSides) {
    match.players[seat] = decks == SoakDecks::Sample ? SamplePlayerData(random) : RandomPlayerData(random);
  }
  match.first = random.Pick(kSides);
  if (form != DuelForm::Online) {
    const auto rooms =
        PackedBundles().at("main_scene_asset")->LoadData<GroupBotMatchData>("TrainingBotMatchData");
    if (!rooms) throw HarnessError("the content has no TrainingBotMatchData");
    match.bot = rooms->GetBotMatchData(random);
  }
  return match;
}

SoakResult PlaySoakMatch(DuelForm form, SoakDecks decks, uint64_t seed, std::string& problem,
                         bool hasFaults) {
  using enum SoakResult::Outcome;
  SoakResult result;
  Random random(seed);
  World world({.seed = seed});
  try {
    Table table(world, form);
    const Table::Match match = DrawMatch(form, decks, random);
    if (form == DuelForm::AgainstBot) {
      const std::string& champion =
          match.players[table.SideOn(*table.clients().front(), Side::Enemy)].champID;
      champion.copy(result.botChampion.data(), result.botChampion.size() - 1);
    }
    if (hasFaults && form == DuelForm::Online) {
      PlayWithFaults(world, table, match, random, result);
    } else {
      table.Start(match);
      PlayToTheEnd(world, table, random);
    }
    for (Client* client : table.clients()) {
      if (!client->running() || !(client->Use(), SkillManager::instance)) continue;
      for (const SkillAction action : SkillManager::instance->actionsSeen())
        result.actionsSeen.set(static_cast<int>(action));
    }
    result.botWon = form == DuelForm::AgainstBot &&
                    GameSceneMgr::instance->finalResult == GameSceneMgr::EndGameState::Lose;
    // No input is bad here, so a warning means that one client has refused the other's move.
    if (!hasFaults && !world.warnings().empty()) throw HarnessError("warned: " + world.warnings().front());
    result.outcome = Finished;
  } catch (const std::exception& error) {
    result.outcome = dynamic_cast<const Stall*>(&error)           ? Stalled
                     : dynamic_cast<const ClientsDiffer*>(&error) ? Differed
                                                                  : Failed;
    problem = error.what();
  }
  result.gameSeconds = world.seconds();
  return result;
}

}  // namespace gemward
