// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

// Saving a document's file as one step, through a temporary file beside it.

#include "XmlFiles.h"

#include "TesselHooks.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Tessel {

namespace {

int fsyncOf(int fd)
{
    return tesselHooks().fsync ? tesselHooks().fsync(fd) : ::fsync(fd);
}

int closeOf(int fd)
{
    return tesselHooks().close ? tesselHooks().close(fd) : ::close(fd);
}

// What a save may replace: "" for a regular file, else what the path names.
const char* notRegular(mode_t mode)
{
    if (S_ISREG(mode))
        return "";
    if (S_ISFIFO(mode))
        return "a FIFO";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "a device";
    if (S_ISDIR(mode))
        return "a folder";
    if (S_ISSOCK(mode))
        return "a socket";
    return "no regular file";
}

std::string folderOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string baseOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The start of the names of \a base's temporary files, ".NAME.tessel-" (a
// long name cut, so that the whole stays a valid file name).
std::string temporaryPrefix(const std::string& base)
{
    return "." + base.substr(0, 200) + ".tessel-";
}

const std::size_t kRandomLetters = 6;

// Removes the temporary files of \a base in \a folder that a writer left
// behind when it died: files of ours, not written for a few seconds, that
// no writer holds locked.
void removeStaleTemporaries(const std::string& folder, const std::string& base)
{
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return;
    const std::string prefix = temporaryPrefix(base);
    const std::time_t now = std::time(nullptr);
    while (const struct dirent* entry = ::readdir(dir)) {
        const char* name = entry->d_name;
        if (std::strncmp(name, prefix.c_str(), prefix.size()) != 0
            || std::strlen(name) != prefix.size() + kRandomLetters)
            continue;
        const int fd = ::openat(::dirfd(dir), name, O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (fd < 0)
            continue;
        struct stat info;
        // A writer takes its lock right after making the file: one that
        // was just made may not hold it yet.
        if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid()
            && now - info.st_mtime >= 2 && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
            ::unlinkat(::dirfd(dir), name, 0);
        ::close(fd);
    }
    ::closedir(dir);
}

// Makes a new temporary file for \a base in \a folder with \a mode (before
// the umask), exclusively; its descriptor, or -1 with errno set.
int createTemporary(const std::string& folder, const std::string& base, mode_t mode, std::string& name)
{
    static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        unsigned char random[kRandomLetters];
        if (::getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) {
            for (unsigned char& byte : random)
                byte = static_cast<unsigned char>(std::rand());
        }
        name = folder + "/" + temporaryPrefix(base);
        for (unsigned char byte : random)
            name += kLetters[byte % (sizeof kLetters - 1)];
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

bool writeAll(int fd, const char* data, std::size_t left)
{
    while (left > 0) {
        const ssize_t written = ::write(fd, data, left);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    return true;
}
} // namespace

const char* const kSaveStopped = "saving stopped";

bool saveFile(const char* path, const std::string& text, std::string* error, TesselInterface::FileTrace* trace,
              const SaveGoOn* goOn)
{
    // Saving through a symbolic link replaces the file it leads to, not the
    // link; a link that leads nowhere is replaced.
    std::string target(path);
    struct stat link;
    if (::lstat(path, &link) == 0 && S_ISLNK(link.st_mode)) {
        if (char* resolved = ::realpath(path, nullptr)) {
            target = resolved;
            std::free(resolved);
        }
    }
    const std::string folder = folderOf(target);
    const std::string base = baseOf(target);
    struct stat old;
    const bool exists = ::stat(target.c_str(), &old) == 0;
    if (exists && !S_ISREG(old.st_mode)) {
        // Replaced by a regular file, a device or FIFO would be gone for every program that uses it.
        setError(error, std::string("cannot save: the path names ") + notRegular(old.st_mode)
                            + ", not a regular file; save it under another name");
        return false;
    }
    if (exists && old.st_nlink > 1) {
        // Renaming a new file over one name would leave the other names with
        // the old content.
        setError(error, "cannot save: the file has " + std::to_string(old.st_nlink)
                            + " names (hard links), which a save would part; save it under another name");
        return false;
    }
    removeStaleTemporaries(folder, base);

    // The temporary of an existing file is private until it has the old
    // file's owner and mode; a new file's gets the mode the umask gives.
    std::string name;
    const int fd = createTemporary(folder, base, exists ? 0600 : 0666, name);
    if (fd < 0) {
        setError(error, std::string("cannot create a temporary file: ") + std::strerror(errno));
        return false;
    }
    // Held while the temporary exists, so that no other save takes it for a dead writer's.
    ::flock(fd, LOCK_EX | LOCK_NB);
    const int lock = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    auto give = [&](const std::string& why) {
        ::unlink(name.c_str());
        if (lock >= 0)
            ::close(lock);
        setError(error, why);
        return false;
    };
    auto fail = [&](const char* what, int code) { return give(std::string(what) + std::strerror(code)); };
    if (exists) {
        // Another user's or group's file keeps its owner and group where we may set them.
        if ((old.st_uid != ::geteuid() || old.st_gid != ::getegid()) && ::fchown(fd, old.st_uid, old.st_gid) != 0
            && errno == EPERM)
            ::fchown(fd, static_cast<uid_t>(-1), old.st_gid);
        ::fchmod(fd, old.st_mode & 07777);
    }
    // In pieces, so that the caller can stop the save between them.
    bool wrote = true;
    for (std::size_t at = 0; wrote && at < text.size(); at += kSavePiece) {
        if (goOn && !(*goOn)(at, text.size())) {
            closeOf(fd);
            return give(kSaveStopped);
        }
        const std::size_t piece = std::min(kSavePiece, text.size() - at);
        if (trace && trace->bytes)
            trace->bytes(text.data() + at, piece);
        wrote = writeAll(fd, text.data() + at, piece);
    }
    struct stat written;
    const bool flushed = wrote && fsyncOf(fd) == 0 && ::fstat(fd, &written) == 0;
    const int writeErrno = errno;
    if (!flushed) {
        closeOf(fd);
        return fail("cannot write the file: ", writeErrno);
    }
    if (closeOf(fd) != 0)
        return fail("cannot write the file: ", errno);
    // The last moment at which the old file can still stay.
    if (goOn && !(*goOn)(text.size(), text.size()))
        return give(kSaveStopped);
    if (std::rename(name.c_str(), target.c_str()) != 0)
        return fail("cannot replace the file: ", errno);
    if (lock >= 0)
        ::close(lock);

    // The rename reaches the disk with the folder.
    const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const bool synced = folderFd >= 0 && fsyncOf(folderFd) == 0;
    const int syncErrno = errno;
    if (folderFd >= 0)
        closeOf(folderFd);
    setError(error, std::string());
    if (trace) {
        trace->size = text.size();
        trace->regular = true;
        trace->modified = nanosecondsOf(written.st_mtim);
        // The new file is in place: a crash of the system may still bring back the old one.
        trace->durable = synced;
        trace->warning = synced ? std::string()
                                : std::string("its folder could not be flushed to the disk (") + std::strerror(syncErrno)
                + "): a crash of the system may still bring back the old file";
    }
    return true;
}

} // namespace Tessel
