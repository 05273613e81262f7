// Recordings made by the ffmpeg command line rather than our sample generator: the telemetry
// stream behind a timecode track, a fragmented file, the sample table against the demuxer, and
// files that are not recordings.
#include "MetadataReader.h"
#include "NullVideoSink.h"
#include "PlaybackEngine.h"
#include "ProcessRun.h"
#include "RecordingInfo.h"
#include "TelemetryTrack.h"
#include "TrackFileLoader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cstring>

namespace {
using testsupport::ProcessRun;
using testsupport::runCli;
using testsupport::runProcess;

// An RMC sentence at 1.2 s whose UTC is the camera's 09:30:16 on Korean time, and a G line
// shown from 19.5 s to 26 s, past the pictures' end.
const char kSubtitles[] = "1\n00:00:01,200 --> 00:00:01,900\n"
                          "$GPRMC,003016.00,A,3730.0982,N,12647.3600,E,10.5,0.0,151226,,,A*00\n\n"
                          "2\n00:00:19,500 --> 00:00:26,000\nx +004[0000] y +004[0000] z +128[0000]\n";

class RealRecordingsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        static int argc = 1;
        static char name[] = "real-recordings-test";
        static char *argv[] = {name, nullptr};
        if (!QCoreApplication::instance())
            new QCoreApplication(argc, argv);
    }

    void SetUp() override
    {
        m_ffmpeg = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
        if (m_ffmpeg.isEmpty())
            GTEST_SKIP() << "ffmpeg not installed";
        ASSERT_TRUE(m_dir.isValid());
        QFile srt(path(QStringLiteral("lines.srt")));
        ASSERT_TRUE(srt.open(QIODevice::WriteOnly));
        srt.write(kSubtitles);
    }

    QString path(const QString &name) const { return m_dir.filePath(name); }

    // Runs ffmpeg quietly with `args` ending in the output file's name (made in the temp folder).
    QString ffmpeg(QStringList args) const
    {
        const QString out = path(args.takeLast());
        const ProcessRun r = runProcess(m_ffmpeg,
                                        QStringList{QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y")}
                                            + args + QStringList{out},
                                        120000);
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        return out;
    }

    QStringList pictures(double seconds) const
    {
        return {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                QStringLiteral("testsrc=size=160x120:rate=10:duration=%1").arg(seconds)};
    }

    QString m_ffmpeg;
    QTemporaryDir m_dir;
};

}  // namespace

