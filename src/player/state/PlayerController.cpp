#include "PlayerController.h"

#include "AppSettings.h"
#include "CIniFile.h"
#include "MemoText.h"
#include "PlayerClockPort.h"
#include "PlayerEnginePort.h"
#include "PlayerViewPort.h"
#include "StorageCheck.h"
#include "TripStatsText.h"
#include "VideoChannel.h"

#include <QFileInfo>

#include <algorithm>

namespace {
using View = PlayerViewPort;
using Id = PlayerIds;
constexpr int kFilterButtons[] = {Id::NormalOn,  Id::NormalOff,  Id::EventOn,        Id::EventOff,
                                  Id::ParkingOn, Id::ParkingOff, Id::SortDescending, Id::SortAscending};
constexpr int kTransportButtons[] = {Id::Slower, Id::Faster,   Id::PrevFile, Id::Back5,
                                     Id::Pause,  Id::Forward5, Id::NextFile};
constexpr QChar kMirrorMark[] = {QChar(0x25D1), QChar(0x3000)};
}  // namespace

PlayerController::PlayerController(const Ports &ports, const TextTables &texts, AppSettings &settings, CIniFile *ini)
    : m_ports(ports),
      m_view(*ports.view),
      m_clock(*ports.clock),
      m_main(*ports.mainEngine),
      m_full(ports.fullScreenEngine),
      m_ownStorage(ports.storage ? nullptr : std::make_unique<StorageCheck>()),
      m_storage(ports.storage ? ports.storage : m_ownStorage.get()),
      m_texts(texts),
      m_settings(settings),
      m_ini(ini),
      m_capturePrint(*ports.view, *ports.clock, *ports.mainEngine, texts)
{
}

PlayerController::~PlayerController() = default;

void PlayerController::start()
{
    m_volume = std::clamp(m_settings.volume, 0, 100);
    m_brightness = std::clamp(m_settings.brightness, 0, 100);
    m_mirrorCam1 = m_settings.mirrorCam1 != 0;
    m_mirrorCam2 = m_settings.mirrorCam2 != 0;
    m_view.setButtonText(Id::CameraLabel, cameraTitle(1));
    m_view.setRearMirrorMark(m_mirrorCam2);
    m_view.setSliderValue(View::Slider::Volume, m_volume);
    m_view.setSliderValue(View::Slider::Brightness, m_brightness);
    applyVolume();
    setMode(Mode::Empty);
}

QString PlayerController::cameraTitle(int camera) const
{
    const bool on = camera == 1 ? m_mirrorCam1 : m_mirrorCam2;
    const QString name = m_texts.text(camera == 1 ? TextTables::Camera1 : TextTables::Camera2);
    return on ? QString(kMirrorMark, 2) + name : name;
}

QString PlayerController::recordingPath(int recording) const
{
    if (recording < 0 || recording >= int(m_recordings.size()))
        return {};
    return m_recordingFolder + m_recordings[size_t(recording)].relativePath();
}

QString PlayerController::openPath() const
{
    return engineOpen() ? recordingPath(m_currentRecording) : QString();
}

int PlayerController::positionMs() const
{
    const PlayerEnginePort *engine = (m_full && m_view.fullScreenVisible()) ? m_full : &m_main;
    return int(std::max<std::int64_t>(engine->positionMs(), 0));
}

bool PlayerController::engineOpen() const
{
    return m_mode == Mode::Playing || m_mode == Mode::Paused;
}

// ---- modes ----------------------------------------------------------------------------------

void PlayerController::resetTexts()
{
    m_notes.clearMemo();
    m_view.setText(View::Text::Time, QString());
    m_view.setTextTip(View::Text::Time, m_texts.text(TextTables::TipPlayTime));
    m_view.setText(View::Text::Title, QString());
    m_view.setText(View::Text::Speed, TripStatsText::resetSpeed());
    m_view.setText(View::Text::Distance, TripStatsText::resetDistance());
    m_view.setText(View::Text::AverageMax, TripStatsText::resetAverageMax());
    setPauseShown(true);
    m_view.showGaugeFrame(0);
    m_shownGaugeFrame = 0;
}

