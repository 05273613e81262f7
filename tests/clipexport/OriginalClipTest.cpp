// Clips in original quality: the span of a drive planned from a file or two marks, the packets
// copied with an edit list at the start mark, the pieces joined, the clip named and noted as a
// recording of the destination, and every fault leaving no file under the final name.
#include "ClipExporter.h"
#include "ClipPlanner.h"
#include "ClipTexts.h"
#include "FrameBarcode.h"
#include "IndexFile.h"
#include "MediaFile.h"
#include "OriginalClipWriter.h"
#include "ProcessRun.h"
#include "RecordingIndex.h"
#include "RecordingName.h"
#include "SampleRecordingWriter.h"
#include "TelemetryTrack.h"
#include "TrackFileLoader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <unistd.h>

namespace {
// The clip names expected below come from this moment: a span starting 2 s into the drive is named
// 20260501_100002. UTC keeps the local time zone and its clock changes out of the sums.
const QDateTime kDriveStart(QDate(2026, 5, 1), QTime(10, 0, 0), Qt::UTC);
// Turns seconds into picture numbers throughout: a 6 s recording holds pictures 0 to 179, and
// second 3.5 is picture 105.
constexpr int kFps = 30;

// A recording of the sample drive `startSecond` seconds into it, key frames 2 s apart, named in
// the camera's 22-character layout.
QString makeRecording(const QString &folder, int startSecond, int seconds, QSize front = {320, 180}, QChar kind = u'N')
{
    RecordingRecipe recipe;
    recipe.drive.start = kDriveStart.addSecs(startSecond);
    recipe.drive.durationSeconds = seconds;
    // At 30 pictures a second this puts a key frame at pictures 0, 60, 120 and so on. Tests that
    // start a clip between key frames count on it.
    recipe.gopSeconds = 2;
    recipe.fps = kFps;
    recipe.frontSize = front;
    recipe.rearSize = QSize(160, 120);
    // The name follows from the recording's own start, so 6 s into the drive gives
    // 20260501_100006_N0.mp4. The planner tests need names and contents that agree on the time.
    const QString path = QDir(folder).filePath(recipe.drive.start.toString(QStringLiteral("yyyyMMdd_HHmmss_")) + kind
                                               + QStringLiteral("0.mp4"));
    QString error;
    // An ASSERT cannot be used in a function that returns a value, so a failed write is recorded
    // here and the path is returned all the same.
    EXPECT_TRUE(SampleRecordingWriter::write(path, recipe, &error)) << qPrintable(error);
    return path;
}

using testsupport::Format;
using testsupport::openMedia;

// Gives the index of the channel-th video stream, counting from 0, or -1 when there are fewer. The
// countdown moves only on video streams, because the type is tested first: with video, sound,
// video, channel 1 is stream 2.
int videoStream(AVFormatContext *f, int channel)
{
    for (unsigned i = 0; i < f->nb_streams; ++i) {
        if (f->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO && channel-- == 0)
            return int(i);
    }
    return -1;
}

// The frame numbers of the pictures a player presents from one channel of a file, in order:
// those the decoder hands out at or after time 0 (the edit list's start).
std::vector<int> presentedFrames(const QString &path, int channel, int most = 1000)
{
    std::vector<int> frames;
    Format f = openMedia(path);
    if (!f)
        return frames;
    const int stream = videoStream(f.get(), channel);
    if (stream < 0)
        return frames;
    testsupport::decodePictures(f.get(), stream, [&](const AVFrame &frame, const QImage &image) {
        // Before time 0 the edit list hides the picture.
        if (frame.best_effort_timestamp == AV_NOPTS_VALUE || frame.best_effort_timestamp >= 0) {
            // A picture whose barcode cannot be read is kept as -1, so the count stays right and
            // the comparison fails at that very place.
            const auto code = FrameBarcode::read(image);
            frames.push_back(code ? code->frame : -1);
        }
        // Returning false ends the decoding once enough pictures are collected; a caller that
        // wants just the first passes 1.
        return int(frames.size()) < most;
    });
    return frames;
}

// Plans a span that is expected to succeed. On a refusal the test is marked failed with the
// reason, and an empty span is returned so that the caller does not read a missing value.
ClipSpan plan(const QString &file, double from, double to)
{
    QString why;
    const std::optional<ClipSpan> span = ClipPlanner::fromFile(file, from, to, &why);
    EXPECT_TRUE(span.has_value()) << qPrintable(why);
    return span.value_or(ClipSpan{});
}

// Takes the whole path of an export, in which the folder is made and the clip is named from its
// span. Tests that call OriginalClipWriter::write directly give the final path themselves and skip
// those steps.
ClipResult exportClip(const ClipSpan &span, const QString &outFolder, const ClipProgress &progress = {})
{
    ClipExporter::Request request;
    request.span = span;
    request.outFolder = outFolder;
    request.writer = &OriginalClipWriter::write;
    return ClipExporter::run(request, progress);
}

// Hidden files are listed so that a leftover working file cannot escape notice. A folder that does
// not exist gives an empty list too, so "no files" also holds where the export never got as far as
// making it.
QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden);
}

