/*
 * Loads the game settings from a JSON file into a GameConfig that starts out with its defaults. A
 * file that cannot be read or parsed, or is not an object, logs an error and returns those
 * defaults. Past that point each problem is only a warning and costs just the setting or section
 * concerned. The file is never moved or changed here, unlike the records read through
 * ReadJsonFile.
 */
#include "engine/platform/GameConfig.h"

#include <cmath>
#include <set>

#include <nlohmann/json.hpp>

#include "common/Log.h"
#include "engine/platform/Files.h"

namespace engine::platform {
namespace {

// Copies settings out of the parsed document one at a time. A missing or mistyped setting leaves
// the caller's field untouched, which is how the defaults survive.
class Reader {
 public:
  Reader(const std::string& path, common::Log& log) : path_(path), log_(log) {}

  void Text(const nlohmann::json& parent, const std::string& section, const char* key, std::string& out) {
    const nlohmann::json* v = Member(parent, section, key);
    if (!v) return;
    if (!v->is_string()) {
      log_.Warning(Where(section, key) + " should be a string");
      return;
    }
    out = v->get<std::string>();
  }

  void Seconds(const nlohmann::json& parent, const std::string& section, const char* key, float& out) {
    const nlohmann::json* v = Member(parent, section, key);
    if (!v) return;
    // The type check comes first because get<double>() throws on a value that is not a number.
    // Both ends are allowed: 0 and 600 pass, 600.5 is refused.
    if (!v->is_number() || !std::isfinite(v->get<double>()) || v->get<double>() < 0.0 || v->get<double>() > 600.0) {
      log_.Warning(Where(section, key) + " should be a number of seconds from 0 to 600");
      return;
    }
    out = static_cast<float>(v->get<double>());
  }

  // Null makes the caller skip the whole section, so a missing section gives one warning instead
  // of one for each of its settings.
  const nlohmann::json* Section(const nlohmann::json& doc, const char* key) {
    const nlohmann::json* v = Member(doc, "", key);
    if (v && !v->is_object()) {
      log_.Warning(Where("", key) + " should be an object");
      return nullptr;
    }
    return v;
  }

  // Members the file has that nobody reads are most likely misspelt names.
  void Unknown(const nlohmann::json& parent, const std::string& section, std::set<std::string> known) {
    for (const auto& [key, v] : parent.items()) {
      (void)v;
      if (!known.count(key)) log_.Warning(Where(section, key) + " is not a known setting");
    }
  }

 private:
  // The pointer refers into the parsed document and is valid only while that document lives
  // unchanged.
  const nlohmann::json* Member(const nlohmann::json& parent, const std::string& section, const char* key) {
    auto it = parent.find(key);
    if (it == parent.end()) {
      log_.Warning(Where(section, key) + " is missing");
      return nullptr;
    }
    return &*it;
  }
  // Section "links" with key "storePage" is reported as "links.storePage"; an empty section stands
  // for the top level and gives the key alone.
  std::string Where(const std::string& section, const std::string& key) const {
    return "Game settings \"" + path_ + "\": \"" + (section.empty() ? key : section + "." + key) + "\"";
  }

  // A reference, not a copy, so the path passed in must outlive the reader.
  const std::string& path_;
  common::Log& log_;
};

}  // namespace

GameConfig GameConfig::Load(const std::string& path, common::Log& log) {
  GameConfig c;
  ReadResult file = ReadWholeFile(path, FileKind::Config);
  if (file.status != ReadStatus::Ok) {
    log.Error("Game settings \"" + path + "\" could not be read: " +
              (file.status == ReadStatus::Missing ? std::string("no such file") : file.error));
    return c;
  }
  nlohmann::json doc;
  if (JsonParse parsed = ParseBoundedJson(file.bytes, doc); !parsed.ok()) {
    log.Error("Game settings \"" + path + "\" are not valid JSON: " + parsed.reason);
    return c;
  }
  // Text such as [] or 5 parses well but has no named members to read.
  if (!doc.is_object()) {
    log.Error("Game settings \"" + path + "\" should hold a JSON object");
    return c;
  }
  Reader r(path, log);
  r.Text(doc, "", "organisation", c.organisation);
  r.Text(doc, "", "application", c.application);
  r.Text(doc, "", "supportEmail", c.supportEmail);
  if (const nlohmann::json* ads = r.Section(doc, "adverts")) {
    r.Text(*ads, "adverts", "videoGameId", c.videoGameId);
    r.Text(*ads, "adverts", "bannerGameId", c.bannerGameId);
    r.Text(*ads, "adverts", "interstitialUnitId", c.interstitialUnitId);
    r.Seconds(*ads, "adverts", "testLoadSeconds", c.testAdvertLoadSeconds);
    // This list must match the keys read above; a setting added there but not here would be read
    // and still warned about.
    r.Unknown(*ads, "adverts", {"videoGameId", "bannerGameId", "interstitialUnitId", "testLoadSeconds"});
  }
  if (const nlohmann::json* links = r.Section(doc, "links")) {
    r.Text(*links, "links", "privacyPolicyPage", c.privacyPolicyPage);
    r.Text(*links, "links", "storePage", c.storePage);
    r.Text(*links, "links", "otherGameStorePage", c.otherGameStorePage);
    r.Text(*links, "links", "webShopProductPage", c.webShopProductPage);
    r.Text(*links, "links", "webShopReviewPage", c.webShopReviewPage);
    r.Unknown(*links, "links",
              {"privacyPolicyPage", "storePage", "otherGameStorePage", "webShopProductPage", "webShopReviewPage"});
  }
  // The section names are listed too, since they are members of the top-level object like the
  // plain settings.
  r.Unknown(doc, "", {"organisation", "application", "supportEmail", "adverts", "links"});
  return c;
}

}  // namespace engine::platform
