/*
 * Runs the build's install and packaging steps for real and inspects what they leave on disk. The
 * tree checks share one installation made by the fixture, while the package check builds and
 * unpacks its own .deb; both compare their files with the same expected list. Every outside
 * program is started through one helper that turns a crash, a failed start or a timeout into exit
 * code -1, so callers need only look at the code. The NORVANE_ macros must be string literals, as
 * they are joined to other literals, and the tools called by bare name must be on the PATH.
 */
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {
// The names of the desktop entry, both icons and the metainfo record are built from this id, so a
// change here moves four entries of the expected list at once.
const QString kAppId = QStringLiteral("io.github.norvane.Viewer");

struct Finished {
    int exitCode = -1;  // -1: crashed, did not start or did not finish
    QString out;
    QString err;
};

// Runs a program to its end without a display: what is installed must not need one for these.
Finished run(const QString &program, const QStringList &args)
{
    // The environment is copied whole and only the display variables are removed, so PATH still
    // leads to the tools called by bare name.
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QLatin1String(name));
    p.setProcessEnvironment(env);
    p.start(program, args);
    Finished r;
    // False covers both a program that could not start and one still running after 120 s. The
    // caller then gets -1 with empty output, and QProcess kills a leftover process when it is
    // destroyed.
    if (!p.waitForFinished(120000))
        return r;
    // The exit code means something only after a normal exit; a crash is therefore mapped to -1,
    // which no check here accepts.
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

// Every regular file under root, relative to it, sorted.
QStringList filesUnder(const QString &root)
{
    QStringList files;
    // Hidden files are included so that a stray dotfile counts as an extra file. Directories are
    // not listed, and a missing root gives an empty list.
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(root).relativeFilePath(it.next());
    // The iterator promises no order, and list equality compares position by position.
    files.sort();
    return files;
}

// Paths are relative to the prefix, which lets one list serve both the installed tree and the
// package's /usr. A newly installed file has to be added here or both checks fail.
QStringList expectedFiles()
{
    QStringList files{QStringLiteral("bin/norvane-cli"),
                      QStringLiteral("bin/norvane-viewer"),
                      QStringLiteral("share/applications/%1.desktop").arg(kAppId),
                      QStringLiteral("share/doc/norvane-viewer/copyright"),
                      QStringLiteral("share/icons/hicolor/256x256/apps/%1.png").arg(kAppId),
                      QStringLiteral("share/icons/hicolor/scalable/apps/%1.svg").arg(kAppId),
                      QStringLiteral("share/man/man1/norvane-cli.1.gz"),
                      QStringLiteral("share/man/man1/norvane-viewer.1.gz"),
                      QStringLiteral("share/metainfo/%1.metainfo.xml").arg(kAppId)};
    files.sort();
    return files;
}

// A manual page's text with troff's escapes for '-' and fonts taken out.
QString manText(const QString &gzPath)
{
    // With -dc gzip writes the text to standard output and leaves the installed file as it is. If
    // it fails, the text is empty and the callers' searches find nothing.
    const Finished r = run(QStringLiteral("gzip"), {QStringLiteral("-dc"), gzPath});
    QString text = r.out;
    // For example, \fB\-\-help\fR ends up as --help, the form in which the programs print it.
    // Double quotes go too, since they may enclose macro arguments.
    text.replace(QStringLiteral("\\-"), QStringLiteral("-"));
    text.remove(QRegularExpression(QStringLiteral("\\\\f[BIRP]")));
    text.remove(QLatin1Char('"'));
    return text;
}
}  // namespace

// One installation into a fresh prefix (with a space in it) is shared by the checks of the tree.
class InstalledTree : public ::testing::Test {
protected:
    // Runs once before the first test of the suite. It only stores the outcome; each test judges
    // it in SetUp.
    static void SetUpTestSuite()
    {
        s_dir = std::make_unique<QTemporaryDir>();
        s_prefix = s_dir->filePath(QStringLiteral("some prefix"));
        // The --prefix given here takes the place of the one configured for the build, so nothing
        // outside the temporary directory is meant to be written.
        s_install = run(QStringLiteral(NORVANE_CMAKE), {QStringLiteral("--install"), QStringLiteral(NORVANE_BINARY_DIR),
                                                        QStringLiteral("--prefix"), s_prefix});
    }
    static void TearDownTestSuite() { s_dir.reset(); }
    void SetUp() override
    {
        // A failed assertion in SetUp keeps the test's body from running, so a broken installation
        // shows cmake's own output instead of a string of missing files.
        ASSERT_EQ(s_install.exitCode, 0) << s_install.out.toStdString() << s_install.err.toStdString();
    }

