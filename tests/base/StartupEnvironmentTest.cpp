/*
 * Checks the rules that pick language and screen class at startup, and the paths built from the
 * program's location and the folder variables. Most rules are static functions fed from tables of
 * inputs and expected results. The tests of the environment change variables of the whole process,
 * so they set them just before the call.
 */
#include "StartupEnvironment.h"

#include <gtest/gtest.h>

TEST(StartupEnvironment, LanguageRule)
{
    // Index 0 is Korean, 1 English. An interface language of ko or en decides alone; with another
    // or an empty one, a Korean system gives 0 and the rest 1.
    struct Case {
        const char *interfaceLanguage;
        const char *systemLanguage;
        int expected;
    };
    const Case cases[] = {
        {"en", "ko", 1},  // English interface on a Korean system
        {"de", "ko", 0},  // neither English nor Korean interface: the Korean system decides
        {"ko", "en", 0},  // Korean interface on any system
        {"ko", "de", 0}, {"ko", "", 0}, {"de", "en", 1}, {"de", "fr", 1},  // nothing matches: English
        {"", "", 1},     {"", "ko", 0},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(StartupEnvironment::languageIndexFor(QString::fromLatin1(c.interfaceLanguage),
                                                       QString::fromLatin1(c.systemLanguage)),
                  c.expected)
            << c.interfaceLanguage << " on " << c.systemLanguage;
    }
}

TEST(StartupEnvironment, PrimaryLanguageOfLocaleNames)
{
    // Region, encoding and modifier are cut off and the rest is lower-cased. C and POSIX name no
    // language and give an empty string.
    EXPECT_EQ(StartupEnvironment::primaryLanguage(QStringLiteral("ko_KR.UTF-8")), QStringLiteral("ko"));
    EXPECT_EQ(StartupEnvironment::primaryLanguage(QStringLiteral("en_US")), QStringLiteral("en"));
    EXPECT_EQ(StartupEnvironment::primaryLanguage(QStringLiteral("de_DE@euro")), QStringLiteral("de"));
    EXPECT_EQ(StartupEnvironment::primaryLanguage(QStringLiteral("EN")), QStringLiteral("en"));
    EXPECT_EQ(StartupEnvironment::primaryLanguage(QStringLiteral("C.UTF-8")), QString());
    EXPECT_EQ(StartupEnvironment::primaryLanguage(QStringLiteral("POSIX")), QString());
    EXPECT_EQ(StartupEnvironment::primaryLanguage(QString()), QString());
}

TEST(StartupEnvironment, LanguageFromEnvironment)
{
    struct Case {
        const char *lcAll, *lcMessages, *lang;
        int expected;
    };
    // LANG acts as the system language here. In the third row LC_ALL makes the interface German,
    // so the Korean system decides and the result is 0; had LC_MESSAGES won, it would be 1.
    const Case cases[] = {
        {"", "", "ko_KR.UTF-8", 0},
        {"", "en_US.UTF-8", "ko_KR.UTF-8", 1},
        {"de_DE.UTF-8", "en_US.UTF-8", "ko_KR.UTF-8", 0},  // LC_ALL wins over LC_MESSAGES
        {"ko_KR.UTF-8", "", "en_US.UTF-8", 0},
        {"", "", "C.UTF-8", 1},
    };
    const QByteArray saved[3] = {qgetenv("LC_ALL"), qgetenv("LC_MESSAGES"), qgetenv("LANG")};
    for (const Case &c : cases) {
        qputenv("LC_ALL", c.lcAll);
        qputenv("LC_MESSAGES", c.lcMessages);
        qputenv("LANG", c.lang);
        EXPECT_EQ(StartupEnvironment::languageIndexFromEnvironment(), c.expected)
            << c.lcAll << "/" << c.lcMessages << "/" << c.lang;
    }
    qputenv("LC_ALL", saved[0]);
    qputenv("LC_MESSAGES", saved[1]);
    qputenv("LANG", saved[2]);
}

TEST(StartupEnvironment, ScreenClassRule)
{
    struct Case {
        int width, height, expected;
    };
    // Width 800 or height 480 is still class 0, while 801x481 is one pixel past both and gives 1.
    // At a width of 1280, height 600 gives 1 and 1024 gives 2.
    const Case cases[] = {
        {800, 600, 0},                    // the width rule alone decides
        {1024, 480, 0},                   // the height rule alone decides
        {1024, 768, 1},  {1280, 600, 1},  // the height rule
        {1280, 1024, 2}, {1920, 1080, 2}, {801, 481, 1}, {0, 0, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(StartupEnvironment::screenClassFor(c.width, c.height), c.expected) << c.width << "x" << c.height;
}

TEST(StartupEnvironment, ProgramPathsAndFolderOverrides)
{
    StartupEnvironment env;
    env.setProgramPath(QStringLiteral("/opt/norvane/bin/norvane-viewer"));
    // The folder keeps its trailing slash, so a file name can be appended directly.
    EXPECT_EQ(env.exeFolder(), QStringLiteral("/opt/norvane/bin/"));
    EXPECT_EQ(env.exeName(), QStringLiteral("norvane-viewer"));

    // One value ends in a slash and the other does not, yet both paths below have exactly one at
    // the joint. They are set after env was built, so they are read when a path is asked for.
    qputenv(StartupEnvironment::kConfigDirVar, "/tmp/some config");
    qputenv(StartupEnvironment::kRuntimeDirVar, "/tmp/some runtime/");
    EXPECT_EQ(env.settingsFilePath(), QStringLiteral("/tmp/some config/norvane-viewer.ini"));
    EXPECT_EQ(StartupEnvironment::tempFolder(), QStringLiteral("/tmp/some runtime/Norvane Viewer/"));
    // Removed again, or later tests in this process would get these folders.
    qunsetenv(StartupEnvironment::kConfigDirVar);
    qunsetenv(StartupEnvironment::kRuntimeDirVar);
}
