/*
 * Runs bash in a child process on a script that is already open and turns the way it ended into an
 * exit status. The argument list is complete before fork(), so the child has nothing left to do
 * but become bash, while the parent waits.
 */
#include "script_run.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr const char* kShell = "/bin/bash";
constexpr int kLauncherFailed = 2;

// An exit with 3 gives 3; an end by signal 15 gives 128 + 15 = 143, as shells report it.
int statusOf(int waitStatus)
{
    if (WIFEXITED(waitStatus))
        return WEXITSTATUS(waitStatus);
    if (WIFSIGNALED(waitStatus))
        return 128 + WTERMSIG(waitStatus);
    return kLauncherFailed;
}

}  // namespace

int runScript(const std::string& script, int descriptor, int count, char* const* arguments)
{
    std::vector<char*> argv;
    std::string command;
    try {
        // Four leading entries and the closing null make 5. With the room reserved here, no
        // push_back below has to allocate outside the try.
        argv.reserve(std::size_t(count) + 5);
        // Descriptor 3 gives ". /dev/fd/3": bash reads the open file into itself, so the script
        // sees the $0 and arguments that follow -c.
        command = ". /dev/fd/" + std::to_string(descriptor);
    } catch (const std::bad_alloc&) {
        std::fputs("Quorbel: out of memory starting the installer.\n", stderr);
        return kLauncherFailed;
    }
    argv.push_back(const_cast<char*>(kShell));
    argv.push_back(const_cast<char*>("-c"));
    argv.push_back(command.data());
    argv.push_back(const_cast<char*>(script.c_str()));
    for (int index = 0; index < count; ++index)
        argv.push_back(arguments[index]);
    argv.push_back(nullptr);

    // Nothing buffered may be written twice, by the child as well.
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0) {
        std::fprintf(stderr, "Quorbel: could not start the installer: %s\n", std::strerror(errno));
        return kLauncherFailed;
    }
    if (child == 0) {
        // Returns only when bash could not be started.
        execv(kShell, argv.data());
        std::fprintf(stderr, "Quorbel: could not start the installer (%s %s): %s\n", kShell, script.c_str(), std::strerror(errno));
        std::fflush(stderr);
        // Unlike exit(), this skips the exit handlers copied from the parent.
        _exit(kLauncherFailed);
    }
    // The child has its own copy of the descriptor.
    close(descriptor);

    int waitStatus = 0;
    while (waitpid(child, &waitStatus, 0) < 0) {
        // A signal only interrupted the wait; the child is still to be collected.
        if (errno == EINTR)
            continue;
        std::fprintf(stderr, "Quorbel: lost track of the installer: %s\n", std::strerror(errno));
        return kLauncherFailed;
    }
    return statusOf(waitStatus);
}
