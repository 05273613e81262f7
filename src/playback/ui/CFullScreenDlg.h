#pragma once

#include "TextTables.h"

#include <QWidget>

#include <memory>

class COstrelVideoView;
class CSkinStatic;
class PlaybackEngine;

// The full-screen window: topmost and frameless over the whole screen, with its own playback
// engine on the player's recording. It shows one camera at a time under a black strip with the
// camera's name and the key help. It takes no mouse input; keys go up as signals, except
// ENTER, which switches the camera here when that makes sense. UI thread only.
class CFullScreenDlg : public QWidget {
    Q_OBJECT

public:
    static constexpr int kStripHeight = 40;

    CFullScreenDlg(QWidget *player, const TextTables &texts, int screenWidth, int screenHeight);
    ~CFullScreenDlg() override;

    // The window's own engine, attached to "Video window 1" and "Video window 2".
    PlaybackEngine &engine();
    // Shows the other camera's surface and names it in the label.
    void switchCamera();
    // 1 or 2: the camera whose surface is shown.
    int shownCamera() const { return m_camera; }

    COstrelVideoView *surface(int camera) const;
    QString cameraLabel() const;
    QString helpText() const;

signals:
    void escapePressed();  // the player's full-screen command (leaves full screen)
    void spacePressed();
    void cameraKey(int camera);
    void clipMarkKey(bool start);  // 'I' (start) or 'O' (end)

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void showCamera(int camera);
    // ENTER: only a running recording with a rear channel has another camera to show.
    bool canSwitchCamera() const;

    QWidget *m_player = nullptr;
    TextTables m_texts;
    int m_camera = 1;
    COstrelVideoView *m_window1 = nullptr;
    COstrelVideoView *m_window2 = nullptr;
    CSkinStatic *m_label = nullptr;
    CSkinStatic *m_help = nullptr;
    // Declared last: the engine stops before the surfaces it draws into go away.
    std::unique_ptr<PlaybackEngine> m_engine;
};
