/*
 * Carries the user's rate, volume, brightness and mirror choices to the engines and keeps the
 * window's controls in line with them. start() takes the stored settings over first; after that
 * each change updates the member, the stored setting where there is one, the engines and the view.
 * Rate and sound are tied together: the volume is heard only at normal speed, so both paths
 * consult the rate index. The slider changed last is remembered, and the wheel acts on that one.
 */
#include "SoundAndPicture.h"

#include "AppSettings.h"
#include "PlayerEngines.h"
#include "PlayerIds.h"
#include "PlayerRules.h"
#include "PlayerViewPort.h"
#include "TextTables.h"

#include <algorithm>

namespace {
using View = PlayerViewPort;
using Id = PlayerIds;
// Two characters with no terminating zero, so the length has to be given wherever a string is made
// from them.
constexpr QChar kMirrorMark[] = {QChar(0x25D1), QChar(0x3000)};
}  // namespace

SoundAndPicture::SoundAndPicture(PlayerViewPort &view, PlayerEngines &engines, const TextTables &texts,
                                 AppSettings &settings)
    : m_view(view), m_engines(engines), m_texts(texts), m_settings(settings), m_rateIndex(PlayerRules::kNormalRate)
{
}

void SoundAndPicture::start()
{
    // Stored values outside 0..100 are limited for use here, but the settings themselves are left
    // as they are until the user makes a change.
    m_volume = std::clamp(m_settings.volume, 0, 100);
    m_brightness = std::clamp(m_settings.brightness, 0, 100);
    m_mirrorCam1 = m_settings.mirrorCam1 != 0;
    m_mirrorCam2 = m_settings.mirrorCam2 != 0;
    m_view.setButtonText(Id::CameraLabel, frontTitle());
    m_view.setRearMirrorMark(m_mirrorCam2);
    m_view.setSliderValue(View::Slider::Volume, m_volume);
    m_view.setSliderValue(View::Slider::Brightness, m_brightness);
    m_engines.setBrightness(PlayerRules::engineBrightness(m_brightness));
    m_engines.setMirror(VideoChannel::Front, m_mirrorCam1);
    m_engines.setMirror(VideoChannel::Rear, m_mirrorCam2);
    // Comes after the volume is read, since it sends that volume to the engines. The rate index is
    // still the normal one from the constructor, so the level is not held at 0.
    applyVolume();
}

QString SoundAndPicture::frontTitle() const
{
    const QString name = m_texts.text(TextTables::Camera1);
    return m_mirrorCam1 ? QString(kMirrorMark, 2) + name : name;
}

// ---- rate -----------------------------------------------------------------------------------

void SoundAndPicture::resetRate()
{
    // Set before the volume is applied, because applyVolume() reads the index and would keep the
    // sound silent at the old rate.
    m_rateIndex = PlayerRules::kNormalRate;
    m_engines.setRate(PlayerRules::rateFactor(m_rateIndex));
    if (m_soundShown)
        applyVolume();  // a muted player stays muted
    m_view.setButtonText(Id::RateLabel, PlayerRules::rateLabel(m_rateIndex));
    // The label's button leads back to normal speed, so at normal speed it has nothing to do.
    m_view.setButtonEnabled(Id::RateLabel, false);
}

void SoundAndPicture::applyRate()
{
    // Going back to normal speed turns the sound on even if it was muted, while resetRate() keeps
    // the mute. At other speeds only the level drops to 0 and the sound buttons stay as they are.
    if (m_rateIndex == PlayerRules::kNormalRate)
        applyVolume();
    else
        m_engines.setOutputLevel(0);
    m_engines.setRate(PlayerRules::rateFactor(m_rateIndex));
    m_view.setButtonText(Id::RateLabel, PlayerRules::rateLabel(m_rateIndex));
    applyRateButtons();
}

void SoundAndPicture::applyRateButtons()
{
    m_view.setButtonEnabled(Id::RateLabel, m_rateIndex != PlayerRules::kNormalRate);
    m_view.setButtonEnabled(Id::Slower, m_rateIndex > 0);
    m_view.setButtonEnabled(Id::Faster, m_rateIndex < PlayerRules::kFastestReachable);
}

void SoundAndPicture::slower()
{
    // The index moves between 1 and 5, that is from 1/4x to 4x; the table's outer entries are not
    // reached by these commands.
    if (m_rateIndex <= PlayerRules::kSlowestReachable)
        return;
    --m_rateIndex;
    applyRate();
}

