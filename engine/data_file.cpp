#include "data_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine {
namespace {

// Why a file that is not a regular one is refused; empty when it is regular.
std::string NotRegular(const struct stat& info) {
    if (S_ISREG(info.st_mode)) return {};
    if (S_ISDIR(info.st_mode)) return std::strerror(EISDIR);
    if (S_ISFIFO(info.st_mode)) return "not a regular file (a FIFO)";
    if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode)) return "not a regular file (a device)";
    if (S_ISSOCK(info.st_mode)) return "not a regular file (a socket)";
    return "not a regular file";
}

std::string TooLarge(std::size_t max_bytes) {
    return "larger than " + std::to_string(max_bytes) + " bytes, the most this kind of file may hold";
}

}  // namespace

bool ReadDataFile(const char* path, std::size_t max_bytes, std::vector<std::uint8_t>* bytes, std::string* error) {
    // Looked at before opening, so that no device is ever opened; checked again on the open descriptor,
    // as the name may have changed in between. O_NONBLOCK keeps a FIFO from hanging the open itself.
    struct stat info {};
    if (::stat(path, &info) != 0) {
        *error = std::strerror(errno);
        return false;
    }
    if (std::string why = NotRegular(info); !why.empty()) {
        *error = why;
        return false;
    }
    const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        *error = std::strerror(errno);
        return false;
    }
    bool ok = true;
    if (::fstat(fd, &info) != 0) {
        *error = std::strerror(errno);
        ok = false;
    } else if (std::string why = NotRegular(info); !why.empty()) {
        *error = why;
        ok = false;
    } else if (static_cast<std::uintmax_t>(info.st_size) > max_bytes) {
        *error = TooLarge(max_bytes);
        ok = false;
    }
    bytes->clear();
    if (ok) bytes->reserve(static_cast<std::size_t>(info.st_size));
    // Reads one byte past the bound, so that a file that grew after fstat is caught too.
    std::uint8_t chunk[16384];
    while (ok) {
        const std::size_t room = max_bytes + 1 - bytes->size();
        const ssize_t got = ::read(fd, chunk, room < sizeof chunk ? room : sizeof chunk);
        if (got < 0) {
            if (errno == EINTR) continue;
            *error = std::strerror(errno);
            ok = false;
        } else if (got == 0) {
            break;
        } else {
            bytes->insert(bytes->end(), chunk, chunk + got);
            if (bytes->size() > max_bytes) {
                *error = TooLarge(max_bytes);
                ok = false;
            }
        }
    }
    ::close(fd);
    if (!ok) bytes->clear();
    return ok;
}

}  // namespace engine
