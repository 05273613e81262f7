/*
 * Checks both directions of the line end conversion on the same inputs, where CR LF, a bare LF and
 * a bare CR each count as one line end.
 */
#include "MemoText.h"

#include <gtest/gtest.h>

TEST(MemoText, LineEndsAreStoredAsCrLfAndShownAsLf)
{
    const struct {
        const char *given;
        const char *stored;
        const char *shown;
    } cases[] = {
        {"", "", ""},
        {"one line", "one line", "one line"},
        {"a\nb", "a\r\nb", "a\nb"},
        {"a\r\nb", "a\r\nb", "a\nb"},
        {"a\rb", "a\r\nb", "a\nb"},
        {"a\r\n\r\nb\n", "a\r\n\r\nb\r\n", "a\n\nb\n"},
        {"a\n\rb", "a\r\n\r\nb", "a\n\nb"},  // LF then a bare CR: two line ends
    };
    for (const auto &c : cases) {
        const QString given = QString::fromUtf8(c.given);
        EXPECT_EQ(MemoText::stored(given), QString::fromUtf8(c.stored)) << c.given;
        EXPECT_EQ(MemoText::shown(given), QString::fromUtf8(c.shown)) << c.given;
        // Storing what was shown equals storing the original: a\rb is shown as a\nb, and both are
        // stored as a\r\nb.
        EXPECT_EQ(MemoText::stored(MemoText::shown(given)), MemoText::stored(given)) << c.given;
    }
}
