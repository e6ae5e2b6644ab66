// Two real games and a real server, each game on a virtual display of its own: the players sign up, meet
// through the ranked search and play; one game is killed and started again, takes the rejoin that the menu
// offers, the first turn passes to the second player, and the match is conceded to the rejoined one. Then the
// server's stored records must show one match, paid once, for each.
//
// With --season-end one player alone starts a ranked search a little before the season ends, as the server's
// content has it for the walk: the season's end calls the search off and is told once, the score is the one
// carried into the new season, and the server has filed no match of the old one.
//
// With --friends they meet as friends instead: one finds the other by id and asks, the other accepts; then he
// ends the friendship and asks her, and she accepts, each answer and list checked as they see them; one
// invites, the other accepts, both choose a deck and play the friend match to its result, which the server's
// records must show once for each, with nothing counted of it. Meanwhile a third player who knows both ids,
// on a client of her own, tries every way into their room, while it waits for the joiner and again while
// they play, and must be refused each time without the pair noticing her.
//
// The desktop's own pointer does every tap (xdotool). Where to aim comes from a rehearsal of the same steps
// by two clients of a world in this program, on a screen of the windows' size and in their language, which
// also checks what the players see and keeps pictures of it in DIR/pictures; when a step has been taken
// comes from what the games log with --develop: the node that a click reached, the dialogs that opened, the
// turns and the end of the match. Every wait has a deadline, and one that passes fails the command.

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <fcntl.h>
#include <fmt/ranges.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <thread>

#include "base/files.h"
#include "base/json.h"
#include "desktop/window.h"
#include "engine/assets/localization.h"
#include "engine/widgets/pointer.h"
#include "engine/widgets/text.h"
#include "game/data/common.h"
#include "game/data/config/game_config_data.h"
#include "game/data/profile/game_save_manager.h"
#include "game/data/scenes/scene_loader.h"
#include "game/match/game_scene_mgr.h"
#include "game/menus/main/main_scene_mgr.h"
#include "game/online/backend/game_sparks_manager.h"
#include "game/online/match/game_turn_mgr.h"
#include "game/online/matchmaking/match_search.h"
#include "game/ui/animation/menu_animation.h"
#include "lab/commands.h"
#include "lab/intruder.h"
#include "lab/photographer.h"
#include "lab/window_picture.h"
#include "process/server_process.h"
#include "services/rooms/room_client.h"
#include "services/services.h"
#include "support/packed_content.h"
#include "support/world.h"

