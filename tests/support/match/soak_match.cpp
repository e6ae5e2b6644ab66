/*
 * Plays one whole match from a seed and records how it went. The match is drawn first, then
 * players are made for the people's sides, and one loop answers their questions, waits for rest
 * and begins moves until the end. The draws share one Random, so a draw added or moved changes
 * what the same seed gives after it. While a computer plays, its turns are timed from inside the
 * waits. Failures are thrown where they arise and become an outcome at the single catch in
 * PlaySoakMatch.
 */
#include "support/match/soak_match.h"

#include <optional>
#include <set>

#include "game/ai/bot/bot_play_profile.h"
#include "game/ai/bot/bot_room_data.h"
#include "game/ai/bot/card_metadata.h"
#include "game/ai/story_room_data.h"
#include "game/ai/v1/bot_ai_controller.h"
#include "game/ai/v2/bot_config.h"
#include "game/data/cards/card_data_manager.h"
#include "game/data/champions/champion_data.h"
#include "game/data/config/game_config_data.h"
#include "game/match/game_scene_mgr.h"
#include "game/match/loaders/group_bot_match_data.h"
#include "game/match/tutorial/tutorial_room_data.h"
#include "game/online/match/game_turn_mgr.h"
#include "game/skills/skill_manager.h"
#include "support/match/faulty_match.h"
#include "support/match/skilled_player.h"
#include "support/packed_content.h"

