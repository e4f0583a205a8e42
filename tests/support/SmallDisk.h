#pragma once
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "support/TempDir.h"

namespace testsupport {

// A tmpfs of `bytes` mounted on a fresh folder for the test's life: a disk that really fills up.
// Mounting needs root (or CAP_SYS_ADMIN); `why()` says what stood in the way when it did not mount.
class SmallDisk {
public:
    explicit SmallDisk(std::size_t bytes) {
        const std::string options = "size=" + std::to_string(bytes);
        if (mount("tmpfs", dir_.path().c_str(), "tmpfs", 0, options.c_str()) == 0)
            mounted_ = true;
        else
            why_ = std::string("cannot mount a small tmpfs: ") + std::strerror(errno);
    }
    ~SmallDisk() {
        if (mounted_) umount2(dir_.path().c_str(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool mounted() const { return mounted_; }
    const std::string& why() const { return why_; }
    std::string File(const std::string& name) const { return dir_.File(name); }

    // Takes every free byte with a filler file; Free() gives them back.
    void Fill() {
        const int fd = open(File("filler").c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        const std::vector<char> block(4096, 'x');
        while (fd >= 0 && write(fd, block.data(), block.size()) > 0) {
        }
        // The last partial block: tmpfs counts whole pages, but be sure nothing is left.
        while (fd >= 0 && write(fd, block.data(), 1) > 0) {
        }
        if (fd >= 0) close(fd);
    }
    void Free() { unlink(File("filler").c_str()); }

private:
    TempDir dir_;
    bool mounted_ = false;
    std::string why_;
};

}  // namespace testsupport
