// norvane-cli settings: the camera's Setting.cfg (and time.cfg) in a folder, read and written
// through the same load and save procedures as the settings editor.
#include "CliCommand.h"

#include "DeviceSettings.h"
#include "DeviceSettingsFiles.h"
#include "SettingsFileText.h"
#include "SettingsSession.h"
#include "SettingsUserPort.h"
#include "TimeSettingsRows.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <cstdio>

namespace {
// Shared by the usage error and the command's registration at the end, so the two texts cannot
// drift apart.
const char *const kUsage =
    "settings FOLDER [--json] [--set NAME=VALUE [NAME=VALUE ...]] [--create korean|english] [--clock]";

// Non-interactive answers: the creation question is answered by --create, messages go to
// stderr, and there is no folder picker.
class CliPort : public SettingsUserPort {
public:
    explicit CliPort(bool createAnswer) : m_createAnswer(createAnswer) {}
    bool askYesNo(const QString &text) override
    {
        // The question is printed together with the answer given, because nobody is there to see a
        // dialog.
        note(text + (m_createAnswer ? QStringLiteral(" -> yes") : QStringLiteral(" -> no")));
        return m_createAnswer;
    }
    void warn(const QString &text) override { note(text); }
    void inform(const QString &text) override { note(text); }
    QString chooseFolder() override { return {}; }
    void showSettingsFilePath(const QString &) override {}
    void refresh() override {}

private:
    static void note(const QString &text)
    {
        // simplified() turns line breaks and runs of spaces into single spaces, so a dialog text
        // of several lines becomes one line. Using stderr keeps the settings on stdout parseable.
        std::fprintf(stderr, "norvane-cli: %s\n", text.simplified().toUtf8().constData());
    }
    bool m_createAnswer;
};

// Looks at the file on disk and not at the loaded settings, so its answer depends on when it is
// called. The checks go from missing to unavailable to the detected form, and a form that is
// neither Korean nor English is "unknown".
QString formName(const QString &path)
{
    if (!QFileInfo::exists(path))
        return QStringLiteral("missing");
    if (!SettingsFileText::isReadWritable(path))
        return QStringLiteral("unavailable");
    switch (DeviceSettingsFiles::detectSettingsFileKind(path, nullptr, 1)) {
    case DeviceSettingsFiles::Korean: return QStringLiteral("korean");
    case DeviceSettingsFiles::English: return QStringLiteral("english");
    default: return QStringLiteral("unknown");
    }
}

// Prints the settings as one JSON object or as NAME=VALUE lines. A null clock leaves the clock
// entry out altogether; runSettings passes null for a plain read and a path or "none" after a
// change.
void print(const DeviceSettings &s, const QString &path, const QString &form, bool json, const QString &clock)
{
    const std::pair<const char *, QString> texts[] = {
        {"MODEL_NAME", s.modelName()},
        {"HW_VERSION", s.hwVersion()},
        {"SW_VERSION", s.swVersion()},
        {"GMT_OFFSET", s.gmtOffset()},
    };
    if (json) {
        QString o = QStringLiteral("{\"file\":%1,\"form\":%2").arg(cli::jsonString(path), cli::jsonString(form));
        if (!clock.isNull())
            o += QStringLiteral(",\"clock\":%1").arg(cli::jsonString(clock));
        for (const auto &[name, value] : texts)
            o += QStringLiteral(",\"%1\":%2").arg(QLatin1String(name), cli::jsonString(value));
        // The offset is written as a bare number here, beside the GMT_OFFSET text above, so a
        // reader of the JSON need not parse the text.
        o += QStringLiteral(",\"timeZoneOffset\":%1,\"items\":[").arg(s.timeZoneOffset());
        for (int i = 0; i < DeviceSettings::ItemCount; ++i) {
            const auto id = static_cast<DeviceSettings::Id>(i);
            // Name, value and presence go in through one arg() call, so a percent sign followed by
            // a digit in a value stays as it is. Items absent from the file are listed too, with
            // "present" false.
            o += QStringLiteral("%1{\"name\":%2,\"value\":%3,\"present\":%4}")
                     .arg(i ? QStringLiteral(",") : QString(), cli::jsonString(DeviceSettings::itemName(id)),
                          cli::jsonString(s.value(id)),
                          s.isPresent(id) ? QStringLiteral("true") : QStringLiteral("false"));
        }
        cli::out(o + QStringLiteral("]}\n"));
        return;
    }
    QString o = QStringLiteral("FILE=%1\nFORM=%2\n").arg(path, form);
    if (!clock.isNull())
        o += QStringLiteral("CLOCK=%1\n").arg(clock);
    for (const auto &[name, value] : texts)
        o += QStringLiteral("%1=%2\n").arg(QLatin1String(name), value);
    for (int i = 0; i < DeviceSettings::ItemCount; ++i) {
        const auto id = static_cast<DeviceSettings::Id>(i);
        o += QStringLiteral("%1=%2 present=%3\n")
                 .arg(DeviceSettings::itemName(id), s.value(id), s.isPresent(id) ? "1" : "0");
    }
    cli::out(o);
}

// Applies one NAME=VALUE; an error text when it is refused.
QString applySet(DeviceSettings &s, const QString &assignment)
{
    // Splits at the first equals sign, so "MODEL_NAME=A=B" sets the value "A=B". A result of -1
    // means there is no sign and 0 means an empty name; both are refused.
    const qsizetype eq = assignment.indexOf(u'=');
    if (eq <= 0)
        return QStringLiteral("expected NAME=VALUE: %1").arg(assignment);
    const QString name = assignment.left(eq);
    const QString value = assignment.mid(eq + 1);
    if (name == u"MODEL_NAME" || name == u"HW_VERSION" || name == u"SW_VERSION") {
        // The value sits between brackets on one line of the camera's file.
        for (QChar c : value) {
            if (c.category() == QChar::Other_Control || c == u'[' || c == u']')
                return QStringLiteral("%1 may not hold brackets or control characters").arg(name);
        }
        // The text is encoded and decoded again, and a difference means that characters would be
        // lost in the file. The check runs before the setter, so a refused value leaves the
        // settings untouched.
        if (SettingsFileText::decode(SettingsFileText::encode(value)) != value)
            return QStringLiteral("%1 has characters the camera's code page cannot hold").arg(name);
        if (name == u"MODEL_NAME")
            s.setModelName(value);
        else if (name == u"HW_VERSION")
            s.setHwVersion(value);
        else
            s.setSwVersion(value);
        return {};
    }
    if (name == u"GMT_OFFSET") {
        bool ok = false;
        // Spaces around the number are allowed, and so is a plus sign. Text that is not a whole
        // number clears ok and is refused with the same message as one out of range.
        const int offset = value.trimmed().toInt(&ok);
        if (!ok || offset < -12 || offset > 13)
            return QStringLiteral("GMT_OFFSET must be a whole number from -12 to 13");
        // Writes a sign and at least two digits: 9 becomes "+09", -5 becomes "-05" and 0 becomes
        // "+00".
        s.setGmtOffset(QString::asprintf("%+03d", offset));
        return {};
    }
    // Names other than the four texts above must be known items.
    const auto id = DeviceSettings::itemFromName(name);
    if (!id)
        return QStringLiteral("unknown setting: %1").arg(name);
    // The normalized form is what gets stored, not the text as typed. No result means the value
    // does not fit this item.
    const auto normalized = DeviceSettings::normalizedValue(*id, value);
    if (!normalized)
        return QStringLiteral("value out of range for %1: %2").arg(name, value);
    s.setValue(*id, *normalized);
    return {};
}

// Every NAME=VALUE after each "--set" (also "--set=NAME=VALUE"), in order; removed from args.
QStringList takeAssignments(QStringList &args)
{
    // Decides which further words after --set still belong to it. In "--set A=1 B=2 card" it takes
    // A=1 and B=2 and leaves "card" as the folder. A folder whose own name starts like NAME= must
    // therefore stand before --set.
    static const QRegularExpression assignment(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*="));
    QStringList sets;
    // The header has no increment because removing a word moves the next one into position i. Only
    // a word that is kept advances it.
    for (int i = 0; i < args.size();) {
        if (args[i].startsWith(QLatin1String("--set="))) {
            // Six is the length of "--set=". This form takes a single assignment; words after it
            // are not collected.
            sets << args[i].mid(6);
            args.removeAt(i);
            continue;
        }
        if (args[i] != QLatin1String("--set")) {
            ++i;
            continue;
        }
        // Once the flag is gone, i points at the word that followed it. A --set at the end, or one
        // followed by another option, adds nothing.
        args.removeAt(i);
        // The first value is taken whatever it looks like, so a malformed one is reported.
        if (i < args.size() && !args[i].startsWith(QLatin1String("--")))
            sets << args.takeAt(i);
        while (i < args.size() && assignment.match(args[i]).hasMatch())
            sets << args.takeAt(i);
    }
    return sets;
}

// Options are removed before the folder is looked for, and the arguments are checked before a
// session is made. A plain read and a change then take separate paths, and only the change path
// saves.
int runSettings(const QStringList &arguments)
{
    QStringList args = arguments;
    const bool json = cli::takeFlag(args, QStringLiteral("--json"));
    const bool clock = cli::takeFlag(args, QStringLiteral("--clock"));
    const QString create = cli::takeOption(args, QStringLiteral("--create"));
    const QStringList sets = takeAssignments(args);
    if (args.size() != 1 || args.first().startsWith(QLatin1String("--")))
        return cli::fail(QStringLiteral("usage: %1").arg(QLatin1String(kUsage)));
    if (!create.isNull() && create != u"korean" && create != u"english")
        return cli::fail(QStringLiteral("--create takes korean or english"));
    const QString folder = args.first();
    if (!QFileInfo(folder).isDir())
        return cli::fail(QStringLiteral("folder does not exist: %1").arg(folder));

    // Any one of the three options makes this a change, so --create on its own also leads to a
    // save.
    const bool change = clock || !create.isNull() || !sets.isEmpty();
    // The form of a new file follows the interface language, as in the editor.
    CliPort port(!create.isNull());
    // The second argument is 0 for korean and 1 otherwise, including when --create is absent.
    SettingsSession session(port, create == u"korean" ? 0 : 1);
    session.setFolder(folder);
    // The session may settle on another folder than the one given. From here on paths must come
    // from session.folder(), not from the argument.
    if (QDir(session.folder()) != QDir(folder))
        std::fprintf(stderr, "norvane-cli: a copied card: using its SYSTEM folder\n");
    const QString path = session.settingsFilePath();
    if (!change) {
        // The form is read before open() runs, so it describes the file as it was found.
        const QString form = formName(path);
        session.open();
        print(session.settings(), path, form, json, QString());
        return 0;
    }

    session.open();
    DeviceSettings &s = session.settings();
    // Assignments are applied in order to the settings in memory, so a later one for the same name
    // wins. The first refused one ends the run before the save, and the earlier ones are then not
    // written either.
    for (const QString &set : sets) {
        const QString error = applySet(s, set);
        if (!error.isEmpty())
            return cli::fail(error);
    }
    // The rows are built on the same settings after the assignments, so --clock acts on the values
    // that --set has just given.
    TimeSettingsRows rows(s);
    if (clock)
        rows.switchSystemTimeOn(session.now());
    // No text is added here on failure; whatever the session reports through the port has already
    // gone to stderr.
    if (!session.saveDeviceSettings())
        return 1;
    const QString clockPath = DeviceSettingsFiles::clockFilePath(session.folder());
    // The form is detected again after the save, so it shows the file now on disk. "none" is not a
    // null string, so the clock entry appears after every change.
    print(s, path, formName(path), json, QFileInfo::exists(clockPath) ? clockPath : QStringLiteral("none"));
    return 0;
}
}  // namespace

NORVANE_CLI_COMMAND("settings", kUsage, runSettings);