void PlayerController::setPauseShown(bool pauseShown)
{
    m_pauseShown = pauseShown;
    m_view.setButtonVisible(Id::Pause, pauseShown);
    m_view.setButtonVisible(Id::Play, !pauseShown);
}

void PlayerController::setMode(Mode mode)
{
    m_mode = mode;
    if (mode == Mode::Empty || mode == Mode::Listing) {
        m_clock.stop(MainTick);
        m_clock.stop(MapTick);
        m_durationSeconds = -1;
        m_currentRecording = -1;
        m_sliderThumbPixel = 0;
        m_positionDragging = false;
        m_videoChannels = 0;
        m_clock.start(SliderRedraw, 100);
        m_view.setMainVideoVisible(false);
        m_view.setRearVisible(false);
        m_view.setButtonEnabled(Id::Memo, false);
        m_view.setGraphVisible(false);  // its markers would ask about a recording no longer open
        resetTexts();
    }
    if (mode == Mode::Empty) {
        m_view.setMapVisible(false);
        m_notes.clear();
        m_track.clear();
        m_slider.clear();
        m_view.loadGraph();
        m_playlistPosition = -1;
        m_rateIndex = PlayerRules::kNormalRate;
        m_view.setButtonText(Id::RateLabel, PlayerRules::rateLabel(m_rateIndex));
        m_view.setButtonEnabled(Id::RateLabel, false);
        m_view.setListVisible(false);
        m_filters = {};
        for (int id : {Id::NormalOn, Id::EventOn, Id::ParkingOn})
            m_view.setButtonVisible(id, true);
        for (int id : {Id::NormalOff, Id::EventOff, Id::ParkingOff})
            m_view.setButtonVisible(id, false);
        m_ascending = true;
        m_view.setButtonVisible(Id::SortAscending, true);
        m_view.setButtonVisible(Id::SortDescending, false);
    } else if (mode == Mode::Listing) {
        m_view.setListVisible(true);
        m_view.setListEnabled(true);
        m_view.setButtonEnabled(Id::MapSwitch, true);
    }
    applyEnabling();
}

void PlayerController::applyEnabling()
{
    const bool fullShown = m_full && m_view.fullScreenVisible();
    m_enabling = PlayerRules::enabling(m_mode, fullShown, !m_notes.bookmarkFlags().empty());
    m_view.setButtonEnabled(Id::Capture, m_enabling.captureAndPrint);
    m_view.setButtonEnabled(Id::Print, m_enabling.captureAndPrint);
    m_view.setButtonEnabled(Id::FullScreen, m_enabling.fullScreen);
    for (int id : kFilterButtons)
        m_view.setButtonEnabled(id, m_enabling.filtersAndSort);
    for (int id : kTransportButtons)
        m_view.setButtonEnabled(id, m_enabling.transport);
    m_view.setButtonEnabled(Id::PrevBookmark, m_enabling.bookmarks);
    m_view.setButtonEnabled(Id::NextBookmark, m_enabling.bookmarks);
    if (m_enabling.transport)
        applyRateButtons();  // the rate buttons keep the rate rule's own enabling while a recording is open
}

void PlayerController::applyRateButtons()
{
    m_view.setButtonEnabled(Id::RateLabel, m_rateIndex != PlayerRules::kNormalRate);
    m_view.setButtonEnabled(Id::Slower, m_rateIndex > 0);
    m_view.setButtonEnabled(Id::Faster, m_rateIndex < PlayerRules::kFastestReachable);
}

// ---- folder ---------------------------------------------------------------------------------

void PlayerController::folderCommand()
{
    if (busy())
        return;
    const bool wasRunning = m_mode == Mode::Playing;
    if (wasRunning)
        pause();
    const QString folder = m_view.chooseFolder(m_texts.text(TextTables::SelectDrive), m_settings.lastFolder);
    if (folder.isEmpty()) {
        if (wasRunning)
            play();
        return;
    }
    openFolder(folder);
}

