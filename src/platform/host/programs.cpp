/*
 * Starts a program with `posix_spawnp`, in the caller's environment, and leaves a thread behind to
 * collect its end.
 */
#include "platform/host/programs.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

namespace virmo::host {

bool SystemPrograms::start(const std::vector<std::string>& command, const std::string& directory) {
    if (command.empty()) return false;
    std::vector<char*> arguments;
    arguments.reserve(command.size() + 1);
    // The pointers lead into `command`, which outlives the call. The cast only satisfies the
    // signature.
    for (const std::string& word : command) arguments.push_back(const_cast<char*>(word.c_str()));
    // The null pointer marks the end of the list for the system.
    arguments.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    const Finally destroy([&] { ::posix_spawn_file_actions_destroy(&actions); });
    if (!directory.empty()) ::posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());

    pid_t child = 0;
    if (::posix_spawnp(&child, arguments[0], &actions, nullptr, arguments.data(), environ) != 0) return false;
    // Without someone waiting for it, an ended child would stay a zombie while this process runs.
    // The exit status is dropped.
    std::thread([child] { ::waitpid(child, nullptr, 0); }).detach();
    return true;
}

}  // namespace virmo::host
