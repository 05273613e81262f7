// Finding a front file's rear on disk, for those that start from a path (clip export, the
// command line's report and snapshot): as the scan pairs them, nearest start first, in the
// front's folder or in the rear folder beside it.
#include "RearFileFinder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

void touch(const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
}

TEST(RearFileFinder, FindsTheNearestRearBesideOrInTheRearFolder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QDir card(dir.path());
    struct Case {
        const char *front;
        std::vector<const char *> others;  // files beside it
        const char *rear;                  // expected, "" for none
        int offset;
    };
    const Case cases[] = {
        {"a/20240521_090000_NF.mp4", {"a/20240521_090000_NR.mp4"}, "a/20240521_090000_NR.mp4", 0},
        {"b/20240521_090000_EF.mp4",
         {"b/20240521_090002_ER.mp4", "b/20240521_090001_ER.mp4"},
         "b/20240521_090001_ER.mp4",
         1},
        {"c/20240521_090000_NF.mp4", {"c/20240521_085959_NR.mp4"}, "c/20240521_085959_NR.mp4", -1},
        {"d/20240521_090000_NF.mp4", {"d/20240521_090003_NR.mp4"}, "", 0},  // more than 2 s apart
        {"e/DCIM/Front/2024_0521_090000_001A.MP4",
         {"e/DCIM/Rear/2024_0521_090000_001B.MP4"},
         "e/DCIM/Rear/2024_0521_090000_001B.MP4",
         0},
        {"f/NO20240521-090000-000001F.MP4", {"f/NO20240521-090000-000001R.MP4"}, "f/NO20240521-090000-000001R.MP4", 0},
        {"g/20240521_090000_NR.mp4", {"g/20240521_090000_NF.mp4"}, "", 0},  // a rear has no rear
        {"h/240521_090000_I0.mp4", {}, "", 0},                              // our own: both in one file
        {"i/20240521_090000_NF.mp4", {}, "", 0},                            // a front alone
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.front);
        touch(card.filePath(QLatin1String(c.front)));
        for (const char *other : c.others)
            touch(card.filePath(QLatin1String(other)));
        const std::optional<RearFileFinder::Rear> rear = RearFileFinder::find(card.filePath(QLatin1String(c.front)));
        if (*c.rear == 0) {
            EXPECT_FALSE(rear.has_value()) << (rear ? rear->path.toStdString() : std::string());
            continue;
        }
        ASSERT_TRUE(rear.has_value());
        EXPECT_EQ(rear->path, QDir::cleanPath(card.filePath(QLatin1String(c.rear))));
        EXPECT_EQ(rear->offsetSeconds, c.offset);
    }
    EXPECT_TRUE(RearFileFinder::isRear(QStringLiteral("x/20240521_090000_NR.mp4")));
    EXPECT_FALSE(RearFileFinder::isRear(QStringLiteral("x/20240521_090000_NF.mp4")));
    EXPECT_FALSE(RearFileFinder::isRear(QStringLiteral("x/240521_090000_I0.mp4")));
}

}  // namespace
