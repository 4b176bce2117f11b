#pragma once
// A program of the build started as a child of a test: an environment of the test's own, nothing to
// read on its input, and what it says on its error output kept in a file.

#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace Vorn::Testing {

// The child's process id, or -1 when it could not be started. The arguments start with the program's
// path; the child runs in the working folder when one is given, else in the test's.
inline pid_t StartChildProgram(std::vector<std::string> arguments, std::vector<std::string> environment,
                               const std::filesystem::path& errorsFile,
                               const std::filesystem::path& workingFolder = {})
{
    std::vector<char*> argp;
    for (std::string& argument : arguments)
        argp.push_back(argument.data());
    argp.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& variable : environment)
        envp.push_back(variable.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!workingFolder.empty())
        posix_spawn_file_actions_addchdir_np(&actions, workingFolder.c_str());
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errorsFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t child = -1;
    const int spawned = posix_spawn(&child, argp[0], &actions, nullptr, argp.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return spawned == 0 ? child : -1;
}

// The whole file as text; empty when it cannot be read.
inline std::string ReadFileText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace Vorn::Testing
