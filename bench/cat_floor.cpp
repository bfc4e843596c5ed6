// The floor under qvn cat: what a C++ program that links Debian's shared C++
// library and libsodium, as qvn must, takes to do cat's work. Like cat it
// takes the locale from the environment; it starts libsodium and copies the
// file named by its argument to standard output, through the C++ library (a
// std::vector), with no more than that.
#include <sodium.h>

#include <clocale>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

int main(int argc, char** argv) {
    std::setlocale(LC_ALL, "");
    if (argc != 2 || sodium_init() < 0)
        return 1;
    const int fd = open(argv[1], O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return 1;
    std::vector<char> buffer(65536);
    for (;;) {
        const ssize_t n = read(fd, buffer.data(), buffer.size());
        if (n < 0)
            return 1;
        if (n == 0)
            break;
        if (write(STDOUT_FILENO, buffer.data(), static_cast<std::size_t>(n)) != n)
            return 1;
    }
    close(fd);
    return 0;
}
