#pragma once
// Short messages for the player about the game itself rather than its play: a save that failed
// (a full disk, a read-only folder), a file that had to be set aside. Each kind is shown once per
// run, for a few seconds of real time, one at a time; the game goes on meanwhile. Any part of the
// game may post one; a GUI painter (DrawNoticesWithGui) shows them. Posting is safe from any
// thread (preferences are saved from SDL's event watch on the way to the background).
#include <deque>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace engine::platform {

class Notices {
 public:
  static constexpr double kShowSeconds = 4.0;

  // Once: a fault the player needs to hear about a single time. Every: the answer to something
  // the player just did (a screenshot kept, settings applied), shown each time it happens.
  enum class Repeat { Once, Every };

  // Queues `text` unless a notice of this `kind` was already posted in this run. With
  // Repeat::Every it is always shown; a notice of the same kind still waiting or on screen takes
  // the new text and starts its time again, so tapping a button ten times does not queue ten.
  void Post(const std::string& kind, std::string text, Repeat repeat = Repeat::Once);
  // The notice on screen at `now` (real seconds), if any: the oldest queued one, shown for
  // kShowSeconds from the first time it is asked for.
  std::optional<std::string> Current(double now);
  // Every text posted so far, in order (what a test or a log reader wants).
  std::vector<std::string> Posted() const;

 private:
  mutable std::mutex mutex_;
  std::set<std::string> kinds_;
  struct Queued {
    std::string kind;
    std::string text;
  };
  std::deque<Queued> queue_;
  std::vector<std::string> posted_;
  std::optional<double> shownSince_;
};

}  // namespace engine::platform
