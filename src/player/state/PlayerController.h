#pragma once

#include "CaptureAndPrint.h"
#include "CardPlaces.h"
#include "ClipMarking.h"
#include "FolderPlayList.h"
#include "MapRoute.h"
#include "PlaybackKeys.h"
#include "PlayerEngines.h"
#include "PlayerIds.h"
#include "PlayerRules.h"
#include "PositionBar.h"
#include "RecordingNotes.h"
#include "RecordingRecord.h"
#include "SoundAndPicture.h"
#include "TelemetryTrack.h"
#include "TextTables.h"
#include "TripReadout.h"
#include "WorkerThread.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <vector>

class AppSettings;
class CIniFile;
class PlayerClockPort;
class PlayerEnginePort;
class PlayerViewPort;
class StorageCheck;

// The player's state and rules: modes and what they enable, opening recordings from the play
// list, the main tick, transport and view commands, the position/volume/brightness sliders,
// the wheel and keys, the folder choice and the pulled-card check; the recording's bookmarks and
// memo are its RecordingNotes, which it loads and writes through.
// It talks to engines, windows and timers only through its ports, so it runs without a screen.
// Every method runs on the UI thread (onTimer too). One job runs beside it: while the engine
// opens a recording, m_reader loads the notes and builds the track (see the fields' labels).
// Within a drive the next recording is cued in the engine a few seconds before the end and its
// track built on m_reader meanwhile; when the engine has played on into it, the player follows
// as after a next file, without closing or opening anything.
class PlayerController {
public:
    using Mode = PlayerRules::Mode;
    using Key = PlaybackKeys::Key;
    using WheelTarget = SoundAndPicture::WheelTarget;
    using Timer = PlayerIds::Timer;
    using enum PlayerIds::Timer;

    struct Ports {
        PlayerViewPort *view = nullptr;
        PlayerClockPort *clock = nullptr;
        PlayerEnginePort *mainEngine = nullptr;
        PlayerEnginePort *fullScreenEngine = nullptr;  // may be null
        StorageCheck *storage = nullptr;               // null: the file system is asked
        // Builds the track of a recording file (TrackFileLoader::load in the program). Called on
        // m_reader, on a copy, so it must not touch the UI thread's state.
        std::function<bool(const QString &path, TelemetryTrack &track)> loadTrack;
    };

    PlayerController(const Ports &ports, const TextTables &texts, AppSettings &settings, CIniFile *ini);
    ~PlayerController();
    PlayerController(const PlayerController &) = delete;
    PlayerController &operator=(const PlayerController &) = delete;

    // Start-up: the settings' values and the Empty mode.
    void start();

    // Folder choice: the dialog (folder command) or a folder given at start.
    void folderCommand();
    // The map button (1004): flips mapVisible and shows or hides the active map.
    void mapCommand();
    void openFolder(const QString &folder);

    // Play list.
    void playListItem(int line);
    void selectListItem(int line);
    void listEnter(int selectedLine);
    // A drive's header: Enter (or a double click) plays the drive from its first listed
    // recording; its mark (or Left and Right) collapses or opens it.
    void playDrive(int drive);
    void collapseDrive(int drive, bool collapsed) { m_list.setCollapsed(drive, collapsed); }
    // Lengths and distances learnt for the folder's recordings (FolderPlayList's).
    void setRecordingFacts(std::vector<float> seconds, std::vector<float> meters)
    {
        m_list.setRecordingFacts(std::move(seconds), std::move(meters));
    }

    // Transport and view commands.
    void play();
    void pause();
    void stop();
    void previousStep();
    void nextStep();
    void previousFile();
    void nextFile();
    void seekAndPause(int second);
    // Rate and sound: SoundAndPicture's.
    void slower() { m_sound.slower(); }
    void faster() { m_sound.faster(); }
    void normalSpeed() { m_sound.normalSpeed(); }
    void mute() { m_sound.mute(); }
    void soundOn() { m_sound.soundOn(); }
    void fullScreenCommand();
    void mirrorToggle(int camera);
    void kindFilter(RecordingKind kind, bool on);
    void sortCommand();
    void aboutCommand();
    void settingsCommand();
    void minimiseCommand();
    void memoCommand();
    void setBusy(bool busy, int clearAfterMs = 0) { m_capturePrint.setBusy(busy, clearAfterMs); }
    // The capture button (1005): front and rear pictures into the capture folder.
    void captureCommand();
    void setCaptureFolder(const QString &folder) { m_capturePrint.setCaptureFolder(folder); }
    const QString &captureFolder() const { return m_capturePrint.captureFolder(); }
    // The print button (1010): the report of this moment in the temporary folder, then its
    // print preview (timers 9 and 7 carry it on; `busy` for 6 s; playback stays paused).
    void printCommand();
    // Where the report's files go (the private temporary folder, with a trailing '/').
    void setReportFolder(const QString &folder) { m_capturePrint.setReportFolder(folder); }
    int printSecond() const { return m_capturePrint.printSecond(); }

