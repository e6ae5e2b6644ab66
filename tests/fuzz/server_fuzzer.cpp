// Feeds frames to a whole server and stops at a crash, a sanitizer's finding or a logged error.
//
// An input is lines. A line's first character picks a connection or an action, and the rest is a frame, in
// which "$N" stands for the player id of the account signed in on connection N, so that requests about
// another player can name one, and "@N" for the rooms' receipt that the account on connection N sat in the
// ranked room "g" against the other account, so that a match can start. docs/hosting.md says how to run it.

#include <array>
#include <cstdlib>
#include <optional>

#include "base/log.h"
#include "net/backend_protocol.h"
#include "net/rooms/protocol.h"
#include "net/ticket.h"
#include "server/backend/backend.h"
#include "server/server.h"

namespace gemward::server {
namespace {

using namespace std::chrono_literals;
using net::Endpoint;

// Lines that begin with '0' to '5' go to these connections, which are signed in unless anonymous.
struct Seat {
  Endpoint endpoint;
  bool isAnonymous = false;
};
constexpr auto kSeats = std::to_array<Seat>({{Endpoint::Rooms},
                                             {Endpoint::Rooms},
                                             {Endpoint::Rooms, true},
                                             {Endpoint::Backend},
                                             {Endpoint::Backend},
                                             {Endpoint::Backend, true}});
constexpr char kWait = 'w';
constexpr char kReconnect = 'r';
constexpr char kFetch = 'f';

std::unique_ptr<Service> MakeQuickBackend(ServiceHost& host, const Settings& settings) {
  static const Json content = ParseJson(ReadFile(settings.bundleFolder / "server.json").value()).value();
  return std::make_unique<Backend>(
      host, settings,
      BackendOptions{.content = content, .passwordCost = PasswordCost::Cheapest(), .idSeed = 1});
}

class Run {
 public:
  Run() {
    for (size_t seat = 0; seat < kSeats.size(); ++seat) Connect(seat);
  }

  void Play(char action, std::string_view text) {
    if (action == kWait) {
      now_ += 1s * (text.size() + 1);
      server_.Tick(now_);
    } else if (action == kReconnect) {
      server_.Close(connections_[SeatOf(text.empty() ? '0' : text[0])], now_);
      Connect(SeatOf(text.empty() ? '0' : text[0]));
    } else if (action == kFetch) {
      const std::optional<Path> file = server_.FileAt(text);
      if (file && file->lexically_normal().parent_path() != settings_.bundleFolder) std::abort();
    } else {
      server_.Receive(connections_[SeatOf(action)], WithPlayerIds(text), now_);
    }
    workers_.Run(now_);
    server_.TakeOutput();
  }

 private:
  static size_t SeatOf(char c) { return static_cast<unsigned char>(c) % kSeats.size(); }

  std::string WithPlayerIds(std::string_view text) const {
    constexpr size_t kFirst = 3, kSecond = 4;
    constexpr int kRanked = 2;
    std::string frame;
    for (size_t i = 0; i < text.size(); ++i) {
      const bool isMark = (text[i] == '$' || text[i] == '@') && i + 1 < text.size() && text[i + 1] >= '0' &&
                          text[i + 1] <= '9';
      if (isMark && text[i] == '$') {
        frame += std::to_string(playerIds_[SeatOf(text[++i])]);
      } else if (isMark) {
        const size_t seat = SeatOf(text[++i]);
        const net::MatchReceipt receipt{.userId = userIds_[seat],
                                        .room = "g",
                                        .mode = kRanked,
                                        .opponent = userIds_[seat == kFirst ? kSecond : kFirst],
                                        .since = now_};
        frame += net::SignReceipt(receipt, settings_.ticketKey);
      } else {
        frame += text[i];
      }
    }
    return frame;
  }

  void Connect(size_t seat) {
    connections_[seat] = server_.Open(kSeats[seat].endpoint, "127.0.0.1", now_);
    if (kSeats[seat].isAnonymous) return;
    const std::string name = fmt::format("player{}", seat);
    const net::Message hello{
        net::room_op::kHello, 0,
        JsonObject{{"ticket", net::SignTicket(name, now_ + 1h, settings_.ticketKey)}, {"version", "1"}}};
    const net::Message signIn{std::string(net::backend::kDeviceSignIn), 1,
                              JsonObject{{"deviceId", net::backend::Digest(name)}, {"displayName", name}}};
    server_.Receive(connections_[seat],
                    net::Encode(kSeats[seat].endpoint == Endpoint::Rooms ? hello : signIn), now_);
    if (kSeats[seat].endpoint == Endpoint::Backend) playerIds_[seat] = AskPlayerId(seat);
  }

  // The account's player id, from its record, and its user id, from its sign-in: the same for each input,
  // since the ids are seeded.
  int AskPlayerId(size_t seat) {
    const net::Message ask{"event", 2, JsonObject{{"key", "GetPlayerInfo"}, {"attributes", JsonObject()}}};
    server_.Receive(connections_[seat], net::Encode(ask), now_);
    workers_.Run(now_);
    std::optional<int> id;
    for (const net::Outgoing& out : server_.TakeOutput()) {
      if (out.connection != connections_[seat] || !out.frame) continue;
      const std::optional<net::Message> reply = net::Decode(*out.frame);
      if (reply && reply->id == ask.id) id = JsonView(reply->body)["player_Info"]["ingameID"].AsInt();
      if (reply && reply->id == 1) userIds_[seat] = JsonView(reply->body)["userId"].String();
    }
    // Without it, no request about another player could reach one.
    if (!id) std::abort();
    return *id;
  }

  Settings settings_;
  SteppedWorkers workers_;
  Server server_{settings_, MakeQuickBackend, workers_};
  net::Time now_ = std::chrono::sys_days(2026y / 1 / 1);
  std::array<ConnectionId, kSeats.size()> connections_{};
  std::array<int, kSeats.size()> playerIds_{};
  std::array<std::string, kSeats.size()> userIds_{};
};

}  // namespace
}  // namespace gemward::server

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const gemward::LogCapture capture([](gemward::LogLevel level, std::string_view line) {
    if (level != gemward::LogLevel::Error) return;
    fmt::print(stderr, "{}\n", line);
    std::abort();
  });
  gemward::server::Run run;
  std::string_view input(reinterpret_cast<const char*>(data), size);
  while (!input.empty()) {
    const std::string_view line = input.substr(0, input.find('\n'));
    input.remove_prefix(std::min(line.size() + 1, input.size()));
    if (!line.empty()) run.Play(line[0], line.substr(1));
  }
  return 0;
}
