#pragma once

#include <chrono>
#include <deque>
#include <mutex>

#include "base/log.h"
#include "engine/scene/component.h"

namespace gemward {

class Text;

// The newest log messages on one text element, each line numbered or marked, with its frame and its time.
// However many messages come in a frame, the text is laid out once, after the frame's updates.
class CanvasLogger : public Component {
 public:
  struct LogData {
    std::chrono::system_clock::time_point logTime;
    int64_t logFrame = 0;
    std::string logMsg;

    // [frame][time] message, as the switches ask.
    std::string GetText(bool showTime, bool showFrame) const;
  };

  void Describe(Binder& binder) override;

  // Also writes the message to the engine's log when asked to.
  void Log(std::string msg, bool debugLog = true);
  void UpdateLogContent();

  const std::deque<LogData>& records() const { return logDataList_; }
  std::string shownText() const;

  bool logWithCounter = false;
  bool logWithFrame = true;
  bool logWithTime = true;
  int maxLogCount = 1000;

 private:
  void LateUpdate() override;

  Ref<Text> logText_;
  std::deque<LogData> logDataList_;
  bool stale_ = false;
};

// Feeds the engine's log to a canvas logger, as an overlay over whatever scene shows. Lines may come from any
// thread; they wait here until the next frame takes them all.
class OnScreenLog : public Component {
 public:
  void Describe(Binder& binder) override;

 private:
  void Awake() override;
  void Update() override;
  void OnDestroy() override { tap_.reset(); }

  Ref<CanvasLogger> logger_;
  std::mutex mutex_;
  std::vector<std::string> waiting_;
  std::optional<LogTap> tap_;
};

}  // namespace gemward
