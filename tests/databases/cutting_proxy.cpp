/*
 * Relays bytes between TCP clients on loopback and the database's Unix socket, and interferes when
 * a COMMIT comes by. The constructor opens the listener and starts one thread, Run, which serves
 * the connections in a single poll loop. Other threads steer it through atomics: an armed cut is
 * used up by the next COMMIT, and refusals count down with each new connection. The destructor
 * wakes the loop through a pipe and joins it before closing what it uses.
 */
#include "databases/cutting_proxy.h"

#include <arpa/inet.h>
#include <fmt/format.h>
#include <libpq-fe.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <map>
#include <optional>
#include <ranges>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace gemward {
namespace {

// How a client's message holds the statement, in the simple protocol and in a prepared one's text.
constexpr std::string_view kCommit{"COMMIT\0", 7};
// How long a cut connection waits for the database's answer to what it passed on.
constexpr auto kAnswerWait = std::chrono::seconds(5);

// Lets libpq parse the connection string and keeps the options that have a value. One that is
// missing reads as an empty string through the map's operator[].
std::map<std::string, std::string> Options(const std::string& connection) {
  char* error = nullptr;
  PQconninfoOption* options = PQconninfoParse(connection.c_str(), &error);
  if (!options) {
    PQfreemem(error);
    throw std::runtime_error("The proxy cannot read the connection");
  }
  std::map<std::string, std::string> found;
  for (PQconninfoOption* option = options; option->keyword; ++option)
    if (option->val) found[option->keyword] = option->val;
  PQconninfoFree(options);
  return found;
}

// One send may take just a part of the data, so it repeats with the rest. MSG_NOSIGNAL makes a
// peer that has gone a false result here instead of a SIGPIPE that would end the process.
bool SendAll(int socket, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t sent = send(socket, data, size, MSG_NOSIGNAL);
    if (sent <= 0) return false;
    data += sent;
    size -= static_cast<size_t>(sent);
  }
  return true;
}

// Waits for the database's answer to what was passed on, and drops it.
void DrainAnswer(int server) {
  const auto giveUpAt = std::chrono::steady_clock::now() + kAnswerWait;
  char buffer[4096];
  while (std::chrono::steady_clock::now() < giveUpAt) {
    pollfd ready{.fd = server, .events = POLLIN};
    // Waits in slices of 100 ms, so that the deadline is looked at again even when the database
    // stays silent.
    if (poll(&ready, 1, 100) <= 0) continue;
    // Its answer to a commit ends with the message that the database is ready again: 'Z'.
    const ssize_t got = recv(server, buffer, sizeof buffer, 0);
    if (got <= 0 || std::string_view(buffer, static_cast<size_t>(got)).find('Z') != std::string_view::npos)
      return;
  }
}

}  // namespace

CuttingProxy::CuttingProxy(const std::string& connection) {
  std::map<std::string, std::string> options = Options(connection);
  // PostgreSQL's name for its socket file: host /tmp/pg and port 5433 give /tmp/pg/.s.PGSQL.5433.
  socketFile_ = fmt::format("{}/.s.PGSQL.{}", options["host"], options["port"]);
  listener_ = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  // The port is still 0 in bind, which lets the system pick a free one; getsockname then reads it
  // back for the connection string.
  if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(listener_, 64) != 0 ||
      getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0 || pipe(stopPipe_) != 0)
    throw std::runtime_error(fmt::format("The proxy cannot listen: {}", std::strerror(errno)));
  through_ = fmt::format("host=127.0.0.1 port={} user={} dbname={}", ntohs(address.sin_port), options["user"],
                         options["dbname"]);
  // Started last, since Run uses the socket file's name, the listener and the pipe at once.
  thread_ = std::thread([this] { Run(); });
}

CuttingProxy::~CuttingProxy() {
  (void)!write(stopPipe_[1], "x", 1);
  thread_.join();
  for (const int file : {listener_, stopPipe_[0], stopPipe_[1]}) close(file);
}

