/*
 * Carries out the player's view commands on real widgets, mostly by passing each call to the
 * control or companion window it concerns. The rules it adds itself are about windows that affect
 * each other: the map gives way to full screen, and sound follows the picture on screen. Dialogs
 * run modally on the stack and hand their outcome back as a return value, with an empty optional
 * for a cancelled one. The controller is set after construction and the clip factory may be
 * absent, so the code that uses them checks first.
 */
#include "PlayerWindowView.h"

#include "AppSettings.h"
#include "CAboutDlg.h"
#include "CColorToolTip.h"
#include "CConfigExDlg.h"
#include "CFindPlacesDlg.h"
#include "CFullScreenDlg.h"
#include "CGoToDlg.h"
#include "CGraphDlg.h"
#include "CLoadRecDlg.h"
#include "CMemoDlg.h"
#include "CMsgBoxDlg.h"
#include "CMySliderCtrl.h"
#include "COstrelVideoView.h"
#include "CRecListDlg.h"
#include "CSkinEdit.h"
#include "CSkinStatic.h"
#include "CVideo2Dlg.h"
#include "ClipTexts.h"
#include "CxSkinButton.h"
#include "MainWindowControls.h"
#include "MainWindowLayout.h"
#include "MapWindows.h"
#include "PlacesProgressPanel.h"
#include "PlaybackEngine.h"
#include "PlayerController.h"
#include "ReportPrintWindows.h"
#include "StartupEnvironment.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QMenu>
#include <QUrl>

namespace {
using L = MainWindowLayout;

// The layout area of a text field other than the memo.
L::Area textArea(PlayerViewPort::Text field)
{
    using Text = PlayerViewPort::Text;
    // Any field not named here falls through to AverageText, the memo included, so callers must
    // deal with Text::Memo before they ask.
    return field == Text::Time       ? L::TimeText
           : field == Text::Title    ? L::TitleText
           : field == Text::Speed    ? L::SpeedText
           : field == Text::Distance ? L::DistanceText
           : field == Text::Drive    ? L::DriveText
                                     : L::AverageText;
}
}  // namespace

// Parts is copied, but its references still point at the window's own objects. The progress panel
// sits 6 pixels in from the top left corner of the picture, 280 by 22, and as a child of the
// window it is deleted by Qt, not here.
PlayerWindowView::PlayerWindowView(const Parts &parts)
    : m_parts(parts),
      m_texts(parts.texts),
      m_placesPanel(new PlacesProgressPanel(
          &parts.window, parts.texts,
          QRect(MainWindowLayout::area(MainWindowLayout::VideoView, parts.screenClass).topLeft() + QPoint(6, 6),
                QSize(280, 22))))
{
}

bool PlayerWindowView::mapShown() const
{
    // This is the stored wish, not what is on screen: it stays true while full screen keeps the
    // map hidden.
    return m_parts.settings.mapVisible != 0;
}

// ---- player window controls ---------------------------------------------------------------

void PlayerWindowView::setButtonVisible(int id, bool visible)
{
    // An id that has no button is passed over silently, here and in the two setters below, so
    // callers need not know which buttons exist.
    if (CxSkinButton *b = m_parts.controls.button(id))
        b->setVisible(visible);
}

void PlayerWindowView::setButtonEnabled(int id, bool enabled)
{
    if (CxSkinButton *b = m_parts.controls.button(id))
        b->setEnabled(enabled);
}

void PlayerWindowView::setButtonText(int id, const QString &text)
{
    if (CxSkinButton *b = m_parts.controls.button(id))
        b->setText(text);
}

void PlayerWindowView::setText(Text field, const QString &text)
{
    // The memo is shown by a control of another kind, outside the layout areas textArea() knows.
    if (field == Text::Memo) {
        m_parts.controls.memoDisplay()->setText(text);
        return;
    }
    if (CSkinStatic *s = m_parts.controls.text(textArea(field)))
        s->setText(text);
}

void PlayerWindowView::setTextTip(Text field, const QString &tip)
{
    if (field == Text::Memo)
        m_parts.controls.memoDisplay()->setToolTip(tip);
    else if (CSkinStatic *s = m_parts.controls.text(textArea(field)))
        s->setToolTipText(tip);
}

