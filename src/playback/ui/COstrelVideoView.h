#pragma once

#include "VideoSink.h"

#include <QImage>
#include <QWidget>

// A video surface: shows its channel's current picture stretched to the whole widget and
// paints nothing else. The engine delivers pictures already scaled to this widget's size.
class COstrelVideoView : public QWidget, public VideoSink {
    Q_OBJECT
public:
    // `name` is "Video window 1" or "Video window 2".
    explicit COstrelVideoView(const QString &name, QWidget *parent = nullptr);

    // UI thread (VideoSink).
    QSize surfaceSize() const override;
    void presentFrame(const QImage &frame) override;

    const QImage &currentFrame() const { return m_frame; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_frame;
};
