/*
 * Plays a script from standard input, one command to a line, on a simulated world of game clients.
 * AddDriveCommand hands each line to one Driver, which looks up the verb and acts on the current
 * client. The world, the clients and the photographer are made when a command first needs them, so
 * the first command decides what gets launched. The commands share that state: a duel or a tool
 * replaces the world that later lines act on.
 */
#include <iostream>
#include <sstream>

#include "engine/assets/assets.h"
#include "game/tools/tool_launch.h"
#include "lab/commands.h"
#include "lab/photographer.h"
#include "packer/source/yaml.h"
#include "support/match/duel.h"
#include "support/packed_content.h"

namespace gemward {
namespace {

constexpr const char* kHelp =
    R"(Commands, one to a line. A NODE is a path such as Popup/Yes, or a point X,Y of a screenshot.
  wait NODE        tap NODE       hold NODE      drag NODE NODE    press NODE    move NODE    release
  type TEXT        back           run SECONDS    shot FILE         tree          state
  client N         switches to that client, launching new ones as needed
  duel FILE        starts over from a position, such as
                   {online: false, mine: {board: [r_1], hand: [r_2], mana: 7}, enemy: {shields: 2, health: 9}}
  show TEMPLATE    puts a template on the screen; as the first command, without launching the game
  tool NAME        starts over with a developer's tool, as --develop --scene NAME opens it:
                   CardEditor, AnimationTest, DrawRates, TestBench, or OnScreenLog over the game)";

// Turns one side of the position into a Camp. The deck, the mana and the champion keep the Camp's
// own defaults when the file leaves them out.
Camp CampOf(JsonView json) {
  const auto pieces = [json](std::string_view zone) {
    const std::vector<std::string> ids = json[zone].Strings();
    return std::vector<Piece>(ids.begin(), ids.end());
  };
  Camp camp{.board = pieces("board"),
            .hand = pieces("hand"),
            .graveyard = pieces("graveyard"),
            .shields = json["shields"].Int(),
            .gems = pieces("gems"),
            .health = json["health"].AsInt()};
  if (json.Has("deck")) camp.deck = pieces("deck");
  camp.mana = json["mana"].Int(camp.mana);
  camp.champion = json["champion"].String(camp.champion);
  return camp;
}

// Carries out the lines of a script on one world.
class Driver {
 public:
  explicit Driver(const World::Options& options) : options_(options) {}

  // Splits the line at white space, so missing words stay empty. Blank lines and lines starting
  // with # do nothing.
  void Do(const std::string& line) {
    std::istringstream words(line);
    std::string verb, first, second;
    words >> verb >> first >> second;
    if (verb.empty() || verb.starts_with('#')) return;
    // Only the chosen action runs, so naming a client here launches nothing. `type` takes the rest
    // of the line from its first word, with the spaces inside it. Its search starts after the
    // verb's length: in "type pe" a search from 0 would find the "pe" inside the verb, at 2,
    // instead of the text at 5.
    const std::map<std::string, Action> verbs = {
        {"wait", [&] { client().WaitFor(first); }},
        {"tap", [&] { client().Tap(SpotOf(first)); }},
        {"hold", [&] { client().Hold(SpotOf(first)); }},
        {"drag", [&] { client().Drag(SpotOf(first), SpotOf(second)); }},
        {"press", [&] { client().Press(SpotOf(first)); }},
        {"move", [&] { client().MoveTo(SpotOf(first)); }},
        {"release", [&] { client().Release(); }},
        {"type", [&] { client().Type(line.substr(line.find(first, verb.size()))); }},
        {"back", [&] { client().Back(); }},
        {"run", [&] { client().world().Run(std::stod(first)); }},
        {"client", [&] { current_ = std::stoul(first); }},
        {"shot", [&] { Shoot(first); }},
        {"tree", [&] { std::cout << client().Tree(); }},
        {"state", [&] { std::cout << client().Describe(); }},
        {"duel", [&] { StartDuel(first); }},
        {"show", [&] { Show(first); }},
        {"tool", [&] { OpenTool(first); }}};
    const auto found = verbs.find(verb);
    if (found == verbs.end()) throw HarnessError("there is no command " + verb);
    found->second();
  }

