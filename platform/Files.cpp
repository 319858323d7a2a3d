/*
 * Replaces, appends, reads and sets aside files on POSIX calls, and resolves the data, state and
 * content folders. Replacing writes a hidden temporary beside the target, flushes it, renames it
 * over the target and then tells the write observers. The temporary's name carries the process id,
 * which is how RemoveStaleTemporaries later decides whether its writer is gone. MoveAside names
 * its copies by time, and SpareCopies parses those names back to find the oldest. The data folder,
 * the content folder and the observer list are kept per process in function-local statics.
 */
#include "platform/Files.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/DateTime.h"
#include "platform/Observers.h"

namespace engine::Files {

namespace fs = std::filesystem;

namespace {
// Reads errno, so it must run before any other call that could change it.
std::string Errno(const std::string& what) {
  return what + ": " + std::strerror(errno);
}

// Empty until DataFolder resolves a default or SetDataFolder fills it. As a function-local static
// it is built on first use, whatever the order in which other statics start.
std::optional<fs::path>& DataSlot() {
  static std::optional<fs::path> slot;
  return slot;
}
std::optional<fs::path>& ContentSlot() {
  static std::optional<fs::path> slot;
  return slot;
}
Observers<const fs::path&>& WriteObservers() {
  static Observers<const fs::path&> observers;
  return observers;
}

// A write of "data" goes through ".data.tmp<pid>" beside it.
std::string TempPrefix(const fs::path& path) {
  return "." + path.filename().string() + ".tmp";
}
// Closes the descriptor on every way out of ReadAll.
struct FileDescriptor {
  int fd;
  ~FileDescriptor() {
    if (fd >= 0) ::close(fd);
  }
};
}  // namespace

int AddWriteObserver(std::function<void(const fs::path&)> observer) {
  return WriteObservers().Add(std::move(observer));
}
void RemoveWriteObserver(int id) {
  WriteObservers().Remove(id);
}
void RemoveAllWriteObservers() {
  WriteObservers().Clear();
}

// Empty `bytes` skip the write loop and leave an empty file. On each failure up to and including
// the rename the temporary is unlinked and `path` keeps its old content.
Result<void> WriteAtomically(const fs::path& path, const std::string& bytes) {
  // A bare file name has an empty parent path, which could not be opened as a folder further down.
  const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
  // The temporary shares the target's folder because rename cannot cross file systems. For
  // "saves/data" in process 42 it is "saves/.data.tmp42", so two live processes do not write to
  // the same one.
  const fs::path temp = folder / (TempPrefix(path) + std::to_string(::getpid()));
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return Error{Errno("cannot create " + temp.string())};
  auto fail = [&](const std::string& what) {
    // The message is built first, since close and unlink may overwrite errno.
    std::string err = Errno(what);
    ::close(fd);
    ::unlink(temp.c_str());
    return Error{std::move(err)};
  };
  std::size_t written = 0;
  // write may take fewer bytes than offered, so the loop goes on from where it stopped. EINTR
  // means nothing was written and the same piece is tried again.
  while (written < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail("cannot write " + temp.string());
    }
    if (n == 0) {
      // A write that returns 0 sets no errno, so one is set here to keep the message from naming
      // an older error.
      errno = ENOSPC;
      return fail("cannot write " + temp.string());
    }
    written += static_cast<std::size_t>(n);
  }
  // The data must reach the disk before the rename; otherwise a crash could leave the new name on
  // incomplete content.
  if (::fsync(fd) != 0) return fail("cannot flush " + temp.string());
  // close can still report a write error. It does not go through `fail`, which would close the
  // descriptor a second time.
  if (::close(fd) != 0) {
    std::string err = Errno("cannot close " + temp.string());
    ::unlink(temp.c_str());
    return Error{std::move(err)};
  }
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    std::string err = Errno("cannot replace " + path.string());
    ::unlink(temp.c_str());
    return Error{std::move(err)};
  }
  // Flushing the folder makes the rename itself last through a crash. Failure here is not
  // reported, because the new file is already in place.
  const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    ::fsync(dirFd);
    ::close(dirFd);
  }
  // Observers get the target path, not the temporary, and only after the rename has succeeded.
  WriteObservers().Notify(path);
  return {};
}

Result<void> Append(const fs::path& path, const std::string& bytes) {
  // Non-blocking, so that a FIFO with no reader fails at once instead of waiting for one.
  const FileDescriptor file{
      ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0644)};
  if (file.fd < 0) return Error{Errno("cannot open " + path.string())};
  struct stat info {};
  // The check is made on the open descriptor, so it describes the very file that will be written,
  // even if the name is changed meanwhile.
  if (::fstat(file.fd, &info) != 0) return Error{Errno("cannot open " + path.string())};
  if (!S_ISREG(info.st_mode)) return Error{path.string() + " is not a regular file"};
  // Unlike WriteAtomically, this writes in place: an error halfway leaves the bytes already
  // appended in the file.
  std::size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t n = ::write(file.fd, bytes.data() + written, bytes.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n == 0) errno = ENOSPC;
    if (n <= 0) return Error{Errno("cannot write " + path.string())};
    written += static_cast<std::size_t>(n);
  }
  return {};
}

