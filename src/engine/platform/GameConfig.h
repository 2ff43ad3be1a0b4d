#pragma once
// The game's own settings for this build: names, advert identifiers, web addresses and the
// support e-mail address. They live in one content file (config/game.json) so that a new
// build changes data, not code.
#include <string>

namespace common { class Log; }

namespace engine::platform {

struct GameConfig {
  // Name the platform's data folder is made from.
  std::string organisation;
  std::string application;

  // Advert services.
  std::string videoGameId;         // video advert service, placement interface
  std::string bannerGameId;        // video advert service, banner
  std::string interstitialUnitId;  // interstitial advert service
  float testAdvertLoadSeconds = 1.0f;  // simulated load of the desktop stand-ins (real time)

  // Web addresses.
  std::string privacyPolicyPage;   // also the game's site page
  std::string storePage;           // the game's own app-store page (sharing, rating)
  std::string otherGameStorePage;  // app-store page of another game
  std::string webShopProductPage;  // web-shop product page
  std::string webShopReviewPage;   // customer reviews of the game's web-shop product page
  std::string supportEmail;

  // Reads `path`. Every problem (missing file, missing or mistyped member, unknown member) is
  // logged with the file and the member's name; what could not be read stays at its default.
  static GameConfig Load(const std::string& path, common::Log& log);
};

}  // namespace engine::platform
