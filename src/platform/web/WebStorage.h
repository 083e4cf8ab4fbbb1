#pragma once
// The private storage folder in a browser: a folder of the in-memory file system whose files
// are kept in IndexedDB (the JavaScript side, library.js). Once opened, the stored files are
// put back into the folder before the game opens anything there; after every completed write
// the whole folder is written back in one transaction, and again when the page is hidden or
// closed. While IndexedDB cannot be used (private mode, a full quota, storage blocked) the
// reason is unavailableReason(), so the store writes nothing and says why; both the loading
// and the keeping are tried again until they succeed.

#include "platform/Storage.h"

#include <string>

namespace tav {

class WebStorage final : public StorageService {
public:
    enum class State { Loading, Ready, Unavailable };

    // Touches nothing of IndexedDB until open().
    explicit WebStorage(std::string dir);

    // Starts loading the folder (made when missing) from IndexedDB; once.
    void open();

    const std::string& dir() const { return dir_; }
    State state() const;
    // Loaded, or known to be out of reach: the game can start (and say why it cannot save).
    bool settled() const { return state() != State::Loading; }

    std::string unavailableReason() const override;
    void written() override;

    // Keepings completed since the start (for measurements).
    int keeps() const;

private:
    std::string dir_;
    bool opened_ = false;
};

} // namespace tav
