#include "ProcessRun.h"
#include "SampleRecordingWriter.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

// `info` names the decoder each picture stream plays with, under its channel line and in the
// JSON. Without a device (none here; the node is pointed away so a machine with one agrees) and
// with software forced, it is software with the decoder's threads.
TEST(CliInfo, NamesEachChannelsDecoder)
{
    QTemporaryDir dir;
    const QString mp4 = dir.filePath(QStringLiteral("two.mp4"));
    ASSERT_TRUE(SampleRecordingWriter::writeSmall(mp4, 1, 2));
    RecordingRecipe recipe;
    recipe.drive.start = QDateTime(QDate(2024, 5, 21), QTime(9, 0, 0));
    recipe.drive.durationSeconds = 1;
    recipe.channels = 1;
    recipe.avi = true;
    const QString avi = dir.filePath(QStringLiteral("one.avi"));
    ASSERT_TRUE(SampleRecordingWriter::write(avi, recipe));

    struct Case {
        const char *name;
        QString file;
        QByteArray forced;  // NORVANE_DECODER
        QString channels;   // the channel lines expected
        QStringList decoders;
    };
    // The player decodes in software with one thread more than the machine's cores.
    const int threads = std::clamp(int(std::thread::hardware_concurrency()) + 1, 2, 16);
    const QString h264 = QStringLiteral("h264 (software, %1 threads)").arg(threads);
    const QString mpeg4 = QStringLiteral("mpeg4 (software, %1 threads)").arg(threads);
    const std::vector<Case> cases = {
        {"no device",
         mp4,
         "",
         QStringLiteral("channels: 2\n  channel 1: 320x180 h264\n    decoder: %1\n"
                        "  channel 2: 160x120 h264\n    decoder: %1\nsound:")
             .arg(h264),
         {h264, h264}},
        {"software forced",
         mp4,
         "software",
         QStringLiteral("  channel 2: 160x120 h264\n    decoder: %1\n").arg(h264),
         {h264, h264}},
        {"a codec the device is not asked for",
         avi,
         "",
         QStringLiteral("channels: 1\n  channel 1: 640x360 mpeg4\n    decoder: %1\nsound:").arg(mpeg4),
         {mpeg4}},
    };
    qputenv("NORVANE_VAAPI_DEVICE", "/nonexistent/renderD128");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        qputenv("NORVANE_DECODER", c.forced);
        const testsupport::ProcessRun text = testsupport::runCli({QStringLiteral("info"), c.file});
        ASSERT_EQ(text.exitCode, 0) << text.err.toStdString();
        EXPECT_TRUE(text.outText().contains(c.channels)) << text.out.toStdString();

        const testsupport::ProcessRun json =
            testsupport::runCli({QStringLiteral("info"), c.file, QStringLiteral("--json")});
        ASSERT_EQ(json.exitCode, 0) << json.err.toStdString();
        const QJsonArray channels =
            QJsonDocument::fromJson(json.out).object().value(QStringLiteral("channels")).toArray();
        QStringList decoders;
        for (const QJsonValue &channel : channels)
            decoders << channel.toObject().value(QStringLiteral("decoder")).toString();
        EXPECT_EQ(decoders, c.decoders) << json.out.toStdString();
    }
    qunsetenv("NORVANE_DECODER");
    qunsetenv("NORVANE_VAAPI_DEVICE");
}
