#include "engine/InputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine {

namespace {
// Closes the descriptor on every way out.
struct Descriptor {
    int fd;
    ~Descriptor() {
        if (fd >= 0) close(fd);
    }
};
}  // namespace

bool InputFile::Read(const std::string& path, std::size_t largest, std::string* text, std::string* error) {
    // Non-blocking, so that opening a FIFO returns at once; the kind is then read from what was opened.
    const Descriptor file{open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)};
    struct stat info {};
    if (file.fd < 0 || fstat(file.fd, &info) != 0) {
        *error = std::strerror(errno);
        return false;
    }
    if (!S_ISREG(info.st_mode)) {
        *error = "not a regular file";
        return false;
    }
    if (static_cast<std::size_t>(info.st_size) > largest) {
        *error = "larger than " + std::to_string(largest / (1024 * 1024)) + " MB";
        return false;
    }
    text->assign(static_cast<std::size_t>(info.st_size), '\0');
    std::size_t done = 0;
    // A file that grows while it is read is cut where it stood when it was opened.
    while (done < text->size()) {
        const ssize_t n = read(file.fd, text->data() + done, text->size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            *error = std::strerror(errno);
            return false;
        }
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    text->resize(done);
    return true;
}

}  // namespace engine