Result<std::string> ReadAll(const fs::path& path, std::size_t maxBytes) {
  // Non-blocking, so that opening a FIFO with no writer returns at once instead of waiting.
  const FileDescriptor file{::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY)};
  if (file.fd < 0) return Error{Errno("cannot open " + path.string())};
  struct stat info {};
  if (::fstat(file.fd, &info) != 0) return Error{Errno("cannot open " + path.string())};
  if (!S_ISREG(info.st_mode)) return Error{path.string() + " is not a regular file"};
  const std::string tooLarge = path.string() + " is larger than " + std::to_string(maxBytes) + " bytes";
  // Turns away a file that already reports too large a size before any memory is set aside for it.
  if (static_cast<std::uintmax_t>(info.st_size) > maxBytes) return Error{tooLarge};
  // The size is only a hint (the file may grow while it is read, /proc says 0): the cap counts the
  // bytes read. Room for one byte more than the cap shows a file that is too large.
  const std::size_t room = maxBytes < SIZE_MAX ? maxBytes + 1 : maxBytes;
  std::string bytes;
  // The spare byte lets the end of the file show without growing the buffer: for 100 bytes it
  // holds 101, the first read can fill 100 and the next returns 0. It also keeps the buffer from
  // being empty, as a read of length 0 would look like the end.
  bytes.resize(std::min<std::size_t>(static_cast<std::size_t>(info.st_size) + 1, room));
  std::size_t got = 0;
  for (;;) {
    // A full buffer either proves the file too large or doubles, up to `room`. With a reported
    // size of 0 and a cap of 10 it grows 1, 2, 4, 8, 11; an eleventh byte read means the cap is
    // passed.
    if (got == bytes.size()) {
      if (got > maxBytes) return Error{tooLarge};
      bytes.resize(std::min(bytes.size() * 2, room));
    }
    const ssize_t n = ::read(file.fd, bytes.data() + got, bytes.size() - got);
    if (n < 0) {
      if (errno == EINTR) continue;
      return Error{Errno("cannot read " + path.string())};
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  // Cuts off the unused tail, so the string holds just the bytes read.
  bytes.resize(got);
  return bytes;
}

// The environment is consulted only while the slot is empty. The reference returned is to the slot
// itself, so a later SetDataFolder changes what it shows.
const fs::path& DataFolder() {
  auto& slot = DataSlot();
  if (!slot) {
    fs::path folder;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
      folder = fs::path(xdg) / "stuntdrive";
    else if (const char* home = std::getenv("HOME"); home && *home)
      folder = fs::path(home) / ".local/share/stuntdrive";
    else
      folder = fs::temp_directory_path() / "stuntdrive";
    // Fills the same slot that `slot` refers to, which is why it can be dereferenced below.
    SetDataFolder(folder);
  }
  return *slot;
}

void SetDataFolder(fs::path folder) {
  std::error_code ec;
  // The error code overload does not throw for a folder that cannot be made; the path is stored
  // all the same and the failure is not reported here.
  fs::create_directories(folder, ec);
  DataSlot() = std::move(folder);
}

// Worked out afresh on each call, with no slot, so a change of environment shows at once. A
// variable that is set but empty counts as unset.
fs::path StateFolder() {
  if (const char* xdg = std::getenv("XDG_STATE_HOME"); xdg && *xdg) return fs::path(xdg) / "stuntdrive";
  if (const char* home = std::getenv("HOME"); home && *home) return fs::path(home) / ".local/state/stuntdrive";
  return fs::temp_directory_path() / "stuntdrive";
}

namespace {
// The content beside the running program: content/ next to it in a build tree, share/stuntdrive/
// beside its bin/ when installed (wherever the prefix is). Nothing when neither is there, as for
// the test programs, which use the source tree's.
std::optional<fs::path> ContentBesideProgram() {
  std::error_code ec;
  const fs::path program = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return std::nullopt;
  const fs::path folder = program.parent_path();
  // A folder counts only if it holds the vehicle catalogue, so an unrelated "content" folder is
  // passed over. Normalizing turns /usr/bin/../share/stuntdrive into /usr/share/stuntdrive.
  for (const fs::path& candidate : {folder / "content", folder / ".." / "share" / "stuntdrive"})
    if (fs::is_regular_file(candidate / "vehicles" / "catalogue.json", ec)) return candidate.lexically_normal();
  return std::nullopt;
}
}  // namespace

const fs::path& ContentFolder() {
  auto& slot = ContentSlot();
  if (!slot) {
    // The variable's folder is taken as given, without looking for the catalogue in it.
    if (const char* env = std::getenv("STUNTDRIVE_CONTENT"); env && *env)
      slot = fs::path(env);
    else if (auto beside = ContentBesideProgram())
      slot = std::move(*beside);
    else
      slot = fs::path(STUNTDRIVE_CONTENT_DIR);
  }
  return *slot;
}

// Set before the first ContentFolder call, this keeps the search from running at all. Nothing is
// created.
void SetContentFolder(fs::path folder) {
  ContentSlot() = std::move(folder);
}

namespace {
// The pid in a temporary file's name, or nothing when the name is not one of ours.
std::optional<pid_t> TempOwner(const std::string& name, const std::string& prefix) {
  if (!name.starts_with(prefix) || name.size() == prefix.size()) return std::nullopt;
  pid_t pid = 0;
  const char* first = name.data() + prefix.size();
  const char* last = name.data() + name.size();
  const auto [end, ec] = std::from_chars(first, last, pid);
  // Everything after the prefix must be the number: ".data.tmp42" gives 42, ".data.tmp42x"
  // nothing. Zero and negative values are refused because kill takes them to mean groups of
  // processes.
  if (ec != std::errc() || end != last || pid <= 0) return std::nullopt;
  return pid;
}

// Signal 0 delivers nothing and only tests for the process. EPERM means it exists but belongs to
// someone else. A pid since reused by another program also counts as running, so that temporary
// stays for now.
bool Runs(pid_t pid) {
  return ::kill(pid, 0) == 0 || errno == EPERM;
}

// "20261224-071500" for local now.
std::string NowStamp() {
  const std::string iso = Clock::Now().ToString();  // "2026-12-24T07:15:00"
  std::string stamp;
  for (const char c : iso) {
    if (c == 'T')
      stamp += '-';
    else if (c != '-' && c != ':')
      stamp += c;
  }
  return stamp;
}

// The copies MoveAside made of `path`, oldest first: "<name>.bad-<stamp>" and, for a second copy in
// the same second, "<name>.bad-<stamp>-<n>".
std::vector<fs::path> SpareCopies(const fs::path& path) {
  const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
  const std::string prefix = path.filename().string() + ".bad-";
  struct Copy {
    std::string stamp;
    int n;
    fs::path path;
  };
  std::vector<Copy> copies;
  std::error_code ec;
  // With the error code, a folder that cannot be opened gives an empty loop instead of an
  // exception.
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    const std::string name = entry.path().filename().string();
    if (!name.starts_with(prefix)) continue;
    std::string stamp = name.substr(prefix.size());
    // The first copy of a second carries no number and counts as 1, since MoveAside starts
    // numbering at 2.
    int n = 1;
    // The search starts past the dash inside the stamp, at index 8. "20261224-071500-2" has its
    // next dash at 15, giving n = 2 and the stamp "20261224-071500".
    if (const auto dash = stamp.find('-', 9); dash != std::string::npos) {
      std::from_chars(stamp.data() + dash + 1, stamp.data() + stamp.size(), n);
      stamp.resize(dash);
    }
    copies.push_back({stamp, n, entry.path()});
  }
  // Stamps have fixed width, so text order is time order. The suffix is compared as a number,
  // which puts 10 after 2.
  std::sort(copies.begin(), copies.end(),
            [](const Copy& a, const Copy& b) { return a.stamp != b.stamp ? a.stamp < b.stamp : a.n < b.n; });
  std::vector<fs::path> out;
  for (auto& c : copies) out.push_back(std::move(c.path));
  return out;
}
}  // namespace

