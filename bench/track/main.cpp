// Builds the track of a 60-minute recording's worth of metadata lines (3,600 "$GPRMC"
// sentences and 36,000 G lines) from memory, against a baseline that only splits every line
// at its commas; then the track of a 60 s recording file against opening that file.
#include "MemoryLineSource.h"
#include "TelemetryTrack.h"

#include "MetadataReader.h"
#include "SampleRecordingWriter.h"
#include "TrackFileLoader.h"

#include <QTemporaryDir>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/log.h>
}

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string_view>
#include <time.h>

namespace {
// The in-memory figures are CPU time of this thread, so a busy machine (other builds) does not
// count against either side; the file figures are wall time, as a user would wait for them.
double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

[[maybe_unused]] double wallMs()
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Best of `rounds` runs, in ms of the given clock.
template <typename F>
double best(int rounds, double (*clock)(), F &&f)
{
    double b = 1e300;
    for (int i = 0; i < rounds; ++i) {
        const double t0 = clock();
        f();
        b = std::min(b, clock() - t0);
    }
    return b;
}

void nmeaDegrees(char *out, std::size_t n, double degrees, int degreeDigits)
{
    const int whole = int(degrees);
    std::snprintf(out, n, "%0*d%07.4f", degreeDigits, whole, (degrees - whole) * 60.0);
}

void makeHour(MemoryLineSource &source)
{
    char line[160], lat[32], lon[32];
    double la = 37.5016902, lo = 126.789332;
    for (int s = 0; s < 3600; ++s) {
        const double knots = 30.0 + 25.0 * std::sin(s / 90.0);
        la += 0.00008 * std::cos(s / 300.0);
        lo += 0.00009 * std::sin(s / 300.0);
        nmeaDegrees(lat, sizeof lat, la, 2);
        nmeaDegrees(lon, sizeof lon, lo, 3);
        std::snprintf(line, sizeof line, "$GPRMC,%02d%02d%02d.000,A,%s,N,%s,E,%.1f,%.1f,150524,,,A*6C", (s / 3600) % 24,
                      (s / 60) % 60, s % 60, lat, lon, knots, 84.4);
        source.add(line, std::int64_t(s) * 1000 + 5);
        for (int k = 0; k < 10; ++k) {
            const int x = (s * 7 + k * 13) % 200, y = (s * 3 + k * 5) % 120, z = 256 + (k % 9);
            std::snprintf(line, sizeof line, "x %c%03d[%04x] y %c%03d[%04x] z %c%03d[%04x]", k % 2 ? '-' : '+', x,
                          x * 16, '+', y, y * 16, '+', z % 1000, z * 16);
            source.add(line, std::int64_t(s) * 1000 + k * 100 + 7);
        }
    }
}

// The least any reader of these lines must do: look at every byte once, finding the commas.
std::size_t splitAtCommas(MemoryLineSource &source)
{
    std::size_t fields = 0, bytes = 0;
    std::string_view parts[32];
    MetadataBytes line;
    source.rewind();
    while (source.next(line)) {
        std::string_view rest(line.data, line.size);
        std::size_t n = 0;
        for (;;) {
            const std::size_t comma = rest.find(',');
            if (n < 32)
                parts[n++] = rest.substr(0, comma);
            if (comma == std::string_view::npos)
                break;
            rest.remove_prefix(comma + 1);
        }
        fields += n;
        bytes += parts[n - 1].size();
    }
    return fields + bytes;
}
}  // namespace

int main(int argc, char **argv)
{
    (void)argc;
    (void)argv;
    MemoryLineSource source;
    makeHour(source);
    const double lines = double(source.size());

    volatile std::size_t sink = 0;
    TelemetryTrack track;
    // Alternate the two so both see the same load on a shared machine; keep the best of each.
    double baselineMs = 1e300, trackMs = 1e300;
    for (int round = 0; round < 40; ++round) {
        baselineMs = std::min(baselineMs, best(1, threadCpuMs, [&] { sink = sink + splitAtCommas(source); }));
        trackMs = std::min(trackMs, best(1, threadCpuMs, [&] {
                               source.rewind();
                               track.build(3600, source);
                           }));
    }
    std::printf("lines: %.0f (3600 $GPRMC + 36000 G)\n", lines);
    std::printf("baseline (split at commas): %.3f ms\n", baselineMs);
    std::printf("track build:                %.3f ms  (distance %.1f m, average %d km/h, max %d km/h)\n", trackMs,
                track.distanceMeters(), track.averageSpeedKmh(), track.maxSpeedKmh());
    const double ratio = trackMs / baselineMs;
    const double linesPerSecond = lines / (trackMs / 1000.0);
    std::printf("ratio %.2f (target <= 3), %.0f lines/s\n", ratio, linesPerSecond);

    double fileTrackMs = -1, fileOpenMs = -1;
    // A recording as a camera writes it: 60 s, 1080p front and 720p rear at the cameras'
    // bitrates, sound, metadata. (Tiny test files would make opening look unrealistically cheap.)
    av_log_set_level(AV_LOG_ERROR);
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/240521_090000_I0.mp4");
    RecordingRecipe recipe;
    recipe.drive.start = QDateTime(QDate(2024, 5, 21), QTime(9, 0, 0));
    recipe.drive.durationSeconds = 60;
    recipe.frontSize = QSize(1920, 1080);
    recipe.rearSize = QSize(1280, 720);
    recipe.frontBitrate = 8'000'000;
    recipe.rearBitrate = 4'000'000;
    QString error;
    if (!dir.isValid() || !SampleRecordingWriter::write(path, recipe, &error)) {
        std::fprintf(stderr, "bench-track: cannot write the 60 s recording: %s\n", qPrintable(error));
        return 1;
    }
    TelemetryTrack fileTrack;
    TrackFileLoader::load(path, fileTrack);  // warm the page cache for both measurements
    fileTrackMs = best(5, wallMs, [&] { TrackFileLoader::load(path, fileTrack); });
    const double inputOnlyMs = best(5, wallMs, [&] {
        AVFormatContext *ctx = nullptr;
        if (avformat_open_input(&ctx, path.toUtf8().constData(), nullptr, nullptr) == 0)
            avformat_close_input(&ctx);
    });
    const double readerOpenMs = best(5, wallMs, [&] {
        MetadataReader reader;
        reader.open(path);
    });
    fileOpenMs = best(5, wallMs, [&] {
        AVFormatContext *ctx = nullptr;
        if (avformat_open_input(&ctx, path.toUtf8().constData(), nullptr, nullptr) == 0) {
            avformat_find_stream_info(ctx, nullptr);
            avformat_close_input(&ctx);
        }
    });
    std::printf("60 s recording (%s + %s): track from file %.2f ms (%d slots, %.1f m), "
                "avformat_open_input + avformat_find_stream_info %.2f ms\n",
                qPrintable(QStringLiteral("%1x%2").arg(recipe.frontSize.width()).arg(recipe.frontSize.height())),
                qPrintable(QStringLiteral("%1x%2").arg(recipe.rearSize.width()).arg(recipe.rearSize.height())),
                fileTrackMs, fileTrack.slotCount(), fileTrack.distanceMeters(), fileOpenMs);
    std::printf(
        "  of which MetadataReader::open %.2f ms, the rest reading the lines; avformat_open_input alone %.2f ms\n",
        readerOpenMs, inputOnlyMs);
    std::printf("RESULT track_ratio=%.2f lines_per_s=%.0f file_track_ms=%.2f file_open_ms=%.2f\n", ratio,
                linesPerSecond, fileTrackMs, fileOpenMs);
    return 0;
}
