#pragma once
// Where the launcher finds the editor's program file.

#include <optional>
#include <string>
#include <string_view>

// The editor's file name, without a directory.
inline constexpr std::string_view kEditorFile = "quorvane";

// Whether `path` names a regular file the caller may execute.
bool IsExecutableFile(const std::string& path);

// The editor beside the running program (the directory of /proc/self/exe),
// when it is there and executable.
std::optional<std::string> EditorBesideSelf();

// The first executable `kEditorFile` in the directories of `path`, in order.
// Only what `path` names is searched: an empty element (a leading, trailing
// or doubled colon) is skipped rather than taken as the current directory, so
// a stray colon can never make the launcher run a program that happens to lie
// in whatever directory it was started in; "." or any other relative element
// is searched, relative to the current directory, because it names it.
std::optional<std::string> EditorOnPath(std::string_view path);

// The editor to start: beside the running program first, then on the PATH of
// the environment. An unset PATH searches the system's default command path
// (confstr(_CS_PATH), "/bin:/usr/bin" on glibc), as the shell would.
std::optional<std::string> FindEditor();