CMySliderCtrl *PlayerWindowView::sliderControl(Slider slider) const
{
    const MainWindowControls &c = m_parts.controls;
    // Brightness is the fallback, so a new Slider value would land on it unless both this chain
    // and the one in sliderTip() are extended.
    return slider == Slider::Position ? c.positionSlider()
           : slider == Slider::Volume ? c.volumeSlider()
                                      : c.brightnessSlider();
}

CColorToolTip *PlayerWindowView::sliderTip(Slider slider) const
{
    const MainWindowControls &c = m_parts.controls;
    return slider == Slider::Position ? c.positionTip() : slider == Slider::Volume ? c.volumeTip() : c.brightnessTip();
}

void PlayerWindowView::setSliderValue(Slider slider, int value)
{
    sliderControl(slider)->setPosition(value);
}

void PlayerWindowView::showSliderTip(Slider slider, const QString &text)
{
    // The tip is a window of its own: it is placed in screen coordinates.
    const QPoint at = m_parts.window.mapToGlobal(QPoint(m_parts.lastMouse().x(), sliderControl(slider)->y()));
    // showTip() takes y before x. The tip follows the mouse sideways but keeps to the slider's own
    // height.
    sliderTip(slider)->showTip(text, at.y(), at.x());
}

void PlayerWindowView::hideSliderTip(Slider slider)
{
    sliderTip(slider)->hideTip();
}

void PlayerWindowView::showGaugeFrame(int frame)
{
    m_parts.controls.showGaugeFrame(frame);
}

void PlayerWindowView::setCursor(Cursor cursor)
{
    m_parts.window.setCursor(cursor == Cursor::Wait   ? Qt::WaitCursor
                             : cursor == Cursor::Hand ? Qt::PointingHandCursor
                                                      : Qt::ArrowCursor);
}

void PlayerWindowView::setMainVideoVisible(bool visible)
{
    m_parts.videoView.setVisible(visible);
}

void PlayerWindowView::setPlayerEnabled(bool enabled)
{
    m_parts.window.setEnabled(enabled);
}

void PlayerWindowView::minimise()
{
    m_parts.window.showMinimized();
}

// ---- recording list -----------------------------------------------------------------------

void PlayerWindowView::setListVisible(bool visible)
{
    // Placed before it is shown, so that the list comes up where it belongs instead of jumping
    // there.
    if (visible)
        m_parts.placeCompanions();
    m_parts.list.setVisible(visible);
}

void PlayerWindowView::setListEnabled(bool enabled)
{
    m_parts.list.setEnabled(enabled);
}

void PlayerWindowView::fillList(std::shared_ptr<const RecordingListFill::Result> listing)
{
    m_parts.list.show(std::move(listing));
}

void PlayerWindowView::setPlayingLine(int line)
{
    m_parts.list.setPlayingLine(line);
}

void PlayerWindowView::selectLine(int line)
{
    // Selecting the line that is already selected is skipped, so a repeated call causes no second
    // selection.
    if (m_parts.list.selectedLine() != line)
        m_parts.list.selectLine(line);
}

void PlayerWindowView::showEmptyList()
{
    m_parts.list.showEmptyPlaceholder();
}

// ---- rear and full-screen windows ---------------------------------------------------------

void PlayerWindowView::setRearVisible(bool visible)
{
    if (visible) {
        m_parts.rear.show();
        // The frame geometry counts the title bar and borders, so the rear window is placed by the
        // player's outer edge.
        m_parts.rear.placeBy(m_parts.window.frameGeometry());
    } else {
        m_parts.rear.hide();
    }
}

void PlayerWindowView::setRearMirrorMark(bool mirrored)
{
    m_parts.rear.setMirrorMark(mirrored);
}

bool PlayerWindowView::hasFullScreen() const
{
    return true;
}

bool PlayerWindowView::fullScreenVisible() const
{
    return m_parts.full.isVisible();
}

