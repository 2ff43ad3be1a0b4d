package com.sandboxstudio.physicssandbox.adverts;

import android.app.Activity;

/** The network of a build that has none: nothing ever loads, and each request says why. */
public final class NoAdvertNetwork implements AdvertNetwork {
  static final String WHY = "this build has no advert network";

  @Override
  public void initialise(Activity activity, String gameId, boolean testMode) {}

  @Override
  public void initialisePlacements(Activity activity, String gameId, boolean testMode) {}

  @Override
  public void show(Activity activity, String placement) {
    Adverts.failed(Adverts.VIDEO, placement, WHY);
  }

  @Override
  public void showBanner(Activity activity, String placement, BannerPosition position) {
    Adverts.failed(Adverts.BANNER, placement, WHY);
  }

  @Override
  public void loadInterstitial(Activity activity, Interstitial advert, boolean testDevice) {
    advert.failed(WHY);
  }

  @Override
  public void showInterstitial(Activity activity, Interstitial advert) {
    advert.failed(WHY);
  }
}
