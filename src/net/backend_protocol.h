#pragma once

#include <string>
#include <string_view>

#include "net/time.h"

// The words that the backend and its client share. docs/protocol.md gives the body of each message.
namespace gemward::net::backend {

// Requests.
inline constexpr std::string_view kDeviceSignIn = "deviceSignIn";
inline constexpr std::string_view kPasswordSignIn = "passwordSignIn";
inline constexpr std::string_view kProviderSignIn = "providerSignIn";
inline constexpr std::string_view kResume = "resume";
inline constexpr std::string_view kSignOut = "signOut";
inline constexpr std::string_view kChangeDetails = "changeDetails";
inline constexpr std::string_view kRegisterPush = "registerPush";
inline constexpr std::string_view kRenewTicket = "renewTicket";
inline constexpr std::string_view kProperty = "property";
inline constexpr std::string_view kEvent = "event";

// From the server.
inline constexpr std::string_view kReply = "reply";
inline constexpr std::string_view kRefusal = "refusal";
inline constexpr std::string_view kPush = "push";

// Values of "error" that the client library knows.
inline constexpr std::string_view kTimeout = "timeout";
inline constexpr std::string_view kNotSignedIn = "not signed in";
// The database lost its answer to the request's commit: it may have been done, and the client reads the
// account again before it offers the same again.
inline constexpr std::string_view kNotConfirmed = "not confirmed";
// A match's start whose receipt has started one before.
inline constexpr std::string_view kUsedReceipt = "used receipt";

// A player signs in by password under this followed by the in-game id.
inline constexpr std::string_view kUserNamePrefix = "username-";

// How long the room ticket that comes with a sign-in is good for.
inline constexpr Duration kTicketLife = std::chrono::hours(2);

// A token or a device id: too long to guess, so a fast digest hides it.
std::string NewSecret();
// Stands for a secret wherever it only has to be recognised.
std::string Digest(std::string_view secret);

}  // namespace gemward::net::backend
