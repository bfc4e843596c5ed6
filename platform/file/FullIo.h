#pragma once
// Whole reads and writes on a file descriptor: a call the kernel cuts short,
// or a signal that interrupts it (EINTR), goes on where it stopped.

#include <cstddef>
#include <sys/types.h>

// Reads until `n` bytes are in `buf` or the file ends. Returns the bytes read
// (fewer than `n` only at the end), or -1 with errno set.
ssize_t ReadFull(int fd, void* buf, std::size_t n);

// Writes all `n` bytes of `buf`. Returns true, or false with errno set (EIO
// for a write that took nothing).
bool WriteFull(int fd, const void* buf, std::size_t n);
