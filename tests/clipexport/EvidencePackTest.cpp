#include "EvidencePack.h"
#include "ClipTexts.h"
#include "ProcessRun.h"
#include "SampleRecordingWriter.h"
#include "StartupEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <iostream>

namespace {

// Two recordings of one drive, 6 s each, the second starting where the first ends; the
// camera's clock runs 9 h ahead of the GPS time. Each is larger than one block of the copy.
constexpr const char *kFirst = "20240521_090000_N0.mp4";
constexpr const char *kSecond = "20240521_090006_N0.mp4";
constexpr const char *kClip = "20240521_090002_N0.mp4";

QString samples()
{
    static QTemporaryDir dir;
    const auto make = [](const char *name, int minute, int second) {
        RecordingRecipe recipe;
        recipe.drive.start = QDateTime(QDate(2024, 5, 21), QTime(9, minute, second));
        recipe.drive.durationSeconds = 6;
        recipe.frontSize = QSize(160, 96);
        recipe.rearSize = QSize(96, 64);
        recipe.fps = 10;
        recipe.frontBitrate = 2'000'000;  // 1.5 MB: the faults strike between the copy's blocks
        return SampleRecordingWriter::write(dir.filePath(QLatin1String(name)), recipe);
    };
    static const bool made = dir.isValid() && make(kFirst, 0, 0) && make(kSecond, 0, 6);
    return made ? dir.path() : QString();
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A card with copies of the two recordings (a case may cut or remove them), and the clip's
// folder holding a stand-in for the clip.
struct Fixture {
    QTemporaryDir dir;
    QString card = dir.filePath(QStringLiteral("card"));
    QString out = dir.filePath(QStringLiteral("out"));
    QStringList reportCalls;

    Fixture()
    {
        QDir().mkpath(card);
        QDir().mkpath(out);
        for (const char *name : {kFirst, kSecond})
            QFile::copy(QDir(samples()).filePath(QLatin1String(name)), source(name));
        QFile clip(QDir(out).filePath(QLatin1String(kClip)));
        if (clip.open(QIODevice::WriteOnly))
            clip.write(QByteArray(3000, 'c'));
    }
    QString source(const char *name) const { return QDir(card).filePath(QLatin1String(name)); }

    EvidencePack::Request request(int languageIndex = 1)
    {
        EvidencePack::Request r;
        r.span.pieces = {{source(kFirst), 2.5, 6.0}, {source(kSecond), 0.0, 3.0}};
        r.outFolder = out;
        r.clipPath = QDir(out).filePath(QLatin1String(kClip));
        r.languageIndex = languageIndex;
        r.reportPdf = [this](const QString &recording, int second, const QString &pdfPath) {
            reportCalls << QStringLiteral("%1@%2").arg(QFileInfo(recording).fileName()).arg(second);
            QFile pdf(pdfPath);
            return pdf.open(QIODevice::WriteOnly) && pdf.write("%PDF-1.4 stand-in\n") > 0;
        };
        return r;
    }
    // Everything under the clip's folder, hidden entries too, relative to it.
    QStringList packFiles() const
    {
        QStringList files;
        const QDir root(out);
        for (const QFileInfo &info :
             root.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name)) {
            files << info.fileName();
            if (info.isDir())
                for (const QString &inner :
                     QDir(info.filePath()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
                    files << info.fileName() + QLatin1Char('/') + inner;
        }
        return files;
    }
};

const QStringList kPackFiles = {
    QStringLiteral("20240521_090002_N0.gpx"),
    QStringLiteral("20240521_090002_N0.mp4"),
    QStringLiteral("README.txt"),
    QStringLiteral("SHA256SUMS"),
    QStringLiteral("report.pdf"),
    QStringLiteral("sources"),
    QStringLiteral("sources/20240521_090000_N0.mp4"),
    QStringLiteral("sources/20240521_090006_N0.mp4"),
};

testsupport::ProcessRun checkSums(const QString &folder)
{
    return testsupport::runProcess(QStringLiteral("sha256sum"), {QStringLiteral("-c"), QStringLiteral("SHA256SUMS")},
                                   60000, folder);
}

TEST(EvidencePack, PackHoldsTheSpanUntouchedAndItsSumsCheck)
{
    ASSERT_FALSE(samples().isEmpty());
    Fixture f;
    std::vector<double> fractions;
    ClipProgress progress;
    progress.progress = [&](double fraction) { fractions.push_back(fraction); };
    const ClipResult result = EvidencePack::write(f.request(), progress);
    ASSERT_TRUE(result.ok()) << result.detail.toStdString();
    EXPECT_EQ(QDir(result.path), QDir(f.out));

    EXPECT_EQ(f.packFiles(), kPackFiles);
    for (const char *name : {kFirst, kSecond}) {
        const QString copy = QDir(f.out).filePath(QStringLiteral("sources/") + QLatin1String(name));
        EXPECT_EQ(readAll(copy), readAll(f.source(name))) << name;
        EXPECT_EQ(QFileInfo(copy).lastModified(), QFileInfo(f.source(name)).lastModified()) << name;
    }
    EXPECT_EQ(f.reportCalls, QStringList({QStringLiteral("20240521_090000_N0.mp4@2")}));

    const testsupport::ProcessRun check = checkSums(f.out);
    EXPECT_EQ(check.exitCode, 0) << check.outText().toStdString() << check.errText().toStdString();
    EXPECT_EQ(check.outText().count(QStringLiteral(": OK\n")), 6) << check.outText().toStdString();
    // The viewer's notes file may change later: never summed. A changed file is caught.
    EXPECT_FALSE(readAll(QDir(f.out).filePath(QStringLiteral("SHA256SUMS"))).contains("info"));
    QFile clip(QDir(f.out).filePath(QLatin1String(kClip)));
    ASSERT_TRUE(clip.open(QIODevice::Append));
    clip.write("x");
    clip.close();
    EXPECT_NE(checkSums(f.out).exitCode, 0);

    ASSERT_FALSE(fractions.empty());
    EXPECT_TRUE(std::is_sorted(fractions.begin(), fractions.end()));
    EXPECT_GT(fractions.front(), 0.0);
    EXPECT_EQ(fractions.back(), 1.0);
}

// A camera that writes the rear to a file of its own: the rear's file is one of the sources,
// copied untouched after its front's and summed with the rest.
TEST(EvidencePack, APairsRearFileIsPackedWithItsFront)
{
    ASSERT_FALSE(samples().isEmpty());
    Fixture f;
    const QString rear = QDir(f.card).filePath(QStringLiteral("20240521_090000_NR.mp4"));
    ASSERT_TRUE(QFile::copy(QDir(samples()).filePath(QLatin1String(kSecond)), rear));
    EvidencePack::Request request = f.request();
    request.span.pieces[0].rear = rear;
    const ClipResult result = EvidencePack::write(request, {});
    ASSERT_TRUE(result.ok()) << result.detail.toStdString();
    QStringList expected = kPackFiles;
    expected.insert(expected.indexOf(QStringLiteral("sources/20240521_090006_N0.mp4")),
                    QStringLiteral("sources/20240521_090000_NR.mp4"));
    EXPECT_EQ(f.packFiles(), expected);
    EXPECT_EQ(readAll(QDir(f.out).filePath(QStringLiteral("sources/20240521_090000_NR.mp4"))), readAll(rear));
    const testsupport::ProcessRun check = checkSums(f.out);
    EXPECT_EQ(check.exitCode, 0) << check.outText().toStdString();
    EXPECT_EQ(check.outText().count(QStringLiteral(": OK\n")), 7) << check.outText().toStdString();
}

// The README in each language names every file, the span, the clock's offset and the version.
TEST(EvidencePack, ReadmeSaysTheSpanTheClockAndTheVersionInTheInterfaceLanguage)
{
    ASSERT_FALSE(samples().isEmpty());
    struct Case {
        int language;
        const char *span;     // words of the span's lines
        const char *clock;    // the offset's line
        const char *notSaid;  // a word of the other language
    };
    const Case cases[] = {
        {0, "시작: 20240521_090000_N0.mp4, 2.500초\n  끝: 20240521_090006_N0.mp4, 3.000초\n  길이: 6.500초",
         "GPS 시각보다 32400초(9:00:00) 빠릅니다", "Span"},
        {1,
         "Start: 20240521_090000_N0.mp4, second 2.500\n  End: 20240521_090006_N0.mp4, second 3.000\n  Length: 6.500 s",
         "32400 s (9:00:00) ahead of the GPS time", "구간"},
    };
    for (const Case &c : cases) {
        Fixture f;
        ASSERT_TRUE(EvidencePack::write(f.request(c.language), {}).ok());
        const QString readme = QString::fromUtf8(readAll(QDir(f.out).filePath(QStringLiteral("README.txt"))));
        EXPECT_TRUE(readme.contains(QString::fromUtf8(c.span))) << readme.toStdString();
        EXPECT_TRUE(readme.contains(QString::fromUtf8(c.clock))) << readme.toStdString();
        EXPECT_FALSE(readme.contains(QString::fromUtf8(c.notSaid))) << readme.toStdString();
        EXPECT_TRUE(readme.contains(QStringLiteral("Norvane Viewer %1").arg(StartupEnvironment::kProductVersion)));
        EXPECT_TRUE(readme.contains(QStringLiteral("\"info\"")));
        for (const QString &file : kPackFiles) {
            if (file != QLatin1String("sources")) {
                EXPECT_TRUE(readme.contains(QStringLiteral("  ") + file + QLatin1Char('\n'))) << file.toStdString();
            }
        }
        EXPECT_FALSE(readme.contains(QLatin1Char('\r')));
    }
}

// The GPX holds the seconds the marks fall in and those between, across both recordings, in
// order and in UTC (the camera's clock less its 9 h).
TEST(EvidencePack, GpxHoldsTheSpansSecondsInUtc)
{
    ASSERT_FALSE(samples().isEmpty());
    Fixture f;
    ASSERT_TRUE(EvidencePack::write(f.request(), {}).ok());
    QXmlStreamReader xml(readAll(QDir(f.out).filePath(QStringLiteral("20240521_090002_N0.gpx"))));
    QStringList times;
    int points = 0;
    bool inPoint = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("trkpt")) {
            ++points;
            inPoint = true;
        } else if (xml.isEndElement() && xml.name() == QLatin1String("trkpt")) {
            inPoint = false;
        } else if (inPoint && xml.isStartElement() && xml.name() == QLatin1String("time")) {
            times << xml.readElementText();
        }
    }
    ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    QStringList expected;
    for (int s = 2; s <= 8; ++s)
        expected << QStringLiteral("2024-05-21T00:00:0%1Z").arg(s);
    EXPECT_EQ(times, expected);
    EXPECT_EQ(points, 7);
}

// Each fault stops the pack with its error, leaves the clip's folder as it was (the clip alone)
// and the recordings as they were (or as the case left them).
TEST(EvidencePack, FaultsLeaveNoFileUnderAFinalName)
{
    ASSERT_FALSE(samples().isEmpty());
    enum class Fault { ReadOnlyFolder, RemoveCurrent, CutCurrent, RemoveNext, Cancel, ReportFails, NoReport };
    struct Case {
        Fault fault;
        ClipError error;
        const char *name;
    };
    const Case cases[] = {
        {Fault::ReadOnlyFolder, ClipError::CannotWrite, "read-only folder"},
        {Fault::RemoveCurrent, ClipError::SourceChanged, "source removed during its copy"},
        {Fault::CutCurrent, ClipError::SourceChanged, "source cut short during its copy"},
        {Fault::RemoveNext, ClipError::SourceChanged, "next source removed"},
        {Fault::Cancel, ClipError::Cancelled, "cancel"},
        {Fault::ReportFails, ClipError::CannotWrite, "report not made"},
        {Fault::NoReport, ClipError::CannotWrite, "no report maker"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        ASSERT_GT(QFileInfo(f.source(kFirst)).size(), 1 << 20);
        const QByteArray second = readAll(f.source(kSecond));
        EvidencePack::Request request = f.request();
        std::atomic<bool> cancel = false;
        ClipProgress progress;
        progress.cancel = &cancel;
        bool struck = false;
        // Progress is first told when the first block of the first recording is copied: the
        // fault strikes in the middle of that copy.
        progress.progress = [&](double) {
            if (std::exchange(struck, true))
                return;
            switch (c.fault) {
            case Fault::RemoveCurrent: QFile::remove(f.source(kFirst)); break;
            case Fault::CutCurrent: QFile::resize(f.source(kFirst), 100); break;
            case Fault::RemoveNext: QFile::remove(f.source(kSecond)); break;
            case Fault::Cancel: cancel = true; break;
            default: break;
            }
        };
        if (c.fault == Fault::ReportFails)
            request.reportPdf = [](const QString &, int, const QString &) { return false; };
        if (c.fault == Fault::NoReport)
            request.reportPdf = nullptr;
        bool readOnly = false;
        if (c.fault == Fault::ReadOnlyFolder) {
            // No mode stops root: then the folder is made immutable, where the file system can.
            QFile::setPermissions(f.out, QFile::ReadOwner | QFile::ExeOwner);
            if (QFile probe(QDir(f.out).filePath(QStringLiteral("probe"))); probe.open(QIODevice::WriteOnly)) {
                probe.remove();
                testsupport::runProcess(QStringLiteral("chattr"), {QStringLiteral("+i"), f.out});
            }
            QFile probe(QDir(f.out).filePath(QStringLiteral("probe")));
            readOnly = !probe.open(QIODevice::WriteOnly);
            probe.remove();
            if (!readOnly) {
                // Root on a file system without the immutable flag (tmpfs, overlayfs): no way here.
                std::cerr << "skipped: the folder cannot be made read-only here\n";
                continue;
            }
        }
        const ClipResult result = EvidencePack::write(request, progress);
        if (readOnly) {
            testsupport::runProcess(QStringLiteral("chattr"), {QStringLiteral("-i"), f.out});
            QFile::setPermissions(f.out, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        EXPECT_EQ(result.error, c.error) << result.detail.toStdString();
        EXPECT_FALSE(result.detail.isEmpty() && c.error != ClipError::Cancelled);
        EXPECT_FALSE(ClipTexts::message(result.error, 1).isEmpty());
        EXPECT_EQ(f.packFiles(), QStringList({QLatin1String(kClip)}));
        if (c.fault != Fault::RemoveNext) {
            EXPECT_EQ(readAll(f.source(kSecond)), second);
        }
    }
}

}  // namespace