    // Bookmarks and memo. Each write names the recording its strip or memo box was made for
    // (openPath() then); RecordingNotes says what is written and what is told.
    void previousBookmark();
    void nextBookmark();
    bool addBookmark(const QString &recording, int second)
    {
        return m_notes.addBookmark(recording, openPath(), second);
    }
    bool removeBookmark(const QString &recording, int second)
    {
        return m_notes.removeBookmark(recording, openPath(), second);
    }
    bool saveMemo(const QString &recording, const QString &text)
    {
        return m_notes.saveMemo(recording, openPath(), text);
    }

    // Clip marks: the start or end at the position of the open recording (nothing when none is
    // open), both cleared, the export window over them (when both are set in order and the window
    // can export), and the position bar's menu of the four (right button).
    void markStart();
    void markEnd();
    void clearMarks();
    void exportClipCommand();
    void positionMenu();
    const ClipMarks &clipMarks() const { return m_marking.marks(); }

    // Places and moments. Plays `recording` (an index into recordings()) from `second`: its line
    // is chosen (its kind listed again when filtered out) and the engine seeks there. False when
    // the folder has no such recording or it does not open.
    bool playAt(int recording, int second);
    // The same for a recording named relative to the folder.
    bool playAt(const QString &relativePath, int second);
    // The fill of the card's place cache stops (what it entered stays).
    void stopPlaces();
    // "Find recordings here" at `point` (the large map's menu), or at a point typed in.
    void findPlacesCommand(std::optional<PlaceSearch::Point> point = std::nullopt);
    // "Go to…" a date and time.
    void goToCommand();
    // The large map's "whole card" view: every drive faint, the playing one strong.
    void setWholeCard(bool on);
    bool wholeCard() const { return m_wholeCard; }
    const CardPlaces &places() const { return m_places; }
    const MapRoute &route() const { return m_route; }

    // Keys and wheel: true when consumed.
    bool keyPressed(Key key);
    bool wheel(int delta) { return m_sound.wheel(delta); }

    // Sliders (x: offset inside the slider; `inside`: the mouse lies on the player window).
    QString positionHover(int x) const { return m_position.hoverText(x); }
    void positionClick(int x, bool inside);
    void positionDragMove(int x, bool inside);
    void positionDragEnd();
    void volumeChanged(int value) { m_sound.volumeChanged(value); }
    void brightnessChanged(int value) { m_sound.brightnessChanged(value); }

    void onTimer(int id);

    // State, read by the windows and tests.
    Mode mode() const { return m_mode; }
    const QString &recordingFolder() const { return m_list.folder(); }
    const std::vector<RecordingRecord> &recordings() const { return m_list.recordings(); }
    const std::vector<int> &playlist() const { return m_list.lines(); }
    const RecordingListFill::Result &listing() const { return m_list.listing(); }
    int playlistPosition() const { return m_list.line(); }
    int currentRecording() const { return m_list.recording(); }
    int currentSecond() const { return m_currentSecond; }
    int durationSeconds() const { return m_durationSeconds; }
    int rateIndex() const { return m_sound.rateIndex(); }
    int volume() const { return m_sound.volume(); }
    int brightness() const { return m_sound.brightness(); }
    bool mirrorCam1() const { return m_sound.mirrorCam1(); }
    bool mirrorCam2() const { return m_sound.mirrorCam2(); }
    bool soundOnShown() const { return m_sound.soundShown(); }
    int outputLevel() const { return m_engines.outputLevel(); }
    bool busy() const { return m_capturePrint.busy(); }
    bool positionDragging() const { return m_position.dragging(); }
    int dragTargetSecond() const { return m_position.dragTarget(); }
    int sliderThumbPixel() const { return m_position.thumb(); }
    int shownGaugeFrame() const { return m_readout.gaugeFrame(); }
    WheelTarget wheelTarget() const { return m_sound.wheelTarget(); }
    bool pauseShown() const { return m_pauseShown; }
    bool ascending() const { return m_list.ascending(); }
    const FolderPlayList::Filter &filters() const { return m_list.filter(); }
    const FolderPlayList &playList() const { return m_list; }
    const std::vector<std::uint8_t> &bookmarkFlags() const { return m_notes.bookmarkFlags(); }
    const QString &memo() const { return m_notes.memo(); }
    const TelemetryTrack &track() const { return m_track; }
    const SliderPixelTable &sliderPixels() const { return m_position.pixels(); }
    int videoChannels() const { return m_videoChannels; }
    PlayerRules::Enabling enabling() const { return m_enabling; }
    QString recordingPath(int recording) const { return m_list.path(recording); }
    // The recording open in the engine (playing or paused); empty when none.
    QString openPath() const;