    static QString path(const QString &relative) { return s_prefix + QLatin1Char('/') + relative; }

    // Static because googletest makes a new fixture object for each test, while the installation
    // has to outlive them all.
    static inline std::unique_ptr<QTemporaryDir> s_dir;
    static inline QString s_prefix;
    static inline Finished s_install;
};

TEST_F(InstalledTree, HoldsExactlyTheProgramsAndTheirDesktopFiles)
{
    EXPECT_EQ(filesUnder(s_prefix), expectedFiles());
    // An image that can't be loaded is null and has size 0x0, so a missing or damaged icon fails
    // the size check.
    const QImage png(path(QStringLiteral("share/icons/hicolor/256x256/apps/%1.png").arg(kAppId)));
    EXPECT_EQ(png.size(), QSize(256, 256));
    EXPECT_TRUE(png.hasAlphaChannel());
    // Installed programs find everything they carry from any prefix: no path of this build.
    for (const char *program : {"bin/norvane-viewer", "bin/norvane-cli"}) {
        QFile file(path(QLatin1String(program)));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << program;
        const QByteArray bytes = file.readAll();
        // The raw bytes are searched, so a path left as plain text anywhere in the binary counts,
        // a library search path included.
        EXPECT_FALSE(bytes.contains(QByteArrayLiteral(NORVANE_BINARY_DIR))) << program;
        EXPECT_FALSE(bytes.contains(QByteArrayLiteral(NORVANE_SOURCE_DIR))) << program;
    }
}

TEST_F(InstalledTree, DesktopEntryAndAppStreamRecordValidate)
{
    const Finished desktop = run(QStringLiteral("desktop-file-validate"),
                                 {path(QStringLiteral("share/applications/%1.desktop").arg(kAppId))});
    EXPECT_EQ(desktop.exitCode, 0);
    // The validator can print warnings and still exit with 0; demanding empty output makes those
    // fail as well.
    EXPECT_EQ(desktop.out + desktop.err, QString());
    const Finished metainfo =
        run(QStringLiteral("appstreamcli"), {QStringLiteral("validate"), QStringLiteral("--no-net"),
                                             path(QStringLiteral("share/metainfo/%1.metainfo.xml").arg(kAppId))});
    EXPECT_EQ(metainfo.exitCode, 0) << metainfo.out.toStdString() << metainfo.err.toStdString();
    // The tree as a whole: the record's launchable entry and its icon are found where installed.
    const Finished tree =
        run(QStringLiteral("appstreamcli"), {QStringLiteral("validate-tree"), QStringLiteral("--no-net"), s_prefix});
    EXPECT_EQ(tree.exitCode, 0) << tree.out.toStdString() << tree.err.toStdString();

    QFile record(path(QStringLiteral("share/metainfo/%1.metainfo.xml").arg(kAppId)));
    ASSERT_TRUE(record.open(QIODevice::ReadOnly));
    // Matches the text up to the closing quote of the version, so version must be the first
    // attribute of its release element, with a single space before it.
    EXPECT_TRUE(record.readAll().contains(QByteArrayLiteral("<release version=\"" NORVANE_VERSION "\"")))
        << "the release list lacks this version";
}

