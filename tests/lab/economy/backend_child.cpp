/*
 * Runs the backend in a forked child and talks to it over a socket pair. The parent sends one
 * command frame and waits for one answer frame, so the two sides take turns and answers need no
 * matching to commands. In the child, Serve reads the commands, Handle passes them to the backend,
 * and ChildHost collects what it sends back. When the pipe ends without an answer, the parent
 * reaps the child and keeps its exit status, after which further commands return empty at once.
 */
#include "lab/economy/backend_child.h"

#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <stdexcept>
#include <vector>

#include "crash/write_countdown.h"
#include "databases/test_database.h"
#include "net/backend_protocol.h"
#include "server/backend/backend.h"
#include "server/settings.h"

namespace gemward {
namespace {

constexpr const char* kPeer = "127.0.0.1";

// Frames on the pipe are a length of four bytes and the message's JSON.
bool WriteAll(int file, const char* data, size_t size) {
  while (size > 0) {
    // A send may take only part of the data, hence the loop. MSG_NOSIGNAL turns a write to a dead
    // child into a failure here; otherwise SIGPIPE would end the lab itself.
    const ssize_t written = send(file, data, size, MSG_NOSIGNAL);
    if (written <= 0) return false;
    data += written;
    size -= static_cast<size_t>(written);
  }
  return true;
}

bool ReadAll(int file, char* data, size_t size) {
  while (size > 0) {
    const ssize_t got = read(file, data, size);
    // 0 means that the other end has closed, which is how the parent notices a killed child.
    if (got <= 0) return false;
    data += got;
    size -= static_cast<size_t>(got);
  }
  return true;
}

bool WriteFrame(int file, const net::Message& message) {
  const std::string text = net::Encode(message);
  // The length is in the machine's own byte order, which suits two processes of one fork.
  const auto size = static_cast<uint32_t>(text.size());
  return WriteAll(file, reinterpret_cast<const char*>(&size), sizeof size) &&
         WriteAll(file, text.data(), text.size());
}

// Empty when the pipe ends before or within a frame, so a half-written answer counts as none.
std::optional<net::Message> ReadFrame(int file) {
  uint32_t size = 0;
  if (!ReadAll(file, reinterpret_cast<char*>(&size), sizeof size)) return std::nullopt;
  std::string text(size, '\0');
  if (!ReadAll(file, text.data(), size)) return std::nullopt;
  return net::Decode(text);
}

// Keeps what the backend sends in answer to the one message that it is handling.
class ChildHost final : public server::ServiceHost {
 public:
  // Pushes are left out so that the first entry is the answer to the request.
  void Send(net::ConnectionId, const net::Message& message) override {
    if (message.op != net::backend::kPush) replies.push_back(message);
  }
  void SendEncoded(net::ConnectionId connection, std::string frame) override {
    if (std::optional<net::Message> message = net::Decode(frame)) Send(connection, *message);
  }
  void Disconnect(net::ConnectionId) override {}
  // The work runs at once on this thread, but its continuation waits until Receive has returned,
  // as with Later.
  void RunSlow(std::function<void()> work, std::function<void(net::Time)> then) override {
    work();
    later.push_back(std::move(then));
  }
  void Later(std::function<void(net::Time)> job) override { later.push_back(std::move(job)); }
  void EndRoomAccess(const std::string&, std::optional<net::Time>) override {}

