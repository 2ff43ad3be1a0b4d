#pragma once
// Opening web addresses with the device's handler. Only http, https and mailto addresses are
// ever handed on: a link is content, and anything else (file:, javascript:, intent:, a bare
// path) could make the handler run or reveal something on the device.
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace common { class Log; }

namespace engine::platform {

class AndroidBridge;

// Nothing when the address may be opened, else why not.
std::optional<std::string> RefuseAddress(std::string_view address);

class LinkOpener {
 public:
  virtual ~LinkOpener() = default;
  // Hands an address that passed RefuseAddress to the system; false (logged) on failure.
  virtual bool Open(const std::string& address) = 0;
  // Called once per frame: collects handlers that have finished; how many of them failed (each
  // logged), so the player hears of a tap that opened nothing.
  virtual std::size_t Poll() { return 0; }
};

// Desktop: starts the desktop's handler program (xdg-open) directly, without a shell, with the
// address as its only argument. It is not waited for; Poll reaps it and logs and counts a failed exit.
class DesktopLinkOpener final : public LinkOpener {
 public:
  DesktopLinkOpener(common::Log& log, std::string program);
  ~DesktopLinkOpener() override;
  bool Open(const std::string& address) override;
  std::size_t Poll() override;
  std::size_t running() const { return running_.size(); }

 private:
  struct Running {
    pid_t pid;
    std::string address;
  };
  common::Log* log_;
  std::string program_;
  std::vector<Running> running_;
};

// Android: a view intent for the address, started from the current activity.
class AndroidLinkOpener final : public LinkOpener {
 public:
  AndroidLinkOpener(AndroidBridge& bridge, common::Log& log) : bridge_(&bridge), log_(&log) {}
  bool Open(const std::string& address) override;

 private:
  AndroidBridge* bridge_;
  common::Log* log_;
};

// An address made fit for one log line (control characters shown as '?', long ones cut).
std::string AddressForLog(std::string_view address);

}  // namespace engine::platform