// Help and version work without a display, straight from the prefix; the manual pages name every
// option and every command the programs' own help names.
TEST_F(InstalledTree, ProgramsAnswerAndTheirManualPagesCoverTheirHelp)
{
    const Finished version = run(path(QStringLiteral("bin/norvane-viewer")), {QStringLiteral("--version")});
    EXPECT_EQ(version.exitCode, 0) << version.err.toStdString();
    EXPECT_EQ(version.out, QStringLiteral("norvane-viewer " NORVANE_VERSION "\n"));

    const Finished viewerHelp = run(path(QStringLiteral("bin/norvane-viewer")), {QStringLiteral("--help")});
    EXPECT_EQ(viewerHelp.exitCode, 0) << viewerHelp.err.toStdString();
    const QString viewerMan = manText(path(QStringLiteral("share/man/man1/norvane-viewer.1.gz")));
    EXPECT_TRUE(viewerMan.contains(QStringLiteral("Norvane Viewer " NORVANE_VERSION)));
    QStringList options;
    // The lookbehind skips dashes that continue a word or a longer run of dashes. From
    // "--some-option=VALUE" it takes "--some-option". An option named twice is listed twice.
    for (const QRegularExpressionMatch &m :
         QRegularExpression(QStringLiteral("(?<![\\w-])--[a-z][a-z-]*")).globalMatch(viewerHelp.out))
        options << m.captured();
    // Without a minimum, help text that the pattern no longer matches would give an empty list and
    // the loop below would pass having checked nothing.
    EXPECT_GE(options.size(), 7);
    for (const QString &option : options)
        EXPECT_TRUE(viewerMan.contains(option)) << option.toStdString();

    const Finished cliHelp = run(path(QStringLiteral("bin/norvane-cli")), {QStringLiteral("--help")});
    EXPECT_EQ(cliHelp.exitCode, 0) << cliHelp.err.toStdString();
    const QString cliMan = manText(path(QStringLiteral("share/man/man1/norvane-cli.1.gz")));
    QStringList commands;
    // MultilineOption lets ^ match at every line, so each usage line indented by two spaces yields
    // the word after the program's name.
    for (const QRegularExpressionMatch &m :
         QRegularExpression(QStringLiteral("^  norvane-cli (\\w+)"), QRegularExpression::MultilineOption)
             .globalMatch(cliHelp.out))
        commands << m.captured(1);
    EXPECT_GE(commands.size(), 7);
    // The newline ties the match to a line that starts with the macro, and the trailing space
    // keeps a command from being satisfied by a longer one that begins with it.
    for (const QString &command : commands)
        EXPECT_TRUE(cliMan.contains(QStringLiteral("\n.BI ") + command + QLatin1Char(' ')))
            << "norvane-cli(1) lacks the command " << command.toStdString();
}

// The Debian package: named after the version and the machine's architecture, holding the same
// files under /usr, depending on the libraries its programs link and on the two fonts.
TEST(DebianPackage, NameFilesAndDependencies)
{
    QTemporaryDir out;
    ASSERT_TRUE(out.isValid());
    // The configuration comes from the build directory, but -B sends the package to the temporary
    // one.
    const Finished cpack = run(QStringLiteral(NORVANE_CPACK),
                               {QStringLiteral("-G"), QStringLiteral("DEB"), QStringLiteral("-B"), out.path(),
                                QStringLiteral("--config"), QStringLiteral(NORVANE_BINARY_DIR "/CPackConfig.cmake")});
    ASSERT_EQ(cpack.exitCode, 0) << cpack.out.toStdString() << cpack.err.toStdString();
    // The output ends in a newline, which would otherwise land in the file name. On amd64 the name
    // ends in _amd64.deb.
    const QString arch = run(QStringLiteral("dpkg"), {QStringLiteral("--print-architecture")}).out.trimmed();
    const QString deb = out.filePath(QStringLiteral("norvane-viewer_" NORVANE_VERSION "_%1.deb").arg(arch));
    ASSERT_TRUE(QFile::exists(deb)) << deb.toStdString();

    // Unpacks the files without installing the package, so neither root rights nor the
    // dependencies are needed.
    const Finished extract =
        run(QStringLiteral("dpkg-deb"), {QStringLiteral("-x"), deb, out.filePath(QStringLiteral("root"))});
    ASSERT_EQ(extract.exitCode, 0) << extract.err.toStdString();
    EXPECT_EQ(filesUnder(out.filePath(QStringLiteral("root/usr"))), expectedFiles());

    const QString depends = run(QStringLiteral("dpkg-deb"), {QStringLiteral("-f"), deb, QStringLiteral("Depends")}).out;
    // Names are looked up as substrings, so libavcodec also matches a package name that carries a
    // library version after it.
    for (const char *package : {"fonts-nanum", "fonts-liberation", "qt6-translations-l10n", "libqt6core6",
                                "libqt6webenginewidgets6", "libavcodec", "libsqlite3-0"})
        EXPECT_TRUE(depends.contains(QLatin1String(package))) << package << " not in: " << depends.toStdString();
}