  std::vector<net::Message> replies;
  std::vector<std::function<void(net::Time)>> later;
};

net::Message Handle(server::Backend& backend, ChildHost& host, const net::Message& command) {
  const JsonView body(command.body);
  // Only "ask" carries a moment.
  const net::Time now{net::Duration(body["at"].Long())};
  const net::ConnectionId connection = body["connection"].Long();
  if (command.op == "open") {
    backend.Open(connection, kPeer, now);
  } else if (command.op == "close") {
    backend.Close(connection, now);
  } else if (command.op == "killAt") {
    KillAtWrite(body["writes"].Int());
  } else {
    // Forgets what earlier commands caused, or it could be taken for this request's answer.
    host.replies.clear();
    // The queued jobs are moved out before they run, because a job may queue another, which would
    // upset the loop over the list. Such a new job waits for the next request. An exception
    // becomes a "crash" answer and the child goes on serving.
    try {
      backend.Receive(connection, {body["op"].String(), body["id"].Long(), body["body"].json()}, now);
      for (const auto& then : std::exchange(host.later, {})) then(now);
    } catch (const std::exception& failure) {
      return {"crash", 0, JsonObject{{"error", failure.what()}}};
    }
    // An explicit "none" tells silence apart from a child that died.
    if (host.replies.empty()) return {"none"};
    return host.replies.front();
  }
  return {"done"};
}

[[noreturn]] void Serve(int pipe, const Path& dataFolder, const Json& content, uint64_t idSeed) {
  // The child must not outlive the lab, even when the lab is killed and no destructor runs.
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  CountDatabaseWrites();
  int status = EXIT_SUCCESS;
  try {
    ChildHost host;
    // The soak signs the rooms' receipts with the key that the folder holds.
    const server::Settings settings{.dataFolder = dataFolder,
                                    .database = TestDatabaseFor(dataFolder),
                                    .ticketKey = server::LoadTicketKey(dataFolder)};
    server::Backend backend(
        host, settings,
        {.content = content, .passwordCost = server::PasswordCost::Cheapest(), .idSeed = idSeed});
    // Ends on "stop", or when the parent's end of the pipe is gone.
    while (std::optional<net::Message> command = ReadFrame(pipe)) {
      if (command->op == "stop") break;
      if (!WriteFrame(pipe, Handle(backend, host, *command))) break;
    }
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "The backend failed: %s\n", failure.what());
    status = EXIT_FAILURE;
  }
  // The backend was destroyed at the end of the try block, so its shutdown is done by now. _Exit
  // skips the exit handlers and static destructors that the fork copied from the parent.
  std::_Exit(status);
}

}  // namespace

BackendChild::BackendChild(const Path& dataFolder, const Json& content, uint64_t idSeed) {
  int ends[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
    throw std::runtime_error("Cannot make a pipe");
  id_ = fork();
  if (id_ < 0) {
    // The destructor does not run after a throwing constructor, so both ends are closed here.
    close(ends[0]);
    close(ends[1]);
    throw std::runtime_error("Cannot start a process");
  }
  if (id_ == 0) {
    close(ends[0]);
    Serve(ends[1], dataFolder, content, idSeed);
  }
  // With its own copy of the child's end open, the parent would wait forever for an answer from a
  // dead child.
  close(ends[1]);
  pipe_ = ends[0];
}

BackendChild::~BackendChild() {
  // Once reaped, the id may belong to another process, so it is signalled only before that.
  if (!status_) kill(id_, SIGKILL);
  Wait();
  close(pipe_);
}

bool BackendChild::Open(net::ConnectionId connection) {
  return Exchange({"open", 0, JsonObject{{"connection", connection}}}).has_value();
}

bool BackendChild::Close(net::ConnectionId connection) {
  return Exchange({"close", 0, JsonObject{{"connection", connection}}}).has_value();
}

bool BackendChild::KillAtWrite(int writes) {
  return Exchange({"killAt", 0, JsonObject{{"writes", writes}}}).has_value();
}

std::optional<net::Message> BackendChild::Ask(net::ConnectionId connection, const net::Message& request,
                                              net::Time now) {
  return Exchange({"ask", 0,
                   JsonObject{{"connection", connection},
                              {"at", now.time_since_epoch().count()},
                              {"op", request.op},
                              {"id", request.id},
                              {"body", request.body}}});
}

std::optional<net::Message> BackendChild::Exchange(const net::Message& command) {
  if (status_ || !WriteFrame(pipe_, command)) return std::nullopt;
  std::optional<net::Message> answer = ReadFrame(pipe_);
  // No answer means that the child is ending; reaping it here makes later exchanges fail at once.
  if (!answer) Wait();
  return answer;
}

bool BackendChild::WasKilled() {
  Wait();
  return WIFSIGNALED(*status_) && WTERMSIG(*status_) == SIGKILL;
}

bool BackendChild::Stop() {
  // A failed write needs no handling, since the status from Wait tells how the child ended.
  if (!status_) WriteFrame(pipe_, {"stop"});
  Wait();
  return WIFEXITED(*status_) && WEXITSTATUS(*status_) == EXIT_SUCCESS;
}

// Blocks until the child ends. A second waitpid for the same id would fail, so the first status is
// kept.
void BackendChild::Wait() {
  if (status_) return;
  int status = 0;
  waitpid(id_, &status, 0);
  status_ = status;
}

}  // namespace gemward
