/*
 * Runs a program with its standard streams bound to files in a temporary folder, waits for it, and
 * turns those files into a result or an exception.
 */
#include "packer/media/tool.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

#include "base/files.h"

namespace gemward::packer {

std::string RunTool(std::vector<std::string> command, std::string_view input) {
  // Files, where pipes would have to be fed and drained at once.
  const TemporaryFolder folder;
  const Path in = folder.path() / "in", out = folder.path() / "out", errors = folder.path() / "errors";
  if (!WriteFile(in, input)) throw std::runtime_error("cannot write " + in.string());

  std::vector<char*> arguments;
  arguments.reserve(command.size() + 1);
  for (std::string& word : command) arguments.push_back(word.data());
  // posix_spawnp finds the end of the argument list by this null.
  arguments.push_back(nullptr);

  posix_spawn_file_actions_t streams;
  posix_spawn_file_actions_init(&streams);
  posix_spawn_file_actions_addopen(&streams, STDIN_FILENO, in.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&streams, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT, 0600);
  posix_spawn_file_actions_addopen(&streams, STDERR_FILENO, errors.c_str(), O_WRONLY | O_CREAT, 0600);
  pid_t process = 0;
  // The error number comes back as the result, not through errno.
  const int failure = posix_spawnp(&process, arguments.front(), &streams, nullptr, arguments.data(), environ);
  posix_spawn_file_actions_destroy(&streams);
  if (failure != 0) throw std::runtime_error("cannot run " + command.front() + "; run scripts/setup");

  int status = 0;
  // A zero status means a normal exit with code 0; a signal or any other code makes it nonzero.
  const bool succeeded = waitpid(process, &status, 0) == process && status == 0;
  if (auto output = ReadFile(out); output && succeeded) return std::move(*output);
  std::string words = ReadFile(errors).value_or("");
  // If there is nothing but newlines, the search gives npos, and npos + 1 wraps to 0, so the whole
  // text goes.
  words.erase(words.find_last_not_of('\n') + 1);
  throw std::runtime_error(command.front() + " failed: " + words);
}

}  // namespace gemward::packer
