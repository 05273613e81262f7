/*
 * Groups recordings into drives by comparing times as seconds from one origin. drives() sorts the
 * dated recordings by start and walks them once, carrying the latest end so far, which continues()
 * tests each next start against. follows() is the stricter test between two single recordings.
 */
#include "DriveFinder.h"

#include <algorithm>
#include <cmath>

namespace {
// Lengths come from stream headers in whole frames: a hair of rounding must not split a drive
// whose gap is exactly the limit.
constexpr double kEpsilon = 1e-6;
}  // namespace

bool DriveFinder::follows(const Recording &previous, const Recording &next)
{
    if (!previous.start.isValid() || !next.start.isValid())
        return false;
    return follows(0.0, previous.seconds, double(previous.start.msecsTo(next.start)) / 1000.0);
}

bool DriveFinder::follows(double previousStart, double previousSeconds, double nextStart)
{
    const double sinceStart = nextStart - previousStart;
    if (previousSeconds < 0 || sinceStart < 0)
        return false;
    // After 60 s from 0, starts at 58 and 62 follow; 57 and 63 do not.
    return std::abs(sinceStart - previousSeconds) <= kMaxGapSeconds + kEpsilon;
}

bool DriveFinder::continues(double driveEnd, double nextStart)
{
    // There is no lower bound: a start well inside the drive gives a negative gap and passes.
    return nextStart - driveEnd <= kMaxGapSeconds + kEpsilon;
}

double DriveFinder::newMeters(double driveEnd, double start, double seconds, double meters)
{
    if (meters <= 0 || seconds <= 0 || start >= driveEnd)
        return std::max(meters, 0.0);
    // With driveEnd 60, a start at 30 lasting 60 s over 600 m gives 30/60, so 300 m.
    return meters * std::clamp((start + seconds - driveEnd) / seconds, 0.0, 1.0);
}

std::vector<std::vector<int>> DriveFinder::drives(const std::vector<Recording> &recordings)
{
    std::vector<int> order;
    for (int i = 0; i < int(recordings.size()); ++i) {
        if (recordings[i].start.isValid())
            order.push_back(i);
    }
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return recordings[a].start < recordings[b].start; });
    std::vector<std::vector<int>> result;
    QDateTime origin;
    double driveEnd = 0;  // seconds from `origin`; a recording of unknown length ends at its start
    for (int i : order) {
        const Recording &r = recordings[i];
        if (result.empty()) {
            origin = r.start;
        }
        const double start = double(origin.msecsTo(r.start)) / 1000.0;
        if (result.empty() || !continues(driveEnd, start)) {
            result.emplace_back();
            driveEnd = start;
        }
        result.back().push_back(i);
        // The max keeps a short recording inside a longer one from pulling the end back.
        driveEnd = std::max(driveEnd, start + std::max(r.seconds, 0.0));
    }
    return result;
}