void CuttingProxy::Run() {
  using Clock = std::chrono::steady_clock;
  // Each client's socket with the database's, and until when the database's answers on it are held back.
  std::vector<std::pair<int, int>> pairs;
  // Runs parallel to `pairs`, index for index, so both grow and shrink together. The default, the
  // clock's epoch, means not held.
  std::vector<Clock::time_point> heldUntil;
  char buffer[65536];
  for (;;) {
    // The stop pipe is at 0 and the listener at 1; pair i follows with its client at 2 + 2i and
    // its database at 3 + 2i, so pair 1 has 4 and 5. The reads below count on this order.
    std::vector<pollfd> watched{{.fd = stopPipe_[0], .events = POLLIN}, {.fd = listener_, .events = POLLIN}};
    const Clock::time_point now = Clock::now();
    std::optional<Clock::time_point> wakeAt;
    for (size_t index = 0; index < pairs.size(); ++index) {
      const bool isHeld = heldUntil[index] > now;
      if (isHeld) wakeAt = std::min(wakeAt.value_or(heldUntil[index]), heldUntil[index]);
      watched.push_back({.fd = pairs[index].first, .events = POLLIN});
      // Not even its end is heard meanwhile: what it said before it ended comes late too.
      watched.push_back({.fd = isHeld ? -1 : pairs[index].second, .events = POLLIN});
    }
    // Sleeps until the earliest hold ends, or without limit when there is none. Rounding up, 40.2
    // ms to 41, keeps poll from waking just short of that time and spinning.
    const int timeout =
        wakeAt ? static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(*wakeAt - now).count()) : -1;
    if (poll(watched.data(), watched.size(), timeout) < 0) continue;
    if (watched[0].revents) break;
    // Those that were watched; one accepted now is watched from the next turn on.
    const size_t watchedPairs = pairs.size();
    if (watched[1].revents & POLLIN) {
      const int client = accept(listener_, nullptr, nullptr);
      sockaddr_un address{};
      address.sun_family = AF_UNIX;
      std::strncpy(address.sun_path, socketFile_.c_str(), sizeof address.sun_path - 1);
      const int server = socket(AF_UNIX, SOCK_STREAM, 0);
      // A refused client is accepted first and then closed, so it sees its connection end rather
      // than fail to open.
      const bool isRefused = refusals_ > 0;
      if (isRefused) --refusals_;
      if (isRefused || connect(server, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(client);
        close(server);
      } else {
        pairs.emplace_back(client, server);
        heldUntil.emplace_back();
      }
    }
    std::vector<size_t> ended;
    for (size_t index = 0; index < watchedPairs; ++index) {
      const auto [client, server] = pairs[index];
      const short fromClient = watched[2 + 2 * index].revents;
      const short fromServer = watched[3 + 2 * index].revents;
      bool isOpen = true;
      if (fromClient) {
        const ssize_t got = recv(client, buffer, sizeof buffer, 0);
        const std::string_view said(buffer, got > 0 ? static_cast<size_t>(got) : 0);
        // The zero byte in kCommit means that the statement's text has to end there. The exchange
        // runs just when a COMMIT was found, and disarms the cut, so that one COMMIT takes it and
        // the next passes.
        const Cut cut = said.find(kCommit) != std::string_view::npos ? cut_.exchange(Cut::None) : Cut::None;
        if (got <= 0) {
          isOpen = false;
        } else if (cut == Cut::None || cut == Cut::DelayAnswer) {
          isOpen = SendAll(server, buffer, said.size());
          if (cut == Cut::DelayAnswer) {
            // The hold counts from when the COMMIT was passed on. Arm stores the delay before the
            // cut, so the delay read here is at least as new as the cut taken above.
            heldUntil[index] = Clock::now() + delay_.load();
            ++cuts_;
          }
        } else {
          // With BeforeCommit nothing is sent, and the database sees the connection close with the
          // transaction still open. With AfterCommit the answer is awaited first; the other
          // connections stand still meanwhile, as this thread serves them too.
          if (cut == Cut::AfterCommit && SendAll(server, buffer, said.size())) DrainAnswer(server);
          ++cuts_;
          isOpen = false;
        }
      }
      // Skipped for a pair that has just ended, so an answer already waiting does not slip through
      // to a client being cut off.
      if (isOpen && fromServer) {
        const ssize_t got = recv(server, buffer, sizeof buffer, 0);
        isOpen = got > 0 && SendAll(client, buffer, static_cast<size_t>(got));
      }
      if (!isOpen) ended.push_back(index);
    }
    // From the back, so that erasing one pair leaves the remaining indexes right: with 1 and 3
    // ended, erasing 1 first would move pair 3 to 2.
    for (const size_t index : std::views::reverse(ended)) {
      close(pairs[index].first);
      close(pairs[index].second);
      pairs.erase(pairs.begin() + static_cast<std::ptrdiff_t>(index));
      heldUntil.erase(heldUntil.begin() + static_cast<std::ptrdiff_t>(index));
    }
  }
  for (const auto& [client, server] : pairs) {
    close(client);
    close(server);
  }
}

}  // namespace gemward
