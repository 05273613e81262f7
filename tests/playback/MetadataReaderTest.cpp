/*
 * Checks that the timed text and binary lines stored in a recording are read back exactly, and
 * that unusable files are refused. A test picks a recording by its properties, finds its file on
 * the sample card under the build directory and compares what the reader returns with the lines
 * the card's description says were written. The card must therefore exist before these tests run.
 * The failure and file name tests write their own files into temporary directories.
 */
#include "MetadataReader.h"
#include "SampleCard.h"
#include "SampleRecordingWriter.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

QString cardPath(const QString &relative)
{
    return QDir(QStringLiteral(NORVANE_BINARY_DIR "/testdata/card")).filePath(relative);
}

// Returns the first match from a static list, so the reference stays valid after the call and
// tests may keep its address. The predicate is a plain function pointer, so a lambda passed here
// cannot capture. No match throws, which gtest reports as a failure.
const SampleRecording &recordingWhere(bool (*pred)(const SampleRecording &))
{
    static const std::vector<SampleRecording> all = SampleCard::recordings();
    for (const SampleRecording &r : all) {
        if (pred(r))
            return r;
    }
    throw std::runtime_error("no such sample recording");
}

// The sizes are compared first so that the index stays inside both lists. A failed ASSERT leaves
// just this helper, and the calling test goes on.
void expectSameLines(const std::vector<MetadataLine> &read, const std::vector<SampleLine> &written)
{
    ASSERT_EQ(read.size(), written.size());
    for (size_t i = 0; i < read.size(); ++i) {
        ASSERT_EQ(read[i].bytes, written[i].bytes) << "line " << i;
        ASSERT_EQ(read[i].ms, written[i].ms) << "line " << i;
    }
}

// Every line comes back in order with its time, as written: "$GPRMC" and "x ..." text lines in
// one file, the 7-byte binary 'M' records (with zero bytes inside) in another.
TEST(MetadataReader, ReturnsTheCameraLinesInOrderWithTimes)
{
    const SampleRecording &text = recordingWhere(
        [](const SampleRecording &r) { return r.hasMetadata && !r.binaryGRecords && r.kind == SampleKind::Event; });
    const SampleRecording &binary = recordingWhere([](const SampleRecording &r) { return r.binaryGRecords; });
    for (const SampleRecording *r : {&text, &binary}) {
        SCOPED_TRACE(qPrintable(r->relativePath));
        bool ok = false;
        const auto lines = MetadataReader::readAll(cardPath(r->relativePath), &ok);
        ASSERT_TRUE(ok);
        expectSameLines(lines, SampleCard::metadataLines(*r));
    }
    const auto lines = MetadataReader::readAll(cardPath(binary.relativePath));
    ASSERT_FALSE(lines.empty());
    // The size is checked as well as the letter because a record with zero bytes inside would come
    // back shorter if it were handled as a C string.
    EXPECT_EQ(lines.front().bytes.size(), 7);
    EXPECT_EQ(lines.front().bytes.at(0), 'M');
    EXPECT_TRUE(lines.at(1).bytes.startsWith("$GPRMC,"));  // no length prefix left in front
}

TEST(MetadataReader, ReportsDurationAndStreamAndCanBeReopened)
{
    const SampleRecording &mp4 = recordingWhere([](const SampleRecording &r) { return r.durationSeconds == 16; });
    const SampleRecording &avi = recordingWhere([](const SampleRecording &r) { return r.avi; });

    MetadataReader reader;
    ASSERT_TRUE(reader.open(cardPath(mp4.relativePath)));
    EXPECT_TRUE(reader.hasMetadataStream());
    EXPECT_NEAR(double(reader.durationMs()), 16000.0, 100.0);
    MetadataLine line;
    ASSERT_TRUE(reader.next(line));
    EXPECT_EQ(line.ms, 0);

    // A file without a metadata stream opens and simply has no lines.
    ASSERT_TRUE(reader.open(cardPath(avi.relativePath)));
    EXPECT_FALSE(reader.hasMetadataStream());
    EXPECT_NEAR(double(reader.durationMs()), 60000.0, 100.0);
    EXPECT_FALSE(reader.next(line));

    reader.close();
    EXPECT_FALSE(reader.next(line));
    EXPECT_EQ(reader.durationMs(), 0);
}

TEST(MetadataReader, FilesThatAreNotMediaDoNotOpen)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QByteArray noise(64 * 1024, '\0');
    // A fixed seed gives the same noise on every run. The unsigned product wraps at 32 bits by
    // definition, and the top byte is taken because the low bits of such a generator repeat after
    // short cycles.
    quint32 x = 12345;
    for (char &c : noise) {
        x = x * 1664525u + 1013904223u;
        c = char(x >> 24);
    }
    QFile source(cardPath(SampleCard::recordings().front().relativePath));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    const QByteArray head = source.read(100 * 1024);  // a recording cut before its index

    const struct {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        {"empty.mp4", QByteArray()},
        {"notes.txt", QByteArray("Recording list\nnothing to see here\n")},
        {"random.mp4", noise},
        {"cut.mp4", head},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QString::fromLatin1(c.name));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.bytes);
        f.close();
        // Starts as true, so the check below fails unless readAll() itself reports the failure.
        bool ok = true;
        EXPECT_TRUE(MetadataReader::readAll(path, &ok).empty());
        EXPECT_FALSE(ok);
    }
    bool ok = true;
    MetadataReader::readAll(dir.filePath(QStringLiteral("missing.mp4")), &ok);
    EXPECT_FALSE(ok);
}

// Names on a card are file names, whatever they look like; never protocol addresses.
TEST(MetadataReader, OddFileNamesAreJustFiles)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString odd = dir.filePath(QStringLiteral("concat:a|b ü #1.mp4"));
    QString error;
    ASSERT_TRUE(SampleRecordingWriter::writeSmall(odd, 2, 1, &error)) << qPrintable(error);
    bool ok = false;
    const auto lines = MetadataReader::readAll(odd, &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(lines.size(), 2u * 11u);

    // A relative "protocol:" name is looked up as a file in the working directory.
    const QString cwd = QDir::currentPath();
    // The working directory belongs to the whole process, so it is put back at the end. The checks
    // in between are EXPECT, as a failed ASSERT would return with the process still in the
    // temporary directory.
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    MetadataReader reader;
    EXPECT_TRUE(reader.open(QStringLiteral("concat:a|b ü #1.mp4")));
    // FFmpeg's concat protocol would join the two existing files and open them; taken as one file
    // name, the string matches nothing.
    EXPECT_FALSE(reader.open(QStringLiteral("concat:") + odd + QStringLiteral("|") + odd));
    QDir::setCurrent(cwd);
}

}  // namespace
