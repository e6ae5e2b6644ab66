// How a connection comes to speak for an account.

#include <algorithm>

#include "base/log.h"
#include "net/backend_protocol.h"
#include "net/ticket.h"
#include "server/backend/backend.h"
#include "server/backend/events/events.h"
#include "server/backend/rewards.h"
#include "server/settings.h"

namespace gemward::server {
namespace {

namespace protocol = net::backend;

constexpr size_t kMaxDisplayNameCharacters = 15;
// A shorter device id could be guessed.
constexpr size_t kMinDeviceIdBytes = 32;
constexpr int kLowestId = 1'000'000;
constexpr int kHighestId = 999'999'999;
constexpr std::string_view kProviders[] = {"FB", "GY"};
// One answer for an unknown name and a wrong password.
constexpr std::string_view kUnrecognised = "unrecognised";
// Guesses at one name are bounded from each address, so that one that guesses wrong locks out no other, and
// much higher from all of them together, so that many addresses guess no faster than a few.
constexpr BudgetStore::Budget kPasswordAttemptsAtANameFromAnAddress{"password attempts of a name and address",
                                                                    5, std::chrono::minutes(1)};
constexpr BudgetStore::Budget kPasswordAttemptsOfAName{"password attempts of a name", 100,
                                                       std::chrono::minutes(1)};
constexpr BudgetStore::Budget kPasswordAttemptsOfAnAddress{"password attempts of an address", 20,
                                                           std::chrono::minutes(1)};

std::string UserNameOf(const Account& account) {
  return fmt::format("{}{}", protocol::kUserNamePrefix, account.id);
}

}  // namespace

JsonObject Backend::SignInByDevice(Request& request, const Attributes& fields) {
  const std::string deviceId = fields.Text("deviceId");
  if (deviceId.size() < kMinDeviceIdBytes) Attributes::Refuse("deviceId");
  const std::string digest = protocol::Digest(deviceId);
  if (const std::optional<int> known = accounts_.FindByIdentity(AccountStore::kDevice, digest))
    return Admit(request, *known, /*isNew=*/false);

  const int id = CreateAccount(request, fields);
  accounts_.AddIdentity(id, AccountStore::kDevice, digest);
  return Admit(request, id, /*isNew=*/true);
}

Backend::Outcome Backend::SignInByPassword(const Request& request, const Attributes& fields) {
  const std::string userName = fields.Text("userName");
  const std::string password = fields.Text("password");
  CountPasswordAttempt(request, userName);
  const std::optional<int> id = accounts_.FindByUserName(userName);
  // Refused in a step of its own, so that the attempt stays counted: a refusal undoes what its step wrote.
  if (!id)
    return AnswerAfter(
        request, [] {}, [](Request&) -> Outcome { throw Refusal(kUnrecognised); });

  const std::string hash = accounts_.Find(*id)->passwordHash;
  const auto matches = std::make_shared<bool>();
  return AnswerAfter(
      request, [=] { *matches = MatchesHash(password, hash); },
      [=, this](Request& later) {
        // The password may have been changed while it was being checked.
        const std::optional<Account> account = accounts_.Find(*id);
        if (!*matches || !account || account->passwordHash != hash) throw Refusal(kUnrecognised);
        return Admit(later, *id, /*isNew=*/false);
      });
}

Backend::Outcome Backend::SignInByProvider(const Request& request, JsonView body) {
  const std::string provider = Attributes(body).Text("provider");
  if (std::ranges::count(kProviders, provider) == 0) Attributes::Refuse("provider");
  if (!options_.verifier) throw Refusal("not available");

  // The answers capture their own copies, since they run after the request has gone.
  const Json& fields = body.json();
  const auto externalId = std::make_shared<std::optional<std::string>>();
  return AnswerAfter(
      request,
      [=, verify = options_.verifier] { *externalId = verify(provider, JsonView(fields)["credential"]); },
      [=, this](Request& later) {
        if (!*externalId) throw Refusal(kUnrecognised);
        return ConnectIdentity(later, provider, protocol::Digest(**externalId), fields);
      });
}

// Signs in with the identity or, when a player is signed in already, binds it to that account.
JsonObject Backend::ConnectIdentity(Request& request, const std::string& provider, const std::string& digest,
                                    JsonView body) {
  const std::optional<int> current = request.session.account;
  if (const std::optional<int> owner = accounts_.FindByIdentity(provider, digest)) {
    if (!current || current == owner) return Admit(request, *owner, /*isNew=*/false);
    Refusal refusal("bound to another account");
    refusal.record["errorOnSwitch"] = "ACCOUNT_SWITCH";
    throw refusal;
  }
  if (!current && body["doNotCreateNewPlayer"].Bool()) throw Refusal(protocol::kNotSignedIn);

  const int id = current ? SignedIn(request).id : CreateAccount(request, Attributes(JsonView()));
  if (std::ranges::count(accounts_.ProvidersOf(id), provider) > 0) throw Refusal("provider already bound");
  accounts_.AddIdentity(id, provider, digest);
  return Admit(request, id, /*isNew=*/!current);
}

JsonObject Backend::Resume(Request& request, const Attributes& fields) {
  request.session.tokenDigest = protocol::Digest(fields.Text("authToken"));
  request.session.account = accounts_.FindByToken(request.session.tokenDigest);
  return DescribeLogin(request);
}

// A banned player may sign in, to be told so, but gets no ticket to the rooms.
JsonObject Backend::DescribeLogin(const Request& request) {
  const Account account = SignedIn(request, /*admitBanned=*/true);
  const std::string ticket =
      account.isBanned
          ? ""
          : net::SignTicket(account.userId, request.now + protocol::kTicketLife, settings_.ticketKey);
  return {{"userId", account.userId}, {"displayName", account.displayName}, {"roomTicket", ticket}};
}

JsonObject Backend::SignOut(Request& request) {
  accounts_.RemoveToken(request.session.tokenDigest);
  if (request.session.account) {
    if (const std::optional<Account> account = accounts_.Find(*request.session.account)) {
      host_.EndRoomAccess(account->userId, request.now);
      AnnounceEndOfAccess(account->userId, request.now);
    }
  }
  request.session = {.peer = request.session.peer};
  return {};
}

JsonObject Backend::ChangeDetails(const Request& request, const Attributes& fields) {
  Account account = SignedIn(request);
  account.displayName = fields.Name("displayName", kMaxDisplayNameCharacters);
  accounts_.Save(account);
  return {};
}

Backend::Outcome Backend::SetUpPassword(const Request& request, const Attributes& attributes) {
  const int id = SignedIn(request).id;
  const std::string password = attributes.Text("password");
  if (!IsValidPassword(password)) Attributes::Refuse("password");
  CountPasswordAttempt(request, request.session.tokenDigest);

  const auto hash = std::make_shared<std::optional<std::string>>();
  return AnswerAfter(
      request, [=, cost = options_.passwordCost] { *hash = HashPassword(password, cost); },
      [=, this](Request& later) {
        Account account = SignedIn(later);
        if (account.id != id) throw Refusal(protocol::kNotSignedIn);
        if (!*hash) throw Refusal("server fault");
        account.userName = UserNameOf(account);
        account.passwordHash = **hash;
        accounts_.Save(account);
        return JsonObject();
      });
}

int Backend::CreateAccount(const Request& request, const Attributes& fields) {
  // Accounts cost nothing, and each brings its own budgets in the rooms.
  const std::string& peer = request.session.peer;
  if (settings_.bounds.Counts(peer) && !budgets_.Take(signUps_, peer, request.now))
    throw Refusal("too many attempts");
  Account account;
  do {
    account.id = std::uniform_int_distribution(kLowestId, kHighestId)(ids_);
    account.userId = fmt::format("{:016x}", ids_());
  } while (accounts_.Find(account.id) || accounts_.FindByUserId(account.userId));
  if (fields.Has("displayName")) account.displayName = fields.Name("displayName", kMaxDisplayNameCharacters);
  account.tutorialState = rules_.startTutorialState;
  account.season = account.seasonTold = rules_.SeasonAt(Seconds(request.now)).number;
  accounts_.Save(account);

  for (const Reward& reward : rules_.startRewards) Grant(rules_, accounts_, account, reward);
  accounts_.Save(account);
  LogDebug("Account {} was created", account.id);
  return account.id;
}

JsonObject Backend::Admit(Request& request, int id, bool isNew) {
  const std::string token = protocol::NewSecret();
  // The client keeps only its newest token.
  accounts_.RemoveToken(request.session.tokenDigest);
  request.session.account = id;
  request.session.tokenDigest = protocol::Digest(token);
  accounts_.AddToken(id, request.session.tokenDigest);
  JsonObject login = DescribeLogin(request);
  login["authToken"] = token;
  login["newPlayer"] = isNew;
  return login;
}

// Limits both the guessing of one password and the hashing that one address can cause.
void Backend::CountPasswordAttempt(const Request& request, const std::string& subject) {
  const std::string& peer = request.session.peer;
  // An address holds no space, so that no address and name reads as another pair.
  if (!budgets_.Take(kPasswordAttemptsOfAnAddress, peer, request.now) ||
      !budgets_.Take(kPasswordAttemptsAtANameFromAnAddress, fmt::format("{} {}", peer, subject),
                     request.now) ||
      !budgets_.Take(kPasswordAttemptsOfAName, subject, request.now))
    throw Refusal("too many attempts");
}

}  // namespace gemward::server
