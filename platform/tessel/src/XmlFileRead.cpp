// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

// Reading a document's input: regular files, FIFOs and devices, with progress and limits.

#include "XmlFiles.h"

#include "TesselHooks.h"
#include "XmlTree.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Tessel {

namespace {

std::string cannotRead(int code)
{
    return std::string("0:0: cannot read file: ") + std::strerror(code);
}

const char* const kTooLarge = "0:0: cannot read file: larger than 4 GiB";

// The most bytes read between two reports of the progress.
const std::size_t kProgressPiece = std::size_t(8) << 20;

// How long a read waits for a quiet writer before it asks the progress again.
const int kQuietWaitMs = 100;

bool goOn(const ReadProgress* progress, std::uint64_t bytesRead, std::uint64_t size)
{
    return !progress || (*progress)(bytesRead, size);
}

// Reads \a fd to its end into \a text, waiting while a writer is there but
// has nothing yet, stopping after a zero byte (the caller refuses it) or
// when \a progress says so, which it is asked also while the writer is quiet.
bool readStream(int fd, bool pipe, std::string& text, std::string* error, const ReadProgress* progress)
{
    std::size_t chunk = 64 * 1024;
    for (;;) {
        if (text.size() > kMaxInputBytes) {
            setError(error, kTooLarge);
            return false;
        }
        const std::size_t old = text.size();
        checkAllocation(old + chunk);
        text.resize(old + chunk);
        const ssize_t got = ::read(fd, &text[old], chunk);
        text.resize(old + (got > 0 ? static_cast<std::size_t>(got) : 0));
        if (got > 0) {
            if (!goOn(progress, text.size(), 0)) {
                setError(error, kReadStopped);
                return false;
            }
            if (std::memchr(text.data() + old, 0, static_cast<std::size_t>(got)) && text.size() >= 4
                && !wideEncoding(text.data(), text.size()))
                return true;
            if (chunk < 16 * 1024 * 1024)
                chunk *= 2;
            continue;
        }
        if (got == 0) {
            if (pipe && text.empty()) {
                // Opened without waiting: a FIFO that no one writes to ends at once.
                setError(error, "0:0: cannot read file: nothing written to it (no writer)");
                return false;
            }
            return true;
        }
        if (errno == EINTR)
            continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            // A writer that sends nothing for a while: \a progress may stop the read meanwhile.
            struct pollfd wait = {fd, POLLIN, 0};
            const int ready = ::poll(&wait, 1, kQuietWaitMs);
            if (ready < 0 && errno != EINTR) {
                setError(error, cannotRead(errno));
                return false;
            }
            if (ready == 0 && !goOn(progress, text.size(), 0)) {
                setError(error, kReadStopped);
                return false;
            }
            continue;
        }
        setError(error, cannotRead(errno));
        return false;
    }
}

// Reads exactly \a size bytes of \a fd into \a buffer; false when the file
// holds more or fewer now, or with \a stopped set when \a progress says so.
bool readExactly(int fd, char* buffer, std::size_t size, const ReadProgress* progress, bool& stopped)
{
    std::size_t done = 0;
    while (done < size) {
        const ssize_t got = ::read(fd, buffer + done, std::min(size - done, kProgressPiece));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        done += static_cast<std::size_t>(got);
        if (!goOn(progress, done, size)) {
            stopped = true;
            return false;
        }
    }
    char extra;
    return ::read(fd, &extra, 1) == 0;
}

} // namespace

const char* const kReadStopped = "0:0: reading stopped";

bool wideEncoding(const char* data, std::size_t size)
{
    // As pugixml tells them: by a byte order mark, or by the zeros around "<" or "<?".
    static const char* const kStarts[] = {"\xFE\xFF", "\xFF\xFE", "\0\0\xFE\xFF", "\0\0\0<", "<\0\0\0", "\0<\0?", "<\0?\0"};
    static const std::size_t kLengths[] = {2, 2, 4, 4, 4, 4, 4};
    for (std::size_t i = 0; i < sizeof kLengths / sizeof kLengths[0]; ++i)
        if (size >= kLengths[i] && std::memcmp(data, kStarts[i], kLengths[i]) == 0)
            return true;
    return false;
}

bool readInput(const char* path, XmlTree& tree, bool& inBuffer, std::size_t& size, std::string& text,
               std::string* error, const ReadProgress* progress, TesselInterface::FileTrace* trace)
{
    inBuffer = false;
    size = 0;
    // Without waiting for a writer: a FIFO that no one writes to reads as empty at once.
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        setError(error, std::string("0:0: cannot open file: ") + std::strerror(errno));
        return false;
    }
    // Closed however the read ends: making the buffer or the text may throw std::bad_alloc.
    struct Closer
    {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat info;
    bool done = false;
    bool read = false;
    bool stopped = false;
    if (::fstat(fd, &info) != 0) {
        setError(error, cannotRead(errno));
        done = true;
    } else if (!goOn(progress, 0, S_ISREG(info.st_mode) ? static_cast<std::uint64_t>(info.st_size) : 0)) {
        setError(error, kReadStopped);
        done = true;
    } else if (S_ISDIR(info.st_mode)) {
        setError(error, cannotRead(EISDIR));
        done = true;
    } else if (S_ISREG(info.st_mode) && static_cast<std::uint64_t>(info.st_size) > kMaxInputBytes) {
        setError(error, kTooLarge);
        done = true;
    } else if (S_ISREG(info.st_mode) && info.st_size > 0) {
        size = static_cast<std::size_t>(info.st_size);
        char* buffer = tree.newBuffer(size);
        if (readExactly(fd, buffer, size, progress, stopped)) {
            inBuffer = true;
            read = done = true;
        } else if (stopped) {
            setError(error, kReadStopped);
            done = true;
        } else if (::lseek(fd, 0, SEEK_SET) != 0) {
            // It changed while being read: read it again as a stream.
            setError(error, cannotRead(errno));
            done = true;
        }
    }
    if (!done) {
        read = readStream(fd, S_ISFIFO(info.st_mode), text, error, progress);
        size = text.size();
    }
    if (read && trace) {
        trace->size = size;
        trace->regular = S_ISREG(info.st_mode);
        trace->modified = nanosecondsOf(info.st_mtim);
        if (trace->bytes)
            trace->bytes(inBuffer ? tree.buffer() : text.data(), size);
    }
    return read;
}

} // namespace Tessel
