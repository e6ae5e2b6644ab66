#include <boost/json/basic_parser_impl.hpp>
#include <cstdint>
#include <string_view>

#include "net/message.h"
#include "net/rooms/protocol.h"

namespace gemward::net {
namespace {

// Follows a frame, token by token, for the shape of raised events, and builds nothing.
class EventsShape {
 public:
  static constexpr size_t max_object_size = 0;
  static constexpr size_t max_array_size = kMaxFrameBytes;
  static constexpr size_t max_key_size = 0;
  static constexpr size_t max_string_size = kMaxFrameBytes;

  using Error = boost::system::error_code;

  bool on_document_begin(Error&) { return true; }
  bool on_document_end(Error&) { return depth_ == 0 && fields_ == 3; }

  bool on_array_begin(Error&) {
    ++depth_;
    if (depth_ == 1) return fields_ == 0;
    if (depth_ == 2) return fields_ == 2;
    eventFields_ = 0;
    return depth_ == 3;
  }

  bool on_array_end(size_t, Error&) {
    if (depth_ == 3 && eventFields_ == 0) return false;
    if (depth_ == 2) ++fields_;
    --depth_;
    return true;
  }

  bool on_object_begin(Error&) { return false; }
  bool on_object_end(size_t, Error&) { return false; }
  bool on_key_part(std::string_view, size_t, Error&) { return false; }
  bool on_key(std::string_view, size_t, Error&) { return false; }

  bool on_string_part(std::string_view part, size_t, Error&) {
    if (depth_ == 1 && fields_ == 0) op_.append(part.substr(0, kEventsOp.size() + 1 - op_.size()));
    return true;
  }

  bool on_string(std::string_view last, size_t size, Error& error) {
    if (depth_ == 1 && fields_ == 0) {
      on_string_part(last, size, error);
      ++fields_;
      return op_ == kEventsOp;
    }
    // An event's text follows its code.
    return depth_ == 3 && eventFields_++ == 1;
  }

  bool on_number_part(std::string_view, Error&) { return true; }
  bool on_int64(int64_t value, std::string_view, Error&) {
    return Number(value >= 0, static_cast<uint64_t>(value));
  }
  bool on_uint64(uint64_t value, std::string_view, Error&) {
    // Out of an int64's range, as the envelope's id may not be.
    return depth_ == 3 && Number(true, value);
  }
  bool on_double(double, std::string_view, Error&) { return false; }
  bool on_bool(bool, Error&) { return false; }
  bool on_null(Error&) { return false; }
  bool on_comment_part(std::string_view, Error&) { return false; }
  bool on_comment(std::string_view, Error&) { return false; }

 private:
  static constexpr std::string_view kEventsOp = room_op::kEvents;

  // The envelope's id, or an event's code of one byte.
  bool Number(bool isNatural, uint64_t value) {
    if (depth_ == 1) return fields_++ == 1;
    return depth_ == 3 && eventFields_++ == 0 && isNatural && value <= UINT8_MAX;
  }

  int depth_ = 0;
  int fields_ = 0;
  int eventFields_ = 0;
  std::string op_;
};

void SkipSpace(std::string_view text, size_t& at) {
  while (at < text.size() && (text[at] == ' ' || text[at] == '\t' || text[at] == '\n' || text[at] == '\r'))
    ++at;
}

}  // namespace

std::optional<std::string_view> RaisedEventsIn(std::string_view frame) {
  // Cheap enough to ask of every frame, and true of all that a client raises.
  if (frame.find(R"("events")") == std::string_view::npos) return std::nullopt;
  boost::json::basic_parser<EventsShape> parser({});
  boost::system::error_code error;
  size_t at = parser.write_some(false, frame.data(), frame.size(), error);
  SkipSpace(frame, at);
  if (error || at != frame.size()) return std::nullopt;

  // It is sound JSON of that shape: past the op's string and the id, up to the outer array's end.
  at = frame.find('"') + 1;
  for (; frame[at] != '"'; ++at) at += frame[at] == '\\';
  at = frame.find(',', at) + 1;
  at = frame.find(',', at) + 1;
  SkipSpace(frame, at);
  size_t end = frame.find_last_of(']');
  while (frame[end - 1] != ']') --end;
  return frame.substr(at, end - at);
}

}  // namespace gemward::net
