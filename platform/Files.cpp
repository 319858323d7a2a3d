#include "platform/Files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace engine::Files {

namespace fs = std::filesystem;

namespace {
std::string Errno(const std::string& what) {
  return what + ": " + std::strerror(errno);
}

std::optional<fs::path>& DataSlot() {
  static std::optional<fs::path> slot;
  return slot;
}
std::optional<fs::path>& ContentSlot() {
  static std::optional<fs::path> slot;
  return slot;
}
std::function<void(const fs::path&)>& WriteObserver() {
  static std::function<void(const fs::path&)> o;
  return o;
}
}  // namespace

void SetWriteObserver(std::function<void(const fs::path&)> observer) {
  WriteObserver() = std::move(observer);
}

std::optional<std::string> WriteAtomically(const fs::path& path, const std::string& bytes) {
  const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
  std::string tempName = ".";
  tempName += path.filename().string();
  tempName += ".tmp";
  tempName += std::to_string(getpid());
  const fs::path temp = folder / tempName;
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return Errno("cannot create " + temp.string());
  auto fail = [&](const std::string& what) {
    std::string err = Errno(what);
    ::close(fd);
    ::unlink(temp.c_str());
    return err;
  };
  std::size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail("cannot write " + temp.string());
    }
    if (n == 0) {
      errno = ENOSPC;
      return fail("cannot write " + temp.string());
    }
    written += static_cast<std::size_t>(n);
  }
  if (::fsync(fd) != 0) return fail("cannot flush " + temp.string());
  if (::close(fd) != 0) {
    std::string err = Errno("cannot close " + temp.string());
    ::unlink(temp.c_str());
    return err;
  }
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    std::string err = Errno("cannot replace " + path.string());
    ::unlink(temp.c_str());
    return err;
  }
  const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    ::fsync(dirFd);
    ::close(dirFd);
  }
  if (WriteObserver()) WriteObserver()(path);
  return std::nullopt;
}

std::optional<std::string> ReadAll(const fs::path& path, std::string* error, std::size_t maxBytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (error) *error = Errno("cannot open " + path.string());
    return std::nullopt;
  }
  std::error_code ec;
  const auto size = fs::file_size(path, ec);
  if (!ec && size > maxBytes) {
    if (error) *error = path.string() + " is larger than " + std::to_string(maxBytes) + " bytes";
    return std::nullopt;
  }
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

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
    SetDataFolder(folder);
  }
  return *slot;
}

void SetDataFolder(fs::path folder) {
  std::error_code ec;
  fs::create_directories(folder, ec);
  DataSlot() = std::move(folder);
}

const fs::path& ContentFolder() {
  auto& slot = ContentSlot();
  if (!slot) {
    if (const char* env = std::getenv("STUNTDRIVE_CONTENT"); env && *env)
      slot = fs::path(env);
    else
      slot = fs::path(STUNTDRIVE_CONTENT_DIR);
  }
  return *slot;
}

void SetContentFolder(fs::path folder) {
  ContentSlot() = std::move(folder);
}

}  // namespace engine::Files
