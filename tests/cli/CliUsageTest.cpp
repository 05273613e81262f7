/*
 * Runs the command-line program as a separate process and checks which stream its help and usage
 * texts go to, and with which exit status. The same rules are tried on the program as a whole and
 * on its commands one by one. Each run has to leave the other stream empty.
 */
#include "ProcessRun.h"

#include <gtest/gtest.h>

namespace {
// The list is kept by hand: a command missing here is not tested.
const char *const kCommands[] = {"bookmarks", "info", "memo", "report", "scan", "settings", "snapshot", "track"};
}

// Asked-for help is output: standard output, status 0. Usage errors go to standard error
// with status 2, and nothing to standard output.
TEST(CliUsage, HelpGoesToStandardOutputAndUsageErrorsToStandardError)
{
    for (const QStringList &args : {QStringList{"--help"}, QStringList{"-h"}}) {
        const testsupport::ProcessRun r = testsupport::runCli(args);
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_TRUE(r.err.isEmpty());
        // The space after the name demands a whole word, so a longer command name cannot match in
        // its place.
        for (const char *command : kCommands)
            EXPECT_TRUE(r.outText().contains(QStringLiteral("norvane-cli %1 ").arg(QLatin1String(command)))) << command;
    }
    for (const char *command : kCommands) {
        // With "x" in front, help must still win over the handling of the argument.
        for (const QStringList &tail : {QStringList{"--help"}, QStringList{"-h"}, QStringList{"x", "--help"}}) {
            const testsupport::ProcessRun r = testsupport::runCli(QStringList{QLatin1String(command)} + tail);
            EXPECT_EQ(r.exitCode, 0) << command;
            EXPECT_TRUE(r.outText().startsWith(QStringLiteral("usage: norvane-cli %1 ").arg(QLatin1String(command))))
                << command << ": " << r.outText().toStdString();
            EXPECT_TRUE(r.err.isEmpty()) << command;
        }
        // no arguments at all is a usage error of the command
        const testsupport::ProcessRun bare = testsupport::runCli({QLatin1String(command)});
        EXPECT_EQ(bare.exitCode, 2) << command;
        EXPECT_TRUE(bare.out.isEmpty()) << command;
        EXPECT_TRUE(bare.errText().contains(QStringLiteral("usage"))) << command;
    }
    // Without a command that is known, the general usage is shown, not that of one command.
    for (const QStringList &args : {QStringList{}, QStringList{"no-such-command"}}) {
        const testsupport::ProcessRun r = testsupport::runCli(args);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_TRUE(r.out.isEmpty());
        EXPECT_TRUE(r.errText().contains(QStringLiteral("usage: norvane-cli COMMAND")));
    }
}
