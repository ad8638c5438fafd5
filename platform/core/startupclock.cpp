/*
 * Notes named moments of the start in a fixed table and writes them out as text lines, in the
 * order in which their slots were taken.
 */
#include "startupclock.h"

#include <array>
#include <atomic>
#include <ctime>

namespace platform {
namespace {

struct SStartupStep {
    const char* name;
    qint64 wallNs;
    qint64 cpuNs;
};

std::array<SStartupStep, 48> g_startupSteps;
std::atomic<int> g_startupStepCount{0};

} // namespace
} // namespace platform

qint64 StartupClockNs(clockid_t clock) {
    timespec ts{};
    clock_gettime(clock, &ts);
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

void NoteStartupStep(const char* name) {
    static const bool armed = qEnvironmentVariableIsSet("TAVINEL_STARTUP_REPORT");
    if (!armed)
        return;
    // fetch_add gives each caller a slot of its own, even when threads call at once. Steps after
    // the 48th are dropped, though the counter goes on rising.
    const int at = platform::g_startupStepCount.fetch_add(1);
    if (at >= int(platform::g_startupSteps.size()))
        return;
    platform::g_startupSteps[at] = {name, StartupClockNs(CLOCK_MONOTONIC),
                                    StartupClockNs(CLOCK_PROCESS_CPUTIME_ID)};
}

QByteArray StartupStepLines() {
    QByteArray lines;
    // The counter may stand above the table's size: after 60 calls only 48 entries are read.
    const int count = qMin(platform::g_startupStepCount.load(), int(platform::g_startupSteps.size()));
    for (int i = 0; i < count; ++i) {
        const platform::SStartupStep& s = platform::g_startupSteps[i];
        lines.append(s.name).append(' ').append(QByteArray::number(s.wallNs)).append(' ');
        lines.append(QByteArray::number(s.cpuNs)).append('\n');
    }
    return lines;
}
