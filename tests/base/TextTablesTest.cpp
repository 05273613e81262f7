/*
 * Checks the table of interface messages, in which a language index picks one column of a record.
 * The tests read it in two ways: through an object that holds the current index, and through
 * static lookups that take the record and column directly. An empty column has to come out as an
 * empty string, never as another language's text.
 */
#include "TextTables.h"

#include <gtest/gtest.h>

TEST(TextTables, SelectionByLanguageIndex)
{
    TextTables texts(1);
    EXPECT_EQ(texts.text(TextTables::CloseProgram), QStringLiteral("Do you want to close the program?"));
    texts.setLanguageIndex(0);
    EXPECT_EQ(texts.text(TextTables::CloseProgram), QStringLiteral("종료하겠습니까 ?"));
    texts.setLanguageIndex(2);
    EXPECT_EQ(texts.text(TextTables::CloseProgram), QStringLiteral("Exit to Windows ?"));
    texts.setLanguageIndex(4);  // Russian is empty everywhere, and stays empty
    EXPECT_EQ(texts.text(TextTables::CloseProgram), QString());
}

TEST(TextTables, EmptyEntryShowsEmptyWithoutFallback)
{
    // The columns stand in index order: Korean, English, a shorter English, Chinese, Russian.
    const TextTables::Record record = {u8"", u8"English", u8"Short", u8"中文", u8""};
    EXPECT_EQ(TextTables::entry(record, 0), QString());
    EXPECT_EQ(TextTables::entry(record, 1), QStringLiteral("English"));
    // An index past the five columns gives an empty string, just as an empty column does.
    EXPECT_EQ(TextTables::entry(record, 7), QString());
    EXPECT_EQ(TextTables::entry(TextTables::record(TextTables::TipNextBookmark), 3), QString());
}

TEST(TextTables, WordingIsKeptExactly)
{
    TextTables en(1);
    // Texts are compared character for character, spelling and spacing included, so a change of
    // wording in the table must be made here as well.
    EXPECT_EQ(en.text(TextTables::CreateBookmark), QStringLiteral("Do you want to create the bookmakr?"));
    EXPECT_EQ(en.text(TextTables::CharacterLimited), QStringLiteral(" charater limited."));
    EXPECT_EQ(en.text(TextTables::TipSelectFolder), QStringLiteral("Select the Forder"));
    EXPECT_EQ(en.text(TextTables::PreparingPrint),
              QStringLiteral("Preparing the printing...\nPlease wait for a moment."));
    // The escape keeps the leading ideographic space visible; it is not an ordinary blank.
    EXPECT_EQ(en.text(TextTables::KindEvent), QString::fromUtf8(u8"\u3000 E"));
    EXPECT_EQ(
        en.text(TextTables::FullScreenHelp),
        QStringLiteral("[ ESC ] Full Screen Exit      [    SPACE   ] Pause / Play           [ ENTER ] Camera Change "));
    TextTables ko(0);
    EXPECT_EQ(ko.text(TextTables::CreateBookmark), QStringLiteral("지점에\n북마크를 설정하겠습니까 ?"));
    EXPECT_EQ(ko.text(TextTables::KindParking), QString::fromUtf8(u8"\u3000 주차"));
    EXPECT_EQ(ko.text(TextTables::Ok), QStringLiteral("확 인"));
}

TEST(TextTables, EveryRecordHasKoreanAndEnglish)
{
    // The cast needs the message values to run from 0 to MsgCount without a gap.
    for (int i = 0; i < TextTables::MsgCount; ++i) {
        const auto &r = TextTables::record(TextTables::Msg(i));
        EXPECT_FALSE(TextTables::entry(r, 0).isEmpty()) << i;
        EXPECT_FALSE(TextTables::entry(r, 1).isEmpty()) << i;
        EXPECT_TRUE(TextTables::entry(r, 4).isEmpty()) << i;
    }
}
