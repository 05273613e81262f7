/*
 * Carries out the player's commands, mouse input and timer ticks around one mode: Empty, Listing,
 * Playing or Paused. openFolder() fills the list, playListItem() opens a line's recording, and
 * play() and pause() switch between the two open modes; setMode() does the resets and the enabling
 * that go with a change. While a recording plays, mainTick() updates the readouts, cues the
 * following recording of the same drive and goes on to the next file at the end. Commands that
 * bring up a window pause the playback around it.
 */
#include "PlayerController.h"

#include "AppSettings.h"
#include "CIniFile.h"
#include "DriveFinder.h"
#include "MemoText.h"
#include "PlayerClockPort.h"
#include "PlayerEnginePort.h"
#include "PlayerViewPort.h"
#include "RecordingName.h"
#include "StorageCheck.h"
#include "TripReadout.h"
#include "VideoChannel.h"

#include <QFileInfo>

#include <algorithm>
#include <optional>

namespace {
using View = PlayerViewPort;
using Id = PlayerIds;
constexpr int kFilterButtons[] = {Id::NormalOn,  Id::NormalOff,  Id::EventOn,        Id::EventOff,
                                  Id::ParkingOn, Id::ParkingOff, Id::SortDescending, Id::SortAscending};
// Play isn't listed, because setPauseShown() shows or hides it together with Pause.
constexpr int kTransportButtons[] = {Id::Slower, Id::Faster,   Id::PrevFile, Id::Back5,
                                     Id::Pause,  Id::Forward5, Id::NextFile};
}  // namespace

// The view, the clock and the main engine are dereferenced here and must not be null. The full
// screen engine, the storage check and the ini file may be; without a storage check the controller
// makes its own. Members are initialised in the order of their declaration, so m_ownStorage has to
// be declared before m_storage, and m_engines before m_sound.
PlayerController::PlayerController(const Ports &ports, const TextTables &texts, AppSettings &settings, CIniFile *ini)
    : m_ports(ports),
      m_view(*ports.view),
      m_clock(*ports.clock),
      m_engines(*ports.mainEngine, ports.fullScreenEngine, *ports.view),
      m_sound(*ports.view, m_engines, texts, settings),
      m_readout(*ports.view, texts),
      m_ownStorage(ports.storage ? nullptr : std::make_unique<StorageCheck>()),
      m_storage(ports.storage ? ports.storage : m_ownStorage.get()),
      m_texts(texts),
      m_settings(settings),
      m_ini(ini),
      m_capturePrint(*ports.view, *ports.clock, *ports.mainEngine, texts)
{
    m_engines.setNextStartedHandler([this] { nextRecordingStarted(); });
    // Progress, new facts and the end of the reading, in this order. The last one ignores its
    // argument and takes the progress display down with the final counts.
    m_places.setCallbacks({[this](int done, int total) { m_view.showPlacesProgress(done, total, true); },
                           [this](const CardPlaces::Facts &facts) { placesFacts(facts); },
                           [this](bool) { m_view.showPlacesProgress(m_places.done(), m_places.total(), false); }});
}

// Defined where StorageCheck is a complete type, which the unique_ptr needs in order to delete it.
PlayerController::~PlayerController() = default;

void PlayerController::start()
{
    m_sound.start();
    setMode(Mode::Empty);
}

QString PlayerController::openPath() const
{
    return engineOpen() ? m_list.path(m_list.recording()) : QString();
}

// Judged by the mode alone. openRecording() opens the engine while the mode is still Listing, so
// this stays false until play() has set Playing, and steps that depend on it must come after that.
bool PlayerController::engineOpen() const
{
    return m_mode == Mode::Playing || m_mode == Mode::Paused;
}

// ---- modes ----------------------------------------------------------------------------------

void PlayerController::resetTexts()
{
    m_notes.clearMemo();
    m_readout.reset();
    setPauseShown(true);
}

// Play and Pause lie on the same place in the window, so exactly one of them is visible. The flag
// is also what the Space key goes by.
void PlayerController::setPauseShown(bool pauseShown)
{
    m_pauseShown = pauseShown;
    m_view.setButtonVisible(Id::Pause, pauseShown);
    m_view.setButtonVisible(Id::Play, !pauseShown);
}

