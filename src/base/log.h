#pragma once

#include <fmt/format.h>

#include <functional>
#include <string_view>

namespace gemward {

// Debug is for following the flow, Warning for bad outside input or a failure that is handled, and Error
// for a fault of ours. A logged error fails any test of the game.
enum class LogLevel { Debug, Info, Warning, Error };

// Lines below this level are dropped. It starts at Info.
void SetLogLevel(LogLevel level);
bool IsLogged(LogLevel level);
void WriteLog(LogLevel level, std::string_view line);

template <class... Args>
void LogDebug(fmt::format_string<Args...> format, Args&&... args) {
  if (IsLogged(LogLevel::Debug))
    WriteLog(LogLevel::Debug, fmt::vformat(format, fmt::make_format_args(args...)));
}
template <class... Args>
void LogInfo(fmt::format_string<Args...> format, Args&&... args) {
  WriteLog(LogLevel::Info, fmt::vformat(format, fmt::make_format_args(args...)));
}
template <class... Args>
void LogWarning(fmt::format_string<Args...> format, Args&&... args) {
  WriteLog(LogLevel::Warning, fmt::vformat(format, fmt::make_format_args(args...)));
}
template <class... Args>
void LogError(fmt::format_string<Args...> format, Args&&... args) {
  WriteLog(LogLevel::Error, fmt::vformat(format, fmt::make_format_args(args...)));
}

// While it lives, lines go to the listener in place of standard error. The newest capture takes them.
class LogCapture {
 public:
  using Listener = std::function<void(LogLevel, std::string_view)>;

  explicit LogCapture(Listener listener);
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

 private:
  Listener listener_;
};

// While it lives, the listener also hears every line that is written, from whichever thread writes it,
// without taking it from the capture or the console. It runs under the log's lock, so it must be quick and
// must not log.
class LogTap {
 public:
  using Listener = LogCapture::Listener;

  explicit LogTap(Listener listener);
  ~LogTap();
  LogTap(const LogTap&) = delete;
  LogTap& operator=(const LogTap&) = delete;

 private:
  Listener listener_;
};

}  // namespace gemward
