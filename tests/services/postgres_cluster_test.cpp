// A test that is killed, as one out of time is, leaves no PostgreSQL cluster running behind it and no folder
// of one.

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

#include <gtest/gtest.h>
#include "databases/postgres_cluster.h"

namespace gemward {
namespace {

using namespace std::chrono_literals;

TEST(PostgresClusterTest, AClusterWhoseOwnerIsKilledIsStoppedAndRemoved) {
  std::array<int, 2> ends{};
  ASSERT_EQ(pipe2(ends.data(), O_CLOEXEC), 0);
  const pid_t owner = fork();
  ASSERT_GE(owner, 0);
  if (owner == 0) {
    close(ends[0]);
    // Left standing on purpose: the process is killed before it would stop it.
    auto* cluster = new PostgresCluster({});
    const std::string said =
        cluster->SocketFolder().string() + " " + std::to_string(cluster->ServerId()) + "\n";
    if (write(ends[1], said.data(), said.size()) != static_cast<ssize_t>(said.size())) std::_Exit(1);
    raise(SIGKILL);
  }
  close(ends[1]);
  std::string said;
  std::array<char, 256> chunk{};
  for (ssize_t got; (got = read(ends[0], chunk.data(), chunk.size())) > 0;) said.append(chunk.data(), got);
  close(ends[0]);
  int status = 0;
  waitpid(owner, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
  const std::size_t space = said.find(' ');
  ASSERT_NE(space, std::string::npos) << "the owner told nothing: " << said;
  const std::filesystem::path folder = said.substr(0, space);
  const pid_t server = std::stoi(said.substr(space + 1));
  ASSERT_GT(server, 0);

  const auto deadline = std::chrono::steady_clock::now() + 30s;
  while ((kill(server, 0) == 0 || std::filesystem::exists(folder)) &&
         std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(20ms);
  EXPECT_NE(kill(server, 0), 0) << "the cluster's server is still running";
  EXPECT_FALSE(std::filesystem::exists(folder)) << folder << " is still there";
}

}  // namespace
}  // namespace gemward
