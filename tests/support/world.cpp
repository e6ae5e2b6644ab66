/*
 * Drives a server in memory and its clients from one simulated clock. Step moves the clock on by a
 * frame, advances the network to that time, steps the running clients, calls onStep and throws if
 * an unexpected error was logged; Run and RunUntil repeat it. Record receives the log lines and
 * sorts them, so an error inside a frame surfaces at that frame's end.
 */
#include "support/world.h"

#include <iostream>

#include "engine/core/enum_names.h"
#include "game/launch.h"
#include "net/ticket.h"
#include "support/packed_content.h"

namespace gemward {
namespace {

constexpr int64_t kStartMillis = 1'781'524'800'000;  // noon on 15 June 2026, UTC

// GEMWARD_LOG=1 shows every line of the game's log.
bool IsVerbose() {
  static const bool verbose = std::getenv("GEMWARD_LOG") != nullptr;
  return verbose;
}

}  // namespace

// The members' order of declaration matters: ServerSettings reads options_ and folder_, and
// MakeBackend sets backend_, so all three must be initialised before network_.
World::World(Options options)
    : options_(std::move(options)),
      capture_(std::bind_front(&World::Record, this)),
      network_(ServerSettings(), std::bind_front(&World::MakeBackend, this),
               net::Time(net::Duration(kStartMillis))) {
  if (IsVerbose()) SetLogLevel(LogLevel::Debug);
}

World::~World() = default;

server::Settings World::ServerSettings() const {
  return {.dataFolder = options_.lastingAccounts ? folder() / "server" : Path(),
          .database = options_.database,
          .bundleFolder = BundleFolder(),
          .isBuiltIn = options_.builtInServer};
}

std::unique_ptr<server::Service> World::MakeBackend(server::ServiceHost& host,
                                                    const server::Settings& settings) {
  auto backend = std::make_unique<server::Backend>(
      host, settings,
      server::BackendOptions{.content = PackedServerContent(),
                             .passwordCost = server::PasswordCost::Cheapest(),
                             .idSeed = options_.seed,
                             .verifier = options_.verifier});
  if (options_.tutorialState)
    backend->Configure("/accounts/newAccount/tutorialState", *options_.tutorialState);
  // The caller owns the backend. This borrowed pointer is replaced whenever a new one is made.
  backend_ = backend.get();
  return backend;
}

void World::Record(LogLevel level, std::string_view line) {
  if (IsVerbose()) std::cerr << fmt::format("{:7.2f} {} {}\n", seconds_, EnumName(level), line);
  if (level == LogLevel::Warning) warnings_.emplace_back(line);
  if (level != LogLevel::Error) return;
  // A text matches anywhere in the line and is not used up, so one entry covers repeated errors.
  if (std::ranges::any_of(expected_,
                          [line](const std::string& text) { return line.find(text) != line.npos; })) {
    ++expectedErrorCount_;
  } else {
    errors_.emplace_back(line);
  }
}

// The deque keeps references to earlier clients valid as more are added.
Client& World::AddClient(Client::Options options) {
  return clients_.emplace_back(*this, static_cast<int>(clients_.size()), options);
}

std::string World::Receipt(const std::string& userId, int mode, const std::string& room,
                           const std::string& opponent) {
  const net::MatchReceipt receipt{
      .userId = userId,
      .room = room,
      .mode = mode,
      .opponent = opponent,
      .since = network_.now() - (opponent.empty() ? std::chrono::seconds(60) : std::chrono::seconds(0))};
  return net::SignReceipt(receipt, network_.settings().ticketKey);
}

int64_t World::unixMillis() const { return kStartMillis + static_cast<int64_t>(seconds_ * 1000); }

void World::Step() {
  seconds_ += options_.frameSeconds;
  network_.Advance(net::Time(net::Duration(unixMillis())));
  for (Client& client : clients_) {
    if (client.running()) client.app().Step(options_.frameSeconds);
  }
  onStep();
  // The exchange empties the list, so a caller that catches the error can go on stepping.
  if (!errors_.empty()) {
    throw HarnessError(
        fmt::format("logged at {:.2f} s:\n  {}", seconds_, fmt::join(std::exchange(errors_, {}), "\n  ")));
  }
}

void World::Run(double seconds) {
  // Runs whole frames, so it may end up to a frame late; zero seconds run none.
  for (const double end = seconds_ + seconds; seconds_ < end;) Step();
}

void World::CatchUpWith(int64_t unixMillis) {
  // Taking the larger value keeps the clock from going backwards when the client's moment lies in
  // the past.
  seconds_ = std::max(seconds_, static_cast<double>(unixMillis - kStartMillis) / 1000);
  network_.Advance(net::Time(net::Duration(this->unixMillis())));
}

void World::RunUntil(const std::function<bool()>& condition, std::string_view what, double patience,
                     std::source_location place) {
  const double end = seconds_ + patience;
  // The condition is tested before the first frame and again before the deadline, so one that
  // already holds costs no time.
  while (!condition()) {
    if (seconds_ >= end) {
      throw Stall(fmt::format("stalled at {}:{}, waiting for {}\n{}",
                              Path(place.file_name()).filename().string(), place.line(), what,
                              DescribeClients()));
    }
    Step();
  }
}

std::string World::DescribeClients() {
  constexpr size_t kWarningsShown = 5;
  std::string text;
  for (Client& client : clients_) text += client.Describe();
  // Starts at the last five: 8 warnings begin at index 3. Taking the minimum keeps the unsigned
  // subtraction from wrapping when there are fewer.
  for (size_t i = warnings_.size() - std::min(warnings_.size(), kWarningsShown); i < warnings_.size(); ++i) {
    text += "warned: " + warnings_[i] + "\n";
  }
  return text;
}

}  // namespace gemward
