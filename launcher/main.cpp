// qvlogin: starts the editor in login mode, with the single argument "/L",
// in the launcher's own current directory, and ends at once with exit code 0.
// It shows nothing and reads nothing; its own arguments are ignored.

#include "launcher/EditorSearch.h"
#include "platform/file/StandardDescriptors.h"

#include <spawn.h>
#include <sys/types.h>

extern char** environ;

namespace {

void StartEditor() {
    if (const auto editor = FindEditor()) {
        // The editor becomes the leader of a session of its own: it is not
        // tied to the launcher's terminal, so closing that terminal (SIGHUP)
        // or a Ctrl+C there does not end a login. The launcher does not wait:
        // once it has ended, the editor is adopted and reaped by init (or the
        // session's subreaper), so no zombie is left behind.
        posix_spawnattr_t attr;
        if (posix_spawnattr_init(&attr) == 0) {
            posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID);
            char arg0[] = "quorvane";
            char arg1[] = "/L";
            char* argv[] = {arg0, arg1, nullptr};
            pid_t pid = 0;
            // The result is of no interest: the launcher ends with 0 whether
            // or not the editor could be started.
            (void)posix_spawn(&pid, editor->c_str(), nullptr, &attr, argv, environ);
            posix_spawnattr_destroy(&attr);
        }
    }
}

} // namespace

int main() {
    // The editor inherits them: it must not find one closed either.
    OpenStandardDescriptors();
    try {
        StartEditor();
    } catch (...) {
        // Not even running out of memory while building a path changes the
        // exit code.
    }
    return 0;
}
