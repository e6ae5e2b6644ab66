#pragma once

// Slow to compile: for the sources of this folder only.

#include <boost/beast/http/empty_body.hpp>
#include <boost/beast/http/message.hpp>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "net/message.h"
#include "net/responder.h"
#include "net/sockets/stream.h"

namespace gemward::net {

namespace http = boost::beast::http;
using HttpRequest = http::request<http::empty_body>;

// A server's frames, such as a long room list, may be larger than those it accepts.
inline constexpr size_t kMaxServerFrameBytes = 16 * kMaxFrameBytes;
// A peer that leaves more than this unread is cut off.
inline constexpr size_t kMaxUnsentBytes = 2 * kMaxServerFrameBytes;
// How long a closing end waits for the other's answer.
inline constexpr Duration kCloseTime = std::chrono::seconds(2);

// Why an end cut its connection off, as the log gives it.
inline constexpr std::string_view kUnreadPastTheBound = "it left more than 8 MiB unread";
inline constexpr std::string_view kBrokenFrame = "it sent a frame that breaks the protocol or is too long";
inline constexpr std::string_view kCloseUnanswered = "its close was not answered within 2 s";
static_assert(kMaxUnsentBytes == size_t{8} << 20 && kCloseTime == std::chrono::seconds(2),
              "the reasons name the bounds");

// Either end of a WebSocket. It keeps itself alive until it has closed. For its context's thread only.
class WebSocket {
 public:
  struct Callbacks {
    std::function<void()> onOpen;
    std::function<void(std::string_view frame)> onFrame;
    // Once, also when the handshake fails: with why this end cut the connection off, or empty when it
    // closed as asked or the other end went.
    std::function<void(std::string_view why)> onClose;
  };

  static bool IsUpgrade(const HttpRequest& request);
  // Answers a plain stream's upgrade, and leaves the stream to the caller: `done` says whether it was
  // answered.
  static void AnswerUpgrade(Stream stream, const HttpRequest& upgrade,
                            std::function<void(bool isAnswered)> done);
  // No callback comes before these return.
  static std::shared_ptr<WebSocket> Accept(Stream stream, const HttpRequest& upgrade, Callbacks callbacks);
  static std::shared_ptr<WebSocket> Connect(Stream stream, std::string_view host, std::string_view path,
                                            Callbacks callbacks);

  virtual ~WebSocket() = default;

  // A peer that leaves too much unread is cut off.
  virtual void Send(std::string frame) = 0;
  // The same, for a frame that goes to many sockets, which may keep it as one until each has sent it.
  virtual void SendShared(SharedFrame frame) { Send(*frame); }
  // After what has been sent, or after a short while at most.
  virtual void Close() = 0;
};

}  // namespace gemward::net
