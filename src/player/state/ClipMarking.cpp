/*
 * Keeps the clip's marks and the recording on show, and redraws the band from both whenever either
 * changes. Each setter and showOn() ends in showBand(), which turns seconds into pixels through
 * the bar.
 */
#include "ClipMarking.h"

#include "PositionBar.h"

void ClipMarking::setStart(const ClipMark &mark)
{
    m_marks.setStart(mark);
    showBand();
}

void ClipMarking::setEnd(const ClipMark &mark)
{
    m_marks.setEnd(mark);
    showBand();
}

void ClipMarking::clear()
{
    m_marks.clear();
    showBand();
}

void ClipMarking::showOn(const QString &recording, double recId, int durationSeconds, const PositionBar *bar)
{
    m_recording = recording;
    m_recId = recId;
    m_duration = durationSeconds;
    // Not owned, and read again at each later mark change, so it must stay valid until the next
    // showOn().
    m_bar = bar;
    showBand();
}

std::optional<PlayerViewPort::ClipCommand> ClipMarking::menu(bool markable) const
{
    PlayerViewPort::ClipMenu menu;
    menu.markStart = menu.markEnd = markable;
    menu.clearMarks = !m_marks.isEmpty();
    menu.exportClip = canExport();
    return m_view.positionMenu(menu);
}

void ClipMarking::showBand()
{
    std::optional<ClipMarks::Band> band;
    // A bar without pixels cannot place a second, so it shows no band.
    if (m_bar && !m_bar->pixels().isEmpty())
        band = m_marks.bandOn(m_recording, m_recId, m_duration);
    if (!band)
        m_view.setPositionBand(-1, -1);
    else
        m_view.setPositionBand(m_bar->pixelAt(band->from), m_bar->pixelAt(band->to));
}