// Two recordings of one drive (6 s each, the second starting where the first ends) and a third
// after a pause.
class OriginalClip : public ::testing::Test {
protected:
    // Runs anew before each test of the fixture, so a test may add or damage recordings freely. On
    // the drive's clock the first covers 0 to 6 s, the second 6 to 12 s and the third 20 to 24 s.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_cardFolder = m_dir.filePath(QStringLiteral("card"));
        // Only named here, not made: a successful export has to create both levels.
        m_outFolder = m_dir.filePath(QStringLiteral("out/clips"));
        QDir().mkpath(m_cardFolder);
        m_first = makeRecording(m_cardFolder, 0, 6);
        m_second = makeRecording(m_cardFolder, 6, 6);
        m_afterPause = makeRecording(m_cardFolder, 20, 4);
    }

    QTemporaryDir m_dir;
    QString m_cardFolder;
    QString m_outFolder;
    QString m_first;
    QString m_second;
    QString m_afterPause;
};

TEST_F(OriginalClip, PlannerFollowsTheDriveAndRefusesBadSpans)
{
    const ClipSpan within = plan(m_first, 1.25, 4);
    ASSERT_EQ(within.pieces.size(), 1u);
    EXPECT_DOUBLE_EQ(within.pieces[0].from, 1.25);
    EXPECT_DOUBLE_EQ(within.pieces[0].to, 4);

    // The end counts from the start of the first file and may lie beyond it: 2 to 10 becomes 2 to
    // 6 of the first and 0 to 4 of the second. The join may fall slightly off 6 s, yet the total
    // must be the 8 s asked for.
    const ClipSpan across = plan(m_first, 2, 10);
    ASSERT_EQ(across.pieces.size(), 2u);
    EXPECT_EQ(across.pieces[0].path, m_first);
    EXPECT_NEAR(across.pieces[0].to, 6, 0.05);
    EXPECT_EQ(across.pieces[1].path, m_second);
    EXPECT_DOUBLE_EQ(across.pieces[1].from, 0);
    EXPECT_NEAR(across.seconds(), 8, 1e-9);

    struct Refused {
        const char *name;
        double from;
        double to;
    };
    // The last two differ in what they overstep. 6.5 is inside the 12 s drive but past the 6 s
    // file the start must lie in, while 12.5 is past the end of the drive, since the third
    // recording begins only after a pause.
    for (const Refused &c : {Refused{"empty", 3, 3}, Refused{"reversed", 4, 3}, Refused{"negative start", -1, 3},
                             Refused{"start past the file", 6.5, 8}, Refused{"end past the drive", 2, 12.5}}) {
        QString why;
        EXPECT_FALSE(ClipPlanner::fromFile(m_first, c.from, c.to, &why).has_value()) << c.name;
        EXPECT_FALSE(why.isEmpty()) << c.name;
        // The reason has to fit on one line, because the command line reports a refused span as a
        // single line.
        EXPECT_FALSE(why.contains(u'\n')) << c.name;
    }

    // Here each mark counts from the start of its own file, so the end stays 1.5 in the second
    // recording, where fromFile would need 7.5.
    const auto marks = ClipPlanner::fromMarks(m_first, 5, m_second, 1.5, nullptr);
    ASSERT_TRUE(marks.has_value());
    ASSERT_EQ(marks->pieces.size(), 2u);
    EXPECT_DOUBLE_EQ(marks->pieces[1].to, 1.5);
    QString why;
    EXPECT_FALSE(ClipPlanner::fromMarks(m_second, 1, m_afterPause, 1, &why).has_value()) << "a pause between";
    EXPECT_FALSE(ClipPlanner::fromMarks(m_second, 1, m_first, 1, &why).has_value()) << "end before start";

    // A drive whose middle recording the camera keeps in another folder (an event): found among
    // the recordings the viewer listed, not in the start mark's folder alone.
    const QString events = m_dir.filePath(QStringLiteral("card/EVENT"));
    QDir().mkpath(events);
    // Starts at 18 s, while the second ends at 12 s. The event below fills exactly those 6 s from
    // its own folder.
    const QString next = makeRecording(m_cardFolder, 18, 6);
    const QString event = makeRecording(events, 12, 6, {320, 180}, u'E');
    EXPECT_FALSE(ClipPlanner::fromMarks(m_second, 1, next, 2, &why).has_value()) << "the folder alone has a gap";
    // The list stands in for the recordings the viewer knows. With it the planner can cross
    // folders; the same marks without it were refused just above.
    const auto acrossFolders = ClipPlanner::fromMarks(m_second, 1, next, 2, &why, {m_first, m_second, event, next});
    ASSERT_TRUE(acrossFolders.has_value()) << qPrintable(why);
    ASSERT_EQ(acrossFolders->pieces.size(), 3u);
    EXPECT_EQ(acrossFolders->pieces[1].path, QFileInfo(event).absoluteFilePath());
    // From second 1 to the end of the second recording, the whole event, then 2 s of the last.
    EXPECT_NEAR(acrossFolders->seconds(), 5 + 6 + 2, 0.05);
}