namespace gemward {
namespace {

using SteadyClock = std::chrono::steady_clock;

// Each display is of the largest window size; a smaller window is made so by the desktop, as a player would.
constexpr Vec2 kDisplaySize{1600, 900};
constexpr const char* kNames[] = {"Ann", "Bram"};
constexpr int kAnn = 0, kBram = 1;
// How long one click may take to be logged before it is tried again.
constexpr auto kClickPatience = std::chrono::seconds(2);

struct MeetFlags {
  Path folder;
  double patience = 90;
  bool friends = false;
  // Seconds from the server's start to the end of the season, for a ranked search across it; none keeps the
  // content's seasons.
  std::optional<double> seasonEnd;
  // The window's size and the game's language.
  World::Options world;
};

// What the script asks of the players; a rehearsal and a performance carry it out.
class Stage {
 public:
  virtual ~Stage() = default;
  virtual void Tap(int player, const std::string& path) = 0;
  virtual void Type(int player, const std::string& text) = 0;
  virtual void WaitForScene(int player, const std::string& scene) = 0;
  virtual void WaitForTurn(int player, int turn) = 0;
  // The player whose turn the first is, as the player's own game saw it begin.
  virtual int FirstTurnOwner(int player) = 0;
  virtual void Restart(int player) = 0;
  // Until a rejoined match has been rebuilt.
  virtual void WaitForRejoin(int player) = 0;
  virtual void WaitForResult(int player) = 0;
  // Once both have entered the game, before the match.
  virtual void NoteRecords() {}
  // The back key.
  virtual void Back(int player) = 0;
  // The in-game id that the server gave the player.
  virtual int IdOf(int player) = 0;
  // Until the server has answered the event.
  virtual void WaitForReply(int player, const std::string& event) = 0;
  // Until the player waits alone in the room of the match it searched.
  virtual void WaitForOpponent(int player) = 0;
  // A third player tries to get into the friend match's room, whose creator is Ann; her own clients do
  // that, and they take no aim.
  virtual void Intrude(bool seatIsFree) {}
  // What the player sees once the screen has settled: the check names what is wrong, or nothing; a picture
  // of it is kept under the name.
  using Check = std::function<std::optional<std::string>(Client&)>;
  virtual void See(int player, const std::string& name, const Check& check) {}
  // The server's records give the player this rank score, as an operator would.
  virtual void GiveRankScore(int player, int score) = 0;
  // Until the season's end has been asked for again, with a search running when it came.
  virtual void WaitForSeasonEnd(int player) = 0;
};

// Checks of what the friends screen shows.
std::optional<std::string> Fault(bool holds, std::string what) {
  return holds ? std::nullopt : std::optional(std::move(what));
}

// The answer of the server, as its message popup words it.
Stage::Check Says(std::string term) {
  return [term](Client& client) {
    const std::string shown =
        client.Shows("ConfirmPopup/Box/Buttons/OK") ? client.TextOf("ConfirmPopup/Box/Body") : "";
    return Fault(shown == Translate(term),
                 fmt::format("the answer says \"{}\", not \"{}\"", shown, Translate(term)));
  };
}

// The names that a tab of the friends screen lists, as shown.
std::vector<std::string> Listed(Client& client, const std::string& list) {
  std::vector<std::string> names;
  const Ref<Node> content = client.Find(list + "/Viewport/Content");
  if (!content) return names;
  for (const Ref<Node>& row : content->children()) {
    const Ref<Node> name = row->activeInHierarchy() ? row->Find("Name") : nullptr;
    if (const Ref<Text> text = name ? name->GetInChildren<Text>() : nullptr) names.push_back(text->text());
  }
  return names;
}

// That the open tab is the one of the list and lists just those names; with the pending badge shown or not.
Stage::Check Lists(std::string list, std::vector<std::string> names) {
  return [list, names](Client& client) {
    const std::vector<std::string> shown = Listed(client, list);
    return Fault(
        client.Shows(list) && shown == names,
        fmt::format("{} lists [{}], not [{}]", list, fmt::join(shown, ", "), fmt::join(names, ", ")));
  };
}
Stage::Check Badge(bool shown) {
  return [shown](Client& client) {
    return Fault(client.Shows("Tabs/PendingTab/Notice") == shown,
                 shown ? "no badge over the received requests" : "a badge over no received request");
  };
}
Stage::Check Both(Stage::Check first, Stage::Check second) {
  return [first, second](Client& client) {
    std::optional<std::string> fault = first(client);
    return fault ? fault : second(client);
  };
}

void SignUp(Stage& stage, int player) {
  stage.Tap(player, "TouchButton");
  stage.Tap(player, "LoginPanel/Guest");
  stage.Tap(player, "NameField");
  stage.Type(player, kNames[player]);
  stage.Tap(player, "NameDialog/OK");
  stage.Tap(player, "ConfirmDownload/Yes");
  stage.WaitForScene(player, kMainScene);
  // The day's first visit: its login rewards, the calendar and the news.
  stage.Tap(player, "GiftReceivePopup/Display/Collect");
  stage.Tap(player, "Calendar_View/BackRoot/Back");
  stage.Tap(player, "AnnouncementSplit_View/Close");
}

// One player finds the other by id and asks; the answer says the request went out, and it is in her Sent tab.
void Ask(Stage& stage, int asker, int asked) {
  stage.Tap(asker, "Content/Search");
  stage.Tap(asker, "SearchFriendPopup/IdField");
  stage.Type(asker, std::to_string(stage.IdOf(asked)));
  stage.Tap(asker, "SearchFriendPopup/SearchGroup/Search");
  stage.Tap(asker, "PlayerDetailPopup/Left");
  stage.Tap(asker, "@Menu/Yes_Text");
  stage.WaitForReply(asker, "FRIEND_REQUEST_SEND");
  // The card offers to take the request back now.
  stage.See(asker, "asked", Both(Says("Friend/RequestSent_text"), [](Client& client) {
              const std::string left = client.TextOf("PlayerDetailPopup/Left");
              return Fault(left == Translate("Friend/CancelRequest_Text"), "the card offers " + left);
            }));
  stage.Tap(asker, "@Menu/OK_Text");
  // The answer put the card away; the search goes too.
  stage.Back(asker);
  stage.Tap(asker, "Tabs/RequestsTab");
  stage.See(asker, "sent", Lists("Requests", {kNames[asked]}));
}

// The other sees the request among those received, with the badge over them, and accepts; the answer says
// that they are friends, and the list has the one who asked.
void Accept(Stage& stage, int asked, int asker, const std::string& fromTab) {
  stage.Tap(asked, fromTab);
  stage.See(asked, "received", Both(Lists("Pending", {kNames[asker]}), Badge(true)));
  stage.Tap(asked, "Pending/Viewport/Content/friend_cell/Confirm");
  stage.Tap(asked, "@Menu/Yes_Text");
  stage.WaitForReply(asked, "FRIEND_REQUEST_ACCEPT");
  stage.See(asked, "accepted",
            Both(Says("Friend/NowFriends_text"), Both(Lists("Pending", {}), Badge(false))));
  stage.Tap(asked, "@Menu/OK_Text");
  stage.Tap(asked, "Tabs/FriendsTab");
  stage.See(asked, "friends", Lists("Friends", {kNames[asker]}));
}

// Ann finds Bram by his id and asks; he sees it among his received requests and accepts, and both lists show
// the friendship while her Sent tab is empty again. Then Bram ends it from her card and asks her in turn,
// and she accepts from her received requests. She invites him from her list, and he accepts from his
// invitations; they choose decks, play, and Ann concedes.
void FriendScript(Stage& stage) {
  for (const int player : {kAnn, kBram}) SignUp(stage, player);
  stage.NoteRecords();
  stage.Tap(kAnn, "FriendsButton");
  Ask(stage, kAnn, kBram);
  stage.Tap(kBram, "FriendsButton");
  Accept(stage, kBram, kAnn, "Tabs/PendingTab");
  stage.Tap(kAnn, "Tabs/FriendsTab");
  stage.See(kAnn, "friends", Lists("Friends", {kNames[kBram]}));
  stage.Tap(kAnn, "Tabs/RequestsTab");
  stage.See(kAnn, "sent_after", Lists("Requests", {}));

  // The other way.
  stage.Tap(kBram, "Friends/Viewport/Content/friend_cell/Detail");
  stage.Tap(kBram, "PlayerDetailPopup/Right");
  stage.Tap(kBram, "@Menu/Yes_Text");
  stage.WaitForReply(kBram, "FRIEND_UNFRIEND");
  stage.See(kBram, "unfriended", Both(Says("Friend/Unfriended_text"), Lists("Friends", {})));
  stage.Tap(kBram, "@Menu/OK_Text");
  Ask(stage, kBram, kAnn);
  Accept(stage, kAnn, kBram, "Tabs/PendingTab");
  stage.Tap(kBram, "Tabs/FriendsTab");
  stage.See(kBram, "friends_again", Lists("Friends", {kNames[kAnn]}));

  stage.Tap(kAnn, "Friends/Viewport/Content/friend_cell/Confirm");
  stage.WaitForReply(kAnn, "FRIEND_MATCH_REQUEST");
  stage.Tap(kBram, "Tabs/InvitationsTab");
  stage.Tap(kBram, "Invitations/Viewport/Content/friend_cell/Confirm");
  for (const int player : {kAnn, kBram}) stage.Tap(player, "SelectDeckPanel/Deck1");
  // Ann makes the room and waits in it, and Eve tries for the free seat before Bram takes it.
  stage.Tap(kAnn, "SelectDeckPanel/Battle");
  stage.WaitForOpponent(kAnn);
  stage.Intrude(/*seatIsFree=*/true);
  stage.Tap(kBram, "SelectDeckPanel/Battle");
  for (const int player : {kAnn, kBram}) stage.WaitForScene(player, kGameScene);
  for (const int player : {kAnn, kBram}) stage.Tap(player, "ConfirmHand");
  stage.Intrude(/*seatIsFree=*/false);
  stage.WaitForTurn(kBram, 1);
  stage.Tap(kAnn, "MenuButton");
  stage.Tap(kAnn, "InGameMainMenu/Concede");
  stage.Tap(kAnn, "YesNoPopup/Yes");
  for (const int player : {kAnn, kBram}) stage.WaitForResult(player);
}

// The rank score that the season's end finds, and the one carried into the next season.
constexpr int kOldSeasonScore = 300, kCarriedScore = 150;

// What a notice of the menu says.
Stage::Check Notices(std::string term) {
  return [term](Client& client) {
    const std::string shown =
        client.Shows("ConfirmPopup/Box/Body") ? client.TextOf("ConfirmPopup/Box/Body") : "no notice";
    return Fault(shown == Translate(term), "the notice says " + shown);
  };
}

// Ann searches a ranked match a little before the season ends, and keeps searching, the computer's offer
// coming meanwhile. The season's end calls the search off and says so, then the new season begins with the
// carried score, and the deck picker stays on ranked, counting down the new season; neither notice comes
// again.
void SeasonScript(Stage& stage) {
  SignUp(stage, kAnn);
  stage.GiveRankScore(kAnn, kOldSeasonScore);
  stage.NoteRecords();
  stage.Tap(kAnn, "Ranked");
  stage.Tap(kAnn, "Deck1");
  stage.Tap(kAnn, "PlayButton");
  stage.See(kAnn, "ranked_search", [](Client& client) {
    return Fault(client.Shows("Cancel") && MatchSearch::instance->isSearching(), "no search runs");
  });
  stage.WaitForSeasonEnd(kAnn);
  stage.See(kAnn, "season_end", Both(Notices("MainScene/RankSeasonEnd_Text"), [](Client& client) {
              return Fault(
                  !MatchSearch::instance->isSearching() && !client.Shows("@MainScene/RequestBotBattle"),
                  "the search or the computer's offer goes on");
            }));
  stage.Tap(kAnn, "ConfirmPopup/Box/Buttons/OK");
  stage.See(kAnn, "season_start", Notices("MainScene/RankSeasonStart_Text"));
  stage.Tap(kAnn, "ConfirmPopup/Box/Buttons/OK");
  stage.See(kAnn, "new_season", [](Client& client) -> std::optional<std::string> {
    const MainSceneMgr& menu = *MainSceneMgr::instance;
    if (client.Shows("ConfirmPopup/Box/Body"))
      return "a notice again: " + client.TextOf("ConfirmPopup/Box/Body");
    if (menu.battleMode != BattleMode::Ranking || !client.Shows("DeckSelection")) return "ranked is not kept";
    if (client.TextOf("SeasonLabel").empty()) return "the picker counts down to nothing";
    const int score = GameSaveManager::instance->playerProfile.playerRankScore;
    return Fault(score == kCarriedScore, fmt::format("a rank score of {}", score));
  });
}

void Script(Stage& stage) {
  for (const int player : {kAnn, kBram}) {
    SignUp(stage, player);
    stage.Tap(player, "Ranked");
    stage.Tap(player, "Deck1");
  }
  stage.NoteRecords();
  for (const int player : {kAnn, kBram}) stage.Tap(player, "PlayButton");
  for (const int player : {kAnn, kBram}) stage.WaitForScene(player, kGameScene);
  for (const int player : {kAnn, kBram}) stage.Tap(player, "ConfirmHand");
  stage.WaitForTurn(kBram, 1);

  stage.Restart(kBram);
  stage.Tap(kBram, "TouchButton");
  stage.WaitForScene(kBram, kMainScene);
  stage.Tap(kBram, "@Menu/Yes_Text");
  stage.WaitForScene(kBram, kGameScene);
  stage.WaitForRejoin(kBram);
  // The match goes on: the turn changes hands by the button.
  const int first = stage.FirstTurnOwner(kAnn);
  stage.Tap(first, "EndTurnButton");
  stage.WaitForTurn(1 - first, 2);

  stage.Tap(kAnn, "MenuButton");
  stage.Tap(kAnn, "InGameMainMenu/Concede");
  stage.Tap(kAnn, "YesNoPopup/Yes");
  for (const int player : {kAnn, kBram}) stage.WaitForResult(player);
}

// Where to click for one tap, and what the game logs once it has been reached.
struct Aim {
  std::string path;
  Vec2 windowPoint{0};
  std::string target;  // the node that takes the click
  std::string dialog;  // the dialog it lies in, which must have opened first
};

// Carries the script out in a world of this program and notes each aim.
class Rehearsal : public Stage {
 public:
  // Pictures of what the players see go to the folder.
  Rehearsal(const World::Options& options, Path pictures)
      : world_(options), photographer_(options.screenSize), pictures_(std::move(pictures)) {
    for (int player = 0; player < 2; ++player) world_.AddClient({.emptyCache = true, .develop = true});
  }

