/*
 * Writes the heads of a server's WebSocket frames and reads a client's frames from a byte buffer.
 * FrameReader checks a head, waits for the whole frame, unmasks it in place and either returns it
 * or adds it to the message in pieces. Payloads are views into the caller's buffer or into
 * pieces_, so neither may change while a payload is in use.
 */
#include "net/frames.h"

#include <utility>

namespace gemward::net {
namespace {

// The operation codes of the protocol.
constexpr uint8_t kContinuation = 0x0;
constexpr uint8_t kText = 0x1;
constexpr uint8_t kBinary = 0x2;
constexpr uint8_t kClose = 0x8;
constexpr uint8_t kPing = 0x9;
constexpr uint8_t kPong = 0xA;

constexpr uint8_t kFinal = 0x80;
constexpr uint8_t kReserved = 0x70;
constexpr uint8_t kMasked = 0x80;
constexpr uint8_t kLengthBits = 0x7F;
constexpr size_t kTwoByteLength = 126;
constexpr size_t kEightByteLength = 127;
constexpr size_t kLongestControl = 125;
constexpr size_t kMaskBytes = 4;

uint8_t CodeOf(FrameKind kind) {
  switch (kind) {
    case FrameKind::Message: return kText;
    case FrameKind::Close: return kClose;
    case FrameKind::Ping: return kPing;
    case FrameKind::Pong: return kPong;
  }
  return kText;
}

}  // namespace

// Lengths up to 125 fit in the second byte, up to 65535 take two more bytes, and longer ones take
// eight.
size_t WriteFrameHead(FrameKind kind, size_t payloadBytes, std::array<char, kLongestFrameHead>& head) {
  head[0] = static_cast<char>(kFinal | CodeOf(kind));
  if (payloadBytes < kTwoByteLength) {
    head[1] = static_cast<char>(payloadBytes);
    return 2;
  }
  const bool isShort = payloadBytes <= UINT16_MAX;
  head[1] = static_cast<char>(isShort ? kTwoByteLength : kEightByteLength);
  const size_t lengthBytes = isShort ? 2 : 8;
  for (size_t index = 0; index < lengthBytes; ++index) {
    // Highest byte first: 300 is 0x012C, sent as 0x01 and then 0x2C.
    head[2 + index] = static_cast<char>(payloadBytes >> (8 * (lengthBytes - 1 - index)));
  }
  return 2 + lengthBytes;
}

FrameReader::Result FrameReader::Next(std::span<char>& bytes, Frame& frame) {
  // The last result may have been a view of pieces_, so it is emptied only now.
  if (std::exchange(wasInPieces_, false)) pieces_.clear();
  for (;;) {
    if (bytes.size() < 2) return Result::NeedMore;
    const auto first = static_cast<uint8_t>(bytes[0]);
    const auto second = static_cast<uint8_t>(bytes[1]);
    const uint8_t code = first & 0x0F;
    const bool isFinal = (first & kFinal) != 0;
    const bool isControl = code >= kClose;
    if ((first & kReserved) != 0 || (second & kMasked) == 0) return Result::Broken;

    size_t headBytes = 2;
    uint64_t length = second & kLengthBits;
    if (length >= kTwoByteLength) {
      const size_t lengthBytes = length == kTwoByteLength ? 2 : 8;
      if (bytes.size() < headBytes + lengthBytes) return Result::NeedMore;
      length = 0;
      for (size_t index = 0; index < lengthBytes; ++index)
        length = length << 8 | static_cast<uint8_t>(bytes[headBytes + index]);
      headBytes += lengthBytes;
    }
    // Control frames must be whole and short. A data frame must continue a message exactly when
    // one is open, and fit in what the limit leaves; pieces_ never exceeds the limit, so the
    // subtraction cannot wrap. A bad head is refused before its payload has arrived.
    if (isControl ? !isFinal || length > kLongestControl || code > kPong
                  : code > kBinary || length > maxMessageBytes_ - pieces_.size() ||
                        (code == kContinuation) != isInPieces_) {
      return Result::Broken;
    }
    // Subtracting from the size, not adding to length, keeps a length near the 64-bit maximum from
    // wrapping.
    if (bytes.size() < headBytes + kMaskBytes || bytes.size() - headBytes - kMaskBytes < length)
      return Result::NeedMore;

    const char* mask = bytes.data() + headBytes;
    char* payload = bytes.data() + headBytes + kMaskBytes;
    // Done only once the whole frame is here, since unmasking the same bytes twice would mask them
    // again.
    for (size_t index = 0; index < length; ++index) payload[index] ^= mask[index % kMaskBytes];
    const std::string_view text(payload, length);
    bytes = bytes.subspan(headBytes + kMaskBytes + length);

    // A control frame may arrive between two pieces, and leaves the open message as it is.
    if (isControl) {
      frame = {code == kClose ? FrameKind::Close : code == kPing ? FrameKind::Ping : FrameKind::Pong, text};
      return Result::Frame;
    }
    if (isFinal && !isInPieces_) {
      frame = {FrameKind::Message, text};
      return Result::Frame;
    }
    pieces_.append(text);
    // After a piece that is not the last, the loop goes on to the next frame.
    isInPieces_ = !isFinal;
    if (isFinal) {
      wasInPieces_ = true;
      frame = {FrameKind::Message, pieces_};
      return Result::Frame;
    }
  }
}

}  // namespace gemward::net
