#pragma once

#include "ClipMarks.h"
#include "PlayerViewPort.h"

#include <QString>

#include <optional>

class PositionBar;

// The clip's marks as the player uses them: set at the moment on show, drawn as a band on the
// position bar of the recording on show (also while it opens), offered in the bar's menu and
// handed to the export window as they were when it was asked for. UI thread only.
class ClipMarking {
public:
    explicit ClipMarking(PlayerViewPort &view) : m_view(view) {}

    const ClipMarks &marks() const { return m_marks; }
    void setStart(const ClipMark &mark);
    void setEnd(const ClipMark &mark);
    void clear();

    // The recording whose bar shows the band: its path, RecId, length and bar; no bar, no band.
    void showOn(const QString &recording, double recId, int durationSeconds, const PositionBar *bar);
    // The bar's menu (`markable`: a recording is open to mark); the command chosen, if any.
    std::optional<PlayerViewPort::ClipCommand> menu(bool markable) const;
    bool canExport() const { return m_marks.complete() && m_view.canExportClip(); }

private:
    void showBand();

    PlayerViewPort &m_view;
    ClipMarks m_marks;
    QString m_recording;
    double m_recId = 0;
    int m_duration = -1;
    const PositionBar *m_bar = nullptr;
};
