#pragma once

#include "TextTables.h"

#include <QString>

#include <cstdint>
#include <vector>

// The player's small fixed rules: rate table, speedometer frame, wheel and sound arithmetic,
// time texts, the enabling table of the modes and the bookmark search.
// Window-free; pure functions, any thread.
class PlayerRules {
public:
    enum class Mode { Empty, Listing, Playing, Paused };

    static constexpr int kRateCount = 7;
    static constexpr int kNormalRate = 3;
    // The faster and slower commands stay inside these indexes.
    static constexpr int kSlowestReachable = 1;
    static constexpr int kFastestReachable = 5;
    static double rateFactor(int index);  // 0.125 .. 8.0, the speed the label names
    static QString rateLabel(int index);  // "1/8x" .. "8x"

    // trunc(speed / 2.5) - 1, at least 0; past the skin's last gauge picture the gauge stays on it.
    static int gaugeFrame(double speedKmh);

    // Wheel: exactly +120 raises by one, every other step lowers; kept in 0..100.
    static int wheelStep(int value, int delta);
    // Output level of a 0..100 volume: trunc(volume * 655.35) of 65535.
    static int outputLevel(int volume);
    // Engine brightness of a 0..100 slider value: -150..150.
    static int engineBrightness(int brightness) { return brightness * 3 - 150; }

    static QString clockText(int seconds);                      // "%02d:%02d"
    static QString timeText(int seconds, int durationSeconds);  // "%02d:%02d / %02d:%02d"
    // The camera clock's error (camera minus GPS time) as the time text's tool tip: the zone is
    // the offset rounded to the nearest quarter hour, the rest is the drift, e.g.
    // "Camera clock: UTC+09:00, 5 s fast"; without drift only the zone.
    static QString cameraClockText(std::int64_t offsetSeconds, const TextTables &texts);

    // Which of the mode-dependent controls are enabled.
    struct Enabling {
        bool captureAndPrint = false;  // 1005, 1010
        bool fullScreen = false;       // 1012
        bool filtersAndSort = false;   // 1007..1015, 1031, 1033
        bool transport = false;        // 1043, 1044, 1023, 1025, 1026, 1027, 1029
        bool bookmarks = false;        // 1024, 1028
        bool operator==(const Enabling &) const = default;
    };
    static Enabling enabling(Mode mode, bool fullScreenVisible, bool haveBookmarkFlags);

    // Previous bookmark from second c: the first set flag at c-2, c-3, ... 1; -1 when none.
    static int previousBookmark(const std::vector<std::uint8_t> &flags, int c);
    // Next bookmark: c+2, c+3, ... while below durationSeconds; -1 when none.
    static int nextBookmark(const std::vector<std::uint8_t> &flags, int c, int durationSeconds);
};
