/*
 * Turns the arguments into an outcome, then answers questions about them from the same parser.
 * parse() has to come first and return Outcome::Run before the folder, play and language queries
 * are used, since it refuses values they would misread. Nothing here prints or exits: main() does
 * that, parsing once for help and version and again, with a new object, on the arguments
 * QApplication leaves.
 */
#include "ViewerCommandLine.h"

#include "StartupEnvironment.h"

#include <QFileInfo>

namespace {
const char *const kProgram = "norvane-viewer";
}

ViewerCommandLine::ViewerCommandLine()
    : m_help(QStringList{QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Show this help and exit.")),
      m_version(QStringList{QStringLiteral("v"), QStringLiteral("version")},
                QStringLiteral("Show the program's version and exit.")),
      m_screenshot(QStringLiteral("screenshot"),
                   QStringLiteral("Save the player window (or, with --settings, the editor) as a PNG and exit."),
                   QStringLiteral("FILE")),
      m_lang(QStringLiteral("lang"), QStringLiteral("Interface language: ko or en (default: from the locale)."),
             QStringLiteral("ko|en")),
      m_after(QStringLiteral("after"), QStringLiteral("Seconds to wait before the screenshot (default 0)."),
              QStringLiteral("SECONDS"), QStringLiteral("0")),
      m_play(QStringLiteral("play"), QStringLiteral("Play line N of the recording list (0 is the first)."),
             QStringLiteral("N")),
      m_settings(QStringLiteral("settings"),
                 QStringLiteral("Open the camera settings editor on FOLDER (a card's SYSTEM folder); "
                                "the program ends when it closes."),
                 QStringLiteral("FOLDER"))
{
    m_parser.setApplicationDescription(
        QStringLiteral("Viewer for the recordings of two-channel car dash cameras: plays front and rear\n"
                       "camera with sound, speed and a map; keeps bookmarks and memos on the card; edits\n"
                       "the camera's settings."));
    // This only feeds the help text; the limit of one FOLDER is enforced in parse().
    m_parser.addPositionalArgument(QStringLiteral("FOLDER"),
                                   QStringLiteral("Card or folder of recordings to open, as if chosen with the "
                                                  "folder button; a recording file opens its folder and plays. "
                                                  "A viewer already running opens it instead."),
                                   QStringLiteral("[FOLDER]"));
    // The members are kept after this because isSet() and value() take them as keys later.
    m_parser.addOptions({m_help, m_version, m_screenshot, m_lang, m_after, m_play, m_settings});
}

ViewerCommandLine::Outcome ViewerCommandLine::parse(const QStringList &arguments)
{
    m_error.clear();
    // Unknown options and missing values end here, ahead of the help test, so "--help --bogus" is
    // an error.
    if (!m_parser.parse(arguments)) {
        m_error = m_parser.errorText();
        return Outcome::Error;
    }
    // Answered before the values are checked: "--help --lang fr" still shows the help.
    if (m_parser.isSet(m_help))
        return Outcome::Help;
    if (m_parser.isSet(m_version))
        return Outcome::Version;
    // Values the program would otherwise read as 0 or English are refused, not guessed at.
    if (m_parser.isSet(m_lang) && m_parser.value(m_lang) != QLatin1String("ko")
        && m_parser.value(m_lang) != QLatin1String("en"))
        m_error = QStringLiteral("--lang takes ko or en, not '%1'.").arg(m_parser.value(m_lang));
    bool ok = true;
    if (m_parser.isSet(m_play) && (m_parser.value(m_play).toInt(&ok) < 0 || !ok))
        m_error = QStringLiteral("--play takes a line number (0 or more), not '%1'.").arg(m_parser.value(m_play));
    // Needs no isSet() test, as the default "0" passes. The conversion sets ok anew, whatever
    // --play left in it. A later failed check overwrites m_error, so the last one is reported.
    if (m_parser.value(m_after).toDouble(&ok) < 0 || !ok)
        m_error = QStringLiteral("--after takes seconds (0 or more), not '%1'.").arg(m_parser.value(m_after));
    if (m_parser.positionalArguments().size() > 1)
        m_error = QStringLiteral("Only one FOLDER can be opened.");
    return m_error.isEmpty() ? Outcome::Run : Outcome::Error;
}

QString ViewerCommandLine::helpText() const
{
    // Qt's text names the program by the path it was started with; the usage lines name it plainly.
    const QString qtText = m_parser.helpText();
    // Qt's own usage line is cut off at the first line end; with no line end indexOf() gives -1
    // and the whole text stays.
    return QStringLiteral("Usage: %1 [OPTIONS] [FOLDER]\n"
                          "       %1 --settings FOLDER [--lang ko|en] [--screenshot FILE]\n")
               .arg(QLatin1String(kProgram))
           + qtText.mid(qtText.indexOf(QLatin1Char('\n')) + 1)
           + QStringLiteral("\nThe manual page %1(1) lists the files the viewer keeps and the environment\n"
                            "variables it reads.\n")
                 .arg(QLatin1String(kProgram));
}

QString ViewerCommandLine::versionText() const
{
    return QStringLiteral("%1 %2\n").arg(QLatin1String(kProgram), QLatin1String(StartupEnvironment::kProductVersion));
}

QString ViewerCommandLine::errorText() const
{
    return m_error;
}

QString ViewerCommandLine::folderToOpen() const
{
    const QStringList given = m_parser.positionalArguments();
    if (given.isEmpty())
        return {};
    // Absolute, because the path may be handed to a running viewer with another working directory.
    // The file "/card/REC/a.avi" gives "/card/REC"; a path that does not exist is no file and is
    // passed on whole.
    const QFileInfo target(given.first());
    return target.isFile() ? target.absolutePath() : target.absoluteFilePath();
}

QString ViewerCommandLine::recordingToPlay() const
{
    const QStringList given = m_parser.positionalArguments();
    return !given.isEmpty() && QFileInfo(given.first()).isFile() ? QFileInfo(given.first()).fileName() : QString();
}

int ViewerCommandLine::playLine() const
{
    // The unchecked conversion relies on parse() having refused text and negative numbers, which
    // keeps -1 free to mean "not given".
    return m_parser.isSet(m_play) ? m_parser.value(m_play).toInt() : -1;
}

int ViewerCommandLine::languageIndex(int fallback) const
{
    if (!m_parser.isSet(m_lang))
        return fallback;
    return m_parser.value(m_lang) == QLatin1String("ko") ? 0 : 1;
}
