#include "CliCommand.h"

#include <QCoreApplication>
#ifdef NORVANE_CLI_WINDOWS
#include <QApplication>
#endif
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>

#include <algorithm>
#include <memory>

std::vector<CliCommand> &CliRegistry::commands()
{
    static std::vector<CliCommand> list;
    return list;
}

namespace cli {
int fail(const QString &message)
{
    std::fprintf(stderr, "norvane-cli: %s\n", message.toUtf8().constData());
    return 2;
}

void out(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
}

bool takeFlag(QStringList &args, const QString &flag)
{
    return args.removeAll(flag) > 0;
}

QString takeOption(QStringList &args, const QString &option)
{
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == option && i + 1 < args.size()) {
            QString v = args[i + 1];
            args.remove(i, 2);
            return v;
        }
        if (args[i].startsWith(option + QLatin1Char('='))) {
            QString v = args[i].mid(option.size() + 1);
            args.removeAt(i);
            return v;
        }
    }
    return {};
}

QString jsonString(const QString &text)
{
    // A one-element array is the simplest way to get Qt's exact JSON string escaping.
    QByteArray a = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(a.mid(1, a.size() - 2));
}
}  // namespace cli

static void usage(std::FILE *to)
{
    std::fprintf(to, "usage: norvane-cli COMMAND [ARGS]\n");
    auto cmds = CliRegistry::commands();
    std::sort(cmds.begin(), cmds.end(),
              [](const CliCommand &a, const CliCommand &b) { return qstrcmp(a.name, b.name) < 0; });
    for (const CliCommand &c : cmds)
        std::fprintf(to, "  norvane-cli %s\n", c.usage);
    std::fprintf(to, "norvane-cli COMMAND --help shows one command's usage.\n");
}

static bool isHelp(const QString &arg)
{
    return arg == QLatin1String("--help") || arg == QLatin1String("-h");
}

// A windowed command gets a QApplication on the offscreen platform (unless one is named), so it
// runs without a screen; the others stay free of any window system.
static std::unique_ptr<QCoreApplication> makeApplication(int &argc, char **argv)
{
    const auto &cmds = CliRegistry::commands();
    const bool windowed = argc > 1 && std::any_of(cmds.begin(), cmds.end(), [argv](const CliCommand &c) {
                              return c.windowed && qstrcmp(c.name, argv[1]) == 0;
                          });
#ifdef NORVANE_CLI_WINDOWS
    if (windowed) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        if (qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"))
            qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu");
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
        // The web engine's start-up notes and the offscreen platform's warnings are not the
        // command's output; its own messages go to stderr directly.
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &message) {
            if (type == QtCriticalMsg || type == QtFatalMsg)
                std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
        });
        return std::make_unique<QApplication>(argc, argv);
    }
#else
    Q_UNUSED(windowed);
#endif
    return std::make_unique<QCoreApplication>(argc, argv);
}

int main(int argc, char **argv)
{
    const std::unique_ptr<QCoreApplication> application = makeApplication(argc, argv);
    QCoreApplication &app = *application;
    QStringList args = app.arguments().mid(1);
    // Asked-for help is output (stdout, 0); a missing command is a usage error (stderr, 2).
    if (args.isEmpty() || isHelp(args[0])) {
        usage(args.isEmpty() ? stderr : stdout);
        return args.isEmpty() ? 2 : 0;
    }
    const QString name = args.takeFirst();
    for (const CliCommand &c : CliRegistry::commands()) {
        if (name != QLatin1String(c.name))
            continue;
        // "--help" anywhere, or "-h" first: "-h" later may be a value (a memo text).
        if (args.contains(QLatin1String("--help")) || (!args.isEmpty() && isHelp(args[0]))) {
            std::fprintf(stdout, "usage: norvane-cli %s\n", c.usage);
            return 0;
        }
        return c.run(args);
    }
    std::fprintf(stderr, "norvane-cli: unknown command '%s'\n", name.toUtf8().constData());
    usage(stderr);
    return 2;
}
