/*
 * Turns a function name and text arguments into one self-contained script, runs it on the held
 * page and unpacks the answer for the caller's callback. A page has to be set first, or the call
 * fails at once. The shorter overloads only build the argument list.
 */
#include "CWebPage.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QVariantMap>
#include <QWebEnginePage>

// "setMarker" with "0" ends in (["setMarker"], ["0"]). Both texts are inserted by one arg() call,
// so a "%1" inside an argument is not replaced.
QString CWebPage::scriptFor(const QString &function, const QStringList &arguments)
{
    const QByteArray name = QJsonDocument(QJsonArray{function}).toJson(QJsonDocument::Compact);
    const QByteArray args = QJsonDocument(QJsonArray::fromStringList(arguments)).toJson(QJsonDocument::Compact);
    // The name travels inside a one-element array so that it is a JSON value on its own.
    return QStringLiteral("(function (n, a) { var f = window[n[0]]; if (typeof f !== 'function') return {ran: false};"
                          " try { var v = f.apply(window, a); return {ran: true, value: v}; }"
                          " catch (e) { return {ran: false}; } })(%1, %2)")
        .arg(QString::fromUtf8(name), QString::fromUtf8(args));
}

bool CWebPage::setDocument(QWebEnginePage *document)
{
    if (!document) {
        report("NULL pointer");
        return false;
    }
    m_document = document;
    return true;
}

bool CWebPage::callJScript(const QString &function, const QStringList &arguments, Done done)
{
    if (!m_document) {
        report("NULL pointer");
        report("Cannot GetScript");
        return false;
    }
    // The callback is moved into the lambda because the answer arrives after this method has
    // returned.
    m_document->runJavaScript(scriptFor(function, arguments), [done = std::move(done)](const QVariant &answer) {
        if (!done)
            return;
        // An answer that is no object gives an empty map, so `ran` reads false and the value is
        // invalid.
        const QVariantMap map = answer.toMap();
        done(map.value(QStringLiteral("ran")).toBool(), map.value(QStringLiteral("value")));
    });
    return true;
}

bool CWebPage::callJScript(const QString &function, Done done)
{
    return callJScript(function, QStringList(), std::move(done));
}

bool CWebPage::callJScript(const QString &function, const QString &argument, Done done)
{
    return callJScript(function, QStringList{argument}, std::move(done));
}

bool CWebPage::callJScript(const QString &function, const QString &first, const QString &second, Done done)
{
    return callJScript(function, QStringList{first, second}, std::move(done));
}

// Keeps only the newest text; a later successful call does not clear it.
void CWebPage::report(const char *message)
{
    m_lastError = QLatin1String(kErrorPrefix) + QLatin1String(message);
}
