/*
 * Turns the open recording's track and playback second into read-out texts and a gauge frame, and
 * carries totals across recordings that play on into one another. playedOut() parks the finished
 * recording's figures with a flag, the next opened() adds them to the drive or clears it, and
 * showStatistics() combines the drive with the open track. showTime() also stores the duration
 * that showStatistics() weighs by, so the time must be shown first.
 */
#include "TripReadout.h"

#include "PlayerRules.h"
#include "PlayerViewPort.h"
#include "TelemetryTrack.h"
#include "TextTables.h"
#include "TripStatsText.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace {
using Text = PlayerViewPort::Text;
}

TripReadout::TripReadout(PlayerViewPort &view, const TextTables &texts) : m_view(view), m_texts(texts)
{
}

// Sends frame 0 directly, so the view gets it even when 0 is already stored. The drive's totals
// stay as they are until the next opened().
void TripReadout::reset()
{
    m_view.setText(Text::Time, QString());
    m_view.setTextTip(Text::Time, m_texts.text(TextTables::TipPlayTime));
    m_view.setText(Text::Title, QString());
    m_view.setText(Text::Speed, TripStatsText::resetSpeed());
    m_view.setText(Text::Distance, TripStatsText::resetDistance());
    m_view.setText(Text::AverageMax, TripStatsText::resetAverageMax());
    m_view.setText(Text::Drive, QString());
    m_view.showGaugeFrame(0);
    m_gaugeFrame = 0;
}

void TripReadout::opened(const QString &title, int durationSeconds)
{
    if (m_nextFollows) {
        m_driveBefore.recordings += m_playedOut.recordings;
        m_driveBefore.meters += m_playedOut.meters;
        m_driveBefore.speedSeconds += m_playedOut.speedSeconds;
        m_driveBefore.seconds += m_playedOut.seconds;
        m_driveBefore.maxKmh = std::max(m_driveBefore.maxKmh, m_playedOut.maxKmh);
    } else {
        m_driveBefore = {};
    }
    // The flag serves one opening: a further one without playedOut() in between starts a new
    // drive.
    m_nextFollows = false;
    m_view.setText(Text::Drive, QString());
    showTime(0, durationSeconds);
    m_view.setText(Text::Title, title);
}

void TripReadout::trackRead(const TelemetryTrack &track)
{
    const std::optional<std::int64_t> clockOffset = track.clockOffsetSeconds();
    // This tests whether an offset exists, not its value, so an offset of 0 still gets the clock
    // text.
    m_view.setTextTip(Text::Time, clockOffset ? PlayerRules::cameraClockText(*clockOffset, m_texts)
                                              : m_texts.text(TextTables::TipPlayTime));
}

void TripReadout::playedOut(const TelemetryTrack &track, int durationSeconds, bool nextFollows)
{
    // An empty track counts zero seconds, so it does not pull the drive's average down.
    const int seconds = track.isEmpty() ? 0 : std::max(durationSeconds, 0);
    m_playedOut = {1, track.distanceMeters(), double(track.averageSpeedKmh()) * seconds, seconds, track.maxSpeedKmh()};
    m_nextFollows = nextFollows;
}

void TripReadout::showStatistics(const TelemetryTrack &track)
{
    if (track.distanceMeters() > 0)
        m_view.setText(Text::Distance, TripStatsText::distance(track));
    m_view.setText(Text::AverageMax, TripStatsText::averageMax(track));
    if (m_driveBefore.recordings == 0) {
        m_view.setText(Text::Drive, QString());
        return;
    }
    // The drive up to this recording's end: its average weighs each recording by its length.
    const int seconds = m_driveBefore.seconds + (track.isEmpty() ? 0 : m_durationSeconds);
    const double speedSeconds =
        m_driveBefore.speedSeconds + double(track.averageSpeedKmh()) * (track.isEmpty() ? 0 : m_durationSeconds);
    // 60 s at 30 km/h followed by 180 s at 50 km/h gives (1800 + 9000) / 240 = 45, where a plain
    // mean would give 40. With no seconds counted the average is 0.
    const int average = seconds > 0 ? int(std::lround(speedSeconds / seconds)) : 0;
    const int top = std::max(m_driveBefore.maxKmh, track.maxSpeedKmh());
    m_view.setText(Text::Drive, m_texts.text(TextTables::DriveFigures)
                                    .arg(TripStatsText::distance(m_driveBefore.meters + track.distanceMeters()),
                                         TripStatsText::averageMax(average, top)));
}

void TripReadout::showTime(int second, int durationSeconds)
{
    m_durationSeconds = durationSeconds;
    m_view.setText(Text::Time, PlayerRules::timeText(second, durationSeconds));
}

void TripReadout::showMoment(const TelemetryTrack &track, int second, int durationSeconds)
{
    showGaugeFrame(track.isEmpty() ? 0 : PlayerRules::gaugeFrame(track.speedAt(second)));
    showTime(second, durationSeconds);
    m_view.setText(Text::Speed, TripStatsText::currentSpeed(track, second));
}

void TripReadout::stopped(int durationSeconds)
{
    showTime(0, std::max(durationSeconds, 0));
    m_view.setText(Text::Speed, TripStatsText::resetSpeed());
    m_view.showGaugeFrame(0);
    m_gaugeFrame = 0;
}

void TripReadout::showGaugeFrame(int frame)
{
    // The view is told only of changes, so code that sends a frame directly must set m_gaugeFrame
    // too, or a later change could be skipped here.
    if (frame == m_gaugeFrame)
        return;
    m_view.showGaugeFrame(frame);
    m_gaugeFrame = frame;
}
