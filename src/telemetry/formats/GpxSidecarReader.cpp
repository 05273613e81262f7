/*
 * Streams through the XML once, filling one fix between a track point's start and end tags and
 * appending it at the end tag. The time is worked out only there, since the time element comes
 * after the start tag. A point cut off by broken XML is therefore dropped, while those before it
 * stay.
 */
#include "GpxSidecarReader.h"

#include <QDateTime>
#include <QXmlStreamReader>

#include <cmath>
#include <optional>

bool GpxSidecarReader::read(const QByteArray &text, std::vector<GpsFix> &fixes)
{
    QXmlStreamReader xml(text);
    std::optional<std::int64_t> firstMs;
    // Makes a first point without a time land on 0; after a point at 5000 ms, an untimed one gets
    // 6000.
    std::int64_t lastMs = -1000;
    std::size_t points = 0;
    bool inPoint = false;
    GpsFix fix;
    std::optional<std::int64_t> pointMs;
    while (!xml.atEnd() && points < kMaxPoints) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            const QStringView name = xml.name();
            if (name == QLatin1String("trkpt")) {
                inPoint = true;
                fix = GpsFix{};
                pointMs.reset();
                bool latOk = false, lonOk = false;
                const double lat = xml.attributes().value(QLatin1String("lat")).toDouble(&latOk);
                const double lon = xml.attributes().value(QLatin1String("lon")).toDouble(&lonOk);
                // Bad or missing coordinates leave the position at 0, 0, but the point is still
                // kept.
                if (latOk && lonOk && std::fabs(lat) <= 90.0 && std::fabs(lon) <= 180.0)
                    fix.position = GeoPoint{lat, lon};
            } else if (inPoint && name == QLatin1String("time")) {
                const QDateTime time = QDateTime::fromString(xml.readElementText().trimmed(), Qt::ISODateWithMs);
                if (time.isValid())
                    pointMs = time.toMSecsSinceEpoch();
            } else if (inPoint && name == QLatin1String("speed")) {
                bool ok = false;
                const double metersPerSecond = xml.readElementText().trimmed().toDouble(&ok);
                if (ok && metersPerSecond > 0.0 && metersPerSecond < 300.0)
                    fix.speedKmh = metersPerSecond * 3.6;
            }
        } else if (token == QXmlStreamReader::EndElement && inPoint && xml.name() == QLatin1String("trkpt")) {
            inPoint = false;
            if (pointMs && !firstMs)
                firstMs = pointMs;
            if (pointMs) {
                fix.ms = *pointMs - *firstMs;
                // Rounds down also before 1970: -1500 ms divides to -1 with a negative remainder,
                // so the result is -2.
                if (fix.position.hasFix())
                    fix.utc = *pointMs / 1000 - (*pointMs % 1000 < 0 ? 1 : 0);
            } else {
                fix.ms = lastMs + 1000;
            }
            lastMs = fix.ms;
            fixes.push_back(fix);
            ++points;
        }
    }
    return points > 0;
}
