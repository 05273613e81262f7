#pragma once

// Where a playback engine's recording stands. The numbers are the graph's state codes
// (3 created, 2 stopped, 1 paused, 0 running); an engine without a graph reads NoGraph.
enum class EngineState { NoGraph = -1, Running = 0, Paused = 1, Stopped = 2, Created = 3 };