TEST_F(OriginalClip, StartBetweenKeyFramesPresentsThePictureAtTheMark)
{
    // Key frames at 0, 2 and 4 s: 3.5 s is frame 105, 45 frames after its key frame; a mark
    // inside a picture's time shows that picture.
    struct Mark {
        double from;
        int firstFrame;
        size_t frames;
    };
    // 3.51 s times 30 is 105.3, which is still inside picture 105. The end at 5 s is exclusive, so
    // the last picture is 149, and 105 to 149 makes 45. A mark right on the key frame at 2 s hides
    // nothing and gives 60 to 149, which is 90.
    for (const Mark &mark : {Mark{3.5, 105, 45}, Mark{3.51, 105, 45}, Mark{2.0, 60, 90}}) {
        // Each round writes to the same path and has to succeed: the writer replaces what is
        // there. Refusing to touch an existing clip is a rule of the export around it, checked in
        // the command-line test.
        const QString out = m_dir.filePath(QStringLiteral("mark.mp4"));
        const ClipResult result = OriginalClipWriter::write(plan(m_first, mark.from, 5), out, {});
        ASSERT_TRUE(result.ok()) << qPrintable(result.detail);
        for (int channel : {0, 1}) {
            const std::vector<int> frames = presentedFrames(out, channel);
            ASSERT_FALSE(frames.empty()) << channel;
            EXPECT_EQ(frames.front(), mark.firstFrame) << "mark " << mark.from << " channel " << channel;
            EXPECT_EQ(frames.back(), 149) << "mark " << mark.from << " channel " << channel;
            EXPECT_EQ(frames.size(), mark.frames) << "mark " << mark.from << " channel " << channel;
        }
    }
    const QString out = m_dir.filePath(QStringLiteral("mark.mp4"));
    ASSERT_TRUE(OriginalClipWriter::write(plan(m_first, 3.5, 5), out, {}).ok());
    // The copy begins at the key frame: the pictures before the mark are in the file.
    Format f = openMedia(out);
    ASSERT_TRUE(f);
    AVPacket *pkt = av_packet_alloc();
    int videoPackets = 0;
    while (av_read_frame(f.get(), pkt) >= 0) {
        // Adds one for each packet of the front picture. Packets are counted, not decoded
        // pictures, because a player would drop those before the mark.
        videoPackets += pkt->stream_index == videoStream(f.get(), 0);
        av_packet_unref(pkt);
    }
    av_packet_free(&pkt);
    // Pictures 60 to 149, from the key frame at 2 s up to the end at 5 s. Of these only the last
    // 45 are presented; the first 45 are there because the decoder needs them to reach picture
    // 105.
    EXPECT_EQ(videoPackets, 90);
    EXPECT_EQ(f->nb_streams, 4u) << "front, rear, sound and the metadata lines";
}