void PlayerWindowView::setFullScreenVisible(bool visible)
{
    // A repeated call ends here and leaves the sound, the activation and the map as they are.
    if (m_parts.full.isVisible() == visible)
        return;
    // Only the engine on screen plays sound.
    m_parts.full.engine().SetSoundEnabled(visible);
    m_parts.engine.SetSoundEnabled(!visible);
    m_parts.full.setVisible(visible);
    // The keyboard goes back to the player once the full-screen window is gone.
    if (!visible)
        m_parts.window.activateWindow();
    // The map stays out of the way of full screen and comes back after it.
    m_parts.maps.setActiveVisible(!visible && mapShown());
}

void PlayerWindowView::switchFullScreenCamera()
{
    m_parts.full.switchCamera();
}

// ---- boxes and dialogs --------------------------------------------------------------------

void PlayerWindowView::warn(TextTables::Msg message)
{
    CMsgBoxDlg box(&m_parts.window, m_texts);
    box.setKind(CMsgBoxDlg::Warning);
    box.setText(m_texts.text(message));
    box.doModal();
}

void PlayerWindowView::notice(TextTables::Msg message, const QString &detail)
{
    CMsgBoxDlg box(&m_parts.window, m_texts);
    box.setKind(CMsgBoxDlg::Notice);
    box.setText(m_texts.text(message));
    // A path has few spaces: let it wrap after any separator too.
    QString breakable = detail;
    // U+200B is a zero-width space, which allows a line break without showing. "a/b" becomes "a/",
    // the invisible space, then "b". It is put into a copy for display only, and text copied from
    // the box may carry it.
    breakable.replace(QDir::separator(), QString(QDir::separator()) + QChar(0x200B));
    box.setSecondText(breakable);
    box.doModal();
}

QString PlayerWindowView::chooseFolder(const QString &title, const QString &lastFolder)
{
    // The result is an empty string when the user cancels, and it is returned as it is for the
    // caller to check.
    const QString folder =
        QFileDialog::getExistingDirectory(&m_parts.window, title, lastFolder, QFileDialog::ShowDirsOnly);
    // Without a window manager nobody gives the keyboard back when the chooser goes.
    m_parts.window.activateWindow();
    return folder;
}

std::optional<PlayerViewPort::LoadedFolder> PlayerWindowView::loadFolder(const QString &folder)
{
    CLoadRecDlg loading(&m_parts.window, m_texts, m_parts.screenClass, folder);
    // A load that was not accepted gives nullopt, which keeps it apart from an accepted folder
    // that happens to hold no recordings.
    if (loading.exec() != QDialog::Accepted)
        return std::nullopt;
    return LoadedFolder{loading.takeRecordings(), loading.drives()};
}

void PlayerWindowView::editMemo(const QString &text, const std::function<bool(const QString &)> &save)
{
    CMemoDlg memo(&m_parts.window, m_texts);
    memo.setMemo(text);
    memo.setSaver(save);
    // Disabling a widget disables its children too, and the memo dialog is a child of the window.
    // It is therefore enabled again on its own, which Qt allows for a child that is a window; in
    // the other order it would open dead to input.
    m_parts.window.setEnabled(false);
    memo.setEnabled(true);
    memo.doModal();
    // Done however the dialog was closed, or the player would stay locked.
    m_parts.window.setEnabled(true);
}

void PlayerWindowView::showAbout()
{
    CAboutDlg about(&m_parts.window);
    about.setTexts(QString::fromLatin1(StartupEnvironment::kProductTitle),
                   QString::fromLatin1(StartupEnvironment::kProductVersion),
                   QString::fromLatin1(StartupEnvironment::kMakerAddress));
    about.doModal();
}

void PlayerWindowView::showSettings()
{
    CConfigExDlg editor(&m_parts.window, m_texts.languageIndex(), m_parts.settingsFolder, &m_parts.iniFile);
    editor.doModal();
    // settingsFolder refers to the window's own string, so the next editor opens with the folder
    // this one ended on, whichever way it was closed.
    m_parts.settingsFolder = editor.folder();
}

// ---- maps and the strip -------------------------------------------------------------------

void PlayerWindowView::setMapVisible(bool visible)
{
    // A request made during full screen does not show the map; setFullScreenVisible() decides
    // again from the stored setting when full screen ends.
    m_parts.maps.setActiveVisible(visible && !fullScreenVisible());
}

void PlayerWindowView::showMapPosition(double latitude, double longitude)
{
    m_parts.maps.showPosition(latitude, longitude);
}

