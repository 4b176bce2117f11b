/*
 * OpenURL copies the replaceable opener under its lock and calls it after the lock is released, so
 * an opener may itself call SetUrlOpener without deadlocking. With no opener set, the headless
 * backend refuses and any other backend spawns the desktop opener directly, with no shell in
 * between.
 */
#include "platform/Shell.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <mutex>
#include <thread>

#include "platform/Backend.h"
#include "platform/TerminalText.h"

extern char** environ;

namespace Vorn::Platform::Shell {

namespace {

std::mutex gOpenerLock;
UrlOpener gOpener;

} // namespace

bool StartDesktopOpener(const std::string& url)
{
    std::string program = "xdg-open";
    std::string argument = url;
    // posix_spawnp wants non-const argument strings, hence the mutable copies that outlive the
    // spawn call.
    char* const argv[] = {program.data(), argument.data(), nullptr};
    pid_t child = 0;
    if (::posix_spawnp(&child, program.c_str(), nullptr, nullptr, argv, environ) != 0)
        return false;
    // The opener returns soon after handing the URL on; its exit status says nothing reliable
    // about the browser, so it is only collected.
    std::thread([child] {
        int status = 0;
        ::waitpid(child, &status, 0);
    }).detach();
    return true;
}

bool OpenURL(const std::string& url)
{
    UrlOpener opener;
    {
        const std::lock_guard<std::mutex> hold(gOpenerLock);
        opener = gOpener;
    }
    if (opener)
        return opener(url);
    if (ActiveBackend() == BackendKind::Headless) {
        std::fprintf(stderr, "No desktop to open %s\n", TerminalText(url).c_str());
        return false;
    }
    return StartDesktopOpener(url);
}

void SetUrlOpener(UrlOpener opener)
{
    const std::lock_guard<std::mutex> hold(gOpenerLock);
    gOpener = std::move(opener);
}

} // namespace Vorn::Platform::Shell