TEST_F(OriginalClip, SpanAcrossTwoRecordingsIsOneRecordingWithTheSourcesTrackAndNotes)
{
    // Notes in the card's index: bookmarks at 1 (before the span), 3 (inside) in the first,
    // 2 (inside) and 5 (after) in the second, and the first's memo.
    {
        RecordingIndex index(2000);
        index.load(m_cardFolder + u'/', RecordingName::parse(QFileInfo(m_first).fileName())->recId);
        index.addBookmark(1);
        index.addBookmark(3);
        index.saveMemo(QStringLiteral("near miss at the crossing"));
        // Moves on to the second recording without a close in between. The first one's bookmarks
        // and memo must survive the move, since the clip's notes are expected to contain them.
        index.load(m_cardFolder + u'/', RecordingName::parse(QFileInfo(m_second).fileName())->recId);
        index.addBookmark(2);
        index.addBookmark(5);
        index.close();
    }
    // Taken after the index is closed and before the export, so a later difference can only come
    // from the export.
    const QByteArray cardIndexBefore = [&] {
        QFile f(IndexFile::pathIn(m_cardFolder + u'/'));
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();

    std::vector<double> fractions;
    ClipProgress progress;
    progress.progress = [&](double fraction) { fractions.push_back(fraction); };
    const ClipResult result = exportClip(plan(m_first, 2, 10), m_outFolder, progress);
    ASSERT_TRUE(result.ok()) << qPrintable(ClipTexts::message(result.error, 1) + result.detail);
    EXPECT_EQ(QFileInfo(result.path).fileName(), QStringLiteral("20260501_100002_N0.mp4"));
    EXPECT_TRUE(RecordingName::isAccepted(QFileInfo(result.path).fileName()));
    // The exact list also shows that no working file is left; info holds the clip's notes.
    EXPECT_EQ(filesIn(m_outFolder), QStringList({QStringLiteral("20260501_100002_N0.mp4"), QStringLiteral("info")}));
    ASSERT_FALSE(fractions.empty());
    // Equal neighbours are allowed, a step back is not.
    EXPECT_TRUE(std::is_sorted(fractions.begin(), fractions.end()));
    EXPECT_DOUBLE_EQ(fractions.back(), 1.0);

    // Pictures continue across the join: frames 60..179 of the first, then 0..119 of the second.
    const std::vector<int> frames = presentedFrames(result.path, 0);
    ASSERT_EQ(frames.size(), 240u);
    // Each recording numbers its pictures from 0, so the number falls from 179 to 0 at the join:
    // picture 119 of the clip is 179, picture 120 is 0. ASSERT stops at the first mismatch, as one
    // lost picture would shift all those after it.
    for (int i = 0; i < 240; ++i)
        ASSERT_EQ(frames[i], i < 120 ? 60 + i : i - 120) << "picture " << i;

    TelemetryTrack first, second, clip;
    ASSERT_TRUE(TrackFileLoader::load(m_first, first));
    ASSERT_TRUE(TrackFileLoader::load(m_second, second));
    ASSERT_TRUE(TrackFileLoader::load(result.path, clip));
    EXPECT_EQ(clip.durationSeconds(), 8);
    // The first four seconds of the clip are seconds 2 to 5 of the first recording and the other
    // four are 0 to 3 of the second; clip second 3 compares with 5, clip second 4 with 0.
    for (int s = 0; s < 8; ++s) {
        const TelemetryTrack &source = s < 4 ? first : second;
        const int at = s < 4 ? s + 2 : s - 4;
        EXPECT_EQ(clip.speedAt(s), source.speedAt(at)) << "second " << s;
        EXPECT_EQ(clip.positionAt(s).latitude, source.positionAt(at).latitude) << "second " << s;
        EXPECT_EQ(clip.positionAt(s).longitude, source.positionAt(at).longitude) << "second " << s;
        EXPECT_EQ(clip.gMagnitudeAt(s), source.gMagnitudeAt(at)) << "second " << s;
        EXPECT_EQ(clip.gpsTimeAt(s), source.gpsTimeAt(at)) << "second " << s;
    }
    // Without this, tracks that held nothing but zeros would pass the comparisons above.
    EXPECT_TRUE(clip.positionAt(0).latitude != 0) << "the sample drive has a fix";

    const double clipRecId = RecordingName::parse(QFileInfo(result.path).fileName())->recId;
    const IndexFile::Notes notes = IndexFile::read(m_outFolder + u'/', clipRecId, 2000);
    std::vector<int> bookmarks = notes.bookmarkSeconds;
    std::sort(bookmarks.begin(), bookmarks.end());
    // Bookmark 3 of the first moves to 3 - 2 = 1, and bookmark 2 of the second to 4 + 2 = 6.
    // Bookmark 1 lies before the start, and 5 would land at 9, past the 8 s of the clip, so both
    // are dropped. The list is sorted first because its order is not under test.
    EXPECT_EQ(bookmarks, std::vector<int>({1, 6}));
    EXPECT_EQ(notes.memo, QStringLiteral("near miss at the crossing"));

    QFile cardIndex(IndexFile::pathIn(m_cardFolder + u'/'));
    ASSERT_TRUE(cardIndex.open(QIODevice::ReadOnly));
    EXPECT_EQ(cardIndex.readAll(), cardIndexBefore) << "the card's index is only read";
}

TEST_F(OriginalClip, RecordingsWithDifferentSettingsAreNotJoined)
{
    // Starts at 24 s, just where the recording after the pause ends, so the planner joins the two.
    // The different picture size must then be noticed by the export, not by the plan.
    const QString wider = makeRecording(m_cardFolder, 24, 4, QSize(480, 270));
    const ClipSpan span = plan(m_afterPause, 1, 6);
    ASSERT_EQ(span.pieces.size(), 2u);
    ASSERT_EQ(span.pieces[1].path, wider);
    const ClipResult result = exportClip(span, m_outFolder);
    EXPECT_EQ(result.error, ClipError::CodecsDiffer);
    EXPECT_FALSE(ClipTexts::message(result.error, 0).isEmpty());
    EXPECT_TRUE(filesIn(m_outFolder).isEmpty()) << qPrintable(filesIn(m_outFolder).join(u' '));
}

TEST_F(OriginalClip, FaultsLeaveNoFileUnderTheFinalName)
{
    // Five seconds of each recording, 10 s in all, so the join lies halfway.
    const ClipSpan span = plan(m_first, 1, 11);

    // A destination below a plain file cannot be made, whoever runs the test.
    const QString plainFile = m_dir.filePath(QStringLiteral("plain"));
    // The temporary object creates an empty file and closes it at the end of the statement.
    QFile(plainFile).open(QIODevice::WriteOnly);
    EXPECT_EQ(exportClip(span, plainFile + QStringLiteral("/clips")).error, ClipError::CannotWrite);
    // Root may write whatever the mode says, so this case would not fail for root.
    if (::geteuid() != 0) {
        const QString readOnly = m_dir.filePath(QStringLiteral("readonly"));
        QDir().mkpath(readOnly);
        QFile::setPermissions(readOnly, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        EXPECT_EQ(exportClip(span, readOnly).error, ClipError::CannotWrite);
        EXPECT_TRUE(filesIn(readOnly).isEmpty());
    }

    // A full destination.
    EXPECT_EQ(OriginalClipWriter::write(span, QStringLiteral("/dev/full"), {}).error, ClipError::DiskFull);

    // Sources removed or cut short while the clip is written, and Cancel.
    struct Fault {
        const char *name;
        // The paths are handed in because each round works on fresh copies.
        std::function<void(const QString &first, const QString &second)> act;
        ClipError expected;
    };
    std::atomic<bool> cancel{false};
    const std::vector<Fault> faults = {
        {"the playing source removed", [](const QString &first, const QString &) { QFile::remove(first); },
         ClipError::SourceChanged},
        {"the next source removed", [](const QString &, const QString &second) { QFile::remove(second); },
         ClipError::SourceChanged},
        {"the next source cut short", [](const QString &, const QString &second) { QFile(second).resize(20000); },
         ClipError::SourceChanged},
        {"cancel", [&](const QString &, const QString &) { cancel = true; }, ClipError::Cancelled},
    };
    for (const Fault &fault : faults) {
        const QString card = m_dir.filePath(QStringLiteral("faults"));
        // The previous round has removed or cut its copies, so each fault begins with a new card
        // and no output folder.
        QDir(card).removeRecursively();
        QDir().mkpath(card);
        const QString first = card + u'/' + QFileInfo(m_first).fileName();
        const QString second = card + u'/' + QFileInfo(m_second).fileName();
        // The file names are kept: they carry the times by which the second recording is found to
        // follow the first.
        QFile::copy(m_first, first);
        QFile::copy(m_second, second);
        const QString out = m_dir.filePath(QStringLiteral("fault-out"));
        QDir(out).removeRecursively();
        cancel = false;
        bool acted = false;
        ClipProgress progress;
        progress.cancel = &cancel;
        progress.progress = [&](double fraction) {
            // The join is at 0.5, so just past 0.2 the first recording is still being copied and
            // the second is still ahead. That is what makes them the playing source and the next
            // source in the cases above.
            if (!acted && fraction > 0.2) {
                // Set before the fault strikes and tested on later calls, so it strikes once.
                // Checking it after the export shows that the fault really came while the clip was
                // being written.
                acted = true;
                fault.act(first, second);
            }
        };
        // The plan is complete before the export starts, so both files are whole when it is made
        // and the change is met only during the copy.
        const ClipResult result = exportClip(plan(first, 1, 11), out, progress);
        EXPECT_TRUE(acted) << fault.name;
        EXPECT_EQ(result.error, fault.expected) << fault.name;
        EXPECT_TRUE(result.path.isEmpty()) << fault.name;
        EXPECT_TRUE(filesIn(out).isEmpty()) << fault.name << ": " << qPrintable(filesIn(out).join(u' '));
    }
}

TEST_F(OriginalClip, CommandLineExportsAndRefusesSpansPastTheDrive)
{
    using testsupport::runCli;
    const QString out = m_dir.filePath(QStringLiteral("cli"));
    const auto ok = runCli({QStringLiteral("export"), m_first, QStringLiteral("--from"), QStringLiteral("4.5"),
                            QStringLiteral("--to"), QStringLiteral("7"), QStringLiteral("--out"), out});
    EXPECT_EQ(ok.exitCode, 0) << qPrintable(ok.errText());
    // Standard output carries the clip's path and a newline, nothing else, so a script can take it
    // as it is. The start at 4.5 s is named by its whole second, 10:00:04.
    EXPECT_EQ(ok.outText(), QDir(out).absoluteFilePath(QStringLiteral("20260501_100004_N0.mp4")) + u'\n');
    EXPECT_TRUE(ok.err.isEmpty()) << "no progress when stderr is not a terminal: " << qPrintable(ok.errText());
    // 4.5 s times 30 is picture 135, between the key frames at 120 and 180.
    EXPECT_EQ(presentedFrames(ok.outText().trimmed(), 0, 1), std::vector<int>({135}));

    struct Refused {
        const char *name;
        QStringList span;
        int exitCode;
    };
    // These are faults in what was asked for, and they end with status 2. An export that was
    // accepted and then failed ends with 1, as further down.
    const std::vector<Refused> refused = {
        {"past the drive",
         {QStringLiteral("--from"), QStringLiteral("2"), QStringLiteral("--to"), QStringLiteral("13")},
         2},
        {"reversed", {QStringLiteral("--from"), QStringLiteral("3"), QStringLiteral("--to"), QStringLiteral("2")}, 2},
        {"start past the file",
         {QStringLiteral("--from"), QStringLiteral("7"), QStringLiteral("--to"), QStringLiteral("8")},
         2},
        {"unknown language",
         {QStringLiteral("--from"), QStringLiteral("1"), QStringLiteral("--to"), QStringLiteral("2"),
          QStringLiteral("--lang"), QStringLiteral("fr")},
         2},
    };
    for (const Refused &c : refused) {
        const QString none = m_dir.filePath(QStringLiteral("refused"));
        const auto run =
            runCli(QStringList({QStringLiteral("export"), m_first, QStringLiteral("--out"), none}) + c.span);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.name;
        EXPECT_TRUE(run.out.isEmpty()) << c.name;
        EXPECT_EQ(run.errText().count(u'\n'), 1) << c.name << ": " << qPrintable(run.errText());
        // The refusal has to come before the output folder is made.
        EXPECT_FALSE(QFileInfo::exists(none)) << c.name;
    }

    // The same span again: the clip there is never replaced; for sharing it has a name of its own.
    const QDateTime written = QFileInfo(ok.outText().trimmed()).lastModified();
    const auto twice = runCli({QStringLiteral("export"), m_first, QStringLiteral("--from"), QStringLiteral("4.5"),
                               QStringLiteral("--to"), QStringLiteral("7"), QStringLiteral("--out"), out});
    EXPECT_EQ(twice.exitCode, 1);
    EXPECT_TRUE(twice.errText().contains(ClipTexts::message(ClipError::ClipExists, 1))) << qPrintable(twice.errText());
    EXPECT_EQ(QFileInfo(ok.outText().trimmed()).lastModified(), written);
    // The refused run must not leave an unfinished file beside the clip.
    EXPECT_EQ(filesIn(out).filter(QStringLiteral(".part")), QStringList());
    const auto shared =
        runCli({QStringLiteral("export"), m_first, QStringLiteral("--from"), QStringLiteral("4.5"),
                QStringLiteral("--to"), QStringLiteral("7"), QStringLiteral("--out"), out, QStringLiteral("--share")});
    EXPECT_EQ(shared.exitCode, 0) << qPrintable(shared.errText());
    EXPECT_TRUE(shared.err.isEmpty()) << "the encoder's statistics stay out: " << qPrintable(shared.errText());
    // The suffix is what lets the shared clip stand next to the original one of the same span.
    EXPECT_EQ(shared.outText(), QDir(out).absoluteFilePath(QStringLiteral("20260501_100004_N0_share.mp4")) + u'\n');

    // A failed export: exit 1 with the message in the language asked for.
    const QString plainFile = m_dir.filePath(QStringLiteral("plain"));
    QFile(plainFile).open(QIODevice::WriteOnly);
    const auto failed = runCli({QStringLiteral("export"), m_first, QStringLiteral("--from"), QStringLiteral("1"),
                                QStringLiteral("--to"), QStringLiteral("2"), QStringLiteral("--out"),
                                plainFile + QStringLiteral("/x"), QStringLiteral("--lang"), QStringLiteral("ko")});
    EXPECT_EQ(failed.exitCode, 1);
    // ko selects the texts of index 0; the run before without --lang was compared with index 1,
    // English.
    EXPECT_TRUE(failed.errText().contains(ClipTexts::message(ClipError::CannotWrite, 0)))
        << qPrintable(failed.errText());
}
// The command line's clip for sharing with its evidence pack: the pack in a folder of its own
// named after the clip, every file of it checked by sha256sum -c; a second pack of the same span
// never mixes with the first.
TEST_F(OriginalClip, CommandLineSharesWithAnEvidencePackInAFolderOfItsOwn)
{
    using testsupport::runCli;
    const QString out = m_dir.filePath(QStringLiteral("packs"));
    const QStringList args = {QStringLiteral("export"),  m_first,
                              QStringLiteral("--from"),  QStringLiteral("4.5"),
                              QStringLiteral("--to"),    QStringLiteral("8"),
                              QStringLiteral("--out"),   out,
                              QStringLiteral("--share"), QStringLiteral("--pack"),
                              QStringLiteral("--lang"),  QStringLiteral("en")};
    const auto run = runCli(args);
    ASSERT_EQ(run.exitCode, 0) << qPrintable(run.errText());
    // The folder bears the name of the span without _share; the clip inside it has the suffix.
    const QString folder = QDir(out).absoluteFilePath(QStringLiteral("20260501_100004_N0"));
    const QString clip = QDir(folder).absoluteFilePath(QStringLiteral("20260501_100004_N0_share.mp4"));
    EXPECT_EQ(run.outText(), clip + u'\n');

    AVFormatContext *format = nullptr;
    ASSERT_EQ(avformat_open_input(&format, QFile::encodeName(clip).constData(), nullptr, nullptr), 0);
    ASSERT_GE(avformat_find_stream_info(format, nullptr), 0);
    int pictures = 0;
    // Counts the video streams. An original clip of this recording would have two, front and rear.
    for (unsigned i = 0; i < format->nb_streams; ++i)
        pictures += format->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO ? 1 : 0;
    EXPECT_EQ(pictures, 1) << "for sharing: one picture, the rear inset in the front";
    avformat_close_input(&format);

    for (const char *name : {"report.pdf", "README.txt", "20260501_100004_N0_share.gpx", "SHA256SUMS"})
        EXPECT_TRUE(QFileInfo::exists(QDir(folder).filePath(QLatin1String(name)))) << name;
    // The span from 4.5 to 8 s touches both recordings, and both are packed.
    EXPECT_EQ(QDir(folder + QStringLiteral("/sources")).entryList(QDir::Files).size(), 2);
    const auto sums = testsupport::runProcess(QStringLiteral("sha256sum"),
                                              {QStringLiteral("-c"), QStringLiteral("SHA256SUMS")}, 60000, folder);
    EXPECT_EQ(sums.exitCode, 0) << qPrintable(sums.outText() + sums.errText());
    // The clip, the report, the README, the GPX and the two sources. The list of sums does not
    // contain itself.
    EXPECT_EQ(sums.outText().count(QStringLiteral(": OK")), 6) << qPrintable(sums.outText());

    // The same command again must succeed, unlike a plain export of a span that already has its
    // clip: the second pack gets a folder ending in -2, and the clip inside keeps its name.
    const auto again = runCli(args);
    EXPECT_EQ(again.exitCode, 0) << qPrintable(again.errText());
    EXPECT_EQ(again.outText(),
              QDir(folder + QStringLiteral("-2")).absoluteFilePath(QStringLiteral("20260501_100004_N0_share.mp4"))
                  + u'\n');
}
}  // namespace

namespace {
// One camera's file of a two-file camera, `startSecond` into the sample drive.
QString makeCameraFile(const QString &folder, int startSecond, int seconds, bool rear)
{
    RecordingRecipe recipe;
    recipe.drive.start = kDriveStart.addSecs(startSecond);
    recipe.drive.durationSeconds = seconds;
    recipe.fps = kFps;
    recipe.frontSize = QSize(320, 180);
    recipe.rearSize = QSize(160, 120);
    QString error;
    // The writer chooses the file name for the front or the rear and returns the path, which is
    // empty on failure.
    const QString path = SampleRecordingWriter::writeCameraFile(folder, recipe, rear, &error);
    EXPECT_FALSE(path.isEmpty()) << qPrintable(error);
    return path;
}

// One decoded picture as its barcode describes it, with its time in the file. The channel is read
// from the picture, not from the stream it came from, so swapped front and rear streams are
// noticed. Channel and frame are -1 where the barcode cannot be read.
struct Presented {
    int channel;
    int frame;
    double seconds;
};

// The pictures of a file's `stream`-th picture stream at or after time 0, by their barcodes.
std::vector<Presented> presented(const QString &path, int stream)
{
    std::vector<Presented> out;
    Format f = openMedia(path);
    // A file that does not open and a stream that does not exist both end in an empty list, which
    // the callers' size checks catch.
    const int index = f ? videoStream(f.get(), stream) : -1;
    if (index < 0)
        return out;
    const AVRational base = f->streams[index]->time_base;
    testsupport::decodePictures(f.get(), index, [&](const AVFrame &frame, const QImage &image) {
        // A picture without a timestamp is left out here, unlike in presentedFrames, because its
        // seconds could not be worked out.
        if (frame.best_effort_timestamp != AV_NOPTS_VALUE && frame.best_effort_timestamp >= 0) {
            const auto code = FrameBarcode::read(image);
            out.push_back({code ? code->channel : -1, code ? code->frame : -1,
                           double(frame.best_effort_timestamp) * av_q2d(base)});
        }
        return true;
    });
    return out;
}
}  // namespace

// A camera that writes the front and the rear to a file each: the span is planned over the
// fronts (the rears go with them) and the clip holds both cameras as one two-stream recording,
// the rear on the front's clock even where it started a second late.
TEST(OriginalClipOfAPair, BothCamerasGoIntoTheClipOnTheFrontsClock)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString card = dir.filePath(QStringLiteral("card"));
    QDir().mkpath(card);
    const QString front1 = makeCameraFile(card, 0, 4, false);
    const QString rear1 = makeCameraFile(card, 0, 4, true);
    const QString front2 = makeCameraFile(card, 4, 4, false);
    // Covers 5 to 9 s of the drive while its front covers 4 to 8, so the pair must be matched
    // although the two start times differ.
    const QString rear2 = makeCameraFile(card, 5, 4, true);  // a second after its front

    QString why;
    // Three ways to the same span. fromFile counts the end from the first front, 7 s; fromMarks
    // counts it from the second, 4 + 3. The last gets a list that names only the fronts, and the
    // rears must still be found.
    for (const std::optional<ClipSpan> &span :
         {ClipPlanner::fromFile(front1, 1, 7, &why), ClipPlanner::fromMarks(front1, 1, front2, 3, &why),
          ClipPlanner::fromMarks(front1, 1, front2, 3, &why, {front1, front2})}) {
        ASSERT_TRUE(span.has_value()) << qPrintable(why);
        ASSERT_EQ(span->pieces.size(), 2u);
        EXPECT_EQ(span->pieces[0].path, front1);
        EXPECT_EQ(span->pieces[0].rear, rear1);
        EXPECT_EQ(span->pieces[0].rearOffsetSeconds, 0);
        EXPECT_EQ(span->pieces[1].path, front2);
        EXPECT_EQ(span->pieces[1].rear, rear2);
        // Seconds by which the rear starts after its front. The writer needs it to place the rear
        // on the front's clock.
        EXPECT_EQ(span->pieces[1].rearOffsetSeconds, 1);
    }
    // A lone rear is a recording of its own.
    const QString lone = makeCameraFile(card, 20, 2, true);
    EXPECT_TRUE(ClipPlanner::fromFile(lone, 0, 1, &why).has_value()) << qPrintable(why);

    const QString out = dir.filePath(QStringLiteral("clip.mp4"));
    const ClipResult result = OriginalClipWriter::write(plan(front1, 1, 7), out, {});
    ASSERT_TRUE(result.ok()) << qPrintable(result.detail);
    Format f = openMedia(out);
    ASSERT_TRUE(f);
    ASSERT_EQ(f->nb_streams, 4u) << "front, rear, sound and the metadata lines";
    EXPECT_EQ(f->streams[0]->codecpar->codec_type, AVMEDIA_TYPE_VIDEO);
    EXPECT_EQ(f->streams[1]->codecpar->codec_type, AVMEDIA_TYPE_VIDEO);
    EXPECT_EQ(f->streams[1]->codecpar->width, 160);
    EXPECT_EQ(f->streams[2]->codecpar->codec_type, AVMEDIA_TYPE_AUDIO);

    // The front: 1..4 s of the first, 0..3 s of the second.
    const std::vector<Presented> fronts = presented(out, 0);
    // Three seconds of each front at 30 a second. Pictures 0 to 89 of the clip are 30 to 119 of
    // the first, then the numbers start again at 0.
    ASSERT_EQ(fronts.size(), 180u);
    for (size_t i = 0; i < fronts.size(); ++i) {
        EXPECT_EQ(fronts[i].channel, 0) << i;
        EXPECT_EQ(fronts[i].frame, i < 90 ? int(i) + 30 : int(i) - 90) << i;
    }
    // The rear: 1..4 s of the first rear, then the second rear from its start, a second into
    // the second front (4 s into the clip), to the clip's end.
    const std::vector<Presented> rears = presented(out, 1);
    // 90 from the first rear and only 60 from the second, which begins 4 s into a clip of 6 s.
    // Between 3 and 4 s the clip has no rear picture, and the gap must stay rather than be closed
    // up.
    ASSERT_EQ(rears.size(), 150u);
    for (size_t i = 0; i < rears.size(); ++i) {
        EXPECT_EQ(rears[i].channel, 1) << i;
        EXPECT_EQ(rears[i].frame, i < 90 ? int(i) + 30 : int(i) - 90) << i;
    }
    // Picture 89 is the last before the gap and still runs level with the front. The next rear
    // picture has to wait for second 4, the time of front picture 120. Rear pictures placed one
    // straight after another would put it at 3 s.
    EXPECT_NEAR(rears[89].seconds, fronts[89].seconds, 0.002);
    EXPECT_NEAR(rears[90].seconds, 4.0, 0.002);
    EXPECT_NEAR(rears[90].seconds, fronts[120].seconds, 0.002);
}
