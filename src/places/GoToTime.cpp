/*
 * Turns typed text into the camera's clock and asks the given lookup where that moment lies;
 * resolve runs parse, cameraTime and the lookup in turn, and the first that fails names the
 * outcome.
 */
#include "GoToTime.h"

#include <QRegularExpression>

std::optional<QDateTime> GoToTime::parse(const QString &text)
{
    static const QRegularExpression form(
        QStringLiteral("^\\s*(\\d{4})[-/.](\\d{1,2})[-/.](\\d{1,2})[ T]+(\\d{1,2}):(\\d{2})(?::(\\d{2}))?\\s*$"));
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    const QTime time(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).isEmpty() ? 0 : m.captured(6).toInt());
    // The pattern lets 2024-02-30 or 25:00 through; they are refused here.
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    // UTC merely carries the typed digits, so no daylight saving change can shift them.
    return QDateTime(date, time, Qt::UTC);
}

std::optional<QDateTime> GoToTime::cameraTime(const QDateTime &typed, Clock clock,
                                              std::optional<qint64> clockOffsetSeconds)
{
    if (clock == Clock::Camera)
        return typed;
    // Without an offset the answer is nothing rather than a moment on the wrong clock.
    if (!clockOffsetSeconds)
        return std::nullopt;
    // The offset is the camera's clock minus GPS time.
    return typed.addSecs(*clockOffsetSeconds);
}

QString GoToTime::text(const QDateTime &wallTime)
{
    return wallTime.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

GoToTime::Outcome GoToTime::resolve(const QString &typed, Clock clock, std::optional<qint64> clockOffsetSeconds,
                                    const At &at)
{
    using Kind = Outcome::Kind;
    Outcome outcome;
    const auto parsed = parse(typed);
    if (!parsed)
        return outcome;
    const auto camera = cameraTime(*parsed, clock, clockOffsetSeconds);
    if (!camera) {
        outcome.kind = Kind::NoOffset;
        return outcome;
    }
    const auto hit = at ? at(*camera) : std::nullopt;
    if (!hit) {
        outcome.kind = Kind::NoRecordings;
        return outcome;
    }
    // The gap is signed: with 12:00:00 asked and a gap of -30, the nearest moment is 11:59:30.
    outcome.kind = hit->gapSeconds == 0 ? Kind::Holds : Kind::Nearest;
    outcome.recording = hit->recording;
    outcome.second = hit->second;
    outcome.nearest = camera->addSecs(hit->gapSeconds);
    return outcome;
}
