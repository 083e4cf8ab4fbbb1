#pragma once
// One game per data folder: an exclusive lock on the file "tavrenne.lock" in the
// folder, held for the whole run. It is an open-file-description lock (fcntl
// F_OFD_SETLK), so the kernel drops it when the process ends in any way, a kill
// included: a lock file left behind by a dead game is free again, and its content
// (the holder's process id, for messages only) means nothing.
//
// Everything that writes the record of a folder takes this lock first: the game,
// the scenario driver and the notifier. Whatever keeps the lock from being held
// (another holder, a lock file that is not ours, a folder that cannot be written,
// a file system without locks) leaves it not held, with a message naming the
// folder; the caller then does not write.

#include <string>

namespace tav {

class InstanceLock {
public:
    static constexpr const char* kFileName = "tavrenne.lock";

    enum class State {
        Held,   // this process holds the folder
        Busy,   // another process holds it
        Failed, // no lock can be had on this folder (message says why)
    };

    // Takes the lock of dataDir without waiting.
    static InstanceLock acquire(const std::string& dataDir);

    InstanceLock() = default;
    InstanceLock(InstanceLock&& other) noexcept;
    InstanceLock& operator=(InstanceLock&& other) noexcept;
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;
    ~InstanceLock();

    State state() const { return state_; }
    bool held() const { return state_ == State::Held; }
    // Why the lock is not held, naming the folder (empty while held).
    const std::string& message() const { return message_; }
    // The process id the holder wrote into the lock file, or 0 when unknown.
    long holderPid() const { return holderPid_; }
    const std::string& dataDir() const { return dataDir_; }

    // Lets the folder go (also done by the destructor).
    void release();

private:
    int fd_ = -1;
    State state_ = State::Failed;
    std::string message_ = "no lock taken";
    std::string dataDir_;
    long holderPid_ = 0;
};

} // namespace tav
