// Feeds the start of a connection to the reading of a trusted proxy's header, and its request's forwarding
// headers to the reading of the client, and stops at a crash, a sanitizer's finding or a header read past its
// end. docs/hosting.md says how to run it.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "net/sockets/client_address.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace gemward::net;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const ProxyHeader header = ParseProxyHeader(input);
  if (header.status == ProxyHeader::Status::Complete &&
      (header.size > input.size() || header.size > kMaxProxyHeaderBytes))
    std::abort();
  // Every start of a complete header is one that waits for the rest.
  if (header.status == ProxyHeader::Status::Complete &&
      ParseProxyHeader(input.substr(0, header.size - 1)).status != ProxyHeader::Status::Incomplete)
    std::abort();

  static const std::vector<AddressRange> trusted = {AddressRange::Parse("127.0.0.1"),
                                                    AddressRange::Parse("10.0.0.0/8")};
  const IpAddress proxy = *IpAddress::Parse("127.0.0.1");
  for (const ForwardingHeader kind : {ForwardingHeader::XForwardedFor, ForwardingHeader::Forwarded}) {
    // Lines of the header, split where the input has a line feed.
    std::vector<std::string_view> values;
    for (std::string_view rest = input; !rest.empty();) {
      const size_t end = rest.find('\n');
      values.push_back(rest.substr(0, end));
      rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    }
    const std::optional<IpAddress> client = ForwardedClient(kind, values, proxy, trusted);
    // The client is none, or an address that no trusted proxy has.
    if (client && AnyContains(trusted, *client)) std::abort();
  }
  return 0;
}