void PlayerController::openFolder(const QString &chosen)
{
    QString folder = chosen;
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    m_settings.lastFolder = folder;
    m_recordingFolder = folder;
    if (m_ini)
        AppSettings::writeFolder(*m_ini, folder);
    if (engineOpen())
        stop();
    m_recordings.clear();
    m_playlist.clear();
    setMode(Mode::Empty);
    m_storage->remember(folder);
    auto found = m_view.loadFolder(folder);
    if (found && !found->empty()) {
        m_recordings = std::move(*found);
        refill();
        setMode(Mode::Listing);
        m_view.mapFolderOpened();
    }
}

void PlayerController::refill()
{
    const auto mapping = RecordingListFill::playList(m_recordings, m_ascending, m_filters, m_currentRecording);
    m_playlist = mapping.playlist;
    m_playlistPosition = mapping.playlistPosition;
    m_view.fillList(m_recordings, m_ascending, m_filters.normal, m_filters.event, m_filters.parking,
                    m_currentRecording);
}

void PlayerController::cardGone()
{
    m_recordings.clear();
    m_playlist.clear();
    m_playlistPosition = -1;
    m_currentRecording = -1;
    m_view.showEmptyList();
    m_view.warn(TextTables::DiskRemoved);
}

// ---- play list --------------------------------------------------------------------------------

void PlayerController::selectListItem(int line)
{
    m_view.selectLine(line);
    if (m_wheelTarget == WheelTarget::Volume)
        m_wheelTarget = WheelTarget::None;
}

void PlayerController::playListItem(int line)
{
    if (line == m_playlistPosition || line < 0 || line >= int(m_playlist.size()))
        return;
    setMode(Mode::Listing);
    m_view.setListEnabled(false);
    m_view.setPlayingLine(line);
    m_playlistPosition = line;
    m_currentRecording = m_playlist[size_t(line)];
    m_view.setCursor(View::Cursor::Wait);
    const bool opened = openRecording();
    if (!opened) {
        // Nothing plays: the line must not stay marked, and a second try must be possible.
        m_view.setPlayingLine(-1);
        m_playlistPosition = -1;
        m_currentRecording = -1;
        if (!m_storage->folderPresent(m_recordingFolder))
            cardGone();
        else
            m_view.warn(TextTables::FileNotAvailable);
    }
    m_view.setCursor(View::Cursor::Arrow);
    m_view.setListEnabled(true);
    if (opened) {
        showStatistics();
        play();
    }
}

void PlayerController::listEnter(int selectedLine)
{
    if (selectedLine < 0 || selectedLine >= int(m_playlist.size()))
        return;
    if (selectedLine != m_playlistPosition) {
        playListItem(selectedLine);
    } else if (m_full && m_view.fullScreenVisible()) {
        if (m_full->videoChannelCount() > 1)
            m_view.switchFullScreenCamera();
    } else if (engineOpen()) {
        fullScreenCommand();
    }
}

bool PlayerController::openRecording()
{
    const QString path = recordingPath(m_currentRecording);
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return false;
    // The track and the folder's notes are read on a worker while the engine opens. The notes are
    // not touched here until the worker is done.
    const RecordingRecord &record = m_recordings[size_t(m_currentRecording)];
    struct Read {
        TelemetryTrack track;
        RecordingIndex::LoadResult index;
    };
    auto reading = m_reader.post([load = m_ports.loadTrack, path, &notes = m_notes,
                                  folder = m_recordingFolder + record.folderPrefix, recId = record.recId] {
        Read read;
        read.index = notes.load(folder, recId);
        if (!load || !load(path, read.track))
            read.track.clear();
        return read;
    });
    if (!m_main.open(path)) {
        reading.wait();
        m_notes.closeIndex();  // no bookmark or memo belongs to a recording that does not play
        return false;
    }
    m_durationSeconds = int(m_main.durationMs() / 1000);
    m_view.setText(View::Text::Time, PlayerRules::timeText(0, m_durationSeconds));
    m_view.setText(View::Text::Title, record.baseName + QLatin1Char('.') + record.extension);
    if (m_rateIndex == PlayerRules::kNormalRate && m_soundShown)
        applyVolume();
    else if (m_rateIndex != PlayerRules::kNormalRate)
        setOutputLevel(0);
    m_main.setRate(PlayerRules::rateFactor(m_rateIndex));
    m_videoChannels = m_main.videoChannelCount();
    applyPictureSettings(m_main);
    // The full-screen engine opens the same file when full screen is first asked for:
    // a second decoder set costs as much as the first and is rarely needed.
    closeFullScreenEngine();
    m_view.setMainVideoVisible(true);
    if (m_videoChannels > 1)
        m_clock.start(ShowRear, 200);
    Read read = reading.get();
    m_track = std::move(read.track);
    // Where the satellites told the camera clock's error, the time text's tip shows it.
    const std::optional<std::int64_t> clockOffset = m_track.clockOffsetSeconds();
    m_view.setTextTip(View::Text::Time, clockOffset ? PlayerRules::cameraClockText(*clockOffset, m_texts)
                                                    : m_texts.text(TextTables::TipPlayTime));
    showIndex(read.index);
    m_view.setButtonEnabled(Id::Memo, true);
    return true;
}

