#pragma once

#include <QStringList>

#include <cstdio>
#include <vector>

struct RecordingInfo;

// A sub-command of norvane-cli. `run` gets the arguments after the command name and
// returns the process exit status (0 ok, 2 bad input such as a missing file).
struct CliCommand {
    const char *name;
    const char *usage;  // one line, shown by `norvane-cli --help`
    int (*run)(const QStringList &args);
    bool windowed;  // needs a QApplication (the web engine), run without a screen
};

class CliRegistry {
public:
    static std::vector<CliCommand> &commands();
    // Used by NORVANE_CLI_COMMAND at static-initialisation time.
    struct Add {
        explicit Add(CliCommand c) { commands().push_back(c); }
    };
};

#define NORVANE_CLI_CONCAT2(a, b) a##b
#define NORVANE_CLI_CONCAT(a, b) NORVANE_CLI_CONCAT2(a, b)
// NORVANE_CLI_COMMAND("scan", "scan FOLDER [--desc] [--json]", runScan);
#define NORVANE_CLI_COMMAND(name, usage, fn)                                                                           \
    static CliRegistry::Add NORVANE_CLI_CONCAT(cliAdd_, __LINE__)(CliCommand{name, usage, fn, false})
// The same for a command that drives windows offscreen (the web engine).
#define NORVANE_CLI_WINDOWED_COMMAND(name, usage, fn)                                                                  \
    static CliRegistry::Add NORVANE_CLI_CONCAT(cliAdd_, __LINE__)(CliCommand{name, usage, fn, true})

// Helpers every command uses.
namespace cli {
// Prints "norvane-cli: <message>" on stderr and returns 2.
int fail(const QString &message);
// Writes UTF-8 text to stdout.
void out(const QString &text);
// Removes "--flag" from args; true when it was there.
bool takeFlag(QStringList &args, const QString &flag);
// Removes "--opt VALUE" (or "--opt=VALUE") from args; returns the value, or a null QString.
QString takeOption(QStringList &args, const QString &option);
// Quotes a text as a JSON string.
QString jsonString(const QString &text);
// Why `path` is not a recording the player plays ("file does not exist: PATH", "not a media
// file: PATH", "no video stream: PATH" ...), or empty when it is one. info, track and snapshot
// all ask here, so they give the same verdict. `probed`, when given, receives the file's
// description, so a caller that needs it does not probe the file again.
QString recordingProblem(const QString &path, RecordingInfo *probed = nullptr);
}  // namespace cli
