// The local calendar time (dated log file names, save-slot stamps).
#include <ctime>

#include "platform/os/Os.h"

namespace os {

LocalTime LocalTimeOf(int64_t seconds) {
  const std::time_t when = static_cast<std::time_t>(seconds);
  std::tm tm{};
  localtime_r(&when, &tm);
  LocalTime t{};
  t.year = tm.tm_year + 1900;
  t.month = tm.tm_mon + 1;
  t.day = tm.tm_mday;
  t.hour = tm.tm_hour;
  t.minute = tm.tm_min;
  t.second = tm.tm_sec;
  t.weekday = tm.tm_wday;
  return t;
}

LocalTime GetLocalTime() { return LocalTimeOf(static_cast<int64_t>(std::time(nullptr))); }

}  // namespace os