void PlayerController::ensureFullScreenOpen()
{
    if (!m_full || m_fullOpen)
        return;
    const QString path = recordingPath(m_currentRecording);
    m_fullOpen = m_full->open(path);
    m_full->setRate(PlayerRules::rateFactor(m_rateIndex));
    applyPictureSettings(*m_full);
}

void PlayerController::applyPictureSettings(PlayerEnginePort &engine)
{
    for (const VideoChannel channel : {VideoChannel::Front, VideoChannel::Rear}) {
        if (videoStreamIndex(channel) >= m_videoChannels)
            break;
        engine.setBrightness(channel, PlayerRules::engineBrightness(m_brightness));
        engine.setMirror(channel, channel == VideoChannel::Front ? m_mirrorCam1 : m_mirrorCam2);
    }
}

void PlayerController::showIndex(const RecordingIndex::LoadResult &loaded)
{
    m_notes.show(loaded, m_durationSeconds);
    m_slider.build(m_durationSeconds);
    m_view.loadGraph();
}

void PlayerController::showStatistics()
{
    if (m_track.distanceMeters() > 0)
        m_view.setText(View::Text::Distance, TripStatsText::distance(m_track));
    m_view.setText(View::Text::AverageMax, TripStatsText::averageMax(m_track));
    m_view.setGraphVisible(true);
    m_view.setMapVisible(m_settings.mapVisible != 0);
}

// ---- transport ----------------------------------------------------------------------------------

void PlayerController::play()
{
    const bool fullShown = m_full && m_view.fullScreenVisible();
    PlayerEnginePort *target = fullShown ? m_full : &m_main;
    PlayerEnginePort *source = (m_full && m_fullScreenActive) ? m_full : &m_main;
    if (source != target) {
        // Hand the position over from the engine that was playing to the one now shown.
        const std::int64_t position = source->positionMs();
        source->stop();
        target->seek(int(std::max<std::int64_t>(position, 0)));
    }
    m_fullScreenActive = fullShown;
    setMode(Mode::Playing);
    m_clock.start(MainTick, 1000);
    m_clock.start(MapTick, 1000);
    setPauseShown(true);
    // The decoders wake last: they take every core at once, and the window's own work would wait.
    target->run();
}

void PlayerController::pause()
{
    m_main.pause();
    if (m_full)
        m_full->pause();
    setMode(Mode::Paused);
    m_clock.stop(MainTick);
    m_clock.stop(MapTick);
    setPauseShown(false);
}

void PlayerController::closeEngines()
{
    m_main.closeMedia();
    closeFullScreenEngine();
}

void PlayerController::closeFullScreenEngine()
{
    if (m_full) {
        m_view.setFullScreenVisible(false);
        m_full->stop();
        m_full->closeMedia();
        m_fullOpen = false;
    }
    m_fullScreenActive = false;
}

void PlayerController::stop()
{
    pause();
    closeEngines();
    m_view.setText(View::Text::Time, PlayerRules::timeText(0, std::max(m_durationSeconds, 0)));
    m_view.setText(View::Text::Speed, TripStatsText::resetSpeed());
    m_view.showGaugeFrame(0);
    m_shownGaugeFrame = 0;
    m_view.setSliderValue(View::Slider::Position, 0);
    m_currentSecond = 0;
    m_sliderThumbPixel = 0;
    moveMapsTo(0);
}

