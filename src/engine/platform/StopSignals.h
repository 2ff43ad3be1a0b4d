#pragma once
// A terminate or interrupt signal (a shell's kill, Ctrl+C, the system shutting down) asks the
// game loop to end after the frame in hand, whatever input source is in use: a run fed by a
// replay never reads the window system's quit event.
namespace engine::platform {

// Installs the handlers for SIGTERM and SIGINT (again: replaces any installed since).
void WatchStopSignals();
// True once such a signal has arrived.
bool StopRequested();

}  // namespace engine::platform
