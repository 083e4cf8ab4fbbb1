#pragma once
// The private storage folder as a service, for platforms where the folder is a copy that must be
// written back (a browser keeps it in IndexedDB) or can be out of reach (private mode, a full
// quota, storage blocked). A desktop folder needs none: Services::storage stays null there.

#include <string>

namespace tav {

class StorageService {
public:
    virtual ~StorageService() = default;
    // Empty while the folder can be used; otherwise why it cannot (yet). A store opens no file
    // and writes nothing while this is not empty, so nothing there is overwritten.
    virtual std::string unavailableReason() const = 0;
    // A write into the folder has completed: keep it (written back later, never inside this call).
    virtual void written() = 0;
};

} // namespace tav