namespace gemward {
namespace {

using PlayerData = GameRoomManager::PlayerData;

constexpr int kNaturesInADeck = 2;
// In the world's seconds, 14400 in all; a match that goes beyond them counts as stalled.
constexpr double kLongestMatchSeconds = 4 * 3600;

// The champions that the tutorial matches bring: only their scripts can play them.
std::set<std::string> ScriptedChampionIds() {
  std::set<std::string> ids;
  const auto& tutorials = PackedBundles().at("tutorial_asset");
  for (const std::string& id : tutorials->Ids(AssetKind::Data)) {
    // Data that does not load as a tutorial room is passed over.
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
  // The same nature can be drawn twice; its cards then stand in the pool twice, which leaves the
  // odds among them even. Drawing goes on past two natures while the pool is empty, so the loop
  // needs collectable cards in the content to end.
  for (int natures = 0; natures < kNaturesInADeck || pool.empty(); ++natures) {
    const auto nature = static_cast<CardData::Nature>(random.Range(0, CardData::kNatureCount));
    std::ranges::copy_if(CardDataManager::instance->GetCollectableCardDataList(), std::back_inserter(pool),
                         [nature](const CardDataPtr& card) { return card->nature == nature; });
  }
  const std::vector<std::string> champions = ChampionIds();
  PlayerData player;
  player.champID = random.Pick(champions);
  // Each place in the deck is drawn on its own, with no limit on the copies of a card.
  for (int i = 0; i < GameConfigData::Get().maxCardInDeck; ++i)
    player.deckCardIdArray.push_back(random.Pick(pool)->cardId);
  return player;
}

PlayerData SamplePlayerData(Random& random) {
  const std::vector<JsonView> decks = JsonView(PackedServerContent())["sample_decks"]["decks"].Items();
  const JsonView deck = random.Pick(decks);
  PlayerData player;
  player.champID = deck["champId"].String();
  // The content counts copies, while the deck lists one id for each card: an entry with 3 copies
  // adds its id three times.
  for (const auto& [cardId, copies] : deck["cards"].Entries()) {
    player.deckCardIdArray.insert(player.deckCardIdArray.end(), copies.Int(), std::string(cardId));
  }
  return player;
}

// Times the computer's turns, from their start to their end, as the match goes on. The turn timer would end
// a turn in which the computer hangs, and so hide it: a turn that lasts that long fails the match.
class BotTurnWatch {
 public:
  BotTurnWatch(World& world, const Table& table, SoakResult& result)
      : world_(world), isAgainstBot_(table.form() == DuelForm::AgainstBot), result_(result) {}

  // Needs calling throughout the waits, as it sees the turn only at its polls. The first poll
  // within the computer's turn sets since_, and the first one after it measures once more before
  // clearing: a turn seen at 100 seconds and found over at 112 counts as 12.
  void Poll() {
    const GameSceneMgr* match = GameSceneMgr::instance.get();
    if (!isAgainstBot_ || !match) return;
    const bool isBots = match->myGameState == GameSceneMgr::GameState::EnemyTurn && !match->turnEnded;
    const double now = world_.seconds();
    if (isBots && !since_) since_ = now;
    if (!since_) return;
    result_.longestBotTurnSeconds = std::max(result_.longestBotTurnSeconds, now - *since_);
    // Cleared before the limit is tested, so a turn that has just ended is recorded but does not
    // count as hanging.
    if (!isBots) since_.reset();
    if (since_ && now - *since_ >= GameConfigData::Get().totalTime - 5)
      throw Stall("the computer's turn lasts until the timer\n" + world_.DescribeClients());
  }

 private:
  World& world_;
  bool isAgainstBot_;
  SoakResult& result_;
  std::optional<double> since_;
};

// The limit is 10 seconds short of a full turn and the watch's is 5 short. With a totalTime of 90,
// a wait that begins with the turn reaches its limit at 80, before the watch's 85.
void WaitForTheBot(World& world, const Table& table, BotTurnWatch& watch) {
  world.RunUntil(
      [&] {
        // Polled before the condition is tested, so the poll that sees the turn over still records
        // its length.
        watch.Poll();
        // HasEnded comes first because it also makes the table's client current, which the two
        // reads after it rely on.
        return table.HasEnded() || GameSceneMgr::instance->turnEnded || GameSceneMgr::instance->IsMyTurn();
      },
      "the bot to end its turn", GameConfigData::Get().totalTime - 10);
}

// `players` play the people's sides; each has IsAsked, Answer, CanMove and Move.
template <class Players>
void PlayToTheEnd(World& world, Table& table, Players& players, SoakResult& result) {
  BotTurnWatch watch(world, table, result);
  // Settle calls this over and over while it waits, which keeps the watch polled there too.
  const auto anyIsAsked = [&players, &watch] {
    watch.Poll();
    return std::ranges::any_of(players, [](auto& player) { return player.IsAsked(); });
  };
  while (!table.HasEnded()) {
    if (world.seconds() > kLongestMatchSeconds)
      throw Stall("the match goes on and on\n" + world.DescribeClients());
    // Questions are answered before the wait, since a player who is asked would interrupt it at
    // once.
    for (auto& player : players) {
      if (player.IsAsked()) player.Answer();
    }
    // False means that someone was asked during the wait, so the loop goes round to answer. A
    // match that is over also counts as being at rest, hence the second test before anyone looks
    // for a move.
    if (!table.Settle(anyIsAsked) || table.HasEnded()) continue;
    // A rest is reached when either seat can act, the computer's included. If no player here can
    // move, the turn is taken to be the computer's.
    const auto mover = std::ranges::find_if(players, [](auto& player) { return player.CanMove(); });
    mover == players.end() ? WaitForTheBot(world, table, watch) : mover->Move();
  }
  for (Client* client : table.clients()) client->WaitFor("BattleResultPage");
}

// The kind of computer that a room's template makes.
std::string KindOfTemplate(const Template& opponent) {
  // A missing template gives an empty view and so ends in the empty name. Where a template has
  // several of these components, the first one tested decides.
  const JsonView components = opponent ? opponent->root["components"] : JsonView();
  if (components.Has("RandomPosibleActionAI")) return "random";
  if (components.Has("BotAIControllerV1")) return "turns";
  if (components.Has("BotAIDataController")) return "phases";
  if (components.Has("StoryPhaseAI")) return "story";
  return "";
}

// A scripted room is told by the components of its opponent's template, the other two by the type
// of the room itself. A room that fits none gets the empty name.
std::string KindOf(const SinglePlayRoomData& room) {
  if (const auto* scripted = dynamic_cast<const v1::BotRoomData*>(&room))
    return KindOfTemplate(scripted->opponentAI);
  if (dynamic_cast<const v2::BotRoomData*>(&room)) return "scored";
  if (dynamic_cast<const bot::BotRoomData*>(&room)) return "profile";
  return "";
}

}  // namespace

std::vector<std::shared_ptr<SinglePlayRoomData>> RoomsOfKind(const std::string& kind) {
  MountPackedBundles();
  std::vector<std::shared_ptr<SinglePlayRoomData>> rooms;
  for (const char* name : {"main_scene_asset", "story_scene_asset"}) {
    const Bundle& bundle = *PackedBundles().at(name);
    for (const std::string& id : bundle.Ids(AssetKind::Data)) {
      const auto room = std::dynamic_pointer_cast<SinglePlayRoomData>(bundle.LoadData<Bindable>(id));
      // Either the room's own name or its kind will do. A story room left out of the profile kind
      // below can still be had by its name.
      if (!room || (room->assetName != kind && KindOf(*room) != kind)) continue;
      // The story's computers of the full play profile are the story's own test's.
      if (kind == "profile" && dynamic_cast<const StoryRoomData*>(room.get())) continue;
      rooms.push_back(room);
    }
  }
  // Refused here because DrawMatch picks from the list at random and needs at least one room.
  if (rooms.empty()) throw HarnessError("no computer of the kind " + kind);
  return rooms;
}

Table::Match DrawMatch(DuelForm form, SoakDecks decks, Random& random, const SoakOpponent& opponent) {
  Table::Match match;
  MountPackedBundles();
  for (const Side seat : kSides) {
    // Both seats are drawn even if the computer then keeps its own deck. The same seed thus gives
    // the person the same deck, and the same seat the first turn, whatever opponent is asked for.
    match.players[seat] = decks == SoakDecks::Sample ? SamplePlayerData(random) : RandomPlayerData(random);
  }
  match.first = random.Pick(kSides);
  if (form != DuelForm::Online && !opponent.kind.empty()) {
    // The computer keeps its own champion and deck.
    match.players[Side::Enemy] = {};
    std::vector<std::shared_ptr<SinglePlayRoomData>> rooms = RoomsOfKind(opponent.kind);
    match.bot = random.Pick(rooms);
  } else if (form != DuelForm::Online) {
    const auto rooms =
        PackedBundles().at("main_scene_asset")->LoadData<GroupBotMatchData>("TrainingBotMatchData");
    if (!rooms) throw HarnessError("the content has no TrainingBotMatchData");
    match.bot = rooms->GetBotMatchData(random);
  }
  return match;
}

SoakResult PlaySoakMatch(DuelForm form, SoakDecks decks, uint64_t seed, std::string& problem, bool hasFaults,
                         const SoakOpponent& opponent) {
  using enum SoakResult::Outcome;
  SoakResult result;
  Random random(seed);
  // Stands outside the try, so that its clock can still be read after a failure has destroyed the
  // table.
  World world({.seed = seed});
  try {
    Table table(world, form);
    const Table::Match match = DrawMatch(form, decks, random, opponent);
    if (form == DuelForm::AgainstBot) {
      std::string champion = match.players[table.SideOn(*table.clients().front(), Side::Enemy)].champID;
      // Empty when the computer keeps its own deck; its champion is then the one that its room
      // names.
      if (champion.empty() && match.bot) champion = match.bot->opponentPlayerData->championId;
      // The copy adds no terminator. Stopping one short of the array's 32 characters leaves the
      // last zero in place, so a longer name is cut to 31.
      champion.copy(result.botChampion.data(), result.botChampion.size() - 1);
      if (match.bot) match.bot->assetName.copy(result.botRoom.data(), result.botRoom.size() - 1);
    }
    if (hasFaults && form == DuelForm::Online) {
      // This gets the table before its start, whereas the other two branches start the match
      // themselves.
      PlayWithFaults(world, table, match, random, result);
    } else if (opponent.isSkilled && form == DuelForm::AgainstBot) {
      table.Start(match);
      const Bundle& bundle = *PackedBundles().at("main_scene_asset");
      const auto profile = bundle.LoadData<bot::BotPlayProfile>("CommanderProfile");
      const auto metadata = bundle.LoadData<bot::DeckMetadata>("BotDeckMetadata");
      if (!profile || !metadata) throw HarnessError("the content has no CommanderProfile");
      // A deque builds its players in place and does not need to move them, as a vector would when
      // it grows; a SkilledPlayer cannot be moved.
      std::deque<SkilledPlayer> players;
      players.emplace_back(*table.clients().front(), *profile, metadata, random.Next());
      PlayToTheEnd(world, table, players, result);
    } else {
      table.Start(match);
      std::deque<RandomPlayer> players;
      // Each player has a generator of its own, so the number of draws one makes does not shift
      // the other's.
      for (Client* client : table.clients()) players.emplace_back(*client, random.Next());
      PlayToTheEnd(world, table, players, result);
    }
    for (Client* client : table.clients()) {
      // The comma makes the client current before its SkillManager is looked up. Clients that no
      // longer run are passed over first.
      if (!client->running() || !(client->Use(), SkillManager::instance)) continue;
      // The set throws for a value of 256 or more, which would turn the match into a failed one.
      for (const SkillAction action : SkillManager::instance->actionsSeen())
        result.actionsSeen.set(static_cast<int>(action));
    }
    if (GameSceneMgr::instance) result.turns = GameSceneMgr::instance->GetRoundNum();
    // The result is read from the person's client, so a loss there is the computer's win.
    result.botWon = form == DuelForm::AgainstBot &&
                    GameSceneMgr::instance->finalResult == GameSceneMgr::EndGameState::Lose;
    // No input is bad here, so a warning means that one client has refused the other's move.
    if (!hasFaults && !world.warnings().empty()) throw HarnessError("warned: " + world.warnings().front());
    result.outcome = Finished;
  } catch (const std::exception& error) {
    // The two particular kinds are told apart by type, and any other exception counts as Failed.
    // What the result gathered before the throw, such as the longest turn, is kept.
    result.outcome = dynamic_cast<const Stall*>(&error)           ? Stalled
                     : dynamic_cast<const ClientsDiffer*>(&error) ? Differed
                                                                  : Failed;
    problem = error.what();
  }
  result.gameSeconds = world.seconds();
  return result;
}

}  // namespace gemward
