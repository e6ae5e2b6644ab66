/*
 * Checks what an operator gives for regions, address budgets and the ticket key. Parsing a region
 * tests only its form; whether players can connect to its address is a separate check, since that
 * depends on how they reach this server. Input that cannot be accepted ends in an exception.
 */
#include "server/settings.h"

#include <fmt/format.h>

#include <cerrno>
#include <cstdlib>
#include <stdexcept>
#include <system_error>

#include "net/sockets/address.h"

namespace gemward::server {
namespace {

// In bytes, for a key from the variable and one from a file alike.
constexpr size_t kShortestTicketKey = 32;

}  // namespace

Region Region::Parse(std::string_view text) {
  const size_t equals = text.find('=');
  // Without "=", `equals` is npos and the whole text is the name: "eu" gives the code eu and an
  // empty address, as does "eu=".
  const std::optional<net::RegionCode> code = net::RegionNamed(text.substr(0, equals));
  const std::string_view address = equals == std::string_view::npos ? "" : text.substr(equals + 1);
  if (!code || code == net::RegionCode::None || (!address.empty() && !net::Address::FromUrl(address))) {
    throw std::invalid_argument(
        fmt::format("\"{}\" is not a region, such as eu or us=wss://us.example.org:7440", text));
  }
  return {*code, std::string(address)};
}

void CheckRegionsFor(const std::vector<Region>& regions, bool hasCertificate, bool isBehindHttpProxy) {
  for (const Region& region : regions) {
    const std::optional<net::Address> address = net::Address::FromUrl(region.address);
    if (!address || address->isSecure) continue;
    // With a certificate even a loopback address without TLS is refused; behind a proxy alone it
    // passes.
    if (hasCertificate || (isBehindHttpProxy && !address->IsLoopback())) {
      throw std::invalid_argument(fmt::format(
          "--region {}={}: a game that reaches this server by wss://, {}, takes a region's rooms by wss:// "
          "alone. Name the wss:// URL by which the players reach the region's server, such as a port of "
          "the load balancer that passes on to it",
          net::RegionName(region.code), region.address,
          hasCertificate ? "as its certificate says that players do"
                         : "as players do through an HTTP proxy that ends TLS (--forwarded-from)"));
    }
  }
}

bool Bounds::Counts(const std::string& address) const {
  // Compares text, so the IPv4-mapped form needs its own prefix.
  const bool isLoopback =
      address.starts_with("127.") || address == "::1" || address.starts_with("::ffff:127.");
  return countsLoopback || !isLoopback;
}

std::string LoadTicketKey(const Path& dataFolder, const Path& keyFile) {
  // A variable that is set but empty still counts as given, and throws as too short rather than
  // falling back to a file.
  if (const char* given = std::getenv(kTicketKeyVariable)) {
    if (!keyFile.empty())
      throw std::runtime_error(fmt::format("Both {} and a ticket key file are given", kTicketKeyVariable));
    std::string key = given;
    if (key.size() < kShortestTicketKey)
      throw std::runtime_error(fmt::format("{} is too short: it takes {} characters or more",
                                           kTicketKeyVariable, kShortestTicketKey));
    return key;
  }
  // A named file is shared with other servers, which would each make a key of their own.
  const Path file = keyFile.empty() ? dataFolder / "ticket.key" : keyFile;
  if (keyFile.empty()) {
    if (!MakeOwnerOnlyFolder(dataFolder))
      throw std::system_error(errno, std::generic_category(),
                              fmt::format("Cannot make {}", dataFolder.string()));
    // A key that exists is kept, since a new one would invalidate the tickets signed with it. One
    // that is too short is not replaced, but throws below.
    if (!std::filesystem::exists(file) && !WriteFile(file, net::NewTicketKey(), FileAccess::OwnerOnly))
      throw std::runtime_error(fmt::format("Cannot write {}", file.string()));
  }
  // An unreadable file becomes an empty key, which the length check refuses.
  std::string key = ReadFile(file).value_or("");
  // As an editor or a shell leaves a file that an operator made.
  while (!keyFile.empty() && !key.empty() && (key.back() == '\n' || key.back() == '\r')) key.pop_back();
  if (key.size() < kShortestTicketKey)
    throw std::runtime_error(fmt::format("{} is missing, unreadable or too short", file.string()));
  return key;
}

}  // namespace gemward::server
