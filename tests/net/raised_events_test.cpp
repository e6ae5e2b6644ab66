/*
 * Checks that RaisedEventsIn cuts the list of events out of a frame as raw text, spacing and
 * escapes included, and gives nothing if any part of the frame is unsound.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "net/rooms/protocol.h"

namespace gemward::net {
namespace {

TEST(RaisedEventsTest, PassesOnSoundEventsAsTheyStandAndNothingElse) {
  // An event is a code from 0 to 255 with at most one string after it. The second case hides a
  // quote and a bracket inside a string, so counting brackets alone would end the list too soon.
  // The last case is no raw string, so that \xff becomes a single byte, which is not valid UTF-8.
  const std::pair<std::string, std::optional<std::string>> cases[] = {
      {R"(["events",0,[[106],[8,"play"]]])", R"([[106],[8,"play"]])"},
      {R"( [ "events" , 17 , [ [ 0 , "a \"]\" b" ] , [255] ] ] )", R"([ [ 0 , "a \"]\" b" ] , [255] ])"},
      {R"(["events",-3,[]])", "[]"},
      {R"(["events",0,[[1,"\u00e9"]]])", R"([[1,"\u00e9"]])"},
      // Not events, or not sound.
      {R"(["roomProperties",0,{"events":1}])", std::nullopt},
      {R"(["eventsx",0,[[1]]])", std::nullopt},
      {R"(["events",0,[[256]]])", std::nullopt},
      {R"(["events",0,[[-1]]])", std::nullopt},
      {R"(["events",0,[[1.0]]])", std::nullopt},
      {R"(["events",0,[[1,"a","b"]]])", std::nullopt},
      {R"(["events",0,[[1,2]]])", std::nullopt},
      {R"(["events",0,[["a"]]])", std::nullopt},
      {R"(["events",0,[[]]])", std::nullopt},
      {R"(["events",0,[[[1]]]])", std::nullopt},
      {R"(["events",0,[{"a":1}]])", std::nullopt},
      {R"(["events",0,"[[1]]"])", std::nullopt},
      {R"(["events",0,[[1]],1])", std::nullopt},
      {R"(["events",0,[[1]]] ])", std::nullopt},
      {R"(["events",0,[[1]]]x)", std::nullopt},
      {R"(["events",1.5,[[1]]])", std::nullopt},
      {R"(["events",18446744073709551615,[[1]]])", std::nullopt},
      {R"(["events",0,[[1,"unended]]])", std::nullopt},
      {"[\"events\",0,[[1,\"\xff\"]]]", std::nullopt},
  };
  for (const auto& [frame, events] : cases) EXPECT_EQ(RaisedEventsIn(frame), events) << frame;
}

}  // namespace
}  // namespace gemward::net
