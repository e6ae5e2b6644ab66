#include "process/balancer.h"

#include <fmt/format.h>
#include <netinet/in.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <stdexcept>
#include <thread>

namespace gemward {
namespace {

using namespace std::chrono_literals;

sockaddr_in Loopback(uint16_t port) {
  return {.sin_family = AF_INET, .sin_port = htons(port), .sin_addr = {htonl(INADDR_LOOPBACK)}};
}

bool Accepts(uint16_t port) {
  const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
  const sockaddr_in address = Loopback(port);
  const bool isConnected = connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
  close(socket);
  return isConnected;
}

Path ProgramNamed(const std::string& name) {
  for (const char* folder : {"/usr/sbin", "/usr/local/sbin", "/usr/bin"}) {
    const Path program = Path(folder) / name;
    if (access(program.c_str(), X_OK) == 0) return program;
  }
  throw std::runtime_error(name + " is not installed: run scripts/setup");
}

}  // namespace

uint16_t FreeLoopbackPort() {
  const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address = Loopback(0);
  socklen_t size = sizeof(address);
  if (bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0 ||
      getsockname(socket, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
    close(socket);
    throw std::runtime_error("No free port");
  }
  close(socket);
  return ntohs(address.sin_port);
}

Balancer::Balancer(const Path& folder, Program kind, const std::string& configuration,
                   const std::vector<uint16_t>& ports) {
  const bool isHaproxy = kind == Program::Haproxy;
  const Path file = folder / (isHaproxy ? "haproxy.cfg" : "nginx.conf");
  if (!WriteFile(file, configuration)) throw std::runtime_error("Cannot write the balancer's configuration");
  const Path program = ProgramNamed(isHaproxy ? "haproxy" : "nginx");
  const Path log = folder / "balancer.log";
  id_ = fork();
  if (id_ < 0) throw std::runtime_error("Cannot start the balancer");
  if (id_ == 0) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (freopen(log.c_str(), "w", stdout) == nullptr || dup2(STDOUT_FILENO, STDERR_FILENO) < 0) _exit(1);
    // In the foreground, as the configuration of nginx says too, and checked as it starts.
    if (isHaproxy) execl(program.c_str(), program.c_str(), "-db", "-f", file.c_str(), nullptr);
    execl(program.c_str(), program.c_str(), "-p", folder.c_str(), "-c", file.c_str(), nullptr);
    _exit(EXIT_FAILURE);
  }
  for (const auto deadline = std::chrono::steady_clock::now() + 10s;;) {
    bool isReady = true;
    for (const uint16_t port : ports) isReady = isReady && Accepts(port);
    if (isReady) return;
    int status = 0;
    if (waitpid(id_, &status, WNOHANG) == id_ || std::chrono::steady_clock::now() > deadline) {
      kill(id_, SIGKILL);
      waitpid(id_, &status, 0);
      id_ = 0;
      throw std::runtime_error(fmt::format("The balancer did not start: {}", ReadFile(log).value_or("")));
    }
    std::this_thread::sleep_for(20ms);
  }
}

Balancer::~Balancer() {
  if (id_ <= 0) return;
  kill(id_, SIGKILL);
  int status = 0;
  waitpid(id_, &status, 0);
}

}  // namespace gemward
