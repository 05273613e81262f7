/*
 * Turns plain numbers into what the player shows or applies: clamped table lookups, unit
 * arithmetic, time texts, enabled controls and bookmark searches. The methods work from their
 * arguments and fixed tables alone, so the order of calls does not matter. Numbers outside a table
 * or scale are pulled to its nearest end, and the bookmark searches answer -1 when nothing is
 * found.
 */
#include "PlayerRules.h"

#include "Skin.h"

#include <algorithm>
#include <cmath>

namespace {
// Each factor is the speed its label names.
constexpr double kFactors[PlayerRules::kRateCount] = {0.125, 0.25, 0.5, 1.0, 2.0, 4.0, 8.0};
constexpr const char *kLabels[PlayerRules::kRateCount] = {"1/8x", "1/4x", "1/2x", "1x", "2x", "4x", "8x"};
}  // namespace

double PlayerRules::rateFactor(int index)
{
    return kFactors[std::clamp(index, 0, kRateCount - 1)];
}

QString PlayerRules::rateLabel(int index)
{
    return QString::fromLatin1(kLabels[std::clamp(index, 0, kRateCount - 1)]);
}

int PlayerRules::gaugeFrame(double speedKmh)
{
    // Written as a negation so that NaN gives frame 0 too.
    if (!(speedKmh > 0))
        return 0;
    const double frame = std::trunc(speedKmh / 2.5) - 1;
    // Clamped while still a double, since converting an out-of-range double to int is undefined.
    // 60 km/h gives 24 - 1 = 23 before the clamp.
    return int(std::clamp(frame, 0.0, double(Skin::kGaugeFrames - 1)));
}

int PlayerRules::wheelStep(int value, int delta)
{
    return std::clamp(delta == 120 ? value + 1 : value - 1, 0, 100);
}

int PlayerRules::outputLevel(int volume)
{
    // The fraction is cut, not rounded: volume 50 gives 32767.5 and so 32767.
    return int(std::clamp(volume, 0, 100) * 655.35);
}

QString PlayerRules::clockText(int seconds)
{
    seconds = std::max(seconds, 0);
    // Minutes are not carried into hours: 3700 s reads 61:40.
    return QString::asprintf("%02d:%02d", seconds / 60, seconds % 60);
}

QString PlayerRules::timeText(int seconds, int durationSeconds)
{
    return clockText(seconds) + QStringLiteral(" / ") + clockText(durationSeconds);
}

QString PlayerRules::cameraClockText(std::int64_t offsetSeconds, const TextTables &texts)
{
    constexpr std::int64_t kQuarterHour = 900;
    // Round half away from zero, so +7:30 of drift never flips with the sign.
    const std::int64_t quarters =
        (offsetSeconds + (offsetSeconds >= 0 ? kQuarterHour / 2 : -kQuarterHour / 2)) / kQuarterHour;
    // An offset of 32405 s gives (32405 + 450) / 900 = 36 quarters, so the zone is 32400 s
    // (+09:00) and the drift is 5 s fast.
    const std::int64_t zone = quarters * kQuarterHour;
    const std::int64_t drift = offsetSeconds - zone;
    // The sign comes off before the split, or the hours and the minutes of a negative zone would
    // both carry it.
    const std::int64_t zoneMinutes = (zone < 0 ? -zone : zone) / 60;
    const QString zoneText =
        QString::asprintf("%c%02d:%02d", zone < 0 ? '-' : '+', int(zoneMinutes / 60), int(zoneMinutes % 60));
    QString text = texts.text(TextTables::CameraClock).arg(zoneText);
    if (drift != 0)
        text += QStringLiteral(", ")
                + texts.text(drift > 0 ? TextTables::ClockFast : TextTables::ClockSlow).arg(drift > 0 ? drift : -drift);
    return text;
}

PlayerRules::Enabling PlayerRules::enabling(Mode mode, bool fullScreenVisible, bool haveBookmarkFlags)
{
    const bool open = mode == Mode::Playing || mode == Mode::Paused;
    Enabling e;
    e.captureAndPrint = open && !fullScreenVisible;
    e.fullScreen = open;
    e.filtersAndSort = mode != Mode::Empty;
    e.transport = open;
    e.bookmarks = open && haveBookmarkFlags;
    return e;
}

int PlayerRules::previousBookmark(const std::vector<std::uint8_t> &flags, int c)
{
    // A flag at c or c - 1 is passed over: from second 10 the search starts at 8. The upper limit
    // keeps a c beyond the flags inside the vector.
    for (int i = std::min(c - 2, int(flags.size()) - 1); i >= 1; --i)
        if (flags[size_t(i)])
            return i;
    return -1;
}

int PlayerRules::nextBookmark(const std::vector<std::uint8_t> &flags, int c, int durationSeconds)
{
    // The flags and the length may disagree, so the shorter of the two ends the search.
    const int end = std::min(durationSeconds, int(flags.size()));
    for (int i = std::max(c + 2, 1); i < end; ++i)
        if (flags[size_t(i)])
            return i;
    return -1;
}
