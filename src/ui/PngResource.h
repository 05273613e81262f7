#pragma once

#include <QImage>

// A PNG picture of the program's resources, found by its resource number (the logo is 213).
// Window-free; UI thread.
class PngResource {
public:
    // Loads ":/skin/rcdata/<number>.png". False (and an empty image) when it is missing or
    // cannot be decoded.
    bool load(int resourceNumber);
    void release() { m_image = QImage(); }
    bool isLoaded() const { return !m_image.isNull(); }
    const QImage &image() const { return m_image; }

    static QString pathFor(int resourceNumber);

private:
    QImage m_image;
};
