#pragma once

#include <string>

namespace Vorn::Platform {

enum class BackendKind {
    Sdl,      // real window, input, cursors, clipboard and message boxes through SDL2
    Headless, // no window system: scripted input, frames kept in memory, scripted answers
};

// The backend in use. Chosen on first use: headless when the environment variable VORN_BACKEND
// is "headless", SDL otherwise.
BackendKind ActiveBackend();
// Chooses the backend in code (tests). Only allowed while no window exists.
void SelectBackend(BackendKind kind);

// Starts the backend's window system. False when it is not available (no display); the reason
// is then in LastBackendError.
bool InitBackend();
std::string LastBackendError();
// Closes every window and releases the backend; a later call to InitBackend starts it again.
void ShutdownBackend();

} // namespace Vorn::Platform
