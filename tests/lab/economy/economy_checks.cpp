/*
 * Searches a backend's database for broken rules of the economy and returns a line of text for
 * each one found. FindViolations opens the database, gives up early if it is damaged, and
 * otherwise runs the checks one after another, which append to one shared list and do not depend
 * on each other. The payment checks group the ledger's rows into one Booking for each request and
 * account, then compare their counts with the stored claims and with the matches and story plays
 * that the caller saw start. The checks only read, and an empty result means that no rule was
 * found broken.
 */
#include "lab/economy/economy_checks.h"

#include <fmt/args.h>
#include <fmt/format.h>

#include <algorithm>
#include <tuple>

#include "databases/test_database.h"
#include "server/backend/reward_rules.h"
#include "server/backend/store/database.h"
#include "server/backend/store/ledger.h"
#include "server/backend/store/reward_store.h"

namespace gemward {
namespace {

using server::ClaimKind;

// Requests of these causes pay only what they claim at the same time, in the claims of these kinds: on each
// server day an account has at most as many paying requests of the family as it made claims.
struct ClaimFamily {
  // The first cause also names the family in reports.
  std::vector<std::string_view> causes;
  std::vector<ClaimKind> kinds;
};

// The index in this list is the family's key in CheckPayments. Causes share a family when their
// claims cannot be told apart by kind alone: a daily mission may be claimed through more than one
// of the mission requests.
const ClaimFamily kClaimFamilies[] = {
    {{"CLAIM_GIFT_AND_USERGIFT_V2"}, {ClaimKind::Gift}},
    {{"CLAIM_LOGIN", "GetBonusLoginData"},
     {ClaimKind::CalendarDay, ClaimKind::SevenDays, ClaimKind::Month, ClaimKind::BonusDay}},
    {{"CLAIM_ACHIEVEMENT"}, {ClaimKind::Achievement}},
    {{"CLAIM_DAILYMISSION", "CLAIM_RUNTIME_MISSION", "CLAIM_RUNTIME_AND_DAILY_MISSION"},
     {ClaimKind::DailyMission, ClaimKind::RuntimeMission}},
    {{"CLAIM_MILESTONE_PLAYERLEVEL", "CLAIM_MILESTONE_RANKING"},
     {ClaimKind::LevelMilestone, ClaimKind::RankMilestone}},
};

// Paid at most once a server day.
constexpr std::string_view kDaily[] = {"CLAIM_LOGIN", "GetBonusLoginData"};
// Paid at most once for each account: what a new account starts with.
constexpr std::string_view kOnce[] = {"deviceSignIn"};
// A step of the season's track is claimed once a season, and again after each reset of the track, which
// forgets the claims.
constexpr std::string_view kTrackClaim = "Claim_Exp_Reward";
constexpr std::string_view kTrackReset = "Reset_Exp_Reward_Season";
// Each pays once for each start.
constexpr std::string_view kMatchResult = "UpdatePlayerAfterBattle_2";
constexpr std::string_view kStoryResult = "UpdatePlayerAfterStory";
// A request of these that charges gives something. Goods that come back as dust, at the copy limit, are
// booked with a charge in dust as one change, so a charge in dust alone passes.
constexpr std::string_view kPurchases[] = {"Gacha", "SHOP_PRODUCT_PURCHASE", "CraftCardByDust"};
constexpr std::string_view kCraft = "CraftCardByDust";

constexpr int kCardType = static_cast<int>(server::ItemType::Card);

// Takes both the arrays above and the vectors of a family.
template <class List>
bool Contains(const List& list, std::string_view value) {
  return std::ranges::find(list, value) != std::end(list);
}

// What one request booked for one account.
struct Booking {
  int account = 0;
  int64_t request = 0;
  std::string cause;
  int64_t at = 0;
  // Above 0 when the request gave something, be it goods, currency or dust.
  int largestChange = 0;
  // Of everything but dust.
  int smallestOtherChange = 0;
};

// What one request booked for one account, for a report: "item type 'item' change" in order.
std::string RowsOf(server::Database& database, int account, int64_t request) {
  // The serial keeps the order in which the rows were booked, and the sign is printed for gains
  // too.
  server::Database::Statement rows = database.Query(
      "SELECT item_type, item, change FROM ledger WHERE account = ? AND request = ? ORDER BY serial", account,
      request);
  std::string text;
  while (rows->Step())
    text +=
        fmt::format("{}{} '{}' {:+}", text.empty() ? "" : ", ", rows->Int(0), rows->Text(1), rows->Int(2));
  return text;
}

// One Booking for each request and account, from the rows that carry a request's number. For the
// smallest change, the CASE turns dust rows into nulls, which MIN passes over, and COALESCE gives
// 0 when dust was all that was booked. A request that takes 100 crystals and gives one card has a
// largest change of 1 and a smallest other change of -100.
std::vector<Booking> Bookings(server::Database& database) {
  server::Database::Statement query = database.Query(
      "SELECT account, request, cause, at, MAX(change), "
      "COALESCE(MIN(CASE WHEN item_type <> 11 THEN change END), 0) FROM ledger WHERE request > 0 "
      // A request's rows share its cause and its moment.
      "GROUP BY account, request, cause, at");
  std::vector<Booking> bookings;
  while (query->Step())
    bookings.push_back(
        {query->Int(0), query->Int64(1), query->Text(2), query->Int64(3), query->Int(4), query->Int(5)});
  return bookings;
}

// A craft takes the card's price in dust and gives the card, or at the copy limit less dust back in its
// place.
void CheckCrafts(server::Database& database, const server::Rules& rules, std::vector<std::string>& found) {
  // Rows are summed up by account and request first, because the dust and the card of one craft
  // are separate rows.
  server::Database::Statement rows = database.Query(
      "SELECT account, request, item_type, item, change FROM ledger WHERE cause = ? ORDER BY request",
      std::string(kCraft));
  struct Craft {
    // Negative when dust was taken, net of what came back.
    int dust = 0;
    std::string card;
    int copies = 0;
  };
  std::map<std::pair<int, int64_t>, Craft> crafts;
  while (rows->Step()) {
    Craft& craft = crafts[{rows->Int(0), rows->Int64(1)}];
    if (rows->Int(2) == static_cast<int>(server::ItemType::Dust)) {
      craft.dust += rows->Int(4);
    } else {
      craft.card = rows->Text(3);
      craft.copies += rows->Int(4);
    }
  }
  // A craft at the copy limit leaves no row that names its card, so its exact price is unknown.
  // The dearest card's price is the bound instead.
  int dearest = 0;
  for (const auto& [id, card] : rules.cards) dearest = std::max(dearest, rules.CraftPrice(id).value_or(0));
  for (const auto& [key, craft] : crafts) {
    const auto& [account, request] = key;
    // With a card, there must be one copy for exactly its price: -200 dust for a card that costs
    // 200. Without one, the net must still be a charge: 200 taken and 50 returned leave -150,
    // which passes if the dearest card costs at least 150. A card without a craft price fails,
    // since an empty optional equals no number.
    const bool isWhole = craft.card.empty()
                             ? craft.dust < 0 && craft.dust >= -dearest
                             : craft.copies == 1 && rules.CraftPrice(craft.card) == -craft.dust;
    if (!isWhole)
      found.push_back(fmt::format("craft {} of account {} took {} dust for {} copies of '{}'", request,
                                  account, -craft.dust, craft.copies, craft.card));
  }
}

// Looks at what accounts hold now, while the other checks of payments look at how they came by it.
void CheckBalances(server::Database& database, const server::Rules& rules, std::vector<std::string>& found) {
  for (const std::string& line : server::AuditLedger(database))
    found.push_back("the ledger disagrees: " + line);

  // The copy limit holds for cards only; other item types are checked just for negative quantities
  // below.
  server::Database::Statement cards =
      database.Query("SELECT account, item, quantity FROM holdings WHERE item_type = ? AND quantity > ?",
                     kCardType, rules.maxCopies);
  while (cards->Step())
    found.push_back(fmt::format("account {} holds {} copies of {}, beyond the limit of {}", cards->Int(0),
                                cards->Int(2), cards->Text(1), rules.maxCopies));
  server::Database::Statement negative =
      database.Query("SELECT account, item_type, item, quantity FROM holdings WHERE quantity < 0");
  while (negative->Step())
    found.push_back(fmt::format("account {} holds {} of item type {} '{}'", negative->Int(0),
                                negative->Int(3), negative->Int(1), negative->Text(2)));
  // These four currencies are columns of the account and not rows of holdings, so they need a
  // query of their own. Dust also has an upper limit.
  server::Database::Statement currencies = database.Query(
      "SELECT id, coins, crystals, silver_coins, dust FROM accounts "
      "WHERE coins < 0 OR crystals < 0 OR silver_coins < 0 OR dust < 0 OR dust > ?",
      rules.dustLimit);
  while (currencies->Step())
    found.push_back(fmt::format("account {} holds {} coins, {} crystals, {} silver coins and {} dust",
                                currencies->Int(0), currencies->Int(1), currencies->Int(2),
                                currencies->Int(3), currencies->Int(4)));
}

// Claims by account, kind and the server day on which they were made.
std::map<std::tuple<int, ClaimKind, int64_t>, int> ClaimsByDay(server::Database& database) {
  // A combination without claims has no entry, which the caller counts as 0.
  server::Database::Statement query =
      database.Query("SELECT account, kind, day, COUNT(*) FROM reward_claims GROUP BY account, kind, day");
  std::map<std::tuple<int, ClaimKind, int64_t>, int> claims;
  while (query->Step())
    claims[{query->Int(0), static_cast<ClaimKind>(query->Int(1)), query->Int64(2)}] = query->Int(3);
  return claims;
}

// The ledger knows accounts by number, while the lab's own records in Asked go by user id. This
// map joins the two.
std::map<int, std::string> UserIds(server::Database& database) {
  server::Database::Statement query = database.Query("SELECT id, user_id FROM accounts");
  std::map<int, std::string> users;
  while (query->Step()) users[query->Int(0)] = query->Text(1);
  return users;
}

// Counts the paying requests in four groupings in one pass, then holds each grouping against its
// own limit. The limits are upper bounds: a request that paid nothing has no rows in the ledger
// and so is not counted.
void CheckPayments(server::Database& database, const server::Rules& rules, const Asked& asked,
                   std::vector<std::string>& found) {
  const std::vector<Booking> bookings = Bookings(database);
  // Paying requests by family, account and day; by cause, account and day; by cause and account; by cause,
  // account and season.
  std::map<std::tuple<size_t, int, int64_t>, int> byFamily;
  std::map<std::tuple<std::string, int, int64_t>, int> byDay;
  std::map<std::pair<std::string, int>, int> byAccount;
  std::map<std::tuple<std::string, int, int>, int> bySeason;
  for (const Booking& booking : bookings) {
    // The server's day comes from the moment of the booking, so that it can be matched with the
    // day stored with a claim.
    const int64_t day = rules.DayAt(booking.at).number;
    for (size_t family = 0; family < std::size(kClaimFamilies); ++family)
      if (Contains(kClaimFamilies[family].causes, booking.cause)) ++byFamily[{family, booking.account, day}];
    ++byDay[{booking.cause, booking.account, day}];
    ++byAccount[{booking.cause, booking.account}];
    ++bySeason[{booking.cause, booking.account, rules.SeasonAt(booking.at).number}];
    // Something other than dust was taken and no row gave anything back. A request with only -100
    // crystals is reported, while one with -100 crystals and +1 card passes.
    if (Contains(kPurchases, booking.cause) && booking.smallestOtherChange < 0 && booking.largestChange <= 0)
      found.push_back(fmt::format("request {} of account {} ({}) charged without giving the goods: {}",
                                  booking.request, booking.account, booking.cause,
                                  RowsOf(database, booking.account, booking.request)));
  }

  const auto claims = ClaimsByDay(database);
  // The claims of the family's kinds are added up: two daily missions and one runtime mission on a
  // day allow three paying requests, whichever of the causes they came under. Fewer is fine, as
  // one request may settle several claims.
  for (const auto& [key, paying] : byFamily) {
    const auto& [family, account, day] = key;
    int made = 0;
    for (const ClaimKind kind : kClaimFamilies[family].kinds) {
      const auto claim = claims.find({account, kind, day});
      if (claim != claims.end()) made += claim->second;
    }
    if (paying > made)
      found.push_back(fmt::format("account {} was paid by {} requests of {} on day {}, for {} claims",
                                  account, paying, kClaimFamilies[family].causes.front(), day, made));
  }
  // Counted for each cause by itself, so a login reward and a bonus on the same day are both
  // allowed.
  for (const auto& [key, paying] : byDay) {
    const auto& [cause, account, day] = key;
    if (Contains(kDaily, cause) && paying > 1)
      found.push_back(
          fmt::format("account {} was paid {} times by {} on day {}", account, paying, cause, day));
  }
  // Each booked reset opens the whole track again: with 30 steps and one reset in the season, up
  // to 60 claims may pay.
  const size_t steps = rules.rewards->track.steps.size();
  for (const auto& [key, paying] : bySeason) {
    const auto& [cause, account, season] = key;
    if (cause != kTrackClaim) continue;
    // Resets are looked up in the same map, under their own cause, for the same account and
    // season.
    const auto resets = bySeason.find({std::string(kTrackReset), account, season});
    const size_t allowed = steps * (1 + (resets == bySeason.end() ? 0 : resets->second));
    if (static_cast<size_t>(paying) > allowed)
      found.push_back(fmt::format("account {} was paid for {} steps of season {}'s track, of {}", account,
                                  paying, season, allowed));
  }

  const std::map<int, std::string> users = UserIds(database);
  // An account without a user id or without a recorded start counts as 0 starts, so any result
  // paid to it is reported.
  const auto startsOf = [&](const std::map<std::string, int>& starts, int account) {
    const auto user = users.find(account);
    if (user == users.end()) return 0;
    const auto started = starts.find(user->second);
    return started == starts.end() ? 0 : started->second;
  };
  for (const auto& [key, paying] : byAccount) {
    const auto& [cause, account] = key;
    if (Contains(kOnce, cause) && paying > 1)
      found.push_back(fmt::format("account {} was paid {} times by {}", account, paying, cause));
    // Matches and story plays are held against separate counts of starts; other causes have no
    // such limit.
    const bool isMatch = cause == kMatchResult;
    if (!isMatch && cause != kStoryResult) continue;
    const int started = startsOf(isMatch ? asked.matches : asked.storyPlays, account);
    // Fewer payments than starts are fine, since a started match need not have been finished.
    if (paying > started)
      found.push_back(fmt::format("account {} was paid for {} results of {}, and started {}", account, paying,
                                  cause, started));
  }
}

// Lines of the query's rows, each column in turn in the place of a {}.
void AddRows(server::Database& database, const char* sql, const char* line, std::vector<std::string>& found) {
  // The line is a format string known only at run time, hence vformat. It must not have more {}
  // than the query has columns, or formatting throws.
  server::Database::Statement query = database.Query(sql);
  while (query->Step()) {
    fmt::dynamic_format_arg_store<fmt::format_context> columns;
    for (int column = 0; column < query->Columns(); ++column) columns.push_back(query->Text(column));
    found.push_back(fmt::vformat(line, columns));
  }
}

// Friends are pairs of two players, each within the most friends; a request stands only between players
// who are not friends, and an invitation only between friends.
void CheckFriends(server::Database& database, const server::Rules& rules, std::vector<std::string>& found) {
  // Keeping the lower number first gives each pair a single form. The check also catches a player
  // who is a friend of itself, where both numbers are equal.
  AddRows(database, "SELECT low_player, high_player FROM friendships WHERE low_player >= high_player",
          "the friendship of {} and {} is not of two players in order", found);
  // A friendship counts for both of its players, so the two columns are put in one list. UNION ALL
  // matters: a plain UNION would drop the repeats, and each player would count one friend at most.
  AddRows(database,
          fmt::format("SELECT player, COUNT(*) FROM (SELECT low_player AS player FROM friendships UNION ALL "
                      "SELECT high_player FROM friendships) AS ends GROUP BY player HAVING COUNT(*) > {}",
                      rules.maxFriends)
              .c_str(),
          "account {} has {} friends, beyond the most", found);
  // The request may run in either direction, so both orders of the two players are compared with
  // the friendship.
  AddRows(database,
          "SELECT sender, receiver FROM friend_requests JOIN friendships ON (low_player, high_player) IN "
          "((sender, receiver), (receiver, sender))",
          "account {} still asks {}, a friend, to be friends", found);
  // An invitation has a direction too, so either order of the pair counts as a friendship here.
  AddRows(database,
          "SELECT inviter, invitee FROM match_invitations WHERE NOT EXISTS (SELECT 1 FROM friendships WHERE "
          "(low_player, high_player) IN ((inviter, invitee), (invitee, inviter)))",
          "account {} invites {}, who is not a friend, to a match", found);
}

// What a player shows is something that it owns.
void CheckCosmetics(server::Database& database, std::vector<std::string>& found) {
  // Each pair is a column of accounts and the item type that its value must be held as.
  constexpr std::pair<const char*, server::ItemType> kChoices[] = {
      {"icon", server::ItemType::Icon},
      {"home_spine", server::ItemType::HomeSpine},
      {"card_back", server::ItemType::CardBack},
  };
  // The column is cast to text to compare it with the item's name in holdings, and a row with a
  // quantity of 0 does not count as owning. The doubled braces survive the first formatting: for
  // "icon" the line becomes "account {} shows icon {}, which it does not own", and AddRows fills
  // in the rest.
  for (const auto& [column, type] : kChoices)
    AddRows(database,
            fmt::format("SELECT id, {0} FROM accounts WHERE NOT EXISTS (SELECT 1 FROM holdings WHERE "
                        "account = accounts.id AND item_type = {1} AND item = CAST(accounts.{0} AS TEXT) AND "
                        "quantity > 0)",
                        column, static_cast<int>(type))
                .c_str(),
            fmt::format("account {{}} shows {} {{}}, which it does not own", column).c_str(), found);
}

// A reply comes after its commit, so what was answered survives any kill.
void CheckAnswered(server::Database& database, const Asked& asked, std::vector<std::string>& found) {
  // Finds the account by user id inside the query. For an unknown user it yields null, which
  // matches no claim, so its answered gifts are reported as lost.
  constexpr const char* kAccount = "(SELECT id FROM accounts WHERE user_id = ?)";
  for (const auto& [user, gifts] : asked.gifts) {
    for (const int gift : gifts) {
      // The values fill the question marks in order: the user id inside kAccount first, then the
      // kind and the gift.
      server::Database::Statement claim = database.Query(
          fmt::format(
              "SELECT COUNT(*) FROM reward_claims WHERE account = {} AND kind = ? AND period = 0 AND id = ?",
              kAccount),
          user, static_cast<int>(ClaimKind::Gift), gift);
      if (claim->Step() && claim->Int(0) == 0)
        found.push_back(
            fmt::format("user {} was answered for gift {}, which the server no longer holds", user, gift));
    }
  }
  for (const auto& [user, most] : asked.battleCounts) {
    server::Database::Statement count =
        database.Query("SELECT battle_count FROM accounts WHERE user_id = ?", user);
    const int kept = count->Step() ? count->Int(0) : 0;
    // The server may hold more than was answered, because a kill between the commit and the reply
    // loses only the reply. Holding less means that an answered match is gone. A missing account
    // counts as 0.
    if (kept < most)
      found.push_back(
          fmt::format("user {} was answered with {} matches, and the server holds {}", user, most, kept));
  }
}

}  // namespace

// The rules must be the ones that the backend ran with, since prices, limits, days and seasons are
// judged by them.
std::vector<std::string> FindViolations(const Path& dataFolder, const server::Rules& rules,
                                        const Asked& asked) {
  server::Database database(dataFolder, TestDatabaseFor(dataFolder));
  const std::string damage = database.Damage();
  // Damage is returned alone: what the other queries read from a damaged database would prove
  // nothing.
  if (!damage.empty()) return {"the database is damaged: " + damage};
  std::vector<std::string> found;
  CheckBalances(database, rules, found);
  CheckPayments(database, rules, asked, found);
  CheckCrafts(database, rules, found);
  CheckFriends(database, rules, found);
  CheckCosmetics(database, found);
  CheckAnswered(database, asked, found);
  // Wrong answers that the caller noted during the run join the same list, after what the database
  // shows.
  found.insert(found.end(), asked.misanswered.begin(), asked.misanswered.end());
  return found;
}

}  // namespace gemward