  std::deque<Aim> aims;

  void Tap(int player, const std::string& path) override {
    Client& client = world_.client(player);
    client.WaitFor(path);
    std::optional<Vec2> point;
    // Until it has stood still for a second.
    world_.RunUntil(
        [&] {
          const Ref<Node> node = client.Find(path);
          const std::optional<Vec2> now = node ? client.ReachablePoint(*node) : std::nullopt;
          client.Use();
          const bool still = now && point && glm::distance(*now, *point) < 1 && !Pointer::Get().blocked;
          if (!still) stillSince_ = world_.seconds();
          point = now;
          return still && world_.seconds() - stillSince_ >= 1;
        },
        path);
    client.Use();
    const Ref<Node> target = Pointer::PressTargetAt(*point);
    if (!target) throw HarnessError(path + " takes no click");
    Aim aim{.path = path,
            .windowPoint = ScreenToWindow(*point, world_.options().screenSize, world_.options().screenSize),
            .target = target->path()};
    if (const Ref<MenuAnimation> dialog = target->GetInParents<MenuAnimation>())
      aim.dialog = dialog->node().path();
    std::cout << fmt::format("{} taps {} at {}, {}: {}{}", kNames[player], path, aim.windowPoint.x,
                             aim.windowPoint.y, aim.target, aim.dialog.empty() ? "" : " in " + aim.dialog)
              << std::endl;
    aims.push_back(aim);
    client.Tap(*point);
  }

