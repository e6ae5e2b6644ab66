#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace gemward {

using AnalyticsParameters = std::map<std::string, std::string>;

// Stands in for a service that counts what players do. Nothing leaves the device: events go to the debug log.
class Analytics {
 public:
  explicit Analytics(std::string name) : name_(std::move(name)) {}

  void LogEvent(std::string_view event, const AnalyticsParameters& parameters) const;

  std::function<void(std::string_view event, const AnalyticsParameters& parameters)> onEvent;

 private:
  std::string name_;
};

}  // namespace gemward
