#include "platform/host/clock.h"

#include <thread>

namespace virmo::host {

using std::chrono::duration_cast;
using std::chrono::steady_clock;
using std::chrono::system_clock;

DateTime SystemClock::now() const {
    return local_time(system_clock::to_time_t(system_clock::now()));
}

int SystemClock::millisecond() const {
    return static_cast<int>(duration_cast<Milliseconds>(system_clock::now().time_since_epoch()).count() %
                            1000);
}

Milliseconds SystemClock::elapsed() const {
    return duration_cast<Milliseconds>(steady_clock::now().time_since_epoch());
}

void SystemClock::sleep(Milliseconds duration) {
    std::this_thread::sleep_for(duration);
}

DateTime local_time(std::time_t time) {
    std::tm parts{};
    if (::localtime_r(&time, &parts) == nullptr) return {};
    const Date date =
        Date::from_parts(parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday).value_or(Date());
    return DateTime(date, parts.tm_hour, parts.tm_min, parts.tm_sec);
}

}  // namespace virmo::host