void PlayerController::seekBoth(int second)
{
    m_main.seek(second * 1000);
    if (m_full)
        m_full->seek(second * 1000);
}

void PlayerController::moveTo(int second)
{
    seekBoth(second);
    m_currentSecond = second;
    m_sliderThumbPixel = m_slider.pixel(second);
    m_clock.start(SliderRedraw, 100);
    m_view.setText(View::Text::Time, PlayerRules::timeText(second, m_durationSeconds));
    moveMapsTo(second);
}

void PlayerController::moveMapsTo(int second)
{
    const GeoPoint at = m_track.positionAt(second);  // no fix outside the track
    if (at.hasFix())
        m_view.showMapPosition(at.latitude, at.longitude);
}

void PlayerController::mapCommand()
{
    m_settings.mapVisible = m_settings.mapVisible ? 0 : 1;
    m_view.setMapVisible(m_settings.mapVisible != 0);
}

void PlayerController::previousStep()
{
    if (!engineOpen())
        return;
    moveTo(std::max(positionMs() / 1000 - 5, 0));
}

void PlayerController::nextStep()
{
    if (!engineOpen())
        return;
    moveTo(std::min(positionMs() / 1000 + 5, m_durationSeconds));
}

void PlayerController::previousFile()
{
    closeEngines();
    if (!m_playlist.empty() && m_playlistPosition - 1 >= 0) {
        const int line = m_playlistPosition - 1;
        selectListItem(line);
        playListItem(line);
        return;
    }
    backToListing();
}

void PlayerController::nextFile()
{
    closeEngines();
    if (m_playlistPosition >= 0 && m_playlistPosition + 1 < int(m_playlist.size())) {
        const int line = m_playlistPosition + 1;
        selectListItem(line);
        playListItem(line);
        return;
    }
    backToListing();
}

void PlayerController::backToListing()
{
    setMode(Mode::Listing);
    m_view.selectLine(-1);
    if (!m_playlist.empty())
        m_view.setPlayingLine(-1);
    m_playlistPosition = -1;
}

void PlayerController::seekAndPause(int second)
{
    if (!engineOpen())
        return;
    // Without a known length the strip counts in percent, and its seconds have no end to keep to.
    second = std::max(second, 0);
    if (m_durationSeconds >= 1)
        second = std::min(second, m_durationSeconds);
    moveTo(second);
    pause();
}

// ---- rate and sound -----------------------------------------------------------------------------

void PlayerController::setOutputLevel(int level)
{
    m_outputLevel = level;
    m_main.setOutputLevel(level);
    if (m_full)
        m_full->setOutputLevel(level);
}

void PlayerController::applyVolume()
{
    // Off normal speed the sound stays silent; the buttons still say the sound is on.
    setOutputLevel(m_rateIndex == PlayerRules::kNormalRate ? PlayerRules::outputLevel(m_volume) : 0);
    m_soundShown = true;
    m_view.setButtonVisible(Id::Sound, true);
    m_view.setButtonVisible(Id::NoSound, false);
}

void PlayerController::applyRate()
{
    if (m_rateIndex == PlayerRules::kNormalRate)
        applyVolume();
    else
        setOutputLevel(0);
    const double factor = PlayerRules::rateFactor(m_rateIndex);
    m_main.setRate(factor);
    if (m_full)
        m_full->setRate(factor);
    m_view.setButtonText(Id::RateLabel, PlayerRules::rateLabel(m_rateIndex));
    applyRateButtons();
}

void PlayerController::slower()
{
    if (m_rateIndex <= PlayerRules::kSlowestReachable)
        return;
    --m_rateIndex;
    applyRate();
}

void PlayerController::faster()
{
    if (m_rateIndex >= PlayerRules::kFastestReachable)
        return;
    ++m_rateIndex;
    applyRate();
}

void PlayerController::normalSpeed()
{
    m_rateIndex = PlayerRules::kNormalRate;
    applyRate();
}

