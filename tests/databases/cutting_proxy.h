#pragma once

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>

namespace gemward {

// A TCP proxy on loopback in front of a PostgreSQL database that the tests reach by a socket file, which can
// lose a commit's answer as a network or a host that fails at that moment would: it passes the COMMIT on,
// reads the database's answer, and cuts the client off before the answer gets to it.
class CuttingProxy {
 public:
  // What it does with the next COMMIT that a client sends.
  enum class Cut {
    // Passes it on, as everything else.
    None,
    // Passes it on and cuts the connection once the database has answered.
    AfterCommit,
    // Cuts the connection without passing it on.
    BeforeCommit,
    // Passes it on, and holds the database's answers on that connection back for the delay.
    DelayAnswer,
  };

  // `connection` is the database's, as the tests have it.
  explicit CuttingProxy(const std::string& connection);
  ~CuttingProxy();
  CuttingProxy(const CuttingProxy&) = delete;
  CuttingProxy& operator=(const CuttingProxy&) = delete;

  // The same database, through the proxy.
  const std::string& connection() const { return through_; }
  void Arm(Cut cut, std::chrono::milliseconds delay = {}) {
    delay_ = delay;
    cut_ = cut;
  }
  // Closes the next so many new connections at once, as a database that cannot be reached.
  void Refuse(int connections) { refusals_ = connections; }
  // The COMMITs that it has cut off or delayed.
  int cuts() const { return cuts_; }

 private:
  void Run();

  std::string socketFile_;
  std::string through_;
  int listener_ = -1;
  int stopPipe_[2] = {-1, -1};
  std::atomic<Cut> cut_ = Cut::None;
  std::atomic<std::chrono::milliseconds> delay_{};
  std::atomic<int> refusals_ = 0;
  std::atomic<int> cuts_ = 0;
  std::thread thread_;
};

}  // namespace gemward
