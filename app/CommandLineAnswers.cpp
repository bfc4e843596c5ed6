/*
 * Decides, before any window exists, whether the program prints an answer and ends or goes on to
 * start. The two options are tried before the display check, so --help also works on a console
 * without a display. A returned number is the exit code; nullopt means go on.
 */
#include "app/CommandLineAnswers.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <sys/stat.h>

#ifndef QV_VERSION
// Has to be a string literal, as the --version line joins it to its neighbours at compile time.
#define QV_VERSION "unknown"
#endif

namespace {

constexpr const char* kUsage =
    "Usage: quorvane [FILE]\n"
    "       quorvane /L\n"
    "Edit FILE, a password-protected .qvn document (plain or sealed), or\n"
    "a new untitled document; /L starts login mode, which holds one\n"
    "default user name and password for every editor of this user.\n"
    "\n"
    "  --help     show this help and exit\n"
    "  --version  show the version and exit\n"
    "\n"
    "man quorvane has the rest; qvn reads and writes the same files from\n"
    "the shell.\n";

bool Exists(const char* path) {
    struct stat st {};
    // Folders count as existing too; a stat that fails for whatever reason counts as no file.
    return ::stat(path, &st) == 0;
}

bool IsSet(const char* name) {
    const char* value = std::getenv(name);
    // A variable set to an empty string counts as not set.
    return value && value[0];
}

// Qt's platform, when it needs a display server: the default (X11 or
// Wayland), or one named as such; offscreen and the like need none.
bool NeedsADisplay() {
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (!platform || !platform[0])
        return true;
    const std::string_view name(platform);
    // Only the beginning is compared: "wayland-egl" needs a display, "offscreen" does not.
    return name.substr(0, 3) == "xcb" || name.substr(0, 7) == "wayland";
}

} // namespace

std::optional<int> AnswerBeforeTheWindow(int argc, const char* const* argv) {
    // The options count only as the sole argument; with a second one, argc is 3 and start-up goes
    // on.
    if (argc == 2 && !Exists(argv[1])) {
        if (std::strcmp(argv[1], "--help") == 0) {
            std::fputs(kUsage, stdout);
            // Output to a file or pipe is buffered, so a full disk may show only at the flush; the
            // exit code is then 1.
            return std::fflush(stdout) == 0 ? 0 : 1;
        }
        if (std::strcmp(argv[1], "--version") == 0) {
            std::fputs("quorvane " QV_VERSION "\n", stdout);
            return std::fflush(stdout) == 0 ? 0 : 1;
        }
    }
    if (NeedsADisplay() && !IsSet("DISPLAY") && !IsSet("WAYLAND_DISPLAY")) {
        std::fputs("quorvane: no display to show the editor on (neither DISPLAY nor "
                   "WAYLAND_DISPLAY is set)\n",
                   stderr);
        return 1;
    }
    return std::nullopt;
}
