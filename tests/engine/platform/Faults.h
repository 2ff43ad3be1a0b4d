#pragma once
// A real "disk full" for one scope: the process may not make any file longer than `bytes`,
// so writes past that fail with EFBIG. It works as root too, where permissions do not bite.
#include <sys/resource.h>

#include <csignal>

namespace platform_test {

class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    ::getrlimit(RLIMIT_FSIZE, &previous_);
    rlimit lower = previous_;
    lower.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &lower);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &previous_);
    std::signal(SIGXFSZ, previousHandler_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit previous_ {};
  void (*previousHandler_)(int) = nullptr;
};

}  // namespace platform_test
