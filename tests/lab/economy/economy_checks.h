#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "base/files.h"
#include "server/backend/rules.h"

namespace gemward {

// What the players asked for and were answered, by user id. What they started bounds what the server may
// have paid them: the matches and the story levels, each counted once however often its start was sent.
// What they were answered must have been kept: a reply comes only after its commit.
struct Asked {
  std::map<std::string, int> matches;
  std::map<std::string, int> storyPlays;
  // The gifts whose claim was answered, and the most matches that a reply counted.
  std::map<std::string, std::set<int>> gifts;
  std::map<std::string, int> battleCounts;
  // Answers that no rule allows, such as a match started on a receipt of another.
  std::vector<std::string> misanswered;
};

// One line for each way in which the accounts in the folder break a rule of the economy, empty when they
// keep them all: the database is intact; every account's ledger adds up to its balances and holdings; no
// balance is below zero or a card beyond the copy limit; no reward, claim or daily grant was paid twice; no
// purchase was charged without its goods, or its goods given without their charge; and what was answered is
// there.
std::vector<std::string> FindViolations(const Path& dataFolder, const server::Rules& rules,
                                        const Asked& asked);

}  // namespace gemward
