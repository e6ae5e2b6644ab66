/*
 * Checks how client frames are read and how server frame heads are written, against bytes put
 * together by hand. ClientFrame encodes one masked frame, and ReadAll passes a run of them to a
 * fresh FrameReader until it answers something other than Frame. Next moves the span past what it
 * took, so the same span goes in again, while the pieces of an unfinished message stay in the
 * reader.
 */
#include "net/frames.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace gemward::net {
namespace {

// A client's frame: masked, with a head of the given first byte.
std::string ClientFrame(uint8_t first, std::string_view payload) {
  std::string frame(1, static_cast<char>(first));
  // The second byte holds the mask bit and a length up to 125; 126 there means that two length
  // bytes follow, high byte first. So 5 gives 0x85, and 200 gives 0xFE 0x00 0xC8. Payloads must
  // stay below 65,536.
  if (payload.size() < 126) {
    frame += static_cast<char>(0x80 | payload.size());
  } else {
    frame += static_cast<char>(0x80 | 126);
    frame += static_cast<char>(payload.size() >> 8);
    frame += static_cast<char>(payload.size() & 0xFF);
  }
  const std::string mask = "\x12\x34\x56\x78";
  frame += mask;
  for (size_t index = 0; index < payload.size(); ++index)
    frame += static_cast<char>(payload[index] ^ mask[index % 4]);
  return frame;
}

// Every frame that the bytes hold, as "kind:payload", and what the last call said.
std::pair<std::vector<std::string>, FrameReader::Result> ReadAll(std::string bytes, size_t maxBytes = 300) {
  FrameReader reader(maxBytes);
  std::span<char> rest(bytes);
  std::vector<std::string> frames;
  FrameReader::Frame frame;
  for (;;) {
    const FrameReader::Result result = reader.Next(rest, frame);
    if (result != FrameReader::Result::Frame) return {frames, result};
    frames.push_back(std::to_string(static_cast<int>(frame.kind)) + ":" + std::string(frame.payload));
  }
}

TEST(FrameReaderTest, TakesEveryWholeFrameAndWaitsForTheRest) {
  const std::string longText(200, 'y');
  const std::string bytes = ClientFrame(0x81, "hello") + ClientFrame(0x89, "p") +
                            ClientFrame(0x81, longText) + ClientFrame(0x01, "in ") + ClientFrame(0x8A, "") +
                            ClientFrame(0x80, "pieces");
  // The pong arrived between the two pieces, so it comes out before the message they form.
  const std::vector<std::string> all{"0:hello", "2:p", "0:" + longText, "3:", "0:in pieces"};
  EXPECT_EQ(ReadAll(bytes), std::pair(all, FrameReader::Result::NeedMore));

  // Cut anywhere, what came before the cut is read and the rest waits, untouched, for more.
  for (size_t cut = 0; cut < bytes.size(); ++cut) {
    std::string head = bytes.substr(0, cut);
    FrameReader reader(300);
    std::span<char> rest(head);
    FrameReader::Frame frame;
    while (reader.Next(rest, frame) == FrameReader::Result::Frame) {
    }
    // After a cut behind "in ", that piece is in the reader and gone from rest, so the same reader
    // must go on.
    std::string joined(rest.begin(), rest.end());
    joined += bytes.substr(cut);
    std::span<char> more(joined);
    std::vector<std::string> frames;
    while (reader.Next(more, frame) == FrameReader::Result::Frame)
      frames.push_back(std::string(frame.payload));
    EXPECT_FALSE(frames.empty()) << cut;
    EXPECT_EQ(frames.back(), "in pieces") << cut;
  }
}

TEST(FrameReaderTest, RefusesWhatBreaksTheProtocol) {
  std::string unmasked = ClientFrame(0x81, "x");
  unmasked[1] = static_cast<char>(unmasked[1] & 0x7F);
  // The limit is 300: 301 breaks it in one frame, 200 + 200 as the sum of two pieces. A control
  // frame may hold 125 bytes at most, hence the 126.
  const std::string cases[] = {
      unmasked,
      ClientFrame(0xC1, "reserved bit"),
      ClientFrame(0x83, "unknown code"),
      ClientFrame(0x81, std::string(301, 'x')),
      ClientFrame(0x01, std::string(200, 'x')) + ClientFrame(0x80, std::string(200, 'x')),
      ClientFrame(0x80, "a continuation of nothing"),
      ClientFrame(0x01, "a message in pieces") + ClientFrame(0x81, "interrupted"),
      ClientFrame(0x09, "a control frame in pieces"),
      ClientFrame(0x89, std::string(126, 'x')),
  };
  for (const std::string& bytes : cases)
    EXPECT_EQ(ReadAll(bytes).second, FrameReader::Result::Broken) << bytes;
}

TEST(FrameReaderTest, ServerHeadsGiveTheLength) {
  std::array<char, kLongestFrameHead> head{};
  EXPECT_EQ(WriteFrameHead(FrameKind::Message, 125, head), 2u);
  EXPECT_EQ(std::string(head.data(), 2), "\x81\x7D");
  EXPECT_EQ(WriteFrameHead(FrameKind::Close, 2, head), 2u);
  EXPECT_EQ(head[0], '\x88');
  EXPECT_EQ(WriteFrameHead(FrameKind::Message, 300, head), 4u);
  EXPECT_EQ(std::string(head.data(), 4), std::string("\x81\x7E\x01\x2C", 4));
  EXPECT_EQ(WriteFrameHead(FrameKind::Message, 70'000, head), 10u);
  // 70,000 is 0x11170, spread over eight bytes. The explicit 10 keeps the zero bytes, at which a
  // plain literal would end.
  EXPECT_EQ(std::string(head.data(), 10), std::string("\x81\x7F\0\0\0\0\0\x01\x11\x70", 10));
}

}  // namespace
}  // namespace gemward::net