  void Type(int player, const std::string& text) override { world_.client(player).Type(text); }

  void WaitForScene(int player, const std::string& scene) override {
    world_.client(player).WaitForScene(scene);
  }

  void WaitForTurn(int player, int turn) override {
    Client& client = world_.client(player);
    world_.RunUntil(
        [&] {
          client.Use();
          return GameSceneMgr::instance && GameSceneMgr::instance->roundNum >= turn &&
                 GameSceneMgr::instance->IsIdle();
        },
        "the turn");
  }

  int FirstTurnOwner(int player) override {
    world_.client(player).Use();
    return GameSceneMgr::instance->isPlayerPlayFirst ? player : 1 - player;
  }

  void WaitForRejoin(int player) override {
    Client& client = world_.client(player);
    world_.RunUntil(
        [&] {
          client.Use();
          return GameSceneMgr::instance && GameTurnMgr::instance->isRecovered &&
                 !GameSceneMgr::instance->isRejoin && GameSceneMgr::instance->IsIdle();
        },
        "the rejoin");
  }

  void Restart(int player) override {
    world_.client(player).Kill();
    world_.client(player).Relaunch();
  }

  // A second after what came before, as a player would.
  void Back(int player) override {
    world_.Run(1);
    world_.client(player).Back();
    world_.Run(1);
  }

  int IdOf(int player) override {
    world_.client(player).Use();
    return GameSaveManager::instance->playerProfile.playerInGameID;
  }

  void WaitForReply(int, const std::string&) override { world_.Run(1); }

  void WaitForOpponent(int player) override {
    Client& client = world_.client(player);
    world_.RunUntil(
        [&] {
          client.Use();
          return Services::Get().rooms().isInRoom();
        },
        "the room");
    gameVersion = std::to_string(GameConfigData::Get().currentGameVersion);
  }

  // The version under which the games meet in the rooms.
  std::string gameVersion;

  // The season of the world's server ends this many seconds from now.
  void EndSeasonIn(double seconds, int64_t seasonSeconds) {
    seasonEnd_ = world_.unixMillis() / 1000 + std::llround(seconds);
    world_.backend().Configure("/ranks/seasons/firstStart", seasonEnd_ - seasonSeconds);
  }

  void GiveRankScore(int player, int score) override {
    world_.client(player).Use();
    world_.backend().EditAccount(GameSparksManager::instance->userId(),
                                 [score](server::Account& account) { account.rankScore = score; });
  }

  void WaitForSeasonEnd(int player) override {
    Client& client = world_.client(player);
    client.Use();
    if (Common::GetCurrentTimestamp() >= seasonEnd_)
      throw HarnessError("the search began after the season's end");
    world_.RunUntil(
        [&] {
          client.Use();
          return !MatchSearch::instance->isSearching();
        },
        "the search called off",
        std::max<double>(World::kPatience, seasonEnd_ - world_.unixMillis() / 1000 + 30));
    if (Common::GetCurrentTimestamp() < seasonEnd_) throw HarnessError("the search ended before the season");
  }

  void WaitForResult(int player) override {
    Client& client = world_.client(player);
    world_.RunUntil(
        [&] {
          client.Use();
          return GameSceneMgr::instance && GameSceneMgr::instance->finalResult.has_value();
        },
        "the result");
  }

  void See(int player, const std::string& name, const Check& check) override {
    Client& client = world_.client(player);
    std::optional<std::string> fault;
    // Until it holds, and what it shows has settled.
    world_.RunUntil(
        [&] {
          client.Use();
          fault = check(client);
          return !fault;
        },
        name, 10);
    world_.Run(1);
    client.Use();
    fault = check(client);
    if (fault) throw HarnessError(fmt::format("{} sees {}: {}", kNames[player], name, *fault));
    photographer_.Shoot(client,
                        pictures_ / fmt::format("{:02}_{}_{}.png", ++pictureCount_, kNames[player], name));
  }

