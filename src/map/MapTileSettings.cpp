/*
 * Fills the tile settings from a caller's key reader and passes them on as JSON. load runs each
 * key through one rule that leaves the field alone unless the value is usable, then lets the
 * environment variable replace the layers; that step has to come last to win over the keys read
 * before it. toJson only reports the fields as they stand.
 */
#include "MapTileSettings.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

#include <cstdio>

bool MapTileSettings::isTemplate(const QString &text)
{
    const QUrl url(text);
    const bool web = url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https");
    return web && text.contains(QLatin1String("{z}")) && text.contains(QLatin1String("{x}"))
           && text.contains(QLatin1String("{y}"));
}

void MapTileSettings::load(const std::function<QString(const QString &)> &read)
{
    // Addresses must pass isTemplate, while attributions are taken as free text. The warning
    // prints the field before any change, so it names the value that stays in use.
    const auto take = [&read](const char *key, QString &field, bool isUrl) {
        const QString value = read(QString::fromLatin1(key)).trimmed();
        if (value.isEmpty())
            return;
        if (isUrl && !isTemplate(value)) {
            std::fprintf(stderr, "[MAP] %s is not a tile address with {z}, {x} and {y}; using %s\n", key,
                         qPrintable(field));
            return;
        }
        field = value;
    };
    take("TILES1", tiles1, true);
    take("ATTRIBUTION1", attribution1, false);
    take("TILES2", tiles2, true);
    take("ATTRIBUTION2", attribution2, false);
    take("HYBRID", hybrid, true);
    take("HYBRID_LABELS", hybridLabels, true);
    take("HYBRID_ATTRIBUTION", hybridAttribution, false);

    // Tests and offline set-ups send every layer to one server of their own.
    const QString override = qEnvironmentVariable(kOverrideVar).trimmed();
    // An unset variable reads as empty and fails this test, so the layers stay as loaded. The
    // attributions are not touched either way.
    if (isTemplate(override))
        tiles1 = tiles2 = hybrid = hybridLabels = override;
}

QByteArray MapTileSettings::toJson() const
{
    // Attributions may hold HTML; MapPageWriter::fillTemplate escapes the closing tags when it
    // places this text in the page.
    const QJsonObject object{
        {QStringLiteral("service1"),
         QJsonObject{{QStringLiteral("tiles"), tiles1}, {QStringLiteral("attribution"), attribution1}}},
        {QStringLiteral("service2"),
         QJsonObject{{QStringLiteral("tiles"), tiles2}, {QStringLiteral("attribution"), attribution2}}},
        {QStringLiteral("hybrid"), QJsonObject{{QStringLiteral("imagery"), hybrid},
                                               {QStringLiteral("labels"), hybridLabels},
                                               {QStringLiteral("attribution"), hybridAttribution}}},
    };
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}
