#pragma once

// The ids the player's rules and its window share: the window's control ids (the ones behaviour
// refers to) and its timers. Window-free.
struct PlayerIds {
    // One table, read by number.
    // clang-format off
    enum Control : int {
        Close = 1000, Minimise = 1001, Folder = 1003, MapSwitch = 1004, Capture = 1005, Settings = 1006,
        NormalOn = 1007, EventOn = 1008, ParkingOn = 1009, Print = 1010, NormalOff = 1011, FullScreen = 1012,
        EventOff = 1013, About = 1014, ParkingOff = 1015, CameraLabel = 1016, Memo = 1021, PrevFile = 1023,
        PrevBookmark = 1024, Back5 = 1025, Pause = 1026, Forward5 = 1027, NextBookmark = 1028, NextFile = 1029,
        Sound = 1030, SortDescending = 1031, NoSound = 1032, SortAscending = 1033, PositionSliderId = 1034,
        VolumeSliderId = 1035, BrightnessSliderId = 1037, Play = 1042, Slower = 1043, Faster = 1044,
        RateLabel = 1045, MemoDisplayId = 26000
    };
    // clang-format on

    // The window's timers; a started one calls PlayerController::onTimer(id) every period.
    enum Timer : int {
        SliderRedraw = 1,
        MainTick = 2,
        ShowRear = 3,
        MapTick = 4,
        ReportStep = 7,
        ReportPictures = 9,
        ClearBusy = 14,
        ScrubRest = 15  // the position bar's thumb has rested: the exact picture
    };
    static constexpr Timer kTimers[] = {SliderRedraw, MainTick,       ShowRear,  MapTick,
                                        ReportStep,   ReportPictures, ClearBusy, ScrubRest};
};