void SoundAndPicture::faster()
{
    if (m_rateIndex >= PlayerRules::kFastestReachable)
        return;
    ++m_rateIndex;
    applyRate();
}

void SoundAndPicture::normalSpeed()
{
    m_rateIndex = PlayerRules::kNormalRate;
    applyRate();
}

// ---- sound ----------------------------------------------------------------------------------

void SoundAndPicture::applyVolume()
{
    // Off normal speed the sound stays silent; the buttons still say the sound is on.
    m_engines.setOutputLevel(m_rateIndex == PlayerRules::kNormalRate ? PlayerRules::outputLevel(m_volume) : 0);
    // Records what the buttons say, not what is heard: at 2x it is true although the level is 0.
    // resetRate() relies on it to tell a mute from a silent speed.
    m_soundShown = true;
    m_view.setButtonVisible(Id::Sound, true);
    m_view.setButtonVisible(Id::NoSound, false);
}

void SoundAndPicture::mute()
{
    // The volume itself is kept, so soundOn() brings back the same level.
    m_engines.setOutputLevel(0);
    m_soundShown = false;
    m_view.setButtonVisible(Id::NoSound, true);
    m_view.setButtonVisible(Id::Sound, false);
}

void SoundAndPicture::soundOn()
{
    applyVolume();
}

void SoundAndPicture::volumeChanged(int value)
{
    m_wheelTarget = WheelTarget::Volume;
    // Member and setting take the same limited value, so the next start() finds what was last
    // used.
    m_volume = m_settings.volume = std::clamp(value, 0, 100);
    applyVolume();
    m_view.showSliderTip(View::Slider::Volume, QString::number(m_volume));
}

// ---- picture --------------------------------------------------------------------------------

void SoundAndPicture::applyBrightness()
{
    m_engines.setBrightness(PlayerRules::engineBrightness(m_brightness));
}

void SoundAndPicture::brightnessChanged(int value)
{
    m_wheelTarget = WheelTarget::Brightness;
    m_brightness = m_settings.brightness = std::clamp(value, 0, 100);
    applyBrightness();
    // The tip shows the engine's scale, not the slider's: 50 on the slider reads 0 and 100 reads
    // 150.
    m_view.showSliderTip(View::Slider::Brightness, QString::number(PlayerRules::engineBrightness(m_brightness)));
}

bool SoundAndPicture::wheel(int delta)
{
    if (m_wheelTarget == WheelTarget::Volume) {
        m_volume = m_settings.volume = PlayerRules::wheelStep(m_volume, delta);
        // The value did not come from the slider this time, so the thumb has to be moved to it.
        m_view.setSliderValue(View::Slider::Volume, m_volume);
        applyVolume();
        return true;
    }
    if (m_wheelTarget == WheelTarget::Brightness) {
        m_brightness = m_settings.brightness = PlayerRules::wheelStep(m_brightness, delta);
        m_view.setSliderValue(View::Slider::Brightness, m_brightness);
        applyBrightness();
        return true;
    }
    // Neither slider is the target, and false tells the caller that the step was not used.
    return false;
}

void SoundAndPicture::listLineChosen()
{
    // Only the volume lets go of the wheel here; a brightness target stays.
    if (m_wheelTarget == WheelTarget::Volume)
        m_wheelTarget = WheelTarget::None;
}

void SoundAndPicture::mirrorToggle(int camera, int videoChannels)
{
    // Holds the new state of whichever camera is switched, for the one engine call at the end.
    bool on = false;
    if (camera == 1) {
        on = m_mirrorCam1 = !m_mirrorCam1;
        m_settings.mirrorCam1 = on ? 1 : 0;
        m_view.setButtonText(Id::CameraLabel, frontTitle());
    } else if (camera == 2 && videoChannels > 1) {
        on = m_mirrorCam2 = !m_mirrorCam2;
        m_settings.mirrorCam2 = on ? 1 : 0;
        m_view.setRearMirrorMark(on);
    } else {
        // An unknown camera, or camera 2 of a recording with a single channel, changes neither
        // settings nor engines.
        return;
    }
    m_engines.setMirror(camera == 1 ? VideoChannel::Front : VideoChannel::Rear, on);
}
