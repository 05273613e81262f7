#include "RecordingNotes.h"
#include "FakePorts.h"
#include "WriteRefusingIndex.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

constexpr double kRecId = 140521090000.0;

// The notes of one recording in a fresh folder, its index file made by the first load.
class RecordingNotesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_folder = m_dir.path() + QLatin1Char('/');
    }

    // Loads the notes as the player does on opening a recording of `durationSeconds`.
    void open(RecordingNotes &notes, int durationSeconds)
    {
        const RecordingIndex::LoadResult loaded = notes.load(m_folder, kRecId);
        ASSERT_TRUE(loaded.bookmarksLoaded && loaded.memoLoaded) << loaded.error.toStdString();
        notes.show(loaded, durationSeconds);
    }

    // What the index file holds now, read by a connection of its own.
    RecordingIndex::LoadResult stored()
    {
        RecordingIndex index;
        return index.load(m_folder, kRecId);
    }

    QTemporaryDir m_dir;
    QString m_folder;
    FakeView m_view;
    const QString m_path = QStringLiteral("/card/20140521090000_F.mp4");
};

// The connection outlives its recording, so only the recording open now may be written to.
TEST_F(RecordingNotesTest, OnlyTheRecordingOpenNowIsWrittenTo)
{
    const QString other = QStringLiteral("/card/20140521090100_E.mp4");
    struct Case {
        QString recording, open;
        bool written;
    };
    const Case cases[] = {
        {m_path, m_path, true},     {other, m_path, false},        {m_path, other, false},
        {m_path, QString(), false}, {QString(), QString(), false},
    };
    int folder = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE((c.recording + QLatin1String(" open: ") + c.open).toStdString());
        m_folder = m_dir.path() + QStringLiteral("/%1/").arg(++folder);  // an index file of its own
        ASSERT_TRUE(QDir().mkpath(m_folder));
        RecordingNotes notes(m_view);
        open(notes, 60);
        ASSERT_TRUE(notes.addBookmark(m_path, m_path, 30));
        const int updates = m_view.graphUpdates;

        EXPECT_EQ(notes.addBookmark(c.recording, c.open, 10), c.written);
        EXPECT_EQ(notes.removeBookmark(c.recording, c.open, 30), c.written);
        EXPECT_EQ(notes.saveMemo(c.recording, c.open, QStringLiteral("rain")), c.written);
        EXPECT_EQ(notes.bookmarkFlags()[10], c.written ? 1 : 0);
        EXPECT_EQ(notes.bookmarkFlags()[30], c.written ? 0 : 1);
        EXPECT_EQ(notes.memo(), c.written ? QStringLiteral("rain") : QString());
        EXPECT_EQ(m_view.graphUpdates, updates + (c.written ? 2 : 0));
        EXPECT_TRUE(m_view.warnings.empty()) << "a refused write is no failure to tell";
        EXPECT_EQ(stored().bookmarkSeconds, c.written ? std::vector<int>{10} : std::vector<int>{30});
        EXPECT_EQ(stored().memo, c.written ? QStringLiteral("rain") : QString());
    }
}

// One flag per second of the recording (100 when its length is unknown); stored seconds it does
// not have get none, and no write reaches past its flags. The memo comes back as stored.
TEST_F(RecordingNotesTest, FlagsFollowTheRecordingsLengthAndTheMemoComesBack)
{
    {
        RecordingNotes writer(m_view);
        open(writer, 200);
        for (int s : {0, 59, 60, 150})
            ASSERT_TRUE(writer.addBookmark(m_path, m_path, s));
        ASSERT_TRUE(writer.saveMemo(m_path, m_path, QStringLiteral("wet\nroad")));
        EXPECT_EQ(writer.memo(), QStringLiteral("wet\r\nroad")) << "as the index file holds it";
        EXPECT_EQ(m_view.text(PlayerViewPort::Text::Memo), QStringLiteral("wet\nroad"));
    }
    struct Case {
        int duration;
        size_t flags;
        std::vector<int> set;
    };
    const Case cases[] = {
        {60, 60, {0, 59}}, {0, 100, {0, 59, 60}}, {-1, 100, {0, 59, 60}}, {200, 200, {0, 59, 60, 150}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.duration);
        RecordingNotes notes(m_view);
        m_view.texts.clear();
        open(notes, c.duration);
        ASSERT_EQ(notes.bookmarkFlags().size(), c.flags);
        std::vector<int> set;
        for (int s = 0; s < int(c.flags); ++s)
            if (notes.bookmarkFlags()[size_t(s)])
                set.push_back(s);
        EXPECT_EQ(set, c.set);
        EXPECT_FALSE(notes.addBookmark(m_path, m_path, int(c.flags)));
        EXPECT_FALSE(notes.removeBookmark(m_path, m_path, -1));
        EXPECT_EQ(notes.memo(), QStringLiteral("wet\r\nroad"));
        EXPECT_EQ(m_view.text(PlayerViewPort::Text::Memo), QStringLiteral("wet\nroad"));
    }
    EXPECT_TRUE(m_view.warnings.empty());

    RecordingNotes notes(m_view);
    open(notes, 60);
    notes.clearMemo();
    EXPECT_TRUE(notes.memo().isEmpty());
    EXPECT_TRUE(m_view.text(PlayerViewPort::Text::Memo).isEmpty());
    EXPECT_EQ(notes.bookmarkFlags().size(), 60u) << "the flags stay while the list waits";
    notes.clear();
    EXPECT_TRUE(notes.bookmarkFlags().empty());
    EXPECT_FALSE(notes.addBookmark(m_path, m_path, 10));
}

// A write-protected card: each refused bookmark change is told, and the flags, the memo and the
// strip stay as they were; the memo save answers no.
TEST_F(RecordingNotesTest, AWriteTheIndexFileRefusesIsToldAndChangesNothing)
{
    RecordingNotes notes(m_view);
    open(notes, 60);
    ASSERT_TRUE(notes.addBookmark(m_path, m_path, 10));
    ASSERT_TRUE(notes.saveMemo(m_path, m_path, QStringLiteral("before")));
    const int updates = m_view.graphUpdates;
    ASSERT_TRUE(testsupport::refuseIndexWrites(m_folder));

    EXPECT_FALSE(notes.addBookmark(m_path, m_path, 20));
    EXPECT_FALSE(notes.removeBookmark(m_path, m_path, 10));
    EXPECT_FALSE(notes.saveMemo(m_path, m_path, QStringLiteral("after")));
    EXPECT_EQ(m_view.warnings,
              (std::vector<TextTables::Msg>{TextTables::BookmarkNotSaved, TextTables::BookmarkNotRemoved}));
    EXPECT_EQ(notes.bookmarkFlags()[20], 0);
    EXPECT_EQ(notes.bookmarkFlags()[10], 1);
    EXPECT_EQ(m_view.graphUpdates, updates);
    EXPECT_EQ(notes.memo(), QStringLiteral("before"));
    EXPECT_EQ(m_view.text(PlayerViewPort::Text::Memo), QStringLiteral("before"));
    EXPECT_EQ(stored().bookmarkSeconds, std::vector<int>{10});
}

}  // namespace
