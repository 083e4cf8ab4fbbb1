/*
 * Takes, keeps and gives up an exclusive lock on one file in a data folder. acquire() opens the
 * file, checks through the descriptor that it is a regular file of this user, asks for the lock
 * without waiting and, once it has it, writes the process id into the file. While the state is
 * Held, the open descriptor is the lock, so it moves with the object and goes when that object is
 * released, destroyed or assigned over.
 */
#include "platform/desktop/InstanceLock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>

namespace tav {

namespace {

std::string reason(int err) {
    return std::strerror(err);
}

// Gives 0 when the file is empty or does not start with a positive number, for example when the
// holder has emptied it and not yet written. At most 31 bytes go into the zeroed buffer, so
// strtol() always finds an end: "4711" and a newline give 4711.
long readPid(int fd) {
    char buf[32] = {};
    const ssize_t n = ::pread(fd, buf, sizeof buf - 1, 0);
    if (n <= 0) return 0;
    char* end = nullptr;
    const long pid = std::strtol(buf, &end, 10);
    return pid > 0 ? pid : 0;
}

} // namespace

InstanceLock InstanceLock::acquire(const std::string& dataDir) {
    InstanceLock lock;
    lock.dataDir_ = dataDir;
    const std::string path = (std::filesystem::path(dataDir) / kFileName).string();
    const std::string folder = "the data folder " + dataDir;
    // The callers build their message, errno text included, before the close in here can change
    // errno. The lock is captured by reference and cannot be copied, so it has to be moved out.
    auto fail = [&](std::string message) {
        lock.state_ = State::Failed;
        lock.message_ = std::move(message);
        if (lock.fd_ >= 0) ::close(lock.fd_);
        lock.fd_ = -1;
        return std::move(lock);
    };

    // No symbolic link is followed and nothing waits on a FIFO planted there.
    lock.fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK, 0600);
    if (lock.fd_ < 0) {
        const int err = errno;
        if (err == ELOOP)
            return fail(path + " is a symbolic link, not a lock file of Tavrenne: " + folder +
                        " is not used while it is there");
        if (err == EISDIR)
            return fail(path + " is a folder, not a lock file of Tavrenne: " + folder +
                        " is not used while it is there");
        return fail("cannot open the lock file " + path + " (" + reason(err) + "): " + folder +
                    " is not used without it");
    }
    struct stat st {};
    if (::fstat(lock.fd_, &st) != 0)
        return fail("cannot examine the lock file " + path + " (" + reason(errno) + "): " + folder +
                    " is not used");
    if (!S_ISREG(st.st_mode))
        return fail(path + " is not a regular file, not a lock file of Tavrenne: " + folder +
                    " is not used while it is there");
    if (st.st_uid != ::geteuid())
        return fail(path + " belongs to another user (uid " + std::to_string(st.st_uid) + "): " + folder +
                    " is not used while it is there");

    // The fields not set stay zero, which F_OFD_SETLK requires of l_pid. The lock belongs to this
    // one opening of the file, so a second acquire() in the same process finds it Busy too.
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = 0;
    fl.l_len = 0; // the whole file
    if (::fcntl(lock.fd_, F_OFD_SETLK, &fl) != 0) {
        const int err = errno;
        if (err == EAGAIN || err == EACCES) {
            lock.holderPid_ = readPid(lock.fd_);
            ::close(lock.fd_);
            lock.fd_ = -1;
            lock.state_ = State::Busy;
            lock.message_ = "Tavrenne is already running on " + folder +
                            (lock.holderPid_ ? " (process " + std::to_string(lock.holderPid_) + ")" : "");
            return lock;
        }
        if (err == ENOLCK || err == EOPNOTSUPP || err == ENOSYS || err == EINVAL)
            return fail(folder + " is on a file system without file locks (" + reason(err) +
                        "): two games could write one record there; choose another folder with --data-dir");
        return fail("cannot lock " + path + " (" + reason(err) + "): " + folder + " is not used");
    }

    // The holder's process id, for the message a second start shows.
    const std::string pid = std::to_string(::getpid()) + "\n";
    // Emptied only now that the lock is held: doing it at open would wipe the holder's id on each
    // second start. Emptying first also leaves no digits of a longer old id behind the new one.
    if (::ftruncate(lock.fd_, 0) != 0 || ::pwrite(lock.fd_, pid.data(), pid.size(), 0) < 0) {
        // Not needed for the lock itself: the kernel's lock is what counts.
    }
    lock.state_ = State::Held;
    lock.message_.clear();
    return lock;
}

// The source is left with no descriptor and not Held, so its destructor cannot close the lock that
// has moved here.
InstanceLock::InstanceLock(InstanceLock&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), state_(std::exchange(other.state_, State::Failed)),
      message_(std::move(other.message_)), dataDir_(std::move(other.dataDir_)), holderPid_(other.holderPid_) {
}

InstanceLock& InstanceLock::operator=(InstanceLock&& other) noexcept {
    if (this != &other) {
        // The folder held so far is let go first; overwriting fd_ would leave its descriptor open
        // and that folder locked.
        release();
        fd_ = std::exchange(other.fd_, -1);
        state_ = std::exchange(other.state_, State::Failed);
        message_ = std::move(other.message_);
        dataDir_ = std::move(other.dataDir_);
        holderPid_ = other.holderPid_;
    }
    return *this;
}

InstanceLock::~InstanceLock() {
    release();
}

void InstanceLock::release() {
    if (fd_ >= 0) ::close(fd_); // closing the description drops its lock
    fd_ = -1;
    // Busy and Failed keep their state and message, so the reason for a failed acquire() can still
    // be read. A second call changes nothing.
    if (state_ == State::Held) {
        state_ = State::Failed;
        message_ = "the lock was let go";
    }
}

} // namespace tav
