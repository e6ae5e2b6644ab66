/*
 * Drops lines below the threshold, hands the rest to the taps, and then to the newest capture or,
 * when there is none, to the console. Captures and taps list the address of their own listener
 * while they live. The list changes under the lock that a write also holds, so another thread
 * cannot destroy a listener in the middle of its call.
 */
#include "base/log.h"

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <atomic>
#include <mutex>
#include <vector>

namespace gemward {
namespace {

std::atomic<LogLevel> threshold = LogLevel::Info;
std::recursive_mutex captureMutex;
std::vector<const LogCapture::Listener*> captures;
std::vector<const LogTap::Listener*> taps;

spdlog::logger& Console() {
  static const auto logger = [] {
    auto created = spdlog::stderr_color_mt("gemward");
    created->set_pattern("%Y-%m-%d %H:%M:%S.%e %^%l%$ %v");
    // spdlog's own default of info would drop debug lines that the threshold has let through.
    created->set_level(spdlog::level::debug);
    return created;
  }();
  return *logger;
}

}  // namespace

void SetLogLevel(LogLevel level) { threshold = level; }

bool IsLogged(LogLevel level) { return level >= threshold; }

void WriteLog(LogLevel level, std::string_view line) {
  if (!IsLogged(level)) return;
  const std::lock_guard lock(captureMutex);
  for (const LogTap::Listener* tap : taps) (*tap)(level, line);
  if (!captures.empty()) return (*captures.back())(level, line);
  constexpr spdlog::level::level_enum kLevels[] = {spdlog::level::debug, spdlog::level::info,
                                                   spdlog::level::warn, spdlog::level::err};
  // The level is the index, so kLevels must keep the order of LogLevel: Warning is 2 and gives
  // warn.
  Console().log(kLevels[static_cast<int>(level)], line);
}

LogCapture::LogCapture(Listener listener) : listener_(std::move(listener)) {
  const std::lock_guard lock(captureMutex);
  captures.push_back(&listener_);
}

LogCapture::~LogCapture() {
  const std::lock_guard lock(captureMutex);
  std::erase(captures, &listener_);
}

LogTap::LogTap(Listener listener) : listener_(std::move(listener)) {
  const std::lock_guard lock(captureMutex);
  taps.push_back(&listener_);
}

LogTap::~LogTap() {
  const std::lock_guard lock(captureMutex);
  std::erase(taps, &listener_);
}

}  // namespace gemward
