#pragma once

#include "SkinPainter.h"
#include "VideoSink.h"

#include <QColor>
#include <QImage>
#include <QWidget>

// A video surface: shows its channel's current picture centred and as large as fits while
// keeping its aspect ratio, the free bands in the panel colour. The engine delivers pictures
// already fitted to this widget's size.
class COstrelVideoView : public QWidget, public VideoSink {
    Q_OBJECT
public:
    // `name` is "Video window 1" or "Video window 2".
    explicit COstrelVideoView(const QString &name, QWidget *parent = nullptr);

    // UI thread (VideoSink).
    QSize surfaceSize() const override;
    void presentFrame(const QImage &frame) override;

    const QImage &currentFrame() const { return m_frame; }
    // Where the picture is drawn (empty before the first one).
    QRect pictureRect() const;
    void setBandColour(const QColor &colour) { m_bandColour = colour; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_frame;
    QColor m_bandColour = SkinPainter::kPanel;
};