void PlayerWindowView::mapFolderOpened()
{
    m_parts.maps.folderOpened();
}

void PlayerWindowView::loadGraph()
{
    // Until setController() has been called there is nothing to read, and the strip keeps what it
    // has.
    if (!m_controller)
        return;
    GraphData graphData;
    const PlayerController &c = *m_controller;
    // Without slider pixels the default GraphData is still loaded below, so the strip does not go
    // on showing the previous recording.
    if (!c.sliderPixels().isEmpty()) {
        graphData.durationSeconds = c.durationSeconds();
        // One pixel is stored per second with both ends included: 60 seconds give 61 entries, 0 to
        // 60. A duration below one second uses 100 units instead, so there are 101 entries and
        // durationSeconds itself stays unchanged.
        const int units = graphData.durationSeconds >= 1 ? graphData.durationSeconds : 100;
        for (int i = 0; i <= units; ++i)
            graphData.sliderPixels.push_back(c.sliderPixels().pixel(i));
        graphData.gMagnitude = c.track().gMagnitude();
        graphData.speedKmh = c.track().speedKmh();
        graphData.bookmarkFlags = c.bookmarkFlags();
        graphData.recording = c.recordingPath(c.currentRecording());
    }
    m_parts.graph.load(graphData);
}

void PlayerWindowView::setGraphVisible(bool visible)
{
    m_parts.graph.setVisible(visible);
}

void PlayerWindowView::graphBookmarksChanged()
{
    // Passes the flags alone, which spares a full loadGraph() when just a bookmark has changed.
    if (m_controller)
        m_parts.graph.updateBookmarks(m_controller->bookmarkFlags());
}

// ---- capture and print --------------------------------------------------------------------

int PlayerWindowView::captureCompleteBox()
{
    // The number of the pressed button goes back unchanged; CaptureAndPrint takes 1 as the wish to
    // open the folder.
    return CMsgBoxDlg::twoButton(&m_parts.window, m_texts, m_texts.text(TextTables::CaptureComplete),
                                 m_texts.text(TextTables::Open), m_texts.text(TextTables::Close));
}

