#pragma once

#include <QImage>
#include <QString>

// Draws one camera's picture of the sample road: a road in perspective whose markings and posts
// move with the distance travelled (towards the front camera, away from the rear one), the
// camera name, date/time and speed in a built-in pixel font, and the frame barcode. The built-in
// font keeps the pictures the same on every machine and needs no QGuiApplication.
// One instance per thread.
class SampleScene {
public:
    SampleScene(QSize size, int channel);

    // The picture of frame `frame` (Format_RGB32); valid until the next call.
    const QImage &render(int frame, double distanceMetres, const QString &dateTime, const QString &speed);

    // Draws text in the pixel font (digits, A-Z, ':', '/', '-', '.', ' ') with its top-left at x, y.
    static void drawText(QImage &image, int x, int y, int dot, const QString &text, QRgb colour);
    static int textWidth(const QString &text, int dot) { return int(text.size()) * 6 * dot; }

    // The ground's geometry, for what is drawn on it afterwards (RoadNoise): the horizon's row,
    // the distance (m) of the ground seen at row y (below the horizon), and how far (m) from the
    // camera's centre line column x lies at that distance.
    double horizon() const { return m_horizon; }
    double depthAt(double y) const { return m_k / (y - m_horizon); }
    double lateralAt(double x, double z) const;
    QSize size() const { return m_size; }
    int channel() const { return m_channel; }

private:
    double groundY(double z) const;
    double screenX(double x, double z) const;

    QSize m_size;
    int m_channel = 0;
    double m_horizon = 0;
    double m_k = 0;   // vertical: ground y = horizon + m_k / z
    double m_kx = 0;  // lateral: x = centre + X * m_kx / z
    QImage m_background;
    QImage m_frame;
};
