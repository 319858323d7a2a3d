// The save survives what a player's machine does to it: the process killed at any moment of a save,
// a full disk, a data folder that has become read-only. Each case runs the game's own save path (the
// save store and the key-value store) and checks the files byte for byte afterwards.
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <random>
#include <thread>

#include "save/SaveTestSupport.h"

namespace fs = std::filesystem;

namespace {

// The temporary files that writes of `name` left in `folder`.
std::vector<std::string> Temporaries(const fs::path& folder, const std::string& name) {
  std::vector<std::string> found;
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.path().filename().string().starts_with("." + name + ".tmp")) found.push_back(entry.path().string());
  return found;
}

// Root may mount in a mount namespace of its own, which dies with this process: a real full disk (a
// small tmpfs) and a real read-only folder. Without that the tests fall back to what any user has.
bool OwnMountNamespace() {
  static const bool ok = ::geteuid() == 0 && ::unshare(CLONE_NEWNS) == 0 &&
                         ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
  return ok;
}

}  // namespace

class SaveHardeningTest : public SaveFolderTest {
 protected:
  DB* MakeStore() { return engine::CreateGameObject("store")->AddComponent<DB>(); }
  std::string Read(const fs::path& file) const {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  // A save store with a save and a key-value store on disk, and the bytes of both.
  DB* StoreWithFiles(std::string& save, std::string& flags) {
    DB* db = MakeStore();
    db->prefs.SetGoldCoins(1234);
    db->Save_Binary_Prefs();
    engine::PlayerPrefs::SetInt("Level", 3);
    save = Read(SavePath());
    flags = Read(dir / "prefs.json");
    EXPECT_FALSE(save.empty());
    EXPECT_FALSE(flags.empty());
    return db;
  }
  // Changes both stores and writes them, as the game does on focus loss.
  void ChangeAndSave(DB& db) {
    log.clear();
    db.prefs.SetGoldCoins(99999);
    db.prefs.SetPlayerName(std::string(4000, 'x'));  // more than the little room left
    db.Save_Binary_Prefs();
    engine::PlayerPrefs::SetInt("Level", 4);
  }
  void ExpectUnchanged(const std::string& save, const std::string& flags) {
    EXPECT_EQ(Read(SavePath()), save);
    EXPECT_EQ(Read(dir / "prefs.json"), flags);
    EXPECT_TRUE(Logged("Save file " + SavePath().string() + " not written")) << ::testing::PrintToString(log);
    EXPECT_TRUE(Logged("Key-value store not saved")) << ::testing::PrintToString(log);
    EXPECT_TRUE(Temporaries(dir, "data").empty());
    EXPECT_TRUE(Temporaries(dir, "prefs.json").empty());
  }
};

TEST_F(SaveHardeningTest, KillsAtRandomMomentsOfSavingLeaveAReadableSaveAndNothingStale) {
  DB* db = MakeStore();
  std::mt19937 random(20261224);
  std::uniform_int_distribution<int> moment(0, 3000);  // microseconds into the save loop
  int unreadable = 0;
  int32_t lastCoins = 0;
  for (int kill = 1; kill <= 200; ++kill) {
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0) << std::strerror(errno);
    if (child == 0) {
      // Starts as the game does (the store removes what killed saves left and loads the last save),
      // then saves for ever, with a different balance and size each time, until it is killed.
      ::close(ready[0]);
      db = MakeStore();
      for (int32_t n = 1;; ++n) {
        db->prefs.SetGoldCoins(kill * 100000 + n);
        db->prefs.SetPlayerName(std::string(static_cast<std::size_t>(n % 300), 'a' + n % 26));
        db->Save_Binary_Prefs();
        if (n == 1 && ::write(ready[1], "!", 1) != 1) ::_exit(3);
      }
    }
    ::close(ready[1]);
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1) << "the saving child did not start";
    ::close(ready[0]);
    std::this_thread::sleep_for(std::chrono::microseconds(moment(random)));
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;

    Prefs_Data onDisk;
    std::string error;
    if (!PrefsRecord::Decode(Read(SavePath()), onDisk, &error)) {
      ++unreadable;
      ADD_FAILURE() << "kill " << kill << " left an unreadable save: " << error;
      continue;
    }
    // The save is this child's, written whole (the first save came before the signal).
    EXPECT_GT(onDisk.GoldCoins(), lastCoins) << "kill " << kill;
    EXPECT_GT(onDisk.GoldCoins(), kill * 100000) << "kill " << kill;
    lastCoins = onDisk.GoldCoins();
    // A killed save leaves at most its own temporary file: the start removed the ones before.
    EXPECT_LE(Temporaries(dir, "data").size(), 1u) << "kill " << kill;
  }
  EXPECT_EQ(unreadable, 0);
  // The next start removes what the killed saves left and reads the last save.
  DB* next = MakeStore();
  EXPECT_TRUE(Temporaries(dir, "data").empty()) << ::testing::PrintToString(Temporaries(dir, "data"));
  EXPECT_EQ(next->prefs.GoldCoins(), lastCoins);
}

TEST_F(SaveHardeningTest, AFullDiskKeepsTheOldFilesByteForByteAndLogsTheFailure) {
  std::string save, flags;
  DB* db = nullptr;
  std::optional<FileSizeLimit> limit;
  if (OwnMountNamespace()) {
    // A real full disk: the data folder on a 64 KiB tmpfs, filled up before the save.
    RecordProperty("disk", "a full tmpfs");
    ASSERT_EQ(::mount("tmpfs", dir.c_str(), "tmpfs", 0, "size=64k"), 0) << std::strerror(errno);
    engine::PlayerPrefs::Load(dir / "prefs.json");
    db = StoreWithFiles(save, flags);
    std::ofstream filler(dir / "filler", std::ios::binary);
    const std::string block(4096, '\0');
    while (filler.write(block.data(), static_cast<std::streamsize>(block.size())) && filler.flush()) {
    }
  } else {
    // What any user can do: a file-size limit, past which every write fails as on a full disk.
    RecordProperty("disk", "a file-size limit");
    db = StoreWithFiles(save, flags);
    limit.emplace(8);
  }
  ChangeAndSave(*db);
  limit.reset();
  ExpectUnchanged(save, flags);
  if (OwnMountNamespace()) {
    fs::remove(dir / "filler");
    ASSERT_EQ(::umount(dir.c_str()), 0) << std::strerror(errno);
  }
}

TEST_F(SaveHardeningTest, AReadOnlyDataFolderKeepsTheOldFilesByteForByteAndLogsTheFailure) {
  std::string save, flags;
  DB* db = StoreWithFiles(save, flags);
  const bool mounted = OwnMountNamespace();
  if (mounted) {
    // Root ignores permissions: the folder is bound read-only over itself.
    ASSERT_EQ(::mount(dir.c_str(), dir.c_str(), nullptr, MS_BIND, nullptr), 0) << std::strerror(errno);
    ASSERT_EQ(::mount(nullptr, dir.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr), 0)
        << std::strerror(errno);
  } else {
    fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
  }
  ChangeAndSave(*db);
  ExpectUnchanged(save, flags);
  // The next start in the same folder reads the old save and goes on.
  log.clear();
  DB* next = MakeStore();
  EXPECT_EQ(next->prefs.GoldCoins(), 1234);
  EXPECT_EQ(Read(SavePath()), save);
  if (mounted)
    ASSERT_EQ(::umount(dir.c_str()), 0) << std::strerror(errno);
  else
    fs::permissions(dir, fs::perms::owner_all);
}