bool PlayerWindowView::openInFileManager(const QString &folder)
{
    // fromLocalFile() makes a proper file URL of a plain path, spaces included. False means the
    // desktop could not open it, and the capture then shows the path in a notice.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}

void PlayerWindowView::prepareReportMap(bool hasTrack, double lat, double lng)
{
    m_parts.print.prepareReportMap(hasTrack, lat, lng);
}

void PlayerWindowView::hideSmallMapForPrint()
{
    m_parts.print.hideSmallMap();
}

void PlayerWindowView::restoreSmallMapAfterPrint()
{
    // Worked out afresh and not remembered from the hiding, so a change of the setting or of full
    // screen during the print is respected.
    m_parts.print.restoreSmallMap(mapShown() && !fullScreenVisible());
}

void PlayerWindowView::showPrintWaitBox()
{
    m_parts.print.showWaitBox();
}

void PlayerWindowView::closePrintWaitBox()
{
    m_parts.print.closeWaitBox();
}

void PlayerWindowView::saveReportMap(const QString &path, const std::function<void()> &done)
{
    // The report goes on from `done`: CaptureAndPrint writes its page there, so without that call
    // the player would stay disabled.
    m_parts.print.saveReportMap(path, done);
}

void PlayerWindowView::showPrintPreview(const QString &pagePath)
{
    m_parts.print.showPrintPreview(pagePath);
}

// ---- clips --------------------------------------------------------------------------------

void PlayerWindowView::setPositionBand(int fromPixel, int toPixel)
{
    m_parts.controls.positionSlider()->setBand(fromPixel, toPixel);
}

std::optional<PlayerViewPort::ClipCommand> PlayerWindowView::positionMenu(const ClipMenu &enabled)
{
    const int language = m_texts.languageIndex();
    QMenu menu(&m_parts.window);
    menu.setObjectName(QStringLiteral("PositionMenu"));
    // The skin's colours: the panel, grey words lit orange under the mouse.
    menu.setStyleSheet(
        QStringLiteral("QMenu { background: rgb(25, 25, 25); border: 1px solid rgb(70, 70, 70); "
                       "color: rgb(153, 153, 153); padding: 3px; }"
                       "QMenu::item { padding: 4px 18px; }"
                       "QMenu::item:selected { color: rgb(236, 88, 0); background: rgb(40, 40, 40); }"
                       "QMenu::item:disabled { color: rgb(80, 80, 80); }"
                       "QMenu::separator { height: 1px; background: rgb(60, 60, 60); margin: 3px 6px; }"));
    // The rows appear in the order of this table, and each ties a word to its command and to
    // whether it can be picked now. A new command needs a row here and a flag in ClipMenu.
    const struct {
        ClipTexts::Word word;
        ClipCommand command;
        bool enabled;
    } items[] = {{ClipTexts::MarkStart, ClipCommand::MarkStart, enabled.markStart},
                 {ClipTexts::MarkEnd, ClipCommand::MarkEnd, enabled.markEnd},
                 {ClipTexts::ClearMarks, ClipCommand::ClearMarks, enabled.clearMarks},
                 {ClipTexts::ExportClip, ClipCommand::ExportClip, enabled.exportClip}};
    std::optional<ClipCommand> chosen;
    for (const auto &item : items) {
        // Sets the export apart from the three commands that only change the marks.
        if (item.command == ClipCommand::ExportClip)
            menu.addSeparator();
        QAction *action = menu.addAction(ClipTexts::text(item.word, language));
        action->setEnabled(item.enabled);
        // `chosen` is captured by reference, which holds because exec() returns before this
        // function does and the menu dies with it. The command is copied, as the lambda outlives
        // the loop's `item`.
        QObject::connect(action, &QAction::triggered, &menu, [&chosen, command = item.command] { chosen = command; });
    }
    // Blocks until the menu closes. Dismissing it, or clicking a disabled row, triggers no action
    // and leaves `chosen` empty.
    menu.exec(QCursor::pos());
    return chosen;
}

void PlayerWindowView::exportClip(const ClipMarks &marks)
{
    // Both a missing factory and a factory that returns an empty job end in no dialog at all.
    ClipExportDlg::Job job = m_clipJobs ? m_clipJobs(marks, m_texts.languageIndex()) : ClipExportDlg::Job();
    if (!job)
        return;
    // The job is moved into the dialog, so `job` must not be used after this line.
    ClipExportDlg dialog(&m_parts.window, m_texts.languageIndex(), m_parts.settings, &m_parts.iniFile, std::move(job));
    dialog.doModal();
}

// ---- places ----------------------------------------------------------------------------------------

void PlayerWindowView::showPlacesProgress(int done, int total, bool filling)
{
    m_placesPanel->showProgress(done, total, filling);
}

void PlayerWindowView::showMapRoute(const MapRoute &route)
{
    // The maps take the route as JSON text, so it is converted here and the callers keep to
    // MapRoute.
    m_parts.maps.showRoute(route.toJson());
}

std::optional<PlayerViewPort::PlaceMoment> PlayerWindowView::findPlaces(std::optional<PlaceSearch::Point> point,
                                                                        const PlaceSearch::Near &near, bool incomplete)
{
    CFindPlacesDlg dlg(&m_parts.window, m_texts, near, incomplete, point);
    // Both tests are needed: chosen() is dereferenced below, so an accepted dialog without a
    // choice has to count as cancelled.
    if (dlg.exec() != QDialog::Accepted || !dlg.chosen())
        return std::nullopt;
    return PlaceMoment{dlg.chosen()->recording, dlg.chosen()->second};
}

std::optional<PlayerViewPort::PlaceMoment> PlayerWindowView::goTo(const GoToTime::At &at,
                                                                  std::optional<qint64> clockOffsetSeconds,
                                                                  const QDateTime &suggested, bool incomplete)
{
    CGoToDlg dlg(&m_parts.window, m_texts, at, clockOffsetSeconds, suggested, incomplete);
    // The same rule as in findPlaces(): an empty result means stay where you are, and a filled one
    // names the recording and the second in it to jump to.
    if (dlg.exec() != QDialog::Accepted || !dlg.chosen())
        return std::nullopt;
    return PlaceMoment{dlg.chosen()->recording, dlg.chosen()->second};
}