void PlayerController::mute()
{
    setOutputLevel(0);
    m_soundShown = false;
    m_view.setButtonVisible(Id::NoSound, true);
    m_view.setButtonVisible(Id::Sound, false);
}

void PlayerController::soundOn()
{
    applyVolume();
}

void PlayerController::applyBrightness()
{
    const int value = PlayerRules::engineBrightness(m_brightness);
    for (PlayerEnginePort *engine : {&m_main, m_full}) {
        if (!engine)
            continue;
        engine->setBrightness(VideoChannel::Front, value);
        if (m_videoChannels > 1)
            engine->setBrightness(VideoChannel::Rear, value);
    }
}

// ---- view ---------------------------------------------------------------------------------------

void PlayerController::fullScreenCommand()
{
    if (!m_full || !m_view.hasFullScreen() || !engineOpen())
        return;
    if (m_view.fullScreenVisible()) {
        m_view.setMainVideoVisible(true);
        if (m_videoChannels > 1)
            m_view.setRearVisible(true);
        m_view.setFullScreenVisible(false);
    } else {
        ensureFullScreenOpen();
        m_view.setMainVideoVisible(false);
        m_view.setRearVisible(false);
        m_view.setFullScreenVisible(true);
    }
    play();
}

void PlayerController::mirrorToggle(int camera)
{
    if (m_full && m_view.fullScreenVisible())
        return;
    bool on = false;
    if (camera == 1) {
        on = m_mirrorCam1 = !m_mirrorCam1;
        m_settings.mirrorCam1 = on ? 1 : 0;
        m_view.setButtonText(Id::CameraLabel, cameraTitle(1));
    } else if (camera == 2 && m_videoChannels > 1) {
        on = m_mirrorCam2 = !m_mirrorCam2;
        m_settings.mirrorCam2 = on ? 1 : 0;
        m_view.setRearMirrorMark(on);
    } else {
        return;
    }
    const VideoChannel channel = camera == 1 ? VideoChannel::Front : VideoChannel::Rear;
    m_main.setMirror(channel, on);
    if (m_full)
        m_full->setMirror(channel, on);
}

void PlayerController::kindFilter(RecordingKind kind, bool on)
{
    if (m_mode == Mode::Empty)
        return;
    bool &flag = kind == RecordingKind::Normal  ? m_filters.normal
                 : kind == RecordingKind::Event ? m_filters.event
                                                : m_filters.parking;
    if (!on) {
        const int shown = int(m_filters.normal) + int(m_filters.event) + int(m_filters.parking);
        if (!flag || shown <= 1)
            return;  // at least one kind stays listed
    }
    flag = on;
    const int onId = kind == RecordingKind::Normal  ? Id::NormalOn
                     : kind == RecordingKind::Event ? Id::EventOn
                                                    : Id::ParkingOn;
    const int offId = kind == RecordingKind::Normal  ? Id::NormalOff
                      : kind == RecordingKind::Event ? Id::EventOff
                                                     : Id::ParkingOff;
    m_view.setButtonVisible(onId, on);
    m_view.setButtonVisible(offId, !on);
    m_playlistPosition = -1;
    refill();
}

void PlayerController::sortCommand()
{
    if (m_mode == Mode::Empty)
        return;
    m_ascending = !m_ascending;
    m_view.setButtonVisible(Id::SortAscending, m_ascending);
    m_view.setButtonVisible(Id::SortDescending, !m_ascending);
    if (m_playlist.size() >= 2)
        refill();
}

void PlayerController::aboutCommand()
{
    aroundModalWindow([this] { m_view.showAbout(); });
}

void PlayerController::settingsCommand()
{
    aroundModalWindow([this] { m_view.showSettings(); });
}

void PlayerController::aroundModalWindow(const std::function<void()> &show)
{
    // Out of full screen and paused while the window is up; playing again after it if it was.
    if (busy())
        return;
    if (m_full && m_view.fullScreenVisible())
        fullScreenCommand();
    const bool wasRunning = m_mode == Mode::Playing;
    if (wasRunning)
        pause();
    show();
    if (wasRunning)
        play();
}

