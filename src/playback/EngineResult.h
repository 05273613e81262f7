#pragma once

// What a transport call that can be refused did: done, or refused because the recording was
// in the wrong state for it (Run while running, Stop unless running or paused).
enum class EngineResult { Ok, WrongState };
