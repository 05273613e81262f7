#pragma once

#include <functional>

class CFullScreenDlg;
class CRecListDlg;
class CVideo2Dlg;
class MainWindowControls;
class MapWindows;
class PlacesProgressPanel;
class PlayerController;
class QObject;

// Which control calls which player command: the table of the player window's buttons, and the
// keys and choices of its companion windows (list, rear, full screen, maps). The connections live
// as long as `context` (the player window). UI thread only.
class MainWindowCommands {
public:
    // Each button to its command; the close button to `close` (the window's question and shutdown).
    static void connectButtons(const MainWindowControls &controls, PlayerController &controller, QObject *context,
                               const std::function<void()> &close);
    static void connectCompanions(CRecListDlg &list, CVideo2Dlg &rear, CFullScreenDlg &full, MapWindows &maps,
                                  PlayerController &controller, QObject *context);
    // The place cache's progress panel: its button stops the fill.
    static void connectPlaces(PlacesProgressPanel &panel, PlayerController &controller, QObject *context);
};
