// A storage folder kept by a StorageService (the browser keeps it in IndexedDB): while the
// service says the folder is out of reach the store opens and writes nothing there, the splash
// (or, during play, the store's fault) says why, and once it clears the start goes on and the
// latest record is written; every completed write is handed to the service to keep.
#include "StartupTestEnv.h"
#include "StoredValue.h"
#include "platform/Storage.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

namespace tav::test {
namespace {

namespace fs = std::filesystem;

struct FakeStorage final : StorageService {
    std::string reason;
    int keeps = 0;
    std::string unavailableReason() const override { return reason; }
    void written() override { ++keeps; }
};

constexpr const char* kBlocked = "the browser's storage (IndexedDB) cannot be opened (SecurityError)";

TEST(StorageService, OutOfReachAtTheStartNothingIsWrittenTheSplashSaysWhyAndTheStartGoesOnOnceItClears) {
    StartupTestEnv t;
    FakeStorage storage;
    storage.reason = kBlocked;
    t.env.services.storage = &storage;
    const fs::path db = fs::absolute(t.env.storage->path() / "properties.db");

    t.start();
    t.env.loop.advance(3 * PropertiesHolder::kRetryDelayMs);
    EXPECT_FALSE(t.app->isStarted());
    ASSERT_NE(t.app->clientPreloader(), nullptr);
    EXPECT_NE(t.app->clientPreloader()->status().find(kBlocked), std::string::npos)
        << t.app->clientPreloader()->status();
    EXPECT_TRUE(t.env.log.contains(kBlocked));
    EXPECT_FALSE(fs::exists(db)) << "nothing is made in a folder the storage cannot keep";
    EXPECT_EQ(storage.keeps, 0);

    storage.reason.clear();
    t.env.loop.advance(2 * PropertiesHolder::kRetryDelayMs);
    ASSERT_TRUE(t.app->isStarted());
    EXPECT_GE(storage.keeps, 1) << "the marker's write, kept";
    const int before = storage.keeps;
    t.shell->args.saveData("5000#20000#0,0,0,-1#0#0#-1");
    t.settle();
    EXPECT_EQ(storedValue(db), std::optional<std::string>("5000#20000#0,0,0,-1#0#0#-1"));
    EXPECT_EQ(storage.keeps, before + 1) << "each completed write is handed over once";
    t.env.services.storage = nullptr;
}

TEST(StorageService, SavesWhileItIsOutOfReachWaitAndTheLatestIsWrittenOnceItClears) {
    StartupTestEnv t;
    FakeStorage storage;
    t.env.services.storage = &storage;
    const fs::path db = fs::absolute(t.env.storage->path() / "properties.db");
    t.start();
    t.settle();
    ASSERT_TRUE(t.app->isStarted());
    t.shell->args.saveData("1#20000#0,0,0,-1#0#0#-1");
    t.settle();
    ASSERT_EQ(storedValue(db), std::optional<std::string>("1#20000#0,0,0,-1#0#0#-1"));

    storage.reason = "the browser's storage did not keep the last save (QuotaExceededError)";
    const int before = storage.keeps;
    for (int i = 2; i <= 20; ++i) t.shell->args.saveData(std::to_string(i) + "#20000#0,0,0,-1#0#0#-1");
    t.env.loop.advance(3 * PropertiesHolder::kRetryDelayMs);
    EXPECT_EQ(storedValue(db), std::optional<std::string>("1#20000#0,0,0,-1#0#0#-1"));
    ASSERT_TRUE(PropertiesHolder::instance().lastFailure().has_value());
    EXPECT_EQ(PropertiesHolder::instance().lastFailure()->reason, storage.reason);
    EXPECT_EQ(storage.keeps, before);

    storage.reason.clear();
    t.env.loop.advance(2 * PropertiesHolder::kRetryDelayMs);
    EXPECT_EQ(storedValue(db), std::optional<std::string>("20#20000#0,0,0,-1#0#0#-1"));
    EXPECT_FALSE(PropertiesHolder::instance().lastFailure().has_value());
    EXPECT_GT(storage.keeps, before);
    t.env.services.storage = nullptr;
}

} // namespace
} // namespace tav::test
