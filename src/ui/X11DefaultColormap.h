#pragma once

#include <QObject>

// On X11, gives every window of the program the screen's default colormap when it uses the
// root visual. Qt 6.4's xcb plugin makes a private colormap for each window instead; the
// screen shows the windows right either way, but screen readers that honour colormaps
// (`xwd -root`, ImageMagick's `import`) then take the program's windows for a second visual
// and read a window lying wholly inside another one from the lower window, where it is
// covered: such windows come out black. UI thread only; does nothing on other platforms.
class X11DefaultColormap : public QObject {
    Q_OBJECT

public:
    // Installs the filter on the application once (later calls do nothing).
    static void install();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    using QObject::QObject;
};