 private:
  // The duel's world goes first, then the plain one, which is made on first use.
  World& world() { return duel_ ? duel_->world() : world_ ? *world_ : world_.emplace(options_); }

  // The file is read and parsed before anything is reset, so an unreadable one leaves the current
  // game as it was.
  void StartDuel(const Path& file) {
    const auto text = ReadFile(file);
    if (!text) throw HarnessError("cannot read " + file.string());
    const Json json = packer::ParseYaml(*text, file.string()).at(0).value;
    const JsonView position(json);
    // world_ and duel_ are not held at once: world() would no longer reach a plain world beside a
    // duel.
    world_.reset();
    duel_.emplace(position["online"].Bool() ? DuelForm::Online : DuelForm::AgainstBot,
                  Position{.mine = CampOf(position["mine"]), .enemy = CampOf(position["enemy"])}, options_);
  }

  // Adds clients until the current index exists: with one client, index 2 adds two more.
  Client& client() {
    while (world().clientCount() <= current_) world().AddClient();
    return world().client(current_).Use();
  }

  // A word that starts with a digit is a point, anything else a node's path. Screenshots count Y
  // from the top and the game from the bottom: on a screen 1080 high, "100,200" becomes (100,
  // 880).
  Spot SpotOf(const std::string& word) const {
    if (word.empty() || !std::isdigit(word[0])) return word;
    return Vec2(std::stof(word), options_.screenSize.y - std::stof(word.substr(word.find(',') + 1)));
  }

  // Flaws in the text go to standard error and do not fail the command.
  void Shoot(const Path& file) {
    if (!photographer_) photographer_.emplace(options_.screenSize);
    photographer_->Shoot(client(), file);
    for (const std::string& flaw : client().TextFlaws()) std::cerr << flaw << '\n';
  }

  void OpenTool(const std::string& name) {
    duel_.reset();
    world_.reset();
    // The world starts again with a single client, which is number 0.
    current_ = 0;
    // As the game logs with --develop, so that the on-screen log has the lines to show.
    if (name == kOnScreenLogTool) SetLogLevel(LogLevel::Debug);
    world().AddClient({.launch = false, .develop = true});
    LaunchTool(name);
    client().WaitForScene(name == kOnScreenLogTool ? "TitleScene" : name);
  }

  // Adds an unlaunched client only when the world has none, which keeps client() from launching
  // the game.
  void Show(const std::string& id) {
    if (world().clientCount() == 0) world().AddClient({.launch = false});
    client();
    MountPackedBundles();
    Instantiate(Assets::Get().FindTemplate(id)).SetActive(true);
    world().Step();
  }

  World::Options options_;
  std::optional<World> world_;
  std::optional<Duel> duel_;
  // Counted from 0, so "client 1" is the second one.
  size_t current_ = 0;
  std::optional<Photographer> photographer_;
};

}  // namespace

// The options are shared with the callback, which runs after this function has returned. Parsing
// fills in the same object first.
void AddDriveCommand(CLI::App& lab) {
  const auto options = std::make_shared<World::Options>();
  CLI::App& command = *lab.add_subcommand("drive", "Plays the game by commands from standard input");
  command.footer(kHelp);
  AddWorldFlags(command, *options);
  command.callback([options] {
    Driver driver(*options);
    bool failed = false;
    // It goes on after a failure, so that a later shot or tree can show what went wrong.
    for (std::string line; std::getline(std::cin, line);) {
      try {
        driver.Do(line);
      } catch (const std::exception& error) {
        std::cerr << line << ": " << error.what() << '\n';
        failed = true;
      }
    }
    if (failed) throw HarnessError("a command failed");
  });
}

}  // namespace gemward
