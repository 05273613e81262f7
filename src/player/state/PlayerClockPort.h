#pragma once

// The player's window timers by id (1, 2, 3, 4, 7, 9, 14). A started timer calls the player's
// onTimer(id) every period until stopped; starting a running timer restarts it. UI thread only.
class PlayerClockPort {
public:
    virtual ~PlayerClockPort() = default;
    virtual void start(int id, int periodMs) = 0;
    virtual void stop(int id) = 0;
    virtual bool isActive(int id) const = 0;
};
