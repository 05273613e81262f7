#pragma once
// A web page's answer to a script, waited for, for the tests of the map and report windows.

#include <QString>
#include <QTest>
#include <QVariant>
#include <QWebEnginePage>

namespace testsupport {

// The script's value, or an invalid QVariant when no answer came within 10 s.
inline QVariant evaluate(QWebEnginePage *page, const QString &script)
{
    QVariant result;
    bool done = false;
    page->runJavaScript(script, [&](const QVariant &v) {
        result = v;
        done = true;
    });
    if (!QTest::qWaitFor([&] { return done; }, 10000))
        return {};
    return result;
}

}  // namespace testsupport
