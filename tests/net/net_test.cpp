/*
 * Checks that a signed ticket gives back its player's name only before its end and under its own
 * key, and that addresses are parsed from URLs into one normal form.
 */
#include <gtest/gtest.h>
#include <string>
#include <tuple>
#include "net/sockets/address.h"
#include "net/ticket.h"

namespace gemward::net {
namespace {

using namespace std::chrono_literals;

TEST(TicketTest, NamesItsPlayerOnlyUnchangedInTimeAndUnderItsKey) {
  const std::string key = NewTicketKey();
  const std::string ticket = SignTicket("ann.1", Time(10s), key);
  EXPECT_EQ(VerifyTicket(ticket, Time(9s), key), "ann.1");
  // The end itself is already too late: 9s passes, 10s does not.
  EXPECT_FALSE(VerifyTicket(ticket, Time(10s), key));
  EXPECT_FALSE(VerifyTicket(ticket, Time(9s), NewTicketKey()));
  for (size_t index = 0; index < ticket.size(); ++index) {
    std::string changed = ticket;
    // Flipping the lowest bit changes the character at every position, and the prefixes below run
    // from empty to one character short.
    changed[index] ^= 1;
    EXPECT_FALSE(VerifyTicket(changed, Time(9s), key)) << index;
    EXPECT_FALSE(VerifyTicket(ticket.substr(0, index), Time(9s), key)) << index;
  }
}

TEST(AddressTest, ReadsUrlsAndKnowsLoopback) {
  // A missing port becomes 7440 and the trailing slash goes. A host name that merely starts with
  // 127 is not loopback.
  const std::tuple<std::string, std::string, bool> cases[] = {
      {"wss://example.org/", "wss://example.org:7440", false},
      {"ws://[::1]:80", "ws://[::1]:80", true},
      {"ws://127.1.2.3:1", "ws://127.1.2.3:1", true},
      {"ws://127.example.org:1", "ws://127.example.org:1", false},
      {"ws://0.0.0.0:1", "ws://0.0.0.0:1", false},
  };
  for (const auto& [url, normal, isLoopback] : cases) {
    EXPECT_EQ(Address::FromUrl(url).value().Url(), normal);
    EXPECT_EQ(Address::FromUrl(url).value().IsLoopback(), isLoopback) << url;
  }
  for (const char* url : {"example.org", "ws://", "ws://a:70000", "ws://a:1x", "ws://a/b", "ws://::1"}) {
    EXPECT_FALSE(Address::FromUrl(url)) << url;
  }
}

}  // namespace
}  // namespace gemward::net