    // Position source: the full-screen engine while its window shows, else the main engine.
    int positionMs() const { return m_engines.positionMs(); }
    // A recording is open in the main engine (playing or paused).
    bool engineOpen() const;

private:
    void setMode(Mode mode);
    // The position bar's tip shows `second` while the mouse is over the player window.
    void showDragTip(int second, bool inside);
    void applyEnabling();
    void resetTexts();
    // `cued`: the engine plays the recording already (it followed the last one); its track was
    // built ahead into m_cuedTrack.
    bool openRecording(bool cued = false);
    // Nothing plays and no line is marked: the list waits for a choice.
    void backToListing();
    // The notes and the slider's pixels of the opened recording.
    void showIndex(const RecordingIndex::LoadResult &loaded);
    // A modal window (about box, settings editor) shown over a paused player.
    void aroundModalWindow(const std::function<void()> &show);
    // Runs `work` paused, playing again after it if the player was playing.
    void pausedWhile(const std::function<void()> &work);
    void showStatistics();
    void cardGone();
    void mainTick();
    void moveTo(int second);  // seek, thumb, timer 1, time text
    void moveMapsTo(int second);
    // Enter on the playing recording: full screen, or there the other camera.
    void enterOnPicture();
    // The recording on show and its second, for a capture or a report.
    CaptureAndPrint::Moment captureMoment() const;
    void setPauseShown(bool pauseShown);
    // The mark at the position of the open recording.
    ClipMark markHere() const;
    // The next line when its recording continues the open one's drive; -1 otherwise.
    int nextLineInDrive();
    // In the last seconds of a recording: the next of its drive cued in the engine.
    void cueNextInDrive();
    // The engine played on into the cued recording.
    void nextRecordingStarted();
    // The routes the large map draws, when they changed (or `force`).
    void showRoute(bool force = false);
    void placesFacts(const CardPlaces::Facts &facts);
    // No card: the fill stopped, its progress hidden, the routes gone.
    void forgetPlaces();
    int recordingIndex(const QString &relativePath) const;

    // UI thread only, except where a field says otherwise.
    Ports m_ports;
    PlayerViewPort &m_view;
    PlayerClockPort &m_clock;
    PlayerEngines m_engines;
    SoundAndPicture m_sound;
    TripReadout m_readout;
    std::unique_ptr<StorageCheck> m_ownStorage;
    StorageCheck *m_storage;
    const TextTables &m_texts;
    AppSettings &m_settings;
    CIniFile *m_ini;

    FolderPlayList m_list{m_view};
    Mode m_mode = Mode::Empty;
    int m_currentSecond = 0;
    int m_durationSeconds = -1;
    PositionBar m_position;
    ClipMarking m_marking{m_view};
    bool m_pauseShown = true;
    int m_videoChannels = 0;
    // The track m_reader builds is moved in once its job is done.
    TelemetryTrack m_track;
    // Loaded on m_reader while openRecording() opens the engine: from posting that job until
    // taking its result (or waiting for it) the UI thread leaves it alone. UI thread otherwise.
    RecordingNotes m_notes{m_view};
    PlayerRules::Enabling m_enabling;
    CaptureAndPrint m_capturePrint;
    // The cued recording's track, built on m_reader (a copy of the loader; no shared state).
    std::future<TelemetryTrack> m_cuedTrack;
    int m_cuedLine = -1;  // the line cued to follow, or -1
    QString m_cuedPath;   // its file, whose track m_cuedTrack holds
    int m_endTicks = 0;   // main ticks in a row that found the recording at its end
    // The second a drag of the position bar last showed, -1 before its first move.
    int m_scrubSecond = -1;
    // The card's place cache: filled on its own thread, its news queued to the UI thread.
    CardPlaces m_places;
    bool m_wholeCard = false;
    MapRoute m_route;       // as last shown
    int m_routeDrive = -2;  // the drive it was drawn for (-1: the open recording alone)
    bool m_routeStale = true;
    // Reads the track and the index while the engine opens. Last: its jobs use the members
    // above, and its destructor waits for them.
    WorkerThread m_reader;
};