// Empty and Listing drop whatever belonged to an open recording, even when the mode was the same
// before; Playing and Paused keep it. The engines are not closed here, that is up to the callers.
void PlayerController::setMode(Mode mode)
{
    m_mode = mode;
    if (mode == Mode::Empty || mode == Mode::Listing) {
        m_clock.stop(MainTick);
        m_clock.stop(MapTick);
        // -1 stands for no recording, and the slider methods test for it; a recording shorter than
        // a second has the length 0.
        m_durationSeconds = -1;
        m_list.forgetRecording();
        m_position.reset();
        m_videoChannels = 0;
        // Works as a one-shot, since its handler stops it. Starting it again restarts the period,
        // so several changes within 100 ms move the sliders once.
        m_clock.start(SliderRedraw, 100);
        m_view.setMainVideoVisible(false);
        m_view.setRearVisible(false);
        m_view.setButtonEnabled(Id::Memo, false);
        m_view.setGraphVisible(false);  // its markers would ask about a recording no longer open
        m_marking.showOn({}, 0, -1, nullptr);
        resetTexts();
    }
    if (mode == Mode::Empty) {
        m_view.setMapVisible(false);
        m_notes.clear();
        m_track.clear();
        m_position.clear();
        m_view.loadGraph();
        m_list.resetView();
        m_sound.resetRate();
        m_view.setListVisible(false);
    } else if (mode == Mode::Listing) {
        m_view.setListVisible(true);
        m_view.setListEnabled(true);
        m_view.setButtonEnabled(Id::MapSwitch, true);
    }
    // Has to come last, because the enabling is worked out from the new mode and from the bookmark
    // flags left after the resets above.
    applyEnabling();
}

void PlayerController::applyEnabling()
{
    m_enabling = PlayerRules::enabling(m_mode, m_engines.fullScreenShown(), !m_notes.bookmarkFlags().empty());
    m_view.setButtonEnabled(Id::Capture, m_enabling.captureAndPrint);
    m_view.setButtonEnabled(Id::Print, m_enabling.captureAndPrint);
    m_view.setButtonEnabled(Id::FullScreen, m_enabling.fullScreen);
    for (int id : kFilterButtons)
        m_view.setButtonEnabled(id, m_enabling.filtersAndSort);
    for (int id : kTransportButtons)
        m_view.setButtonEnabled(id, m_enabling.transport);
    m_view.setButtonEnabled(Id::PrevBookmark, m_enabling.bookmarks);
    m_view.setButtonEnabled(Id::NextBookmark, m_enabling.bookmarks);
    // Must follow the loop above, which has just enabled Slower and Faster without regard to the
    // current rate.
    if (m_enabling.transport)
        m_sound.applyRateButtons();  // the rate buttons keep the rate rule's own enabling while a recording is open
}

// ---- folder ---------------------------------------------------------------------------------

void PlayerController::folderCommand()
{
    if (busy())
        return;
    // Only a cancelled dialog resumes the playback; a chosen folder ends the recording in
    // openFolder().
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
    // "D:/card" becomes "D:/card/", the one form that the settings, the list and the storage check
    // all get.
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    m_settings.lastFolder = folder;
    if (m_ini)
        AppSettings::writeFolder(*m_ini, folder);
    // Done while the old list and track are still in place, because stop() moves the map back to
    // second 0 of that track.
    if (engineOpen())
        stop();
    m_marking.clear();  // a clip lies in one drive, and this folder holds others
    forgetPlaces();
    m_list.openFolder(folder);
    setMode(Mode::Empty);
    m_storage->remember(folder);
    // No result and an empty one end alike: the mode stays Empty and the list hidden, though the
    // folder is already remembered as the last one.
    auto found = m_view.loadFolder(folder);
    if (found && !found->recordings.empty()) {
        m_list.setRecordings(std::move(found->recordings), std::move(found->drives));
        setMode(Mode::Listing);
        m_view.mapFolderOpened();
        // Has to follow setRecordings(), since the reading works on the recordings the list shares
        // with it.
        m_places.start(folder, m_list.sharedRecordings());
        m_view.showPlacesProgress(0, 0, true);
    }
}

void PlayerController::forgetPlaces()
{
    m_places.forget();
    m_view.showPlacesProgress(0, 0, false);
    m_list.setRecordingFacts({}, {});  // lengths of another card's recordings
    m_route = {};
    // -2 is the key showRoute() uses for no route at all. The stale flag makes its next call build
    // the route anew even if the key comes out the same.
    m_routeDrive = -2;
    m_routeStale = true;
    m_view.showMapRoute(m_route);
}

void PlayerController::cardGone()
{
    forgetPlaces();
    m_list.clear();
    m_view.warn(TextTables::DiskRemoved);
}

// ---- play list --------------------------------------------------------------------------------

void PlayerController::selectListItem(int line)
{
    m_view.selectLine(line);
    m_sound.listLineChosen();
}