int RemoveStaleTemporaries(const fs::path& path) {
  const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
  const std::string prefix = TempPrefix(path);
  // Names are gathered first and removed afterwards, so the folder does not change while it is
  // being listed.
  std::vector<fs::path> stale;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    const auto owner = TempOwner(entry.path().filename().string(), prefix);
    if (owner && (*owner == ::getpid() || !Runs(*owner))) stale.push_back(entry.path());
  }
  int removed = 0;
  for (const fs::path& p : stale) removed += fs::remove(p, ec) ? 1 : 0;
  return removed;
}

Result<fs::path> MoveAside(const fs::path& path, int keep) {
  const std::string base = path.string() + ".bad-" + NowStamp();
  fs::path target = base;
  std::error_code ec;
  // rename would silently replace an existing target, so a free name is sought first.
  // symlink_status also sees a link that points nowhere as taken.
  for (int n = 2; fs::exists(fs::symlink_status(target, ec)); ++n) target = base + "-" + std::to_string(n);
  if (::rename(path.c_str(), target.c_str()) != 0)
    return Error{Errno("cannot move " + path.string() + " to " + target.string())};
  const std::vector<fs::path> copies = SpareCopies(path);
  // Removes from the oldest end: with 5 copies and `keep` 3, indexes 0 and 1 go. Adding on the
  // left avoids an unsigned subtraction that would wrap when there are fewer copies than `keep`. A
  // `keep` below 1 counts as 1.
  for (std::size_t i = 0; i + static_cast<std::size_t>(std::max(keep, 1)) < copies.size(); ++i)
    fs::remove(copies[i], ec);
  return target;
}

}  // namespace engine::Files