void PlayerController::minimiseCommand()
{
    if (busy())
        return;
    if (m_full && m_view.fullScreenVisible())
        fullScreenCommand();
    m_view.minimise();
}

void PlayerController::setBusy(bool busy, int clearAfterMs)
{
    m_capturePrint.setBusy(busy, clearAfterMs);
}

CaptureAndPrint::Moment PlayerController::captureMoment() const
{
    CaptureAndPrint::Moment moment;
    moment.recording = openPath();
    moment.second = positionMs() / 1000;
    moment.videoChannels = m_videoChannels;
    moment.memo = m_notes.memo();
    return moment;
}

void PlayerController::captureCommand()
{
    if (busy() || !engineOpen())
        return;
    setBusy(true, 3000);
    m_view.setPlayerEnabled(false);
    const bool wasRunning = m_mode == Mode::Playing;
    if (wasRunning)
        pause();
    m_capturePrint.capture(captureMoment(), m_track);
    m_view.setPlayerEnabled(true);
    if (wasRunning)
        play();
}

// ---- report ----------------------------------------------------------------------------------

void PlayerController::printCommand()
{
    if (busy() || !engineOpen())
        return;
    setBusy(true, 6000);
    m_view.setPlayerEnabled(false);
    // Paused for the report and left paused: the driver hands over the moment, not the drive.
    if (m_mode == Mode::Playing)
        pause();
    m_capturePrint.print(captureMoment(), m_track);  // enables the player again at the end
}

// ---- bookmarks and memo -------------------------------------------------------------------------

void PlayerController::memoCommand()
{
    if (!engineOpen())
        return;
    const bool wasRunning = m_mode == Mode::Playing;
    if (wasRunning)
        pause();
    m_view.editMemo(MemoText::shown(m_notes.memo()),
                    [this, recording = openPath()](const QString &text) { return saveMemo(recording, text); });
    if (wasRunning)
        play();
}

bool PlayerController::saveMemo(const QString &recording, const QString &text)
{
    return m_notes.saveMemo(recording, openPath(), text);
}

bool PlayerController::addBookmark(const QString &recording, int second)
{
    return m_notes.addBookmark(recording, openPath(), second);
}

bool PlayerController::removeBookmark(const QString &recording, int second)
{
    return m_notes.removeBookmark(recording, openPath(), second);
}

void PlayerController::previousBookmark()
{
    if (m_notes.bookmarkFlags().empty() || !engineOpen())
        return;
    const int target = PlayerRules::previousBookmark(m_notes.bookmarkFlags(), positionMs() / 1000);
    if (target >= 0)
        moveTo(target);
}

void PlayerController::nextBookmark()
{
    if (m_notes.bookmarkFlags().empty() || !engineOpen())
        return;
    const int target = PlayerRules::nextBookmark(m_notes.bookmarkFlags(), positionMs() / 1000, m_durationSeconds);
    if (target >= 0)
        moveTo(target);
}

// ---- keys, wheel, sliders -----------------------------------------------------------------------

bool PlayerController::keyPressed(Key key)
{
    switch (key) {
    case Key::Space:
        if (engineOpen())
            m_pauseShown ? pause() : play();
        return true;
    case Key::Enter:
        if (engineOpen()) {
            const bool fullShown = m_full && m_view.fullScreenVisible();
            if (fullShown && m_videoChannels > 1)
                m_view.switchFullScreenCamera();
            else if (!fullShown)
                fullScreenCommand();
        }
        return true;
    case Key::Escape:
        if (engineOpen() && m_full && m_view.fullScreenVisible())
            fullScreenCommand();
        return true;
    case Key::One: mirrorToggle(1); return true;
    case Key::Two: mirrorToggle(2); return true;
    }
    return false;
}

