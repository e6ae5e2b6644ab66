/*
 * Runs a real HAProxy or nginx as a child process for tests. The constructor picks ports, writes
 * the configuration made for them, forks, and returns only once the child itself listens on every
 * port; when a port turned out to be taken, it starts over with new ones. id_ holds the child's
 * process id and goes back to 0 once the child has been waited for, which Kill relies on. The
 * child's output goes to a log that the constructor, Account and AwaitServersUp read.
 */
#include "process/balancer.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <fmt/ranges.h>
#include <netinet/in.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace gemward {
namespace {

using namespace std::chrono_literals;

// Another program may take a free port before the balancer does; it is started again on others.
constexpr int kAttempts = 5;
// Holds for each attempt to start, and again for each wait for the servers.
constexpr auto kPatience = 30s;

// Looks in fixed folders, as the sbin ones are often missing from an ordinary user's PATH. The
// first match wins.
Path ProgramNamed(const std::string& name) {
  for (const char* folder : {"/usr/sbin", "/usr/local/sbin", "/usr/bin"}) {
    Path program = Path(folder) / name;
    if (access(program.c_str(), X_OK) == 0) return program;
  }
  throw std::runtime_error(name + " is not installed: run scripts/setup");
}

// The sockets, by their inodes, that listen on the port of 127.0.0.1, whoever holds them.
std::set<std::string> ListeningOn(uint16_t port) {
  std::ifstream table("/proc/net/tcp");
  const std::string local = fmt::format("0100007F:{:04X}", port);
  std::set<std::string> inodes;
  std::string line;
  // The first line holds the column titles.
  std::getline(table, line);
  while (std::getline(table, line)) {
    std::istringstream fields(line);
    std::string slot, address, remote, state, queues, timer, retransmits, user, timeout, inode;
    fields >> slot >> address >> remote >> state >> queues >> timer >> retransmits >> user >> timeout >>
        inode;
    // 0A: listening.
    if (address == local && state == "0A") inodes.insert(inode);
  }
  return inodes;
}

// Whether the process holds one of these sockets.
bool Holds(pid_t id, const std::set<std::string>& inodes) {
  std::error_code error;
  // With an error code, a process that has already ended gives an empty listing instead of an
  // exception, and so false.
  for (const auto& entry : std::filesystem::directory_iterator(fmt::format("/proc/{}/fd", id), error)) {
    // A descriptor closed since the listing gives an empty target, which matches no socket.
    const std::string target = std::filesystem::read_symlink(entry.path(), error).string();
    for (const std::string& inode : inodes)
      if (target == fmt::format("socket:[{}]", inode)) return true;
  }
  return false;
}

}  // namespace

// Picks at random below the range from which the system takes ports for outgoing connections, so
// that no such connection grabs the port before the balancer does. With the usual start of 32768
// that means 10000 to 32767.
uint16_t FreeLoopbackPort() {
  int firstOfConnections = 32768;
  if (std::ifstream range("/proc/sys/net/ipv4/ip_local_port_range"); !(range >> firstOfConnections))
    firstOfConnections = 32768;
  constexpr int kLowest = 10000;
  // Seeded from the system, so test programs running side by side are unlikely to try the same
  // ports in the same order.
  static std::mt19937 random(std::random_device{}());
  // The maximum keeps the bounds in order, which the distribution requires, even where the
  // system's range starts below 10000.
  std::uniform_int_distribution<int> pick(kLowest, std::max(kLowest, firstOfConnections - 1));
  for (int tries = 0; tries < 200; ++tries) {
    // Where the system's range leaves nothing below it, the system chooses.
    const auto port = static_cast<uint16_t>(firstOfConnections > kLowest ? pick(random) : 0);
    const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{.sin_family = AF_INET, .sin_port = htons(port), .sin_addr = {htonl(INADDR_LOOPBACK)}};
    socklen_t size = sizeof(address);
    // Reading the address back gives the real port when the system chose it. A socket that could
    // not be made fails here too and counts as one more try.
    const bool isBound = bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0 &&
                         getsockname(socket, reinterpret_cast<sockaddr*>(&address), &size) == 0;
    // The port is only known to have been free, not reserved: another program may take it from
    // here on.
    close(socket);
    if (isBound) return ntohs(address.sin_port);
  }
  throw std::runtime_error("No free port");
}

