#include "platform/accessibility/linux/PseudoTerminals.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <QByteArray>

#include <cstring>
#include <memory>

namespace dravin {

namespace {

// The multiplexer a master is opened from: the classic device, or the one
// of a devpts instance (containers, newer kernels).
constexpr const char* kMasters[] = {"/dev/ptmx", "/dev/pts/ptmx"};

struct DirCloser {
  void operator()(DIR* d) const { closedir(d); }
};

}  // namespace

bool holdsPseudoTerminal(qint64 pid) {
  if (pid <= 0) return false;
  const QByteArray folder = "/proc/" + QByteArray::number(pid) + "/fd";
  std::unique_ptr<DIR, DirCloser> dir(opendir(folder.constData()));
  if (!dir) return false;
  const int fd = dirfd(dir.get());
  char target[64];
  while (const dirent* entry = readdir(dir.get())) {
    if (entry->d_name[0] == '.') continue;
    const ssize_t n = readlinkat(fd, entry->d_name, target, sizeof target - 1);
    if (n <= 0) continue;
    target[n] = '\0';
    for (const char* master : kMasters) {
      if (std::strcmp(target, master) == 0) return true;
    }
  }
  return false;
}

}  // namespace dravin