bool PlayerController::wheel(int delta)
{
    if (m_wheelTarget == WheelTarget::Volume) {
        m_volume = m_settings.volume = PlayerRules::wheelStep(m_volume, delta);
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
    return false;
}

QString PlayerController::positionHover(int x) const
{
    if (m_slider.isEmpty())
        return PlayerRules::clockText(0);
    return PlayerRules::clockText(SliderPixelTable::hoverShownSecond(m_slider.secondAtHover(x)));
}

void PlayerController::positionClick(int x, bool inside)
{
    // With nothing open the press still ends in positionDragEnd, which puts the thumb back at 0.
    m_positionDragging = true;
    if (m_durationSeconds < 0)
        return;
    m_view.setCursor(View::Cursor::Hand);
    positionDragMove(x, inside);
}

void PlayerController::positionDragMove(int x, bool inside)
{
    if (m_durationSeconds < 0)
        return;
    m_dragTargetSecond = m_slider.secondAtClick(x);
    m_sliderThumbPixel = m_slider.pixel(m_dragTargetSecond);
    m_clock.start(SliderRedraw, 100);
    if (inside)
        m_view.showSliderTip(View::Slider::Position, PlayerRules::clockText(m_dragTargetSecond));
    else
        m_view.hideSliderTip(View::Slider::Position);
}

void PlayerController::positionDragEnd()
{
    m_positionDragging = false;
    m_view.setCursor(View::Cursor::Arrow);
    m_view.hideSliderTip(View::Slider::Position);
    if (m_durationSeconds < 0) {
        m_sliderThumbPixel = 0;
        m_clock.start(SliderRedraw, 100);
        return;
    }
    m_dragTargetSecond = std::min(m_dragTargetSecond, m_durationSeconds);
    m_sliderThumbPixel = m_slider.pixel(m_dragTargetSecond);
    m_clock.start(SliderRedraw, 100);
    if (engineOpen())
        seekBoth(m_dragTargetSecond);
    moveMapsTo(m_dragTargetSecond);
    m_currentSecond = m_dragTargetSecond;
    m_view.setText(View::Text::Time, PlayerRules::timeText(m_currentSecond, m_durationSeconds));
}

void PlayerController::volumeChanged(int value)
{
    m_wheelTarget = WheelTarget::Volume;
    m_volume = m_settings.volume = std::clamp(value, 0, 100);
    applyVolume();
    m_view.showSliderTip(View::Slider::Volume, QString::number(m_volume));
}

void PlayerController::brightnessChanged(int value)
{
    m_wheelTarget = WheelTarget::Brightness;
    m_brightness = m_settings.brightness = std::clamp(value, 0, 100);
    applyBrightness();
    m_view.showSliderTip(View::Slider::Brightness, QString::number(PlayerRules::engineBrightness(m_brightness)));
}

// ---- timers -------------------------------------------------------------------------------------

void PlayerController::onTimer(int id)
{
    switch (id) {
    case SliderRedraw:
        m_clock.stop(SliderRedraw);
        m_view.setSliderValue(View::Slider::Position, m_sliderThumbPixel);
        m_view.setSliderValue(View::Slider::Volume, m_volume);
        m_view.setSliderValue(View::Slider::Brightness, m_brightness);
        break;
    case MainTick: mainTick(); break;
    case ShowRear:
        m_clock.stop(ShowRear);
        if (engineOpen() && m_videoChannels > 1 && !(m_full && m_view.fullScreenVisible()))
            m_view.setRearVisible(true);
        break;
    case MapTick: moveMapsTo(m_currentSecond); break;
    default: m_capturePrint.onTimer(id); break;
    }
}

void PlayerController::mainTick()
{
    if (!engineOpen())
        return;
    m_currentSecond = positionMs() / 1000;
    if (m_currentSecond >= m_durationSeconds) {
        nextFile();
        return;
    }
    const int frame = m_track.isEmpty() ? 0 : PlayerRules::gaugeFrame(m_track.speedAt(m_currentSecond));
    if (frame != m_shownGaugeFrame) {
        m_view.showGaugeFrame(frame);
        m_shownGaugeFrame = frame;
    }
    m_view.setText(View::Text::Time, PlayerRules::timeText(m_currentSecond, m_durationSeconds));
    m_view.setText(View::Text::Speed, TripStatsText::currentSpeed(m_track, m_currentSecond));
    if (!m_positionDragging) {
        m_sliderThumbPixel = m_slider.pixel(m_currentSecond);
        m_view.setSliderValue(View::Slider::Position, m_sliderThumbPixel);
    }
}