Balancer::Balancer(const Path& folder, Program kind, const Configuration& configuration, size_t portCount) {
  const bool isHaproxy = kind == Program::Haproxy;
  const Path file = folder / (isHaproxy ? "haproxy.cfg" : "nginx.conf");
  const Path program = ProgramNamed(isHaproxy ? "haproxy" : "nginx");
  // `log` refers to the member, which Account and AwaitServersUp read later.
  const Path& log = log_ = folder / "balancer.log";
  for (int attempt = 1;; ++attempt) {
    ports_.clear();
    // Each its own: with one port twice, nginx held the first while it tried the second again, which passed
    // for listening on both until it gave up, and every connection was refused.
    while (ports_.size() < portCount)
      if (const uint16_t port = FreeLoopbackPort(); std::ranges::find(ports_, port) == ports_.end())
        ports_.push_back(port);
    // Written anew on each attempt, since the ports have changed.
    if (!WriteFile(file, configuration(ports_)))
      throw std::runtime_error("Cannot write the balancer's configuration");
    // Taken before the fork, so that the child can tell whether its parent is still this process.
    const pid_t parent = getpid();
    const std::string logFile = log.string();
    id_ = fork();
    if (id_ < 0) throw std::runtime_error("Cannot start the balancer");
    if (id_ == 0) {
      // Has the kernel kill the balancer when the test dies without running the destructor. It
      // acts on the end of the thread that forked, so a Balancer must be made on a thread that
      // outlives it.
      prctl(PR_SET_PDEATHSIG, SIGKILL);
      // The test may have ended before the line above.
      if (getppid() != parent) _exit(EXIT_FAILURE);
      // By its descriptors, so that what the test has yet to print is not printed by the child too.
      const int output = open(logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
      // The copies made by dup2 stay open in the new program, while `output` itself is closed by
      // O_CLOEXEC.
      if (output < 0 || dup2(output, STDOUT_FILENO) < 0 || dup2(output, STDERR_FILENO) < 0) _exit(1);
      // In the foreground, as the configuration of nginx says too, and checked as it starts.
      if (isHaproxy) execl(program.c_str(), program.c_str(), "-db", "-f", file.c_str(), nullptr);
      execl(program.c_str(), program.c_str(), "-p", folder.c_str(), "-c", file.c_str(), nullptr);
      // Reached only if the program could not be run. _exit skips the exit handlers and buffers
      // inherited from the test.
      _exit(EXIT_FAILURE);
    }
    if (AwaitListening()) return;
    // Ends a child that ran out of time. If it ended by itself, AwaitListening has already cleared
    // id_ and nothing happens.
    Kill();
    const std::string said = ReadFile(log).value_or("");
    // Only a taken port is worth another attempt; a faulty configuration would fail the same way
    // again. The log is emptied at each start, so the text found belongs to this attempt.
    if (attempt == kAttempts || said.find("Address already in use") == std::string::npos)
      throw std::runtime_error(fmt::format("The balancer did not start: {}", said));
  }
}

Balancer::~Balancer() { Kill(); }

// Describes the state for an error message: the log, the sockets of the whole machine counted by
// address and state, and how many ports remain for outgoing connections.
std::string Balancer::Account() const {
  std::pair<int, int> range{32768, 60999};
  if (std::ifstream file("/proc/sys/net/ipv4/ip_local_port_range"); !(file >> range.first >> range.second))
    range = {32768, 60999};
  // By the kernel's names of the states, 01 to 0B.
  constexpr const char* kStates[] = {"?",          "ESTABLISHED", "SYN_SENT",  "SYN_RECV",
                                     "FIN_WAIT1",  "FIN_WAIT2",   "TIME_WAIT", "CLOSE",
                                     "CLOSE_WAIT", "LAST_ACK",    "LISTEN",    "CLOSING"};
  std::map<std::pair<std::string, std::string>, int> counts;
  std::set<int> held;
  for (const char* name : {"/proc/net/tcp", "/proc/net/tcp6"}) {
    std::ifstream table(name);
    std::string line;
    std::getline(table, line);
    while (std::getline(table, line)) {
      std::istringstream fields(line);
      std::string slot, local, remote, state;
      fields >> slot >> local >> remote >> state;
      const size_t colon = local.find(':');
      if (colon == std::string::npos) continue;
      // The part after the colon is hexadecimal: 0100007F:1F90 gives port 8080.
      const int port = std::stoi(local.substr(colon + 1), nullptr, 16);
      held.insert(port);
      std::string address = local.substr(0, colon);
      // Eight digits are an IPv4 address, whose lowest byte comes first: 0100007F gives 127.0.0.1.
      // The longer IPv6 addresses stay as they are.
      if (address.size() == 8) {
        const uint32_t value = std::stoul(address, nullptr, 16);
        address =
            fmt::format("{}.{}.{}.{}", value & 0xff, (value >> 8) & 0xff, (value >> 16) & 0xff, value >> 24);
      }
      const int index = std::stoi(state, nullptr, 16);
      // A state beyond the table is shown by its number.
      counts[{address, index > 0 && index <= 11 ? kStates[index] : state}] += 1;
    }
  }
  std::string account =
      fmt::format("The balancer, on ports {}, logged:\n{}\nSockets by local address and state:\n",
                  fmt::join(ports_, ", "), ReadFile(log_).value_or("(nothing)"));
  for (const auto& [key, count] : counts)
    account += fmt::format("  {} {}: {}\n", key.first, key.second, count);
  int free = 0;
  // Both ends of the range count. A port is held if a socket in any state has it locally, on any
  // address.
  for (int port = range.first; port <= range.second; ++port) free += !held.contains(port);
  return account + fmt::format("Ports of {}-{} that no socket holds: {}\n", range.first, range.second, free);
}

void Balancer::AwaitServersUp() const {
  for (const auto deadline = std::chrono::steady_clock::now() + kPatience;;) {
    // HAProxy logs each change of a server's state, such as "Server servers/a is DOWN, reason: ...".
    std::map<std::string, bool> isUp;
    // The whole log is read again each round, and a later line about a server replaces an earlier
    // one, so the map ends with each server's last state.
    std::istringstream lines(ReadFile(log_).value_or(""));
    for (std::string line; std::getline(lines, line);) {
      const size_t at = line.find("Server ");
      const size_t is = line.find(" is ", at);
      if (at == std::string::npos || is == std::string::npos) continue;
      // The state runs up to the next comma or space, or to the end of the line. From "Server
      // servers/a is DOWN, reason: ..." this takes DOWN, and the next line takes servers/a as the
      // name.
      const std::string state = line.substr(is + 4, line.find_first_of(", ", is + 4) - is - 4);
      if (state == "UP" || state == "DOWN") isUp[line.substr(at + 7, is - at - 7)] = state == "UP";
    }
    // A server the log does not mention counts as up, so with no such lines the wait ends at once.
    if (std::ranges::all_of(isUp, [](const auto& server) { return server.second; })) return;
    if (std::chrono::steady_clock::now() > deadline)
      throw std::runtime_error("The balancer's servers did not come up: " + Account());
    std::this_thread::sleep_for(50ms);
  }
}

bool Balancer::AwaitListening() {
  for (const auto deadline = std::chrono::steady_clock::now() + kPatience;;) {
    bool isListening = true;
    // Asks whether the child itself holds the listening socket. A mere connection would also
    // succeed if another program had taken the port.
    for (const uint16_t port : ports_) isListening = isListening && Holds(id_, ListeningOn(port));
    if (isListening) return true;
    int status = 0;
    // With WNOHANG this returns the id only if the child has ended, and that also reaps it. Its
    // number may then go to another process, so id_ is cleared before Kill could signal it.
    if (waitpid(id_, &status, WNOHANG) == id_) {
      id_ = 0;
      return false;
    }
    // The child still runs here, and id_ stays set for Kill.
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(20ms);
  }
}

void Balancer::Kill() {
  // Besides having nothing to do, kill must not get 0 or -1, which stand for the whole process
  // group and for every process within reach.
  if (id_ <= 0) return;
  kill(id_, SIGKILL);
  int status = 0;
  // Waiting reaps the child, which would otherwise stay behind as a zombie, and ensures that it
  // has ended and let go of its ports.
  waitpid(id_, &status, 0);
  id_ = 0;
}

}  // namespace gemward