// Opens the recording of a line and starts it. The line already marked is refused, so whoever
// wants it opened again must call unchoose() first, as playAt() does.
void PlayerController::playListItem(int line)
{
    if (line == m_list.line() || !m_list.hasLine(line))
        return;
    // Clears what belonged to the previous recording. It also makes the list forget its recording,
    // so choose() has to come afterwards.
    setMode(Mode::Listing);
    m_view.setListEnabled(false);
    m_view.setPlayingLine(line);
    m_list.choose(line);
    m_view.setCursor(View::Cursor::Wait);
    const bool opened = openRecording();
    if (!opened) {
        // Nothing plays: the line must not stay marked, and a second try must be possible.
        m_view.setPlayingLine(-1);
        m_list.unchoose();
        // Looked at only after a failure: it tells a card that is gone, which clears the whole
        // list, from a single file that won't open.
        if (!m_storage->folderPresent(m_list.folder()))
            cardGone();
        else
            m_view.warn(TextTables::FileNotAvailable);
    }
    m_view.setCursor(View::Cursor::Arrow);
    m_view.setListEnabled(true);
    // showRoute() comes after play(), because it counts the recording as open only in the modes
    // Playing and Paused.
    if (opened) {
        showStatistics();
        play();
        showRoute();
    }
}

void PlayerController::listEnter(int selectedLine)
{
    if (!m_list.hasLine(selectedLine))
        return;
    // Enter on another line plays that line; on the line already playing it acts on the picture
    // instead.
    if (selectedLine != m_list.line())
        playListItem(selectedLine);
    else
        enterOnPicture();
}

void PlayerController::playDrive(int drive)
{
    const int line = m_list.firstLineOf(drive);
    if (line < 0)
        return;
    selectListItem(line);
    playListItem(line);
}

void PlayerController::enterOnPicture()
{
    if (!engineOpen())
        return;
    // The first Enter goes to full screen, and further ones switch the camera if there are two or
    // more. The way back is Escape.
    if (!m_engines.fullScreenShown())
        fullScreenCommand();
    else if (m_videoChannels > 1)
        m_view.switchFullScreenCamera();
}

// Opens the recording the list has chosen and fills the texts, notes, track and marks for it. With
// cued set the engine is playing it already, so only the folder's notes are read anew. On false
// the caller has to take back the line's marking.
bool PlayerController::openRecording(bool cued)
{
    const QString path = m_list.path(m_list.recording());
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return false;
    // The track and the folder's notes are read on a worker while the engine opens. The notes are
    // not touched here until the worker is done.
    const RecordingRecord &record = m_list.recordings()[size_t(m_list.recording())];
    struct Read {
        TelemetryTrack track;
        RecordingIndex::LoadResult index;
    };
    // A cued recording's track was built while it was cued.
    const auto loadTrack = cued ? decltype(m_ports.loadTrack)() : m_ports.loadTrack;
    // For a cued recording the loader is an empty function, so the worker reads the index alone
    // and hands back an empty track, which is replaced further down.
    auto reading = m_reader.post([load = loadTrack, path, &notes = m_notes,
                                  folder = m_list.folder() + record.folderPrefix(), recId = record.recId] {
        Read read;
        read.index = notes.load(folder, recId);
        // A failed read leaves an empty track, not a half-filled one, and the recording still
        // plays.
        if (!load || !load(path, read.track))
            read.track.clear();
        return read;
    });
    if (!cued && !m_engines.open(m_list.files(m_list.recording()))) {
        // The worker holds a reference to m_notes, so it must be finished before closeIndex()
        // changes them.
        reading.wait();
        m_notes.closeIndex();  // no bookmark or memo belongs to a recording that does not play
        return false;
    }
    // Cut to whole seconds: 59900 ms give 59, and that is the second at which mainTick() sees the
    // end.
    m_durationSeconds = int(m_engines.main().durationMs() / 1000);
    m_readout.opened(record.fileName(), m_durationSeconds);
    m_videoChannels = m_engines.main().videoChannelCount();
    m_view.setMainVideoVisible(true);
    if (m_videoChannels > 1)
        m_clock.start(ShowRear, 200);
    // Waits here if the worker is slower than the engine. From this line on m_notes may be used
    // again.
    Read read = reading.get();
    // The cued track was posted as a separate read, so this get() can wait as well.
    m_track = cued ? m_cuedTrack.get() : std::move(read.track);
    m_readout.trackRead(m_track);
    showIndex(read.index);
    m_view.setButtonEnabled(Id::Memo, true);
    return true;
}

void PlayerController::showIndex(const RecordingIndex::LoadResult &loaded)
{
    m_notes.show(loaded, m_durationSeconds);
    m_position.build(m_durationSeconds);
    m_view.loadGraph();
    // The recording being opened: its bar is built before it plays.
    const RecordingRecord &record = m_list.recordings()[size_t(m_list.recording())];
    m_marking.showOn(m_list.path(m_list.recording()), record.recId, m_durationSeconds, &m_position);
}

