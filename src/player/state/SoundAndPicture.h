#pragma once

#include <QString>

class AppSettings;
class PlayerEngines;
class PlayerViewPort;
class TextTables;

// The player's sound and picture: volume, sound on or off, rate, brightness, each camera's
// mirroring, and what the mouse wheel turns. It keeps the buttons, sliders and labels that show
// them, remembers them in the settings and tells the engines; the rules are PlayerRules'.
// UI thread only.
class SoundAndPicture {
public:
    enum class WheelTarget { None, Volume, Brightness };

    SoundAndPicture(PlayerViewPort &view, PlayerEngines &engines, const TextTables &texts, AppSettings &settings);

    // The remembered values, shown and given to the engines.
    void start();
    // Normal speed again, its label off: nothing is open.
    void resetRate();
    void slower();
    void faster();
    void normalSpeed();
    // The rate buttons' own enabling (the label only off normal speed).
    void applyRateButtons();
    void mute();
    void soundOn();
    void volumeChanged(int value);
    void brightnessChanged(int value);
    // True when the wheel turned the volume or the brightness.
    bool wheel(int delta);
    // A list line was chosen: the wheel stops turning the volume.
    void listLineChosen();
    // Camera 1 or 2 (the rear only when the recording has it).
    void mirrorToggle(int camera, int videoChannels);

    int rateIndex() const { return m_rateIndex; }
    int volume() const { return m_volume; }
    int brightness() const { return m_brightness; }
    bool mirrorCam1() const { return m_mirrorCam1; }
    bool mirrorCam2() const { return m_mirrorCam2; }
    bool soundShown() const { return m_soundShown; }
    WheelTarget wheelTarget() const { return m_wheelTarget; }

private:
    void applyVolume();
    void applyRate();
    void applyBrightness();
    // The front camera's label, with the mirror mark when mirrored (the rear window marks its own).
    QString frontTitle() const;

    PlayerViewPort &m_view;
    PlayerEngines &m_engines;
    const TextTables &m_texts;
    AppSettings &m_settings;
    int m_rateIndex;
    int m_volume = 50;
    int m_brightness = 50;
    bool m_mirrorCam1 = false;
    bool m_mirrorCam2 = false;
    bool m_soundShown = true;
    WheelTarget m_wheelTarget = WheelTarget::None;
};
