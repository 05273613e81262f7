#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

#include <QWebEnginePage>

// Calls a named script function of a loaded page with text arguments. The name and the
// arguments reach the page JSON-encoded, never pasted into script text. A call runs
// asynchronously; `done` (optional) learns whether the function existed and ran, and what it
// returned. No failure is shown to anyone; the last one is kept as text. UI thread only.
class CWebPage {
public:
    using Done = std::function<void(bool ran, const QVariant &result)>;

    static constexpr const char *kErrorPrefix = "JSCall Error:\n";

    // Holds `document` (replacing the one held so far). False for none.
    bool setDocument(QWebEnginePage *document);
    QWebEnginePage *document() const { return m_document; }

    // False when no page is held (the call is not made).
    bool callJScript(const QString &function, const QStringList &arguments, Done done = {});
    bool callJScript(const QString &function, Done done = {});
    bool callJScript(const QString &function, const QString &argument, Done done = {});
    bool callJScript(const QString &function, const QString &first, const QString &second, Done done = {});

    const QString &lastError() const { return m_lastError; }

    // The script that calls `function` with `arguments` and answers {ran, value}.
    static QString scriptFor(const QString &function, const QStringList &arguments);

private:
    void report(const char *message);

    QPointer<QWebEnginePage> m_document;
    QString m_lastError;
};
