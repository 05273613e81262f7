// norvane-cli report on the sample card: the page and everything it refers to, the PDF of it
// with the position and the memo, and the one-line refusals.
#include "ProcessRun.h"
#include "TelemetryTrack.h"
#include "TrackFileLoader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
QString sample(const char *name)
{
    return QStringLiteral(NORVANE_BINARY_DIR "/testdata/card/") + QLatin1String(name);
}

// A recording copied into a folder of its own, so its memo goes into that folder's index.
QString copyRecording(const QTemporaryDir &dir, const char *name)
{
    const QString copy = dir.filePath(QLatin1String(name));
    return QFile::copy(sample(name), copy) ? copy : QString();
}

QString pageText(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray b = f.readAll();
    return QString::fromUtf16(reinterpret_cast<const char16_t *>(b.constData() + 2), (b.size() - 2) / 2);
}
}  // namespace

TEST(ReportCli, PageWithEveryPictureItNamesAndItsPdf)
{
    if (!QFileInfo(sample("240521_090000_I0.mp4")).isFile())
        GTEST_SKIP() << "sample card missing";
    QTemporaryDir card;
    const QString file = copyRecording(card, "240521_090000_I0.mp4");
    ASSERT_FALSE(file.isEmpty());
    ASSERT_EQ(testsupport::runCli({QStringLiteral("memo"), file, QStringLiteral("--set"),
                                   QStringLiteral("bumper <b>&</b>\nsecond line")})
                  .exitCode,
              0);
    const QString out = card.filePath(QStringLiteral("report"));
    const auto run = testsupport::runCli({QStringLiteral("report"), file, QStringLiteral("--at"), QStringLiteral("15"),
                                          QStringLiteral("--out"), out, QStringLiteral("--lang"), QStringLiteral("en"),
                                          QStringLiteral("--pdf")});
    ASSERT_EQ(run.exitCode, 0) << run.errText().toStdString();
    EXPECT_TRUE(run.err.isEmpty()) << run.errText().toStdString();

    const QString page = pageText(QDir(out).filePath(QStringLiteral("_report.html")));
    ASSERT_FALSE(page.isEmpty());
    const QRegularExpression source(QStringLiteral("src=\"\\./([^\"]+)\""));
    QStringList referred;
    for (const auto &m : source.globalMatch(page))
        referred << m.captured(1);
    referred.removeDuplicates();
    EXPECT_TRUE(referred.contains(QStringLiteral("_screen_rear.bmp")));
    for (const QString &name : referred)
        EXPECT_TRUE(QFileInfo(QDir(out).filePath(name)).size() > 0) << name.toStdString();
    EXPECT_EQ(QFileInfo(QDir(out).filePath(QStringLiteral("_map.bmp"))).size(), 54 + 300 * 450 * 3);
    EXPECT_TRUE(page.contains(QStringLiteral("bumper&nbsp;&lt;b&gt;&amp;&lt;/b&gt;<br>second&nbsp;line")));
    EXPECT_TRUE(page.contains(QStringLiteral("(00:15)")));

    TelemetryTrack track;
    ASSERT_TRUE(TrackFileLoader::load(file, track));
    const QString pdf = QDir(out).filePath(QStringLiteral("report.pdf"));
    const auto text = testsupport::runProcess(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    ASSERT_EQ(text.exitCode, 0) << "pdftotext (poppler-utils) reads the PDF";
    const QString words = text.outText();
    if (track.positionAt(15).hasFix()) {
        EXPECT_TRUE(words.contains(QString::asprintf("%f", track.positionAt(15).latitude))) << words.toStdString();
        EXPECT_TRUE(words.contains(QString::asprintf("%f", track.positionAt(15).longitude))) << words.toStdString();
    }
    EXPECT_TRUE(words.contains(QStringLiteral("bumper <b>&</b>"))) << words.toStdString();
    EXPECT_TRUE(words.contains(QStringLiteral("second line"))) << words.toStdString();
}

TEST(ReportCli, OneCameraRecordingWritesNoRearPicture)
{
    if (!QFileInfo(sample("H240521_090400_N.mp4")).isFile())
        GTEST_SKIP() << "sample card missing";
    QTemporaryDir card;
    const QString file = copyRecording(card, "H240521_090400_N.mp4");
    const QString out = card.filePath(QStringLiteral("report"));
    const auto run =
        testsupport::runCli({QStringLiteral("report"), file, QStringLiteral("--at"), QStringLiteral("3"),
                             QStringLiteral("--out"), out, QStringLiteral("--lang"), QStringLiteral("ko")});
    ASSERT_EQ(run.exitCode, 0) << run.errText().toStdString();
    EXPECT_FALSE(QFileInfo::exists(QDir(out).filePath(QStringLiteral("_screen_rear.bmp"))));
    EXPECT_FALSE(QFileInfo::exists(QDir(out).filePath(QStringLiteral("report.pdf"))));
    const QString page = pageText(QDir(out).filePath(QStringLiteral("_report.html")));
    EXPECT_FALSE(page.contains(QStringLiteral("_screen_rear")));
    EXPECT_TRUE(page.contains(QStringLiteral("<caption><br><br><br></caption>")));
    EXPECT_TRUE(page.contains(QStringLiteral("위도")));
}

TEST(ReportCli, MissingFilesAndSecondsPastTheEndAreRefusedInOneLine)
{
    if (!QFileInfo(sample("240521_090000_I0.mp4")).isFile())
        GTEST_SKIP() << "sample card missing";
    QTemporaryDir out;
    const QString file = sample("240521_090000_I0.mp4");
    const struct {
        QStringList args;
        const char *says;
    } cases[] = {
        {{sample("nope.mp4"), QStringLiteral("--at"), QStringLiteral("1")}, "does not exist"},
        {{file, QStringLiteral("--at"), QStringLiteral("100000")}, "past the end"},
        {{file, QStringLiteral("--at"), QStringLiteral("-3")}, "whole seconds"},
        {{file, QStringLiteral("--at"), QStringLiteral("1"), QStringLiteral("--lang"), QStringLiteral("fr")},
         "ko or en"},
        {{file}, "usage"},
    };
    for (const auto &c : cases) {
        const auto run = testsupport::runCli(QStringList{QStringLiteral("report")} + c.args
                                             + QStringList{QStringLiteral("--out"), out.path()});
        EXPECT_EQ(run.exitCode, 2) << c.says;
        EXPECT_EQ(run.err.count('\n'), 1) << run.errText().toStdString();
        EXPECT_TRUE(run.errText().contains(QLatin1String(c.says))) << run.errText().toStdString();
    }
    EXPECT_TRUE(QDir(out.path()).isEmpty()) << "nothing written for a refused report";
}
