package com.sandboxstudio.physicssandbox.adverts;

/**
 * The video and banner advert service as the native side calls it, one static method for each
 * call the game makes. The calls return at once; the network works on the UI thread.
 */
public final class VideoAdverts {
  private static volatile BannerPosition bannerPosition = BannerPosition.BOTTOM_CENTER;

  private VideoAdverts() {}

  public static void initialise(String gameId, boolean testMode) {
    Adverts.require(gameId, "the game identifier");
    Adverts.onUiThread(Adverts.VIDEO, gameId, "initialise",
        (network, activity) -> network.initialise(activity, gameId, testMode));
  }

  public static void initialisePlacements(String gameId, boolean testMode) {
    Adverts.require(gameId, "the game identifier");
    Adverts.onUiThread(Adverts.VIDEO, gameId, "initialisePlacements",
        (network, activity) -> network.initialisePlacements(activity, gameId, testMode));
  }

  public static boolean isReady(String placement) {
    return Adverts.isReady(Adverts.require(placement, "the placement"));
  }

  public static void show(String placement) {
    Adverts.require(placement, "the placement");
    Adverts.onUiThread(Adverts.VIDEO, placement, "show", (network, activity) -> network.show(activity, placement));
    Adverts.shown(placement);
  }

  /** Applies to the banner shown later. Positions by name: "TOP_CENTER" and the like. */
  public static void setBannerPosition(String position) {
    bannerPosition = BannerPosition.valueOf(Adverts.require(position, "the banner position"));
  }

  public static void showBanner(String placement) {
    Adverts.require(placement, "the placement");
    BannerPosition position = bannerPosition;
    Adverts.onUiThread(Adverts.BANNER, placement, "showBanner",
        (network, activity) -> network.showBanner(activity, placement, position));
  }

  public static String bannerPosition() {
    return bannerPosition.name();
  }
}
