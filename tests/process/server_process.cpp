/*
 * Runs programs as children and learns of them through pipes. Start forks and gives back the end
 * to read: ServerProcess takes one line of standard output from it, whose last word is the URL,
 * while RunServerProgram gathers standard error until it closes and then reaps the child. The
 * measures ask the kernel about id_, so they hold only from the start until Stop, which clears it.
 */
#include "process/server_process.h"

#include <fmt/format.h>
#include <poll.h>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <utility>

namespace gemward {
namespace {

// Stops at a newline, at the end of the pipe or on an error, so a child that ends without a word
// gives an empty line.
std::string ReadLine(int file) {
  std::string line;
  for (char c = 0; read(file, &c, 1) == 1 && c != '\n';) line += c;
  return line;
}

// Starts gemward-server with its standard output or error, `stream`, into a pipe, and returns its process and
// the pipe's end to read. Given a processor, it runs on that one alone.
std::pair<pid_t, int> Start(const Path& program, std::vector<std::string> arguments, int stream,
                            std::optional<int> processor) {
  // Made before the fork, after which only a single thread is left to allocate.
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  int ends[2];
  if (pipe(ends) != 0) throw std::runtime_error("Cannot start a process");
  const pid_t id = fork();
  if (id < 0) {
    close(ends[0]);
    close(ends[1]);
    throw std::runtime_error("Cannot start a process");
  }
  if (id == 0) {
    // Outlasts the execv below, and kills the child when the thread that started it ends.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    dup2(ends[1], stream);
    if (processor) {
      cpu_set_t only;
      CPU_ZERO(&only);
      CPU_SET(*processor, &only);
      if (sched_setaffinity(0, sizeof(only), &only) != 0) _exit(EXIT_FAILURE);
    }
    execv(program.c_str(), argv.data());
    // Not exit, which would run the parent's exit handlers and flush its copied buffers a second
    // time.
    _exit(EXIT_FAILURE);
  }
  // While the parent held this end too, its reads would never see the pipe close after the child's
  // end.
  close(ends[1]);
  return {id, ends[0]};
}

}  // namespace

ProgramEnd RunServerProgram(const std::vector<std::string>& arguments, std::chrono::seconds patience,
                            const std::optional<StopOnceSaid>& stop) {
  const auto [id, errors] = Start(ProgramFolder() / "gemward-server", arguments, STDERR_FILENO, std::nullopt);
  ProgramEnd end;
  std::optional<StopOnceSaid> pending = stop;
  const auto deadline = std::chrono::steady_clock::now() + patience;
  for (char buffer[4096];;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd ready{.fd = errors, .events = POLLIN};
    // Waits for what is left of the whole time, so output that trickles in does not extend it.
    // With nothing left, the 0 takes the same way as a poll that ran out.
    const int result = left.count() > 0 ? poll(&ready, 1, static_cast<int>(left.count())) : 0;
    if (result == 0) {
      kill(id, SIGKILL);
      break;
    }
    if (result < 0 && errno == EINTR) continue;
    const ssize_t size = read(errors, buffer, sizeof(buffer));
    // A pipe closed at the other end wakes poll as well, and the read then gives 0: that is how
    // the loop ends without a kill.
    if (size == 0 || (size < 0 && errno != EINTR)) break;
    if (size > 0) end.errors.append(buffer, size);
    // Searches all that has been gathered, since the words may come split over two reads. The
    // reset lets the signal go only once.
    if (pending && end.errors.find(pending->words) != std::string::npos) {
      kill(id, pending->signal);
      pending.reset();
    }
  }
  close(errors);
  int status = 0;
  if (waitpid(id, &status, 0) != id) throw std::runtime_error("Lost a process");
  // A child killed at the deadline, by signal 9, gives 128 + 9 = 137.
  end.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return end;
}

ShellEnd RunShell(const std::string& command) {
  FILE* output = popen((command + " 2>&1").c_str(), "r");
  if (!output) return {127, "no shell"};
  ShellEnd end;
  char buffer[4096];
  for (size_t size; (size = fread(buffer, 1, sizeof(buffer), output)) > 0;) end.said.append(buffer, size);
  const int status = pclose(output);
  end.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return end;
}

Path ChangedBundles(const Path& folder, const std::vector<std::pair<std::string, Json>>& changes) {
  const Path packed = ProgramFolder() / "bundles";
  std::filesystem::create_directories(folder);
  for (const auto& entry : std::filesystem::directory_iterator(packed)) {
    const Path link = folder / entry.path().filename();
    // The server's content must not be a link, or the write below would go through it into the
    // packed file. Links already there are left, so a folder can be used again.
    if (entry.path().filename() != "server.json" && !std::filesystem::exists(link))
      std::filesystem::create_symlink(entry.path(), link);
  }
  // Starts from the packed content each time, so a second call on the same folder drops the
  // changes of the first.
  std::optional<Json> content = ParseJson(ReadFile(packed / "server.json").value_or(""));
  if (!content) throw std::runtime_error("the server's content is not packed");
  for (const auto& [pointer, value] : changes) content->at_pointer(pointer) = value;
  if (!WriteFile(folder / "server.json", ToText(*content)))
    throw std::runtime_error("cannot write the server's content");
  return folder;
}

ServerProcess::ServerProcess(const Path& dataFolder, std::optional<int> processor,
                             std::vector<std::string> options)
    : ServerProcess(ProgramFolder() / "gemward-server", dataFolder, processor, std::move(options)) {}

ServerProcess::ServerProcess(const Path& program, const Path& dataFolder, std::optional<int> processor,
                             std::vector<std::string> options) {
  std::vector<std::string> arguments = {"--data", dataFolder.string()};
  if (std::ranges::find(options, "--listen") == options.end())
    arguments.insert(arguments.end(), {"--listen", "127.0.0.1:0"});
  arguments.insert(arguments.end(), options.begin(), options.end());
  const auto [id, output] = Start(program, std::move(arguments), STDOUT_FILENO, processor);
  id_ = id;
  const std::string line = ReadLine(output);
  close(output);
  // Takes the last word. Without a space, rfind gives npos, and npos + 1 is 0, so the whole line
  // is taken; an empty line leaves the URL empty.
  url_ = line.substr(line.rfind(' ') + 1);
  if (!url_.empty()) return;
  // The destructor does not run when this constructor throws, so the child is killed and reaped
  // here.
  Stop(SIGKILL);
  throw std::runtime_error(fmt::format("{} did not start", program.string()));
}

ServerProcess::~ServerProcess() { Stop(SIGKILL); }

double ServerProcess::CpuSeconds() const {
  clockid_t clock = 0;
  timespec used{};
  if (clock_getcpuclockid(id_, &clock) != 0 || clock_gettime(clock, &used) != 0) {
    throw std::runtime_error("The server has ended");
  }
  return static_cast<double>(used.tv_sec) + static_cast<double>(used.tv_nsec) / 1e9;
}

double ServerProcess::WaitedSeconds() const {
  // Each line holds the nanoseconds run, the nanoseconds waited and the number of turns.
  uint64_t waited = 0;
  std::error_code error;
  // Lists the threads there are now; what an ended thread waited is gone with its entry. One that
  // ends during the loop fails to read and is passed over.
  for (const auto& thread : std::filesystem::directory_iterator(fmt::format("/proc/{}/task", id_), error)) {
    std::ifstream stats(thread.path() / "schedstat");
    if (uint64_t run = 0, wait = 0; stats >> run >> wait) waited += wait;
  }
  if (error) throw std::runtime_error("The server has ended");
  return static_cast<double>(waited) / 1e9;
}

double ServerProcess::PeakMemoryMib() const {
  std::ifstream status(fmt::format("/proc/{}/status", id_));
  for (std::string word; status >> word;) {
    // The kernel gives this in units of 1024 bytes: "VmHWM: 20480 kB" gives 20.
    if (double kib = 0; word == "VmHWM:" && status >> kib) return kib / 1024;
  }
  throw std::runtime_error("The server has ended");
}

// Writing 5 sets VmHWM, which PeakMemoryMib reads, back to the present resident size.
void ServerProcess::ResetPeakMemory() const { std::ofstream(fmt::format("/proc/{}/clear_refs", id_)) << "5"; }

bool ServerProcess::Stop(int signal) {
  // Clearing the id makes a second call, such as the destructor's after a test's own, do nothing
  // and return false. The check for more than 0 matters: kill with 0 would signal the caller's
  // whole process group.
  const pid_t id = std::exchange(id_, 0);
  int status = 0;
  return id > 0 && kill(id, signal) == 0 && waitpid(id, &status, 0) == id && WIFEXITED(status) &&
         WEXITSTATUS(status) == EXIT_SUCCESS;
}

}  // namespace gemward
