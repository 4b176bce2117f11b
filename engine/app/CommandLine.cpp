#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstdlib>
#include <optional>

#include "engine/app/VornAppBase.h"
#include "engine/util/Common.h"
#include "platform/TerminalText.h"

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

// Why a switch's value is not a number that it can take; nothing when it is. A number is an
// optional sign and decimal digits, with nothing before or after them; an empty value reads as 0.
std::optional<std::string> SwitchNumberProblem(const std::string& value, int& number)
{
    number = 0;
    if (value.empty())
        return std::nullopt;
    const size_t digitsStart = value[0] == '+' || value[0] == '-' ? 1 : 0;
    const bool onlyDigits = value.size() > digitsStart &&
                            std::all_of(value.begin() + static_cast<std::ptrdiff_t>(digitsStart), value.end(),
                                        [](char c) { return c >= '0' && c <= '9'; });
    if (!onlyDigits)
        return " (not a number)";
    errno = 0;
    const long long read = std::strtoll(value.c_str(), nullptr, 10);
    if (errno == ERANGE || read < INT_MIN || read > INT_MAX)
        return " (the number is out of range)";
    number = static_cast<int>(read);
    return std::nullopt;
}

} // namespace

void VornAppBase::ParseCommandLine()
{
    // The shell has already taken its quoting away: each argument is one item, its name before the
    // first '=' and its value, quotes and further '=' included, after it.
    for (size_t i = 1; i < mCommandLineArgs.size(); ++i) {
        const std::string& arg = mCommandLineArgs[i];
        const size_t equals = arg.find('=');
        const std::string name = arg.substr(0, equals);
        // As in a command-line text, an item without a name is dropped.
        if (!name.empty())
            HandleCommandLineParam(name, equals == std::string::npos ? std::string() : arg.substr(equals + 1));
    }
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
    const auto numberOrRefuse = [this, &name, &value] {
        int number = 0;
        if (const std::optional<std::string> problem = SwitchNumberProblem(value, number))
            RefuseCommandLineParam(name + "=" + value, *problem);
        return number;
    };
    if (name == "-play") {
        playingDemo = true;
        recordingDemo = false;
    } else if (name == "-recnum") {
        const int number = numberOrRefuse();
        mNumberedDemo = {NumberedDemo::Record, number < 1 ? 5 : number};
        recordingDemo = true;
        playingDemo = false;
    } else if (name == "-playnum") {
        const int number = numberOrRefuse();
        mNumberedDemo = {NumberedDemo::Play, number < 1 ? 0 : number - 1};
        playingDemo = true;
        recordingDemo = false;
    } else if (name == "-record") {
        recordingDemo = true;
        playingDemo = false;
    } else if (name == "-demofile") {
        demoFileName = InWriteFolder(value);
        // The name given last wins, a numbered one or this.
        mNumberedDemo = {};
    } else if (name == "-crash") {
        mCrashAsked = true;
    } else if (name == "-screensaver") {
        mScreenSaver = true;
    } else if (name == "-changedir") {
        mProgramFolder = value;
        mChangeDirGiven = true;
    } else {
        RefuseCommandLineParam(name, "");
    }
    if (mStartSwitchesResolved)
        ResolveStartSwitches();
}

void VornAppBase::RefuseCommandLineParam(const std::string& item, const std::string& why)
{
    PopupW(GetString("INVALID_COMMANDLINE_PARAM", L"Invalid command line parameter: ") +
           StringToWString(Platform::TerminalText(item) + why));
    DoExit(kFatalExitCode);
}

// Numbered demos are counted in the folder they are written to, so only once the program is in
// the folder it writes in and the terminal has been told which that is; the crash comes after
// that too, so that its report lands where the terminal said.
void VornAppBase::ResolveStartSwitches()
{
    mStartSwitchesResolved = true;
    const NumberedDemoAsked asked = mNumberedDemo;
    mNumberedDemo = {};
    if (asked.kind == NumberedDemo::Record)
        demoFileName = InWriteFolder(demoFileStem + StrFormat("%d.dmo", mDemo->NumberForRecording(asked.count)));
    else if (asked.kind == NumberedDemo::Play)
        demoFileName = InWriteFolder(demoFileStem + StrFormat("%d.dmo", mDemo->NumberForPlayback(asked.count)));
    if (mCrashAsked) {
        mCrashAsked = false;
        RaiseAccessViolation();
    }
}

} // namespace Vorn
