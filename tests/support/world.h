#pragma once

#include <deque>
#include <source_location>

#include "base/log.h"
#include "server/backend/backend.h"
#include "server/memory_network.h"
#include "support/client.h"

namespace gemward {

// What the harness throws for a logged error, a stall or input that cannot be given. It fails a test.
struct HarnessError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct Stall : HarnessError {
  using HarnessError::HarnessError;
};

// A stepped clock, a server in memory and any number of real clients. A run repeats exactly for its seed.
//
//   World world;
//   Client& player = world.AddClient();
//   player.Tap("Training");
//   player.WaitFor("DeckPicker");
class World {
 public:
  struct Options {
    uint64_t seed = 1;
    double frameSeconds = 1.0 / 30;
    Vec2 screenSize{1600, 900};
    std::string locale = "en";
    bool builtInServer = false;
    // Keeps the accounts on disk, so that they outlast a restart of the server.
    bool lastingAccounts = false;
    // A PostgreSQL connection string for the accounts, in place of SQLite.
    std::string database;
    server::SignInVerifier verifier;
    // Where new accounts start on the first-run road: past it, for the tests of everything else; none takes
    // the server's content as it stands.
    std::optional<int> tutorialState = 10;
  };

  // How long, in the game's seconds, a wait may take before it counts as a stall.
  static constexpr double kPatience = 60;

  World() : World(Options()) {}
  explicit World(Options options);
  ~World();

  // A new device with the game launched on it. It becomes the current client.
  Client& AddClient(Client::Options options = {});
  Client& client(size_t index = 0) { return clients_.at(index); }
  size_t clientCount() const { return clients_.size(); }

  // One frame of the server and of every running client. Throws when an error has been logged.
  void Step();
  void Run(double seconds);
  // Brings the server's time up to a moment of a client's, for a client that runs on a real window's clock
  // rather than on these steps: the server's timers and rate limits then go by the same time as the client.
  void CatchUpWith(int64_t unixMillis);
  // Throws, saying what every client is waiting for, when the condition does not come to hold in time.
  void RunUntil(const std::function<bool()>& condition, std::string_view what = "a condition",
                double patience = kPatience, std::source_location place = std::source_location::current());
  std::string DescribeClients();

  // From now on errors that hold this text are expected, and are counted rather than thrown.
  void ExpectErrors(std::string text) { expected_.push_back(std::move(text)); }
  int expectedErrorCount() const { return expectedErrorCount_; }
  // Every warning so far: bad outside input, and failures that were handled.
  const std::vector<std::string>& warnings() const { return warnings_; }

  const Options& options() const { return options_; }
  double seconds() const { return seconds_; }
  int64_t unixMillis() const;
  const Path& folder() const { return folder_.path(); }
  server::MemoryNetwork& network() { return network_; }
  server::Backend& backend() { return *backend_; }
  // What the server's rooms give a player seated in a match's room with the opponent named, or, with none,
  // one whose search has just waited long enough to be offered the computer: for matches that no room of the
  // test holds. One wait pays one match against the computer, so a player's next such search begins after
  // the last match, kSearchSeconds of the world later.
  static constexpr double kSearchSeconds = 61;
  std::string Receipt(const std::string& userId, int mode, const std::string& room,
                      const std::string& opponent = "");

  // Called after every frame.
  Event<> onStep;

 private:
  server::Settings ServerSettings() const;
  std::unique_ptr<server::Service> MakeBackend(server::ServiceHost& host, const server::Settings& settings);
  void Record(LogLevel level, std::string_view line);

  Options options_;
  std::vector<std::string> errors_;
  std::vector<std::string> warnings_;
  std::vector<std::string> expected_;
  int expectedErrorCount_ = 0;
  double seconds_ = 0;
  LogCapture capture_;
  TemporaryFolder folder_;
  server::Backend* backend_ = nullptr;
  server::MemoryNetwork network_;
  std::deque<Client> clients_;
};

}  // namespace gemward
