#include "installer_script.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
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
        return {{}, "Quorbel: the installer could not find itself on disk: " + systemError(errno) + "\n"};
    std::string contents(resolved.get());
    if (contents.size() >= kPathLimit)
        return {{}, kOwnPathTooLong};

    // The executable's name, then its folder: what is left is the bundle.
    if (!cutLastComponent(contents) || !cutLastComponent(contents))
        return {{}, "Quorbel: the installer is not inside an app bundle (" + contents + ").\n"};

    std::string script = contents + "/Resources/" + kScriptName;
    if (script.size() >= kPathLimit)
        return {{}, "Quorbel: the installer's path is too long to use (" + contents + ").\n"};
    if (access(script.c_str(), R_OK) != 0) {
        const int code = errno;
        return {{}, "Quorbel: this app bundle is missing its installer script (" + script + "): " + systemError(code) + "\n"};
    }
    return {std::move(script), {}};
}
