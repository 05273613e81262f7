#include "CliCommand.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonArray>
#include <QJsonValue>

#include <algorithm>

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

static void usage()
{
    std::fprintf(stderr, "usage: norvane-cli COMMAND [ARGS]\n");
    auto cmds = CliRegistry::commands();
    std::sort(cmds.begin(), cmds.end(),
              [](const CliCommand &a, const CliCommand &b) { return qstrcmp(a.name, b.name) < 0; });
    for (const CliCommand &c : cmds)
        std::fprintf(stderr, "  norvane-cli %s\n", c.usage);
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty() || args[0] == QLatin1String("--help") || args[0] == QLatin1String("-h")) {
        usage();
        return args.isEmpty() ? 2 : 0;
    }
    const QString name = args.takeFirst();
    for (const CliCommand &c : CliRegistry::commands()) {
        if (name == QLatin1String(c.name))
            return c.run(args);
    }
    std::fprintf(stderr, "norvane-cli: unknown command '%s'\n", name.toUtf8().constData());
    usage();
    return 2;
}
