/*
 * Routes button clicks and the signals of the companion windows to commands of one
 * PlayerController. The player window's buttons are driven by a constant table, while the
 * companions are wired signal by signal; in both cases a small lambda calls the controller
 * directly and nothing is stored here. The buttons must already exist when they are connected,
 * because they are looked up once by id. The lambdas refer to the controller without owning it, so
 * it has to live as long as signals can still arrive.
 */
#include "MainWindowCommands.h"

#include "CFullScreenDlg.h"
#include "CRecListDlg.h"
#include "CVideo2Dlg.h"
#include "CxSkinButton.h"
#include "MainWindowControls.h"
#include "MainWindowLayout.h"
#include "MapWindows.h"
#include "PlacesProgressPanel.h"
#include "PlayerController.h"

namespace {
using L = MainWindowLayout;
using Key = PlayerController::Key;

// One table row. The lambdas capture nothing, so they convert to plain function pointers and
// receive the controller only at click time. Buttons that come in pairs pass the state to change
// to: NormalOn calls kindFilter with false, NormalOff with true. The two sort buttons share one
// command, which gets no direction from here. Play does nothing unless the engine is open; Pause
// has no such check at this level.
struct ButtonCommand {
    int id;
    void (*run)(PlayerController &);
};

// clang-format off
const ButtonCommand kButtonCommands[] = {
    {L::Minimise,       [](PlayerController &c) { c.minimiseCommand(); }},
    {L::Folder,         [](PlayerController &c) { c.folderCommand(); }},
    {L::FullScreen,     [](PlayerController &c) { c.fullScreenCommand(); }},
    {L::About,          [](PlayerController &c) { c.aboutCommand(); }},
    {L::Settings,       [](PlayerController &c) { c.settingsCommand(); }},
    {L::Capture,        [](PlayerController &c) { c.captureCommand(); }},
    {L::CameraLabel,    [](PlayerController &c) { c.mirrorToggle(1); }},
    {L::NormalOn,       [](PlayerController &c) { c.kindFilter(RecordingKind::Normal, false); }},
    {L::EventOn,        [](PlayerController &c) { c.kindFilter(RecordingKind::Event, false); }},
    {L::ParkingOn,      [](PlayerController &c) { c.kindFilter(RecordingKind::Parking, false); }},
    {L::NormalOff,      [](PlayerController &c) { c.kindFilter(RecordingKind::Normal, true); }},
    {L::EventOff,       [](PlayerController &c) { c.kindFilter(RecordingKind::Event, true); }},
    {L::ParkingOff,     [](PlayerController &c) { c.kindFilter(RecordingKind::Parking, true); }},
    {L::SortAscending,  [](PlayerController &c) { c.sortCommand(); }},
    {L::SortDescending, [](PlayerController &c) { c.sortCommand(); }},
    {L::Memo,           [](PlayerController &c) { c.memoCommand(); }},
    {L::PrevFile,       [](PlayerController &c) { c.previousFile(); }},
    {L::PrevBookmark,   [](PlayerController &c) { c.previousBookmark(); }},
    {L::Back5,          [](PlayerController &c) { c.previousStep(); }},
    {L::Pause,          [](PlayerController &c) { c.pause(); }},
    {L::Play,           [](PlayerController &c) { if (c.engineOpen()) c.play(); }},
    {L::Forward5,       [](PlayerController &c) { c.nextStep(); }},
    {L::NextBookmark,   [](PlayerController &c) { c.nextBookmark(); }},
    {L::NextFile,       [](PlayerController &c) { c.nextFile(); }},
    {L::Sound,          [](PlayerController &c) { c.mute(); }},
    {L::NoSound,        [](PlayerController &c) { c.soundOn(); }},
    {L::Slower,         [](PlayerController &c) { c.slower(); }},
    {L::Faster,         [](PlayerController &c) { c.faster(); }},
    {L::RateLabel,      [](PlayerController &c) { c.normalSpeed(); }},
    {L::MapSwitch,      [](PlayerController &c) { c.mapCommand(); }},
    {L::Print,          [](PlayerController &c) { c.printCommand(); }},
};
// clang-format on
}  // namespace

// Ids without a button are skipped, so a row may name a control the layout lacks. Call it once per
// set of buttons: lambda connections are not recognised as duplicates, and a second call would run
// each command twice per click.
void MainWindowCommands::connectButtons(const MainWindowControls &controls, PlayerController &controller,
                                        QObject *context, const std::function<void()> &close)
{
    // Close is kept out of the table because it runs the window's own function instead of a
    // controller command. The connection holds a copy of `close`, so the caller may pass a
    // temporary, but it must not be empty, as calling an empty std::function throws.
    if (CxSkinButton *b = controls.button(L::Close))
        QObject::connect(b, &QAbstractButton::clicked, context, close);
    // The function pointer is copied into each lambda; the controller is held by reference.
    for (const ButtonCommand &command : kButtonCommands)
        if (CxSkinButton *b = controls.button(command.id))
            QObject::connect(b, &QAbstractButton::clicked, context,
                             [&controller, run = command.run] { run(controller); });
}

