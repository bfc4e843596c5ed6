#pragma once
// The window part's runner for long work (platform/file/LongWork.h): the work
// runs on a thread of its own while the window's thread goes on with its
// event loop, so the window keeps repainting; meanwhile the wait cursor is
// shown and the user's input to the program's windows (keys, the mouse,
// closing) is dropped, so nothing changes under the work.

#include <functional>

// Runs `work` as above when called on the application's thread with a
// QApplication; elsewhere in place.
void RunBusyWork(const std::function<void()>& work);