void PlayerController::showStatistics()
{
    m_readout.showStatistics(m_track);
    m_view.setGraphVisible(true);
    // The user's stored choice decides. setMode(Mode::Empty) hides the map without changing that
    // choice, so it takes effect again with the next recording.
    m_view.setMapVisible(m_settings.mapVisible != 0);
}

// ---- transport ----------------------------------------------------------------------------------

void PlayerController::play()
{
    PlayerEnginePort &target = m_engines.handOver();
    setMode(Mode::Playing);
    // Starting a running timer restarts it, so the first tick comes a full second after the latest
    // play().
    m_clock.start(MainTick, 1000);
    m_clock.start(MapTick, 1000);
    setPauseShown(true);
    // The decoders wake last: they take every core at once, and the window's own work would wait.
    target.run();
}

// Paused counts as open in engineOpen(), so a recording must be open when this is called. stop()
// relies on the same condition.
void PlayerController::pause()
{
    m_engines.pause();
    setMode(Mode::Paused);
    m_clock.stop(MainTick);
    m_clock.stop(MapTick);
    setPauseShown(false);
}

// Returns the thumb, the time and the map to second 0 but leaves the mode at Paused. The caller
// sets the mode that follows, as openFolder() does with Empty.
void PlayerController::stop()
{
    pause();
    m_engines.close();
    m_readout.stopped(m_durationSeconds);
    m_view.setSliderValue(View::Slider::Position, 0);
    m_currentSecond = 0;
    m_position.thumbToStart();
    moveMapsTo(0);
}

// Jumps without changing the mode. The second isn't clamped here, so callers have to keep it
// within the recording.
void PlayerController::moveTo(int second)
{
    m_engines.seek(second);
    // Set at once and not left to mainTick(), which doesn't run while paused; the map and the
    // suggested time of goToCommand() use this value.
    m_currentSecond = second;
    m_position.thumbTo(second);
    m_clock.start(SliderRedraw, 100);
    m_readout.showTime(second, m_durationSeconds);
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
    // Counts from the whole second: at 12900 ms the step goes from 12 to 7, and from second 3 it
    // ends at 0.
    moveTo(std::max(positionMs() / 1000 - 5, 0));
}

void PlayerController::nextStep()
{
    if (!engineOpen())
        return;
    // At second 58 of 60 the target is 60, not 63.
    moveTo(std::min(positionMs() / 1000 + 5, m_durationSeconds));
}

void PlayerController::previousFile()
{
    m_engines.close();
    if (m_list.hasLine(m_list.line() - 1)) {
        const int line = m_list.line() - 1;
        selectListItem(line);
        playListItem(line);
        return;
    }
    backToListing();
}

