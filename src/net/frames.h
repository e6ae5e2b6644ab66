#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace gemward::net {

// What a WebSocket frame carries. A message in pieces arrives whole, as one Message.
enum class FrameKind : uint8_t { Message, Close, Ping, Pong };

// The longest head of a frame that is not masked.
inline constexpr size_t kLongestFrameHead = 10;

// The head of a final, unmasked frame of that kind and length, as a server sends it. Gives its length.
size_t WriteFrameHead(FrameKind kind, size_t payloadBytes, std::array<char, kLongestFrameHead>& head);

// Takes a client's frames, which are masked, out of the bytes that arrive, without copying a frame that
// arrived whole.
class FrameReader {
 public:
  enum class Result { Frame, NeedMore, Broken };

  struct Frame {
    FrameKind kind = FrameKind::Message;
    // Until the next call.
    std::string_view payload;
  };

  // A longer message, or a frame that breaks the protocol, is Broken.
  explicit FrameReader(size_t maxMessageBytes) : maxMessageBytes_(maxMessageBytes) {}

  // Reads the next frame from the front of `bytes`, unmasking it where it lies, and moves `bytes` past it.
  // With NeedMore, `bytes` is unchanged and holds the start of a frame.
  Result Next(std::span<char>& bytes, Frame& frame);

 private:
  size_t maxMessageBytes_;
  // Of a message that is still arriving in pieces.
  std::string pieces_;
  bool isInPieces_ = false;
  bool wasInPieces_ = false;
};

}  // namespace gemward::net
