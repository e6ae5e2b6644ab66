/*
 * Log only appends a record and sets `stale_`; LateUpdate then builds the whole text from the
 * records, so a burst of messages costs one layout. The overlay component feeds that logger: its
 * tap on the engine's log stores lines under a mutex, and Update takes them out and passes them
 * on, so the logger is called from the update and not from the tap.
 */
#include "game/tools/log/canvas_logger.h"

#include <ctime>

#include "engine/assets/binder.h"
#include "engine/core/app.h"
#include "engine/core/clock.h"
#include "engine/widgets/text.h"

namespace gemward {

REGISTER_TYPE(CanvasLogger);
REGISTER_TYPE(OnScreenLog);

namespace {

std::string LocalTimeText(std::chrono::system_clock::time_point when) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
  std::tm local{};
  localtime_r(&seconds, &local);
  // A time such as 09:05:07 needs 9 bytes with its terminator, so 16 are enough.
  char text[16];
  std::strftime(text, sizeof text, "%H:%M:%S", &local);
  return text;
}

}  // namespace

std::string CanvasLogger::LogData::GetText(bool showTime, bool showFrame) const {
  std::string text = logMsg;
  if (showTime) text = "[" + LocalTimeText(logTime) + "] " + text;
  if (showFrame) text = "[" + std::to_string(logFrame) + "]" + text;
  return text;
}

void CanvasLogger::Describe(Binder& binder) {
  FIELDS(logText_);
  OPTIONAL_FIELDS(logWithCounter, logWithFrame, logWithTime, maxLogCount);
}

void CanvasLogger::Log(std::string msg, bool debugLog) {
  logDataList_.push_back({std::chrono::system_clock::now(), Clock::Get().frame(), std::move(msg)});
  while (std::ssize(logDataList_) > std::max(maxLogCount, 0)) logDataList_.pop_front();
  stale_ = true;
  if (debugLog) LogDebug("{}", logDataList_.back().GetText(logWithTime, logWithFrame));
}

void CanvasLogger::UpdateLogContent() {
  stale_ = false;
  std::string text;
  for (size_t i = 0; i < logDataList_.size(); ++i) {
    if (i > 0) text += '\n';
    // The number is the place in the queue, not a running count: once old records drop out, the
    // oldest one kept is 1 again.
    text += logWithCounter ? "[" + std::to_string(i + 1) + "]" : "-";
    text += logDataList_[i].GetText(logWithTime, logWithFrame);
  }
  if (logText_) logText_->SetText(std::move(text));
}

std::string CanvasLogger::shownText() const { return logText_ ? logText_->text() : ""; }

void CanvasLogger::LateUpdate() {
  if (stale_) UpdateLogContent();
}

void OnScreenLog::Describe(Binder& binder) { FIELDS(logger_); }

void OnScreenLog::Awake() {
  // Only a game that shows what a developer wants to see has it.
  if (!IsDevelopBuild()) return node().Destroy();
  tap_.emplace([this](LogLevel, std::string_view line) {
    // The tap gets a view, so the line is copied into a string that can wait for the next frame.
    const std::lock_guard lock(mutex_);
    waiting_.emplace_back(line);
  });
}

void OnScreenLog::Update() {
  std::vector<std::string> lines;
  {
    // The lock covers only the swap. The tap takes the same mutex, which is not recursive, so a
    // line logged by this thread while it held the lock could deadlock.
    const std::lock_guard lock(mutex_);
    lines.swap(waiting_);
  }
  // The logger is not to log them again.
  for (std::string& line : lines) logger_->Log(std::move(line), false);
}

}  // namespace gemward
