#include "installer_script.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Every path the launcher forms must stay shorter than this.
constexpr std::size_t kPathLimit = 1024;
constexpr const char* kScriptName = "install-quorbel-launcher.sh";
constexpr const char* kOwnPathTooLong = "Quorbel: the installer's own path is too long to read.\n";

struct FreeWithC {
    void operator()(char* text) const { std::free(text); }
};

std::string systemError(int code)
{
    return std::strerror(code);
}

struct CloseDescriptor {
    int descriptor;
    ~CloseDescriptor()
    {
        if (descriptor >= 0)
            close(descriptor);
    }
};

InstallerScript missingScript(const std::string& script, int code)
{
    return {{}, -1, "Quorbel: this app bundle is missing its installer script (" + script + "): " + systemError(code) + "\n"};
}

// Opens `Resources` below `contents` and the script in it without following a
// link at either step; O_NONBLOCK keeps a FIFO from holding the open.
InstallerScript openScript(const std::string& contents, std::string script)
{
    const CloseDescriptor resources{open((contents + "/Resources").c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC)};
    if (resources.descriptor < 0)
        return missingScript(script, errno);
    const int descriptor = openat(resources.descriptor, kScriptName, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
    if (descriptor < 0)
        return missingScript(script, errno);
    struct stat status {};
    if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        close(descriptor);
        return {{}, -1, "Quorbel: this app bundle's installer script is not a regular file (" + script + ").\n"};
    }
    // The shell reads the script as any file, blocking.
    fcntl(descriptor, F_SETFL, fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
    return {std::move(script), descriptor, {}};
}

// Cuts `path` at its last "/", which must exist and not be the first
// character; false (and `path` untouched) otherwise.
bool cutLastComponent(std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos || slash == 0)
        return false;
    path.resize(slash);
    return true;
}

}  // namespace

InstallerScript findInstallerScript()
{
    // realpath sizes its own buffer, so nothing can overflow; the length
    // limit is checked on what it gives.
    errno = 0;
    const std::unique_ptr<char, FreeWithC> resolved(realpath("/proc/self/exe", nullptr));
    if (!resolved)
        return {{}, -1, "Quorbel: the installer could not find itself on disk: " + systemError(errno) + "\n"};
    std::string contents(resolved.get());
    if (contents.size() >= kPathLimit)
        return {{}, -1, kOwnPathTooLong};

    // The executable's name, then its folder: what is left is the bundle.
    if (!cutLastComponent(contents) || !cutLastComponent(contents))
        return {{}, -1, "Quorbel: the installer is not inside an app bundle (" + contents + ").\n"};

    std::string script = contents + "/Resources/" + kScriptName;
    if (script.size() >= kPathLimit)
        return {{}, -1, "Quorbel: the installer's path is too long to use (" + contents + ").\n"};
    return openScript(contents, std::move(script));
}
