#include <cstdlib>

#include "engine/app/VornAppBase.h"
#include "engine/util/Common.h"

namespace Vorn {

namespace {

// Exercises the crash reporter with a real access violation. The pointer is volatile so that the
// compiler cannot see the null and put a trap in place of the write; the sanitizers of a test build
// would stop the write before it faults.
__attribute__((noinline, no_sanitize("address", "undefined"))) void RaiseAccessViolation()
{
    volatile int* volatile nowhere = nullptr;
    *nowhere = 0;
}

} // namespace

void VornAppBase::ParseCommandLine()
{
    // The shell has already split the arguments; an argument holding a blank is quoted again so
    // that it stays one item.
    std::string text;
    for (size_t i = 1; i < mCommandLineArgs.size(); ++i) {
        const std::string& arg = mCommandLineArgs[i];
        if (!text.empty())
            text += ' ';
        text += arg.find(' ') == std::string::npos ? arg : "\"" + arg + "\"";
    }
    if (!text.empty())
        ParseCommandLineString(text);
    mCommandLineParsed = true;
}

void VornAppBase::ParseCommandLineString(const std::string& text)
{
    std::string name;
    std::string value;
    bool afterEquals = false;
    bool inQuotes = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        bool itemEnds = false;
        if (c == '"') {
            inQuotes = !inQuotes;
            itemEnds = !inQuotes;
        } else if (c == ' ' && !inQuotes) {
            itemEnds = true;
        } else if (c == '=') {
            afterEquals = true;
        } else if (afterEquals) {
            value += c;
        } else {
            name += c;
        }
        if (i + 1 == text.size())
            itemEnds = true;
        // An item without a name is dropped and leaves the value and the '=' state as they are.
        if (itemEnds && !name.empty()) {
            HandleCommandLineParam(name, value);
            name.clear();
            value.clear();
            afterEquals = false;
        }
    }
}

void VornAppBase::HandleCommandLineParam(const std::string& name, const std::string& value)
{
    if (name == "-play") {
        playingDemo = true;
        recordingDemo = false;
    } else if (name == "-recnum") {
        int keep = std::atoi(value.c_str());
        if (keep < 1)
            keep = 5;
        demoFileName = InWriteFolder(demoFileStem + StrFormat("%d.dmo", mDemo->NumberForRecording(keep)));
        recordingDemo = true;
        playingDemo = false;
    } else if (name == "-playnum") {
        int back = std::atoi(value.c_str()) - 1;
        if (back < 0)
            back = 0;
        demoFileName = InWriteFolder(demoFileStem + StrFormat("%d.dmo", mDemo->NumberForPlayback(back)));
        playingDemo = true;
        recordingDemo = false;
    } else if (name == "-record") {
        recordingDemo = true;
        playingDemo = false;
    } else if (name == "-demofile") {
        demoFileName = InWriteFolder(value);
    } else if (name == "-crash") {
        RaiseAccessViolation();
    } else if (name == "-screensaver") {
        mScreenSaver = true;
    } else if (name == "-changedir") {
        mProgramFolder = value;
        mChangeDirGiven = true;
    } else {
        PopupW(GetString("INVALID_COMMANDLINE_PARAM", L"Invalid command line parameter: ") + StringToWString(name));
        DoExit(kFatalExitCode);
    }
}

} // namespace Vorn