// The text track is found whether the timecode track comes before or after it; the track
// then has its fix at second 1 and the camera clock's offset from it.
TEST_F(RealRecordingsTest, TelemetryStreamBesideATimecodeTrack)
{
    const QString timecoded =
        ffmpeg(pictures(3) + QStringList{"-c:v", "libx264", "-timecode", "01:00:00:00", "tc.mov"});
    const QString srt = path(QStringLiteral("lines.srt"));
    struct Case {
        const char *name;
        QStringList args;
    };
    const std::vector<Case> cases = {
        {"timecode first",
         {"-i", timecoded, "-i", srt, "-map", "0:v", "-map", "0:d", "-map", "1", "-c:v", "copy", "-c:d", "copy", "-c:s",
          "mov_text", "-f", "mov", "261215_093015_NF.mp4"}},
        {"timecode last",
         {"-i", timecoded, "-i", srt, "-map", "0:v", "-map", "1", "-map", "0:d", "-c:v", "copy", "-c:d", "copy", "-c:s",
          "mov_text", "-f", "mov", "261215_093015_EF.mp4"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = ffmpeg(c.args);
        EXPECT_EQ(MetadataReader::readAll(file).size(), 2u);
        TelemetryTrack track;
        ASSERT_TRUE(TrackFileLoader::load(file, track));
        EXPECT_TRUE(track.positionAt(1).hasFix());
        EXPECT_EQ(track.speedAt(1), 19);
        EXPECT_EQ(track.clockOffsetSeconds(), 32400);
        const ProcessRun info = runCli({QStringLiteral("info"), file, QStringLiteral("--json")});
        ASSERT_EQ(info.exitCode, 0) << info.err.toStdString();
        EXPECT_EQ(QJsonDocument::fromJson(info.out).object().value(QStringLiteral("metadataLines")).toInt(), 2);
        EXPECT_EQ(QJsonDocument::fromJson(info.out).object().value(QStringLiteral("telemetry")).toString(),
                  QStringLiteral("text-stream"));
    }
}

// Which layout the loader reads: our own stream whenever it holds a line, then a `GPS ` box in
// the file, then an NMEA file beside it, then a GPX file; `info` names the one taken.
TEST_F(RealRecordingsTest, LoaderTakesOurStreamFirstThenTheOtherLayouts)
{
    const QString plain = ffmpeg(pictures(3) + QStringList{"-c:v", "libx264", "plain.mp4"});
    const QString ours = ffmpeg(pictures(3)
                                + QStringList{"-i", path(QStringLiteral("lines.srt")), "-map", "0", "-map", "1", "-c:v",
                                              "libx264", "-c:s", "mov_text", "261215_093015_NF.mp4"});
    // One 36-byte record: 2026-12-15 00:30:16 UTC, a fix at 37 deg 30' N, 127 deg 0' E, 50 km/h.
    QByteArray record(36, '\0');
    const auto put = [&record](int at, quint32 value) {
        for (int i = 0; i < 4; ++i)
            record[at + i] = char(value >> (8 * i));
    };
    put(0, 1);
    put(4, 1);
    put(8, 1797294616);
    put(12, 50000);
    record[16] = 'N';
    put(17, 3730000);
    record[21] = 'E';
    put(22, 12700000);
    const QByteArray gpsBox = QByteArray("\0\0\0\x2cGPS ", 8) + record;
    auto copyWith = [&](const QString &from, const QString &name, const QByteArray &tail) {
        QFile in(from);
        EXPECT_TRUE(in.open(QIODevice::ReadOnly));
        QFile out(path(name));
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(in.readAll() + tail);
        return out.fileName();
    };
    auto write = [&](const QString &name, const QByteArray &text) {
        QFile f(path(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    };
    const QByteArray nmea = "$GPRMC,003016.00,A,3730.0000,N,12700.0000,E,20.0,0.0,151226,,,A*00\n";
    const QByteArray gpx = "<gpx><trk><trkseg><trkpt lat=\"37.5\" lon=\"127\"><time>2026-12-15T00:30:16Z</time>"
                           "</trkpt></trkseg></trk></gpx>";
    const QString boxed = copyWith(plain, QStringLiteral("boxed.mp4"), gpsBox);
    const QString oursBoxed = copyWith(ours, QStringLiteral("261215_093015_EF.mp4"), gpsBox);
    const QString withNmea = copyWith(plain, QStringLiteral("nmea.mp4"), {});
    const QString withGpx = copyWith(plain, QStringLiteral("gpx.mp4"), {});
    write(QStringLiteral("boxed.NMEA"), nmea);
    write(QStringLiteral("nmea.log"), nmea);
    write(QStringLiteral("nmea.gpx"), gpx);
    write(QStringLiteral("gpx.gpx"), gpx);
    write(QStringLiteral("261215_093015_EF.gps"), nmea);

    // Free GPS blocks put at the end of the media data (the movie box after it moves, its offsets
    // stay), once listed by a `gps ` table at the end of the movie box and once without it.
    auto withFreeGps = [&](const QString &name, bool table) {
        QFile in(plain);
        EXPECT_TRUE(in.open(QIODevice::ReadOnly));
        QByteArray bytes = in.readAll();
        const qsizetype mdat = bytes.indexOf("mdat") - 4, moov = bytes.indexOf("moov") - 4;
        EXPECT_TRUE(mdat > 0 && moov > mdat);
        QByteArray block(0x100, '\0');
        qToBigEndian(quint32(0x100), block.data());
        std::memcpy(block.data() + 4, "freeGPS ", 8);
        const quint32 fields[6] = {0, 30, 16, 26, 12, 15};  // 2026-12-15 00:30:16 UTC
        for (int i = 0; i < 6; ++i)
            qToLittleEndian(fields[i], block.data() + 0x30 + 4 * i);
        std::memcpy(block.data() + 0x48, "ANE", 3);
        const float values[3] = {3730.0f, 12700.0f, 20.0f};  // ddmm.mmmm and knots
        std::memcpy(block.data() + 0x4c, values, sizeof values);
        const qsizetype blockAt = moov;
        QByteArray movie = bytes.mid(moov);
        bytes.truncate(moov);
        bytes += block;
        qToBigEndian(quint32(qFromBigEndian<quint32>(bytes.constData() + mdat) + 0x100), bytes.data() + mdat);
        if (table) {
            QByteArray list(24, '\0');
            qToBigEndian(quint32(24), list.data());
            std::memcpy(list.data() + 4, "gps ", 4);
            qToBigEndian(quint32(1), list.data() + 12);
            qToBigEndian(quint32(blockAt), list.data() + 16);
            qToBigEndian(quint32(0x100), list.data() + 20);
            movie += list;
            qToBigEndian(quint32(movie.size()), movie.data());
        }
        QFile out(path(name));
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes + movie);
        return out.fileName();
    };
    const QString freeIndexed = withFreeGps(QStringLiteral("free.mp4"), true);
    const QString freeScanned = withFreeGps(QStringLiteral("freescan.mp4"), false);

    struct Case {
        QString file;
        TrackFileLoader::Source source;
        int speedAt0, speedAt1;
    };
    using S = TrackFileLoader::Source;
    const std::vector<Case> cases = {
        {plain, S::None, 0, 0},           {ours, S::TextStream, 0, 19},      {oursBoxed, S::TextStream, 0, 19},
        {boxed, S::GpsBox, 50, 0},        {withNmea, S::SidecarNmea, 37, 0}, {withGpx, S::SidecarGpx, 0, 0},
        {freeIndexed, S::FreeGps, 37, 0}, {freeScanned, S::FreeGps, 37, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        TelemetryTrack track;
        TrackFileLoader::Source source = S::None;
        ASSERT_TRUE(TrackFileLoader::load(c.file, track, nullptr, nullptr, &source));
        EXPECT_EQ(source, c.source);
        EXPECT_EQ(track.speedAt(0), c.speedAt0);
        EXPECT_EQ(track.speedAt(1), c.speedAt1);
        EXPECT_EQ(track.positionAt(0).hasFix(), c.source != S::None && c.source != S::TextStream);
        const ProcessRun info = runCli({QStringLiteral("info"), c.file});
        ASSERT_EQ(info.exitCode, 0) << info.err.toStdString();
        EXPECT_TRUE(info.out.contains("\ntelemetry: " + TrackFileLoader::sourceName(c.source).toUtf8() + "\n"))
            << info.out.toStdString();
    }
}

// A fragmented file whose last line is shown past the pictures' end: the track is as long as
// the engine's duration, which is also what `info` says.
TEST_F(RealRecordingsTest, FragmentedFileHasTheEnginesLength)
{
    const QString file =
        ffmpeg(pictures(20.2)
               + QStringList{"-i", path(QStringLiteral("lines.srt")), "-map", "0", "-map", "1", "-c:v", "libx264",
                             "-bf", "0", "-c:s", "mov_text", "-movflags", "frag_keyframe+empty_moov", "frag.mp4"});
    NullVideoSink front, rear;
    PlaybackEngine engine;
    engine.SetSoundEnabled(false);
    engine.AttachWindows(&front, &rear);
    ASSERT_TRUE(engine.Open(file));
    const qint64 engineMs = engine.Duration();
    EXPECT_NEAR(double(engineMs), 20200.0, 100.0);

    TelemetryTrack track;
    ASSERT_TRUE(TrackFileLoader::load(file, track));
    EXPECT_EQ(track.durationSeconds(), TelemetryTrack::durationSecondsFromMs(engineMs));
    EXPECT_EQ(track.gMagnitudeAt(19), 32);  // the late line keeps its second
    EXPECT_EQ(RecordingInfo::probe(file).durationMs, engineMs);

    // A snapshot past the end is refused with the duration.
    const ProcessRun snap = runCli({QStringLiteral("snapshot"), file, QStringLiteral("--at"), QStringLiteral("30000"),
                                    QStringLiteral("--out"), path(QStringLiteral("snap"))});
    EXPECT_EQ(snap.exitCode, 2);
    EXPECT_EQ(snap.errText(), QStringLiteral("norvane-cli: position past the end (duration %1 ms)\n").arg(engineMs));
}

// The lines read straight from the sample table are the demuxer's, line for line; files with
// movie fragments are read through the demuxer, and a file cut short gives what it holds.
TEST_F(RealRecordingsTest, SampleTableGivesTheDemuxersLines)
{
    QFile srt(path(QStringLiteral("many.srt")));
    ASSERT_TRUE(srt.open(QIODevice::WriteOnly));
    for (int i = 0; i < 40; ++i)
        srt.write(QStringLiteral("%1\n00:00:%2,%3 --> 00:00:%4,%5\nline %1 x +004[0000]\n\n")
                      .arg(i + 1)
                      .arg(i * 3 / 10, 2, 10, QLatin1Char('0'))
                      .arg(i * 3 % 10 * 100, 3, 10, QLatin1Char('0'))
                      .arg((i * 3 + 2) / 10, 2, 10, QLatin1Char('0'))
                      .arg((i * 3 + 2) % 10 * 100, 3, 10, QLatin1Char('0'))
                      .toUtf8());
    srt.close();
    const QStringList input = pictures(12) + QStringList{"-itsoffset", "0.4", "-i",   path(QStringLiteral("many.srt")),
                                                         "-map",       "0",   "-map", "0",
                                                         "-map",       "1",   "-c:v", "libx264",
                                                         "-bf",        "0",   "-c:s", "mov_text"};
    struct Case {
        const char *name;
        QStringList args;
        bool table;
        qint64 cutAt = 0;  // bytes kept when the file is cut short
    };
    const std::vector<Case> cases = {
        {"two pictures and text", {"plain.mp4"}, true},
        {"QuickTime", {"-f", "mov", "plain.mov"}, true},
        {"cut short, index first", {"-movflags", "faststart", "cut.mp4"}, true, 30000},
        {"fragments after a full index", {"-movflags", "frag_keyframe", "hybrid.mp4"}, false},
        {"fragments only", {"-movflags", "frag_keyframe+empty_moov", "frag.mp4"}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = ffmpeg(input + c.args);
        if (c.cutAt > 0) {
            ASSERT_TRUE(QFile::resize(file, c.cutAt));
        }
        std::vector<std::pair<QByteArray, qint64>> lines[2];
        for (int method = 0; method < 2; ++method) {
            MetadataReader reader;
            ASSERT_TRUE(
                reader.open(file, method == 0 ? MetadataReader::Method::SampleTable : MetadataReader::Method::Demuxer));
            EXPECT_EQ(reader.readsSampleTable(), method == 0 && c.table);
            for (MetadataLine line; reader.next(line);)
                lines[method].emplace_back(line.bytes, line.ms);
        }
        EXPECT_EQ(lines[0], lines[1]);
        if (c.cutAt == 0) {
            ASSERT_EQ(lines[0].size(), 40u);
            EXPECT_EQ(lines[0][1], std::make_pair(QByteArray("line 2 x +004[0000]"), qint64(700)));
        } else {
            EXPECT_GT(lines[0].size(), 0u);
            EXPECT_LT(lines[0].size(), 40u);
        }
    }
}

// info, track and snapshot give the same verdict on files that are not recordings.
TEST_F(RealRecordingsTest, CommandLineVerdicts)
{
    QFile text(path(QStringLiteral("notes.txt")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a recording\n");
    text.close();
    const QString audio = ffmpeg({"-f", "lavfi", "-i", "sine=duration=2", "sound.m4a"});
    const QString whole = ffmpeg(pictures(3) + QStringList{"-c:v", "libx264", "whole.mp4"});
    QFile source(whole);
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    QFile truncated(path(QStringLiteral("truncated.mp4")));
    ASSERT_TRUE(truncated.open(QIODevice::WriteOnly));
    truncated.write(source.read(source.size() / 2));  // the index (moov) is at the end: lost
    truncated.close();

    struct Case {
        QString file;
        QString reason;
    };
    const std::vector<Case> cases = {
        {text.fileName(), QStringLiteral("not a media file")},
        {audio, QStringLiteral("no video stream")},
        {truncated.fileName(), QStringLiteral("not a media file")},
        {path(QStringLiteral("missing.mp4")), QStringLiteral("file does not exist")},
    };
    const QString out = path(QStringLiteral("out"));
    for (const Case &c : cases) {
        for (const QStringList &command : {QStringList{"info", c.file}, QStringList{"track", c.file},
                                           QStringList{"snapshot", c.file, "--at", "0", "--out", out}}) {
            SCOPED_TRACE(command.join(u' ').toStdString());
            const ProcessRun r = runCli(command);
            EXPECT_EQ(r.exitCode, 2);
            EXPECT_TRUE(r.out.isEmpty());
            EXPECT_EQ(r.errText(), QStringLiteral("norvane-cli: %1: %2\n").arg(c.reason, c.file));
        }
    }
}
