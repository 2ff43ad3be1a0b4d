// Peak memory of the Sandbox, as the kernel counts it: the scenario runner beside this binary
// plays the shipped scene for 300 frames, drawing offscreen at its default 1280 x 720, once
// without and once with a screenshot of the last frame, and the high-water mark of its resident
// memory (maxrss) is read as it ends. One line per run:
//   memory sandbox_peak: X MB (limit 150) ok|OVER
//   memory sandbox_peak_screenshot: X MB (limit 150) ok|OVER
// then what the screenshot adds, as the ratio of the two runs. MB are 1,000,000 bytes.
//
// Resident memory holds the mapped libraries as well as the heap. About 56 MB of it is the
// software GL driver's LLVM, a fixed cost of this machine that a phone's GPU driver does not
// have, so the figure is an upper bound for the game's own share.
//
//   bench_memory [--frames N] [--against RUNNER]
// --against runs a second runner (another build's sandbox_scenario) the same way and prints the
// ratio of ours to it, run by run: the same scene, frames and screen, measured in the same run.
// Arguments for the Google Benchmark binaries (--benchmark_*), which bench/run.sh passes to
// every binary, are ignored.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr double kLimitMb = 150.0;

// A fresh folder in the system's temporary folder, or an empty path.
fs::path FreshFolder(const std::string& prefix) {
  std::error_code ec;
  std::string pattern = (fs::temp_directory_path(ec) / (prefix + "-XXXXXX")).string();
  if (ec || !::mkdtemp(pattern.data())) return {};
  return pattern;
}

// The runner's peak resident memory in MB, or nothing when it did not run to the end.
std::optional<double> PeakOfRun(const std::string& runner, int frames, bool screenshot) {
  const fs::path data = FreshFolder("sandbox-memory");
  if (data.empty()) return std::nullopt;
  std::vector<std::string> args = {runner, "--scene", "Sandbox", "--frames", std::to_string(frames), "--data",
                                   (data / "data").string()};
  if (screenshot) {
    args.push_back("--screenshot");
    args.push_back((data / "shot.png").string());
  }
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t quiet;
  posix_spawn_file_actions_init(&quiet);
  posix_spawn_file_actions_addopen(&quiet, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&quiet, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, runner.c_str(), &quiet, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&quiet);
  std::optional<double> mb;
  if (spawned == 0) {
    int status = 0;
    rusage usage{};
    if (::wait4(pid, &status, 0, &usage) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0)
      mb = static_cast<double>(usage.ru_maxrss) * 1024.0 / 1e6;  // the kernel counts KiB
    else
      std::fprintf(stderr, "bench_memory: %s ended with status %d\n", runner.c_str(), status);
  } else {
    std::fprintf(stderr, "bench_memory: cannot start %s: %s\n", runner.c_str(), std::strerror(spawned));
  }
  std::error_code ec;
  fs::remove_all(data, ec);
  return mb;
}

}  // namespace

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);  // each run takes most of a minute: show it when done
  int frames = 300;
  std::string against;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--frames" && i + 1 < argc) {
      frames = std::atoi(argv[++i]);
    } else if (a == "--against" && i + 1 < argc) {
      against = argv[++i];
    } else if (a.rfind("--benchmark", 0) != 0) {
      std::fprintf(stderr, "usage: bench_memory [--frames N] [--against RUNNER]\n");
      return 2;
    }
  }
  if (frames < 1) {
    std::fprintf(stderr, "bench_memory: --frames needs a positive count\n");
    return 2;
  }
  std::error_code ec;
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  const std::string runner = (self.parent_path() / "sandbox_scenario").string();
  // What bench/run.sh sets; the same when this binary is run on its own.
  ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
  ::setenv("ALSOFT_DRIVERS", "null", 0);
  ::setenv("LP_NUM_THREADS", "1", 0);
  fs::path runtimeDir;
  if (!std::getenv("XDG_RUNTIME_DIR")) {
    runtimeDir = FreshFolder("sandbox-memory-runtime");
    if (!runtimeDir.empty()) ::setenv("XDG_RUNTIME_DIR", runtimeDir.c_str(), 1);
  }

  int status = 0;
  std::optional<double> peaks[2];
  for (int shot = 0; shot < 2; ++shot) {
    const char* name = shot ? "sandbox_peak_screenshot" : "sandbox_peak";
    peaks[shot] = PeakOfRun(runner, frames, shot == 1);
    if (!peaks[shot]) {
      std::printf("memory %s: the runner failed (limit %.0f) OVER\n", name, kLimitMb);
      status = 1;
      continue;
    }
    const bool ok = *peaks[shot] <= kLimitMb;
    std::printf("memory %s: %.1f MB (limit %.0f) %s\n", name, *peaks[shot], kLimitMb, ok ? "ok" : "OVER");
    status |= ok ? 0 : 1;
    if (!against.empty()) {
      if (std::optional<double> theirs = PeakOfRun(against, frames, shot == 1))
        std::printf("ratio %s against %s: %.3f (%.1f MB there)\n", name, against.c_str(), *peaks[shot] / *theirs, *theirs);
      else
        status = 1;
    }
  }
  if (peaks[0] && peaks[1])
    std::printf("ratio sandbox_peak_screenshot over sandbox_peak: %.3f (what the screenshot adds)\n", *peaks[1] / *peaks[0]);
  if (!runtimeDir.empty()) fs::remove_all(runtimeDir, ec);
  std::fflush(stdout);
  return status;
}
