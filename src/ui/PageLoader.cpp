#include "ui/PageLoader.h"

#include "app/clock/SyncTimer.h"
#include "platform/EventLoop.h"
#include "platform/Services.h"
#include "state/Log.h"
#include "ui/PageHost.h"
#include "ui/SoundManager.h"

namespace tav {

PageLoader::PageLoader(PageHost& holder) : holder_(&holder) {}

PageLoader::~PageLoader() = default;

void PageLoader::loadPage(PagePtr page) {
    if (!page) return;
    Log::write("PageLoader->loadPage(" + page->pageName() + ")");
    current_mc = std::move(page);
    if (Picture* frame = holder_->pageFrame()) frame->addChild(current_mc->viewPtr());
}

void PageLoader::unloadPage() {
    unload(true);
}

void PageLoader::unloadPageNow() {
    unload(false);
}

void PageLoader::unload(bool releaseLater) {
    if (!current_mc) return;
    Log::write("PageLoader->unloadPage(" + current_mc->pageName() + ")");
    PagePtr old = std::move(current_mc);
    current_mc = nullptr;

    // 1. The page is no longer shown.
    if (Picture* frame = old->view().parent()) frame->removeChild(&old->view());
    // 2. Every named timer of the page stops.
    holder_->intervalsHolder().clearAll();
    // 3, 4. Enable mask all off, every named block removed.
    holder_->inputInterface().disableCtrlBtns();
    holder_->inputInterface().clearCtrlBlocking();
    // 5. Every sound stops.
    SoundManager::removeAllSounds();
    // 6. Display callbacks back to doing nothing.
    holder_->resetDisplayCallbacks();
    // 7. The clock's tick callback (and its offline notice) back to doing nothing.
    SyncTimer::sharedInstance().onTick = [] {};
    SyncTimer::sharedInstance().onOfflineChange = [] {};

    if (releaseLater && hasServices() && services().loop) {
        // The page may be running one of its own callbacks right now (it asked
        // for the switch): keep it alive until that callback has returned.
        services().loop->post([old = std::move(old)]() mutable { old.reset(); });
    }
}

} // namespace tav