void PlayerController::nextFile()
{
    m_engines.close();
    if (m_list.line() >= 0 && m_list.hasLine(m_list.line() + 1)) {
        const int line = m_list.line() + 1;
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
    if (!m_list.lines().empty())
        m_view.setPlayingLine(-1);
    // Without this playListItem() would refuse the same line as already marked.
    m_list.unchoose();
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

// ---- view ---------------------------------------------------------------------------------------

void PlayerController::fullScreenCommand()
{
    if (!m_engines.fullScreen() || !m_view.hasFullScreen() || !engineOpen())
        return;
    if (m_view.fullScreenVisible()) {
        m_view.setMainVideoVisible(true);
        if (m_videoChannels > 1)
            m_view.setRearVisible(true);
        m_view.setFullScreenVisible(false);
    } else {
        // Only the way in opens files. The way out just shows the main window's pictures again.
        m_engines.openFullScreen(m_list.files(m_list.recording()));
        m_view.setMainVideoVisible(false);
        m_view.setRearVisible(false);
        m_view.setFullScreenVisible(true);
    }
    // Needed in both directions, since play() hands over between the engines and runs the one it
    // gets back. A paused recording therefore runs on after the switch.
    play();
}

void PlayerController::mirrorToggle(int camera)
{
    if (m_engines.fullScreenShown())
        return;
    m_sound.mirrorToggle(camera, m_videoChannels);
}

void PlayerController::kindFilter(RecordingKind kind, bool on)
{
    if (m_mode == Mode::Empty)
        return;
    m_list.showKind(kind, on);  // refused when no kind would stay listed
}

void PlayerController::sortCommand()
{
    if (m_mode == Mode::Empty)
        return;
    m_list.reverseOrder();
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
    // Leaving full screen ends in play(), so it has to come before pausedWhile(), which then does
    // the pausing.
    if (m_engines.fullScreenShown())
        fullScreenCommand();
    pausedWhile(show);
}

void PlayerController::pausedWhile(const std::function<void()> &work)
{
    // Remembered before pausing, as pause() changes the mode. A recording that was already paused,
    // or none at all, just gets work() and isn't started afterwards.
    const bool wasRunning = m_mode == Mode::Playing;
    if (wasRunning)
        pause();
    work();
    if (wasRunning)
        play();
}

void PlayerController::minimiseCommand()
{
    if (busy())
        return;
    if (m_engines.fullScreenShown())
        fullScreenCommand();
    m_view.minimise();
}

// Capture and print call this after pausing, so the position no longer moves while the picture and
// its figures are put together.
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
    pausedWhile([this] {
        m_capturePrint.capture(captureMoment(), m_track);
        // Enabled again within the paused work, so the window takes input before pausedWhile()
        // resumes the playback.
        m_view.setPlayerEnabled(true);
    });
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
    pausedWhile([this] {
        // The path is taken when the editor opens and passed along with the text, so the memo goes
        // to that recording even if another one is open when it is saved.
        m_view.editMemo(MemoText::shown(m_notes.memo()),
                        [this, recording = openPath()](const QString &text) { return saveMemo(recording, text); });
    });
}

void PlayerController::previousBookmark()
{
    if (m_notes.bookmarkFlags().empty() || !engineOpen())
        return;
    const int target = PlayerRules::previousBookmark(m_notes.bookmarkFlags(), positionMs() / 1000);
    // A negative target means there is no bookmark in that direction, and the position stays.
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

// ---- clip marks ---------------------------------------------------------------------------------

ClipMark PlayerController::markHere() const
{
    // recording() indexes the list directly, so callers check engineOpen() first.
    const RecordingRecord &record = m_list.recordings()[size_t(m_list.recording())];
    // Marks keep the fraction, 12340 ms giving 12.34, where moveTo() knows whole seconds only. The
    // max() turns a length of -1 into 0, because std::clamp needs an upper bound that isn't below
    // the lower one.
    return {openPath(), record.recId, std::clamp(positionMs() / 1000.0, 0.0, std::max(m_durationSeconds, 0) * 1.0)};
}

void PlayerController::markStart()
{
    if (!engineOpen())
        return;
    m_marking.setStart(markHere());
}

void PlayerController::markEnd()
{
    if (!engineOpen())
        return;
    m_marking.setEnd(markHere());
}

void PlayerController::clearMarks()
{
    m_marking.clear();
}

void PlayerController::exportClipCommand()
{
    if (!m_marking.canExport())
        return;
    const ClipMarks marks = m_marking.marks();  // the window works on the marks as they were asked for
    aroundModalWindow([this, &marks] { m_view.exportClip(marks); });
}

void PlayerController::positionMenu()
{
    if (m_mode == Mode::Empty || busy())
        return;
    // The menu is told whether a recording is open because the two mark commands need one;
    // clearing and exporting also work from the bare list.
    const auto chosen = m_marking.menu(engineOpen());
    if (!chosen)
        return;
    switch (*chosen) {
    case View::ClipCommand::MarkStart: markStart(); break;
    case View::ClipCommand::MarkEnd: markEnd(); break;
    case View::ClipCommand::ClearMarks: clearMarks(); break;
    case View::ClipCommand::ExportClip: exportClipCommand(); break;
    }
}

// ---- keys, wheel, sliders -----------------------------------------------------------------------

bool PlayerController::keyPressed(Key key)
{
    // The keys listed count as handled even when there is nothing to act on, so the caller doesn't
    // pass them on.
    switch (key) {
    case Key::Space:
        if (engineOpen())
            m_pauseShown ? pause() : play();
        return true;
    case Key::Enter: enterOnPicture(); return true;
    case Key::Escape:
        if (engineOpen() && m_engines.fullScreenShown())
            fullScreenCommand();
        return true;
    case Key::One: mirrorToggle(1); return true;
    case Key::Two: mirrorToggle(2); return true;
    case Key::MarkStart: markStart(); return true;
    case Key::MarkEnd: markEnd(); return true;
    }
    return false;
}

void PlayerController::positionClick(int x, bool inside)
{
    // With nothing open the press still ends in positionDragEnd, which puts the thumb back at 0.
    m_position.press();
    if (m_durationSeconds < 0)
        return;
    m_view.setCursor(View::Cursor::Hand);
    // No second has been shown in this drag yet, so the first move asks for a picture even if it
    // stays on the second that was pressed.
    m_scrubSecond = -1;
    const int second = m_position.dragTo(x);
    m_clock.start(SliderRedraw, 100);
    showDragTip(second, inside);
    // A click alone shows nothing before its release, which seeks.
}

void PlayerController::positionDragMove(int x, bool inside)
{
    // How long the thumb rests before the exact picture is decoded; the key frames shown while
    // it moves cost much less.
    constexpr int kScrubRestMs = 150;
    if (m_durationSeconds < 0)
        return;
    const int second = m_position.dragTo(x);
    m_clock.start(SliderRedraw, 100);
    showDragTip(second, inside);
    // Neighbouring pixels often fall on the same second, and only a new one is worth a picture.
    if (!engineOpen() || second == m_scrubSecond)
        return;
    m_scrubSecond = second;
    m_engines.scrub(second, false);
    // Restarted with each new second, so the exact picture is asked for only once the thumb has
    // stayed on one second for 150 ms.
    m_clock.start(ScrubRest, kScrubRestMs);
}

void PlayerController::showDragTip(int second, bool inside)
{
    if (inside)
        m_view.showSliderTip(View::Slider::Position, PlayerRules::clockText(second));
    else
        m_view.hideSliderTip(View::Slider::Position);
}

void PlayerController::positionDragEnd()
{
    m_view.setCursor(View::Cursor::Arrow);
    m_view.hideSliderTip(View::Slider::Position);
    m_clock.start(SliderRedraw, 100);
    // With the timer stopped and the scrubbed second cleared, no late scrub can follow the final
    // seek below.
    m_clock.stop(ScrubRest);
    m_scrubSecond = -1;
    if (m_durationSeconds < 0) {
        m_position.cancel();
        return;
    }
    m_currentSecond = m_position.release(m_durationSeconds);
    if (engineOpen())
        m_engines.seek(m_currentSecond);
    moveMapsTo(m_currentSecond);
    m_readout.showTime(m_currentSecond, m_durationSeconds);
}

// ---- timers -------------------------------------------------------------------------------------

void PlayerController::onTimer(int id)
{
    switch (id) {
    case SliderRedraw:
        m_clock.stop(SliderRedraw);
        m_view.setSliderValue(View::Slider::Position, m_position.thumb());
        m_view.setSliderValue(View::Slider::Volume, m_sound.volume());
        m_view.setSliderValue(View::Slider::Brightness, m_sound.brightness());
        break;
    case MainTick: mainTick(); break;
    case ShowRear:
        m_clock.stop(ShowRear);
        // Checked anew, because in the 200 ms since the opening the recording may have been closed
        // or gone to full screen.
        if (engineOpen() && m_videoChannels > 1 && !(m_engines.fullScreenShown()))
            m_view.setRearVisible(true);
        break;
    // Uses the second mainTick() or a seek stored last, without asking the engine again.
    case MapTick: moveMapsTo(m_currentSecond); break;
    case ScrubRest:
        m_clock.stop(ScrubRest);
        if (m_position.dragging() && m_scrubSecond >= 0 && engineOpen())
            m_engines.scrub(m_scrubSecond, true);
        break;
    // Any other id is left to capture and print, which start their timers on the same clock.
    default: m_capturePrint.onTimer(id); break;
    }
}

void PlayerController::mainTick()
{
    if (!engineOpen())
        return;
    m_currentSecond = positionMs() / 1000;
    // With a cue the engine moves on by itself at the very end; should it not within a few
    // ticks, the next file opens as without one.
    m_endTicks = m_currentSecond >= m_durationSeconds ? m_endTicks + 1 : 0;
    // Without a cue the first tick at the end opens the next file. With one, ticks 1 to 3 wait for
    // the engine and tick 4 opens the file after all. A tick before the end sets the count back to
    // 0.
    if (m_endTicks > 0 && (!m_engines.nextCued() || m_endTicks > 3)) {
        m_endTicks = 0;
        // Has to come before nextFile(), which replaces the track, the length and the current line
        // that this call depends on.
        m_readout.playedOut(m_track, m_durationSeconds, nextLineInDrive() >= 0);
        nextFile();
        return;
    }
    cueNextInDrive();
    m_readout.showMoment(m_track, m_currentSecond, m_durationSeconds);
    // During a drag the thumb follows the mouse, and only the readouts keep running.
    if (!m_position.dragging()) {
        m_position.thumbTo(m_currentSecond);
        m_view.setSliderValue(View::Slider::Position, m_position.thumb());
    }
}

// ---- the next recording of the drive, cued ------------------------------------------------------

int PlayerController::nextLineInDrive()
{
    // Next means the next line as listed, so the sort order and the kind filters have their say in
    // what can be cued.
    const int line = m_list.line() + 1;
    const int playing = m_list.recording();
    if (playing < 0 || !m_list.hasLine(line))
        return -1;
    const int next = m_list.lines()[size_t(line)];
    const std::vector<RecordingRecord> &records = m_list.recordings();
    if (next < 0 || next >= int(records.size()))
        return -1;
    const auto start = [](const RecordingRecord &r) { return RecordingName::startTime(r.fileName()); };
    // The open recording's length as the engine knows it (the list's may be an estimate).
    const DriveFinder::Recording current{start(records[size_t(playing)]),
                                         double(m_engines.main().durationMs()) / 1000.0};
    return DriveFinder::follows(current, {start(records[size_t(next)]), -1}) ? line : -1;
}

void PlayerController::cueNextInDrive()
{
    // Seconds ahead of the end: the cue's open and first pictures take well under one main tick.
    constexpr int kCueAheadMs = 5000;
    if (m_mode != Mode::Playing || m_engines.nextCued() || m_engines.fullScreenShown())
        return;
    // In a recording of 60000 ms the cue is tried from 55000 ms on, at each main tick until
    // nextCued() holds.
    const std::int64_t left = m_engines.main().durationMs() - positionMs();
    if (left > kCueAheadMs)
        return;
    const int line = nextLineInDrive();
    if (line < 0)
        return;
    const QString path = m_list.path(m_list.lines()[size_t(line)]);
    // A refused cue changes nothing here: the next tick tries again, and at the end mainTick()
    // opens the file in the ordinary way.
    if (!m_engines.prepareNext(m_list.files(m_list.lines()[size_t(line)])))
        return;
    // Cueing the same recording again reuses the track read that was posted for it before.
    if (m_cuedPath != path || !m_cuedTrack.valid())
        m_cuedTrack = m_reader.post([load = m_ports.loadTrack, path] {
            TelemetryTrack track;
            if (!load || !load(path, track))
                track.clear();
            return track;
        });
    // Kept for nextRecordingStarted(), which checks the line and the path against the list as it
    // is by then.
    m_cuedLine = line;
    m_cuedPath = path;
}

void PlayerController::nextRecordingStarted()
{
    // As after a next file, without closing or opening: the engine plays the recording already.
    const int line = m_cuedLine;
    // Good for one start only: a further call without a new cue finds -1 and goes the way of
    // nextFile().
    m_cuedLine = -1;
    if (line != m_list.line() + 1 || !m_list.hasLine(line) || !m_cuedTrack.valid()
        || m_list.path(m_list.lines()[size_t(line)]) != m_cuedPath) {
        nextFile();  // the list changed under the cue: open the next line as always
        return;
    }
    // Must run while m_track and m_durationSeconds still describe the recording that ended;
    // openRecording() replaces both.
    m_readout.playedOut(m_track, m_durationSeconds, true);
    selectListItem(line);
    m_view.setPlayingLine(line);
    m_list.choose(line);
    // setMode(Mode::Listing) isn't used here, as it would stop the timers and hide the picture, so
    // the old memo has to be cleared separately.
    m_notes.clearMemo();
    openRecording(true);
    // openRecording() only starts the timer that shows the rear picture; nothing in it hides the
    // one left from a recording with two channels.
    if (m_videoChannels < 2)
        m_view.setRearVisible(false);
    showStatistics();
    m_currentSecond = positionMs() / 1000;
    m_position.thumbTo(m_currentSecond);
    m_view.setSliderValue(View::Slider::Position, m_position.thumb());
    m_readout.showMoment(m_track, m_currentSecond, m_durationSeconds);
    moveMapsTo(m_currentSecond);
    // The mode is still Playing and setMode() hasn't run, but the bookmark buttons must follow the
    // flags of the new recording.
    applyEnabling();
}

// ---- places and moments -------------------------------------------------------------------------

int PlayerController::recordingIndex(const QString &relativePath) const
{
    // The file name starts after the last slash. Without a slash lastIndexOf() gives -1, and
    // mid(0) keeps the whole text.
    const auto &all = m_list.recordings();
    // The records are in RecId order: the name's RecId finds the few that can match without
    // making the path of each of a million recordings.
    if (const auto parsed = RecordingName::parse(relativePath.mid(relativePath.lastIndexOf(u'/') + 1))) {
        const auto first = std::lower_bound(all.begin(), all.end(), parsed->recId,
                                            [](const RecordingRecord &r, double id) { return r.recId < id; });
        // Records may share a RecId, so the full relative path decides among them.
        for (auto it = first; it != all.end() && it->recId == parsed->recId; ++it) {
            if (it->relativePath() == relativePath)
                return int(it - all.begin());
        }
    }
    // Reached when the name can't be parsed or the RecId led to no matching path; it builds the
    // path of one record after another.
    for (int i = 0; i < int(all.size()); ++i) {
        if (all[size_t(i)].relativePath() == relativePath)
            return i;
    }
    return -1;
}

bool PlayerController::playAt(const QString &relativePath, int second)
{
    return playAt(recordingIndex(relativePath), second);
}

// Jumps to a second of a recording, first listing its kind if that is filtered out and opening it
// if it isn't open. False means busy, an index out of range, a recording that isn't listed, or one
// that did not open.
bool PlayerController::playAt(int recording, int second)
{
    if (busy() || recording < 0 || recording >= int(m_list.recordings().size()))
        return false;
    const RecordingKind kind = m_list.recordings()[size_t(recording)].kind;
    const FolderPlayList::Filter &filter = m_list.filter();
    const bool listed = kind == RecordingKind::Normal  ? filter.normal
                        : kind == RecordingKind::Event ? filter.event
                                                       : filter.parking;
    if (!listed)
        m_list.showKind(kind, true);
    // Fetched only after showKind(), which changes the lines.
    const std::vector<int> &lines = m_list.lines();
    const auto it = std::find(lines.begin(), lines.end(), recording);
    if (it == lines.end())
        return false;
    const int line = int(it - lines.begin());
    if (!engineOpen() || m_list.recording() != recording) {
        if (line == m_list.line())
            m_list.unchoose();  // the line is marked, but nothing of it is open
        selectListItem(line);
        playListItem(line);
        // playListItem() reports nothing, so its success is read from the mode and the list's
        // recording.
        if (!engineOpen() || m_list.recording() != recording)
            return false;
    }
    second = std::max(second, 0);
    if (m_durationSeconds >= 1)
        second = std::min(second, m_durationSeconds);
    moveTo(second);
    // A newly opened recording plays already; this resumes one that was open but paused.
    if (m_mode != Mode::Playing)
        play();
    return true;
}

void PlayerController::stopPlaces()
{
    m_places.stop();
}

void PlayerController::placesFacts(const CardPlaces::Facts &facts)
{
    m_list.setRecordingFacts(facts.seconds, facts.meters, facts.listDrives);
    // New facts can change the route of the same drive while its key stays the same, so the key
    // alone would skip the drawing.
    m_routeStale = true;
    showRoute();
}

void PlayerController::setWholeCard(bool on)
{
    if (m_wholeCard == on)
        return;
    m_wholeCard = on;
    // Forced, because the key doesn't tell the whole card from a single drive.
    showRoute(true);
}

void PlayerController::showRoute(bool force)
{
    const int playing = engineOpen() ? m_list.recording() : -1;
    const int drive = m_places.driveOf(playing);
    // What the route is drawn for: a drive, the open recording alone (below -2), or nothing.
    const int key = drive >= 0 ? drive : playing >= 0 ? -3 - playing : -2;
    // Going from one recording to the next within drive 4 keeps the key 4 and draws nothing.
    // Recordings 0 and 5 without a drive have the keys -3 and -8, so they can't be taken for each
    // other or for no route.
    if (!force && !m_routeStale && key == m_routeDrive)
        return;
    m_route = m_places.route(m_list.recordings(), playing, m_wholeCard, m_track);
    m_routeDrive = key;
    m_routeStale = false;
    m_view.showMapRoute(m_route);
}

void PlayerController::findPlacesCommand(std::optional<PlaceSearch::Point> point)
{
    if (m_mode == Mode::Empty || busy())
        return;
    // A point given by the caller wins. Otherwise the search starts at the place of the current
    // second, and the point stays empty if the track has no position there.
    if (!point && engineOpen()) {
        const GeoPoint here = m_track.positionAt(m_currentSecond);
        if (here.hasFix())
            point = PlaceSearch::Point{here.latitude, here.longitude};
    }
    std::optional<View::PlaceMoment> chosen;
    aroundModalWindow([&] {
        chosen = m_view.findPlaces(
            point, [this](double lat, double lon, double radius) { return m_places.near(lat, lon, radius); },
            m_places.filling());
    });
    // Played only after the window is closed and pausedWhile() has resumed the old recording, so
    // that resuming can't interfere with the new one.
    if (chosen)
        playAt(chosen->recording, chosen->second);
}

void PlayerController::goToCommand()
{
    if (m_mode == Mode::Empty || busy())
        return;
    // The open recording's own offset first: the card's median may belong to another trip.
    std::optional<qint64> offset = engineOpen() ? m_track.clockOffsetSeconds() : std::nullopt;
    if (!offset)
        offset = m_places.facts().clockOffsetSeconds;
    QDateTime suggested;
    // With nothing open the first recording of the list supplies the suggested time; an empty list
    // leaves the suggestion invalid.
    const int shown = engineOpen() ? m_list.recording() : (m_list.recordings().empty() ? -1 : 0);
    if (shown >= 0) {
        const RecordingRecord &r = m_list.recordings()[size_t(shown)];
        suggested = RecordingName::startTime(r.fileName());
        // A recording that started at 10:00:00 and stands at second 90 suggests 10:01:30.
        if (suggested.isValid() && engineOpen())
            suggested = suggested.addSecs(m_currentSecond);
    }
    std::optional<View::PlaceMoment> chosen;
    aroundModalWindow([&] {
        chosen =
            m_view.goTo([this](const QDateTime &t) { return m_places.at(t); }, offset, suggested, m_places.filling());
    });
    if (chosen)
        playAt(chosen->recording, chosen->second);
}