 private:
  World world_;
  Photographer photographer_;
  Path pictures_;
  int pictureCount_ = 0;
  double stillSince_ = 0;
  int64_t seasonEnd_ = 0;
};

// Runs a program on the display to its end and returns what it printed, or throws when it fails.
std::string RunProgram(const std::string& display, const std::vector<std::string>& words) {
  int output[2];
  if (pipe(output) != 0) throw std::runtime_error("Cannot make a pipe");
  const pid_t id = fork();
  if (id < 0) throw std::runtime_error("Cannot start a process");
  if (id == 0) {
    dup2(output[1], STDOUT_FILENO);
    close(output[0]);
    setenv("DISPLAY", display.c_str(), 1);
    std::vector<char*> argv;
    argv.reserve(words.size() + 1);
    for (const std::string& word : words) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  close(output[1]);
  std::string text;
  char buffer[256];
  for (ssize_t got = 0; (got = read(output[0], buffer, sizeof buffer)) > 0;) text.append(buffer, got);
  close(output[0]);
  int status = 0;
  waitpid(id, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    throw HarnessError(fmt::format("{} failed", fmt::join(words, " ")));
  return text;
}

// A virtual display of its own for each game, so that no window covers another. It ends with this. What the
// display server says goes to its log.
class VirtualDisplay {
 public:
  explicit VirtualDisplay(const Path& logFile) {
    int output[2];
    if (pipe(output) != 0) throw std::runtime_error("Cannot start a process");
    id_ = fork();
    if (id_ < 0) throw std::runtime_error("Cannot start a process");
    if (id_ == 0) {
      prctl(PR_SET_PDEATHSIG, SIGKILL);
      close(output[0]);
      const int log = open(logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
      if (log >= 0) {
        dup2(log, STDOUT_FILENO);
        dup2(log, STDERR_FILENO);
      }
      const std::string screen = fmt::format("{}x{}x24", kDisplaySize.x, kDisplaySize.y);
      const std::string file = std::to_string(output[1]);
      // Without -noreset the server starts itself over whenever its last client leaves, as a killed game
      // does.
      execlp("Xvfb", "Xvfb", "-displayfd", file.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp",
             "-noreset", nullptr);
      _exit(127);
    }
    close(output[1]);
    // It writes the number that it took once it is ready for clients.
    std::string number;
    for (char c = 0; read(output[0], &c, 1) == 1 && c != '\n';) number += c;
    close(output[0]);
    if (number.empty()) {
      Stop();
      throw HarnessError("Xvfb did not start");
    }
    name_ = ":" + number;
  }
  ~VirtualDisplay() { Stop(); }
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;

  const std::string& name() const { return name_; }

 private:
  void Stop() {
    if (id_ <= 0) return;
    kill(id_, SIGTERM);
    waitpid(id_, nullptr, 0);
    id_ = 0;
  }

  pid_t id_ = 0;
  std::string name_;
};

// A real game in a window of its own, whose log lines are kept.
class GameProcess {
 public:
  GameProcess(const std::string& url, Path profile, Path logFile, const World::Options& options)
      : url_(url),
        profile_(std::move(profile)),
        logFile_(std::move(logFile)),
        options_(options),
        display_(Path(logFile_) += ".display") {}

  const std::string& display() const { return display_.name(); }
  ~GameProcess() { Kill(); }

  void Start() {
    int output[2];
    if (pipe(output) != 0) throw std::runtime_error("Cannot start a process");
    id_ = fork();
    if (id_ < 0) throw std::runtime_error("Cannot start a process");
    if (id_ == 0) {
      prctl(PR_SET_PDEATHSIG, SIGKILL);
      dup2(output[1], STDOUT_FILENO);
      dup2(output[1], STDERR_FILENO);
      close(output[0]);
      setenv("DISPLAY", display().c_str(), 1);
      // The game speaks the desktop's language.
      setenv("LC_ALL", options_.locale.c_str(), 1);
      const Path program = ProgramFolder() / "gemward";
      execl(program.c_str(), program.c_str(), "--server", url_.c_str(), "--profile", profile_.c_str(),
            "--develop", nullptr);
      _exit(127);
    }
    close(output[1]);
    {
      const std::lock_guard lock(mutex_);
      launchLine_ = lines_.size();
    }
    reader_ = std::thread([this, file = output[0]] { Read(file); });
  }

  // At once, as a crash would.
  void Kill() {
    if (id_ > 0) {
      kill(id_, SIGKILL);
      waitpid(id_, nullptr, 0);
      id_ = 0;
    }
    if (reader_.joinable()) reader_.join();
    window_.clear();
  }

  bool running() {
    if (id_ > 0 && waitpid(id_, nullptr, WNOHANG) != 0) id_ = 0;
    return id_ > 0;
  }

  // The index of the next line to come.
  size_t mark() {
    const std::lock_guard lock(mutex_);
    return lines_.size();
  }
  size_t launchLine() {
    const std::lock_guard lock(mutex_);
    return launchLine_;
  }
  // Whether a line from that index on holds the words, and after them the further words.
  bool Logged(std::string_view words, size_t from, std::string_view further = {}) {
    const std::lock_guard lock(mutex_);
    for (size_t i = from; i < lines_.size(); ++i) {
      const size_t at = lines_[i].find(words);
      if (at != std::string::npos && lines_[i].find(further, at + words.size()) != std::string::npos)
        return true;
    }
    return false;
  }

  const std::string& window() {
    if (!window_.empty()) return window_;
    window_ = Await([this] { return FindWindow(); }, "the window");
    if (options_.screenSize != kDisplaySize) {
      RunProgram(display(), {"xdotool", "windowsize", "--sync", window_,
                             std::to_string(std::lround(options_.screenSize.x)),
                             std::to_string(std::lround(options_.screenSize.y))});
    }
    return window_;
  }

  // Calls until it returns a value, and throws once the deadline has passed or the game has ended.
  template <class F>
  auto Await(F&& find, std::string_view what, double seconds = 90) -> std::decay_t<decltype(*find())> {
    const auto deadline = SteadyClock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
      if (auto found = find()) return *found;
      if (!running()) throw HarnessError(fmt::format("the game ended while waiting for {}", what));
      if (SteadyClock::now() > deadline)
        throw HarnessError(fmt::format("{} did not come within {} s", what, seconds));
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  }

  void AwaitLine(std::string_view words, size_t from, double seconds, std::string_view further = {}) {
    Await(
        [&]() -> std::optional<bool> {
          return Logged(words, from, further) ? std::optional(true) : std::nullopt;
        },
        fmt::format("\"{}{}\" in the log", words, further), seconds);
  }

 private:
  std::optional<std::string> FindWindow() {
    try {
      std::string text =
          RunProgram(display(), {"xdotool", "search", "--pid", std::to_string(id_), "--name", "^Gemward$"});
      if (const size_t end = text.find('\n'); end != std::string::npos && end > 0) return text.substr(0, end);
    } catch (const HarnessError&) {
      // None yet.
    }
    return std::nullopt;
  }

  void Read(int file) {
    std::ofstream log(logFile_, std::ios::app);
    std::string line;
    char c = 0;
    while (read(file, &c, 1) == 1) {
      if (c != '\n') {
        line += c;
        continue;
      }
      // The sound library's complaints about a machine without sound say nothing of the game.
      if (line.find(" ALSA ") == std::string::npos) {
        log << line << '\n' << std::flush;
        const std::lock_guard lock(mutex_);
        lines_.push_back(line);
      }
      line.clear();
    }
    close(file);
  }

  std::string url_;
  Path profile_, logFile_;
  World::Options options_;
  VirtualDisplay display_;
  pid_t id_ = 0;
  std::thread reader_;
  std::mutex mutex_;
  std::vector<std::string> lines_;
  size_t launchLine_ = 0;
  std::string window_;
};

// What the server keeps of a player.
struct Record {
  int id = 0;
  int exp = 0, coins = 0, rankScore = 0, battleCount = 0, winCount = 0;
  // The matches that the player announced, and of them those whose result has been paid, and the modes.
  int matches = 0, settled = 0;
  std::string modes;
};

Record ReadRecord(const Path& dataFolder, const std::string& name) {
  SQLite::Database database((dataFolder / "accounts.db").string(), SQLite::OPEN_READONLY, 5000);
  SQLite::Statement account(database,
                            "SELECT id, exp, coins, rank_score, battle_count, win_count FROM accounts "
                            "WHERE display_name = ?");
  account.bind(1, name);
  if (!account.executeStep()) throw HarnessError("the server keeps no account named " + name);
  const int id = account.getColumn(0).getInt();
  Record record{.id = id,
                .exp = account.getColumn(1).getInt(),
                .coins = account.getColumn(2).getInt(),
                .rankScore = account.getColumn(3).getInt(),
                .battleCount = account.getColumn(4).getInt(),
                .winCount = account.getColumn(5).getInt()};
  if (account.executeStep()) throw HarnessError("the server keeps two accounts named " + name);
  SQLite::Statement matches(database,
                            "SELECT count(*), count(NULLIF(reply, '')), ifnull(group_concat(mode), '') FROM "
                            "matches WHERE account = ?");
  matches.bind(1, id);
  matches.executeStep();
  record.matches = matches.getColumn(0).getInt();
  record.settled = matches.getColumn(1).getInt();
  record.modes = matches.getColumn(2).getString();
  return record;
}

// Carries the script out on the real games, aiming where the rehearsal did.
class Performance : public Stage {
 public:
  // The script has that many players; a season that the server's content makes end then is waited for.
  Performance(const MeetFlags& flags, std::deque<Aim> aims, const std::string& url, Path data,
              std::string gameVersion, int players, int64_t seasonEnd)
      : flags_(flags),
        aims_(std::move(aims)),
        url_(url),
        data_(std::move(data)),
        gameVersion_(std::move(gameVersion)),
        seasonEnd_(seasonEnd) {
    for (int player = 0; player < players; ++player) {
      games_.push_back(std::make_unique<GameProcess>(url, flags.folder / kNames[player],
                                                     flags.folder / fmt::format("{}.log", kNames[player]),
                                                     flags.world));
      games_.back()->Start();
    }
    std::filesystem::create_directories(flags.folder / "windows");
  }

  void Tap(int player, const std::string& path) override {
    // The windows are alike, so an aim holds for either player: the one who begins may differ.
    if (aims_.empty() || aims_.front().path != path) throw HarnessError("the rehearsal took other steps");
    const Aim aim = aims_.front();
    aims_.pop_front();
    GameProcess& game = *games_[player];
    if (!aim.dialog.empty()) game.AwaitLine(aim.dialog + " is open", game.launchLine(), flags_.patience);
    const size_t from = game.mark();
    const std::string& window = game.window();
    const std::string clicked = "[Pointer] Click on " + aim.target;
    // What is still fading in, such as the friends screen's cards, says so, and is clicked again at once.
    const std::string refused = "[Pointer] Not usable now, so the click does nothing: " + aim.target;
    game.Await(
        [&]() -> std::optional<bool> {
          const size_t given = game.mark();
          RunProgram(game.display(), {"xdotool", "mousemove", "--window", window,
                                      std::to_string(std::lround(aim.windowPoint.x)),
                                      std::to_string(std::lround(aim.windowPoint.y)), "click", "1"});
          for (const auto end = SteadyClock::now() + kClickPatience; SteadyClock::now() < end;) {
            if (game.Logged(clicked, from)) return true;
            if (game.Logged(refused, given)) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
          }
          return std::nullopt;
        },
        fmt::format("a click on {} of {}", path, kNames[player]), flags_.patience);
    lastTap_[player] = from;
    lastDialog_[player] = aim.dialog;
    std::cout << fmt::format("{} tapped {}", kNames[player], path) << std::endl;
  }

  void Type(int player, const std::string& text) override {
    // Keys go to the window that has the focus, which no window manager gives here.
    GameProcess& game = *games_[player];
    // The field takes keys once the window has begun text input, which follows the tap by a frame or so.
    game.AwaitLine("[Window] Text input begins", lastTap_[player], flags_.patience);
    RunProgram(game.display(), {"xdotool", "windowfocus", game.window()});
    RunProgram(game.display(), {"xdotool", "type", "--delay", "100", text});
  }

  void WaitForScene(int player, const std::string& scene) override {
    GameProcess& game = *games_[player];
    game.AwaitLine("[SceneLoader] LoadScene", game.launchLine(), flags_.patience, " " + scene + " ");
  }

  void WaitForTurn(int player, int turn) override {
    GameProcess& game = *games_[player];
    game.AwaitLine(fmt::format("[GameSceneMgr] Turn {} begins", turn), game.launchLine(), flags_.patience);
    std::cout << fmt::format("{} is in turn {}", kNames[player], turn) << std::endl;
  }

  int FirstTurnOwner(int player) override {
    GameProcess& game = *games_[player];
    game.AwaitLine("[GameSceneMgr] Turn 1 begins", game.launchLine(), flags_.patience);
    return game.Logged("[GameSceneMgr] Turn 1 begins, mine", game.launchLine()) ? player : 1 - player;
  }

  void WaitForRejoin(int player) override {
    GameProcess& game = *games_[player];
    game.AwaitLine("[GameSceneMgr] RecoverTurn", game.launchLine(), flags_.patience);
    std::cout << fmt::format("{} has rejoined", kNames[player]) << std::endl;
  }

  void Restart(int player) override {
    games_[player]->Kill();
    std::cout << fmt::format("{} was killed", kNames[player]) << std::endl;
    games_[player]->Start();
  }

  void WaitForResult(int player) override {
    GameProcess& game = *games_[player];
    game.AwaitLine("[GameSceneMgr] The match ends", game.launchLine(), flags_.patience);
    game.AwaitLine("[Backend] UpdatePlayerAfterBattle_2: done", game.launchLine(), flags_.patience);
    std::cout << fmt::format("{} has the result", kNames[player]) << std::endl;
  }

  void NoteRecords() override {
    for (size_t player = 0; player < games_.size(); ++player)
      before[player] = ReadRecord(data_, kNames[player]);
  }

  // Keys go to the window that has the focus. The key is pressed once the dialog of the last tap, which that
  // tap closed, has gone, and again until the game has logged that it was taken.
  void Back(int player) override {
    GameProcess& game = *games_[player];
    if (!lastDialog_[player].empty())
      game.AwaitLine(lastDialog_[player] + " is closed", lastTap_[player], flags_.patience);
    const size_t from = game.mark();
    game.Await(
        [&]() -> std::optional<bool> {
          RunProgram(game.display(), {"xdotool", "windowfocus", game.window()});
          RunProgram(game.display(), {"xdotool", "key", "Escape"});
          for (const auto end = SteadyClock::now() + kClickPatience; SteadyClock::now() < end;) {
            if (game.Logged("[BackButton] Taken by", from)) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
          }
          return std::nullopt;
        },
        fmt::format("the back key of {}", kNames[player]), flags_.patience);
    std::cout << fmt::format("{} pressed back", kNames[player]) << std::endl;
  }

  int IdOf(int player) override { return before[player].id; }

  // What the window shows once the step has settled, kept as the rehearsal's picture of it is.
  void See(int player, const std::string& name, const Check&) override {
    GameProcess& game = *games_[player];
    std::this_thread::sleep_for(std::chrono::seconds(2));
    const Path file =
        flags_.folder / "windows" / fmt::format("{:02}_{}_{}.png", ++pictureCount_, kNames[player], name);
    if (!SaveWindowPicture(game.display(), game.window(), file))
      throw HarnessError("cannot picture the window in " + file.string());
  }

  void GiveRankScore(int player, int score) override {
    SQLite::Database database((data_ / "accounts.db").string(), SQLite::OPEN_READWRITE, 5000);
    SQLite::Statement update(database, "UPDATE accounts SET rank_score = ? WHERE display_name = ?");
    update.bind(1, score);
    update.bind(2, kNames[player]);
    if (update.exec() != 1) throw HarnessError(fmt::format("{} has no account to score", kNames[player]));
  }

  void WaitForSeasonEnd(int player) override {
    const int64_t now =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    if (now >= seasonEnd_)
      throw HarnessError(fmt::format(
          "the search began {} s after the season's end: give a later --season-end", now - seasonEnd_));
    std::cout << fmt::format("{} searches, {} s before the season's end", kNames[player], seasonEnd_ - now)
              << std::endl;
    GameProcess& game = *games_[player];
    game.AwaitLine("[Backend] GET_RANK_SEASON_DATA: done", lastTap_[player],
                   static_cast<double>(seasonEnd_ - now) + flags_.patience);
    std::cout << fmt::format("{} has asked for the new season", kNames[player]) << std::endl;
  }

  void WaitForReply(int player, const std::string& event) override {
    GameProcess& game = *games_[player];
    game.AwaitLine(fmt::format("[Backend] {}: done", event), lastTap_[player], flags_.patience);
  }

  void WaitForOpponent(int player) override {
    GameProcess& game = *games_[player];
    game.AwaitLine("[RoomLauncher] Waiting for an opponent", lastTap_[player], flags_.patience);
  }

  void Intrude(bool seatIsFree) override {
    if (!intruder) {
      intruder = std::make_unique<Intruder>(url_, flags_.folder, gameVersion_, flags_.patience);
      intruder->Prepare();
    }
    const size_t marks[] = {games_[kAnn]->mark(), games_[kBram]->mark()};
    intruder->Intrude(before[kAnn].id, before[kBram].id, seatIsFree);
    std::vector<std::string> faults = intruder->faults();
    // The pair saw nobody come or go. What they would have seen follows within the second.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    for (const int player : {kAnn, kBram}) {
      for (const char* seen : {"[RoomLauncher] Player ", "[RoomLauncher] Another player"}) {
        if (games_[player]->Logged(seen, marks[player]))
          faults.push_back(fmt::format("{} saw \"{}\" as Eve tried her way in", kNames[player], seen));
      }
    }
    if (!faults.empty()) throw HarnessError(fmt::format("{}", fmt::join(faults, "; ")));
  }

  void Stop() {
    for (auto& game : games_) game->Kill();
  }

  Record before[2];
  // Null until the third player first tries.
  std::unique_ptr<Intruder> intruder;

 private:
  const MeetFlags& flags_;
  std::deque<Aim> aims_;
  std::string url_;
  Path data_;
  std::string gameVersion_;
  int64_t seasonEnd_;
  int pictureCount_ = 0;
  std::vector<std::unique_ptr<GameProcess>> games_;
  // Where each game's log stood before its last tap, and the dialog that the tap lay in, if any.
  size_t lastTap_[2] = {0, 0};
  std::string lastDialog_[2];
};

// The season's end that the script meets: the ranked score carried, and no match filed.
std::vector<std::string> SeasonFaults(const Path& data, const Record& before) {
  const Record record = ReadRecord(data, kNames[kAnn]);
  SQLite::Database database((data / "accounts.db").string(), SQLite::OPEN_READONLY, 5000);
  SQLite::Statement seasons(database, "SELECT season, season_told FROM accounts WHERE display_name = ?");
  seasons.bind(1, kNames[kAnn]);
  seasons.executeStep();
  const int season = seasons.getColumn(0).getInt(), told = seasons.getColumn(1).getInt();
  std::cout << ToText(JsonObject{{"player", kNames[kAnn]},
                                 {"rankScoreBefore", before.rankScore},
                                 {"rankScore", record.rankScore},
                                 {"season", season},
                                 {"seasonTold", told},
                                 {"matches", record.matches}})
            << std::endl;
  std::vector<std::string> faults;
  if (record.matches != 0) faults.push_back(fmt::format("{} matches filed", record.matches));
  if (record.rankScore != kCarriedScore)
    faults.push_back(fmt::format("a rank score of {}", record.rankScore));
  if (season != 2 || told != 2) faults.push_back(fmt::format("season {}, season {} told", season, told));
  return faults;
}

void RunMeet(const MeetFlags& flags) {
  std::deque<Aim> aims;
  std::string gameVersion;
  const auto script = flags.seasonEnd ? SeasonScript : flags.friends ? FriendScript : Script;
  const int players = flags.seasonEnd ? 1 : 2;
  const int64_t seasonSeconds = JsonView(PackedServerContent())["ranks"]["seasons"]["days"].Long() * 86400;
  {
    Rehearsal rehearsal(flags.world, flags.folder / "pictures");
    if (flags.seasonEnd) rehearsal.EndSeasonIn(*flags.seasonEnd, seasonSeconds);
    script(rehearsal);
    aims = std::move(rehearsal.aims);
    gameVersion = rehearsal.gameVersion;
  }
  std::cout << fmt::format("rehearsed {} taps", aims.size()) << std::endl;

  const Path data = flags.folder / "server";
  std::filesystem::create_directories(data);
  // They meet in the menu, so their accounts start past the first-run road. The second season of the
  // content's count ends as the walk asks: the first began a season's length before.
  std::vector<std::pair<std::string, Json>> changes = {{"/accounts/newAccount/tutorialState", Json(10)}};
  int64_t seasonEnd = 0;
  if (flags.seasonEnd) {
    seasonEnd =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count() +
        std::llround(*flags.seasonEnd);
    changes.emplace_back("/ranks/seasons/firstStart", Json(seasonEnd - seasonSeconds));
  }
  const Path bundles = ChangedBundles(flags.folder / "bundles", changes);
  ServerProcess server(data, std::nullopt, {"--bundles", bundles.string()});
  Performance performance(flags, std::move(aims), server.url(), data, gameVersion, players, seasonEnd);
  script(performance);
  // What is paid twice is paid some moments later.
  std::this_thread::sleep_for(std::chrono::seconds(3));
  performance.Stop();
  if (!server.Stop(SIGTERM)) throw HarnessError("the server did not end cleanly");
  if (flags.seasonEnd) {
    const std::vector<std::string> faults = SeasonFaults(data, performance.before[kAnn]);
    if (!faults.empty()) throw HarnessError(fmt::format("{}", fmt::join(faults, "; ")));
    return;
  }

  // Ann conceded, so Bram won.
  std::vector<std::string> faults;
  if (const Intruder* eve = performance.intruder.get()) {
    // She played nothing, and nothing was filed for her.
    const Record record = ReadRecord(data, "Eve");
    if (record.matches != 0) faults.push_back(fmt::format("Eve: {} matches filed", record.matches));
    std::cout << ToText(JsonObject{
                     {"player", "Eve"}, {"tries", std::ssize(eve->answers())}, {"matches", record.matches}})
              << std::endl;
  }
  for (const int player : {kAnn, kBram}) {
    const Record record = ReadRecord(data, kNames[player]);
    const Record& before = performance.before[player];
    const bool won = player == kBram;
    const auto expect = [&](bool holds, std::string_view what) {
      if (!holds) faults.push_back(fmt::format("{}: {}", kNames[player], what));
    };
    expect(record.matches == 1 && record.settled == 1,
           fmt::format("{} matches, {} paid", record.matches, record.settled));
    if (flags.friends) {
      // A friend match is played for nothing.
      expect(record.modes == "3", "a match of mode " + record.modes);
      expect(before.matches == 0 && record.battleCount == before.battleCount &&
                 record.winCount == before.winCount && record.rankScore == before.rankScore,
             fmt::format("{} battles and {} wins counted", record.battleCount, record.winCount));
      std::cout << ToText(JsonObject{
                       {"player", kNames[player]}, {"matches", record.matches}, {"mode", record.modes}})
                << std::endl;
      continue;
    }
    expect(before.matches == 0 && record.battleCount == before.battleCount + 1,
           fmt::format("{} battles counted, {} before", record.battleCount, before.battleCount));
    expect(record.winCount == before.winCount + (won ? 1 : 0),
           fmt::format("{} wins counted, {} before", record.winCount, before.winCount));
    expect(record.exp > before.exp, fmt::format("{} experience, {} before", record.exp, before.exp));
    expect(record.coins > before.coins, fmt::format("{} coins, {} before", record.coins, before.coins));
    expect(won ? record.rankScore > before.rankScore : record.rankScore <= before.rankScore,
           fmt::format("a rank score of {}, {} before", record.rankScore, before.rankScore));
    std::cout << ToText(JsonObject{{"player", kNames[player]},
                                   {"battles", record.battleCount},
                                   {"wins", record.winCount},
                                   {"rankScore", record.rankScore},
                                   {"exp", record.exp},
                                   {"coins", record.coins},
                                   {"matches", record.matches}})
              << std::endl;
  }
  if (!faults.empty()) throw HarnessError(fmt::format("{}", fmt::join(faults, "; ")));
}

}  // namespace

void AddMeetCommand(CLI::App& lab) {
  const auto flags = std::make_shared<MeetFlags>();
  CLI::App& command = *lab.add_subcommand(
      "meet",
      "Two real games and a real server on the display: they meet, one is killed and rejoins, and the "
      "match ends. Checks the server's records; keeps the logs and the server's data in DIR");
  command.add_option("DIR", flags->folder, "Where the profiles, logs and data go")->required();
  command.add_option("--patience", flags->patience, "Seconds that each step may take");
  command.add_flag("--friends", flags->friends, "Meet as friends, in a friend match");
  command
      .add_option("--season-end", flags->seasonEnd,
                  "One player alone: the season ends this many seconds after the server starts, during "
                  "the player's ranked search")
      ->check(CLI::PositiveNumber)
      ->excludes("--friends");
  AddWorldFlags(command, flags->world);
  command.callback([flags] {
    std::filesystem::create_directories(flags->folder);
    RunMeet(*flags);
  });
}

}  // namespace gemward