// Signal arguments are passed on unchanged, so line, drive and camera numbers must already mean to
// the controller what they mean to the sender. As with the buttons, a second call would double
// each reaction.
void MainWindowCommands::connectCompanions(CRecListDlg &list, CVideo2Dlg &rear, CFullScreenDlg &full, MapWindows &maps,
                                           PlayerController &controller, QObject *context)
{
    // Capturing `c` by reference binds to the controller itself and not to this local name, so the
    // lambdas stay valid after the function returns.
    PlayerController &c = controller;
    QObject::connect(&list, &CRecListDlg::lineSelected, context, [&c](int line) { c.selectListItem(line); });
    // Selecting, activating and pressing Enter on a line are three separate commands; the choice
    // between showing and playing a recording is not made here.
    QObject::connect(&list, &CRecListDlg::lineActivated, context, [&c](int line) { c.playListItem(line); });
    QObject::connect(&list, &CRecListDlg::enterPressed, context, [&c](int line) { c.listEnter(line); });
    QObject::connect(&list, &CRecListDlg::driveActivated, context, [&c](int drive) { c.playDrive(drive); });
    QObject::connect(&list, &CRecListDlg::driveToggled, context,
                     [&c](int drive, bool collapsed) { c.collapseDrive(drive, collapsed); });
    // Space and Escape enter through keyPressed, so the controller decides what they do in its
    // present state, whichever window had the focus.
    QObject::connect(&list, &CRecListDlg::spacePressed, context, [&c] { c.keyPressed(Key::Space); });
    QObject::connect(&list, &CRecListDlg::escapePressed, context, [&c] { c.keyPressed(Key::Escape); });
    QObject::connect(&list, &CRecListDlg::cameraKey, context, [&c](int n) { c.mirrorToggle(n); });
    // One signal serves both clip marks: true sets the start, false the end. The rear and full
    // screen windows use the same convention.
    QObject::connect(&list, &CRecListDlg::clipMarkKey, context,
                     [&c](bool start) { start ? c.markStart() : c.markEnd(); });
    // A choice with the mouse or with a key ends in the same toggle, which the camera label button
    // of the main window also calls, with 1.
    QObject::connect(&rear, &CVideo2Dlg::cameraSelected, context, [&c](int n) { c.mirrorToggle(n); });
    QObject::connect(&rear, &CVideo2Dlg::cameraKey, context, [&c](int n) { c.mirrorToggle(n); });
    QObject::connect(&rear, &CVideo2Dlg::spacePressed, context, [&c] { c.keyPressed(Key::Space); });
    // Goes straight to the command behind the FullScreen button, not through keyPressed.
    QObject::connect(&rear, &CVideo2Dlg::fullScreenRequested, context, [&c] { c.fullScreenCommand(); });
    QObject::connect(&rear, &CVideo2Dlg::escapePressed, context, [&c] { c.keyPressed(Key::Escape); });
    QObject::connect(&full, &CFullScreenDlg::escapePressed, context, [&c] { c.keyPressed(Key::Escape); });
    QObject::connect(&full, &CFullScreenDlg::spacePressed, context, [&c] { c.keyPressed(Key::Space); });
    QObject::connect(&full, &CFullScreenDlg::cameraKey, context, [&c](int n) { c.mirrorToggle(n); });
    QObject::connect(&full, &CFullScreenDlg::clipMarkKey, context,
                     [&c](bool start) { start ? c.markStart() : c.markEnd(); });
    QObject::connect(&rear, &CVideo2Dlg::clipMarkKey, context,
                     [&c](bool start) { start ? c.markStart() : c.markEnd(); });
    // The map's keys pass the player's own check: with nothing open, pause or play would leave
    // the player in a mode whose buttons act on no recording.
    QObject::connect(&maps, &MapWindows::enterPressed, context, [&c] { c.keyPressed(Key::Enter); });
    QObject::connect(&maps, &MapWindows::spacePressed, context, [&c] { c.keyPressed(Key::Space); });
    QObject::connect(&maps, &MapWindows::cameraKey, context, [&c](int n) { c.mirrorToggle(n); });
    // The large map's routes and right button.
    QObject::connect(&maps, &MapWindows::routeClicked, context,
                     [&c](int recording, int second) { c.playAt(recording, second); });
    // The order matters: latitude comes first both in the signal and in the Point, and swapping
    // two doubles would compile unnoticed.
    QObject::connect(&maps, &MapWindows::findHereRequested, context, [&c](double latitude, double longitude) {
        c.findPlacesCommand(PlaceSearch::Point{latitude, longitude});
    });
    QObject::connect(&maps, &MapWindows::wholeCardToggled, context, [&c](bool on) { c.setWholeCard(on); });
}

// Wired apart from the other companions, as the panel is handed in on its own. Only the stop
// request travels this way; progress does not reach the panel through this function.
void MainWindowCommands::connectPlaces(PlacesProgressPanel &panel, PlayerController &controller, QObject *context)
{
    QObject::connect(&panel, &PlacesProgressPanel::stopRequested, context, [&controller] { controller.stopPlaces(); });
}
