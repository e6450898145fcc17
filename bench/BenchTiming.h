// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Medians of wall and process CPU time (user + sys), ms: on a busy machine the second is
// the steadier figure.
#include <QElapsedTimer>
#include <QList>
#include <algorithm>
#include <ctime>
#include <functional>

namespace hf::bench {

struct Timing {
    double wall = 0;
    double cpu = 0;
};

inline double CpuNowMs() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

inline Timing Median(int runs, const std::function<void()>& f) {
    QList<double> wall, cpu;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        const double c0 = CpuNowMs();
        t.start();
        f();
        wall << t.nsecsElapsed() / 1e6;
        cpu << CpuNowMs() - c0;
    }
    std::sort(wall.begin(), wall.end());
    std::sort(cpu.begin(), cpu.end());
    return {wall.at(wall.size() / 2), cpu.at(cpu.size() / 2)};
}

} // namespace hf::bench
