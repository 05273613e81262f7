#pragma once
// Screens of several sizes for the offscreen window tests: the platform's own 800x800 screen
// stays the first (primary) one, the others lie far to its right, where no other test puts a
// window. A window moved onto one of them takes that screen's size and available area.

#include <QByteArray>
#include <QFile>
#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QString>
#include <QTemporaryDir>
#include <QTextStream>

namespace testsupport {

struct TestScreen {
    const char *name;
    QRect geometry;
};
inline constexpr TestScreen kTestScreens[] = {
    {"", {0, 0, 800, 800}},  // the offscreen platform's default screen
    {"1024x768", {10000, 0, 1024, 768}},
    {"1600x1000", {20000, 0, 1600, 1000}},
    {"1920x1080", {30000, 0, 1920, 1080}},
    {"2560x1440", {40000, 0, 2560, 1440}},
};

// Before the application is made: the offscreen platform (the default for these tests) gets the
// screens above from a file in `folder`, which must outlive the application. Other platforms
// are left alone.
inline void useTestScreens(const QTemporaryDir &folder)
{
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (!platform.isEmpty() && platform != "offscreen")
        return;
    const QString path = folder.filePath(QStringLiteral("screens.json"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return;
    QTextStream out(&file);
    out << "{\"screens\": [";
    for (const TestScreen &s : kTestScreens)
        out << (&s == kTestScreens ? "" : ", ") << "{\"name\": \"" << s.name << "\", \"x\": " << s.geometry.x()
            << ", \"y\": " << s.geometry.y() << ", \"width\": " << s.geometry.width()
            << ", \"height\": " << s.geometry.height() << ", \"logicalDpi\": 96, \"logicalBaseDpi\": 96, \"dpr\": 1}";
    out << "]}";
    out.flush();
    file.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + path.toLocal8Bit());
}

// The test screen called `name`, or null when the platform has none such.
inline QScreen *testScreen(const QString &name)
{
    for (QScreen *s : QGuiApplication::screens())
        if (s->name() == name)
            return s;
    return nullptr;
}

}  // namespace testsupport
