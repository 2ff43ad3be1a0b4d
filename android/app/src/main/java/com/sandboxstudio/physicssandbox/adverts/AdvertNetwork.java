package com.sandboxstudio.physicssandbox.adverts;

import android.app.Activity;

/**
 * What an advert network does for the game. No network's library is part of this build: the
 * entry points the native side calls (VideoAdverts, InterstitialAdverts) are our own, and a
 * later build wires a real network in by passing an implementation to Adverts.setNetwork from
 * the activity. Until then NoAdvertNetwork answers, and every request reports a failure.
 *
 * Every method runs on the activity's UI thread, where networks want to be called. A network
 * reports back through Adverts.loaded/failed/closed/rewarded for video placements and banners,
 * and through the Interstitial's own methods for interstitials, from any thread.
 */
public interface AdvertNetwork {
  /** The video and banner service, for a game identifier; placements load on their own after it. */
  void initialise(Activity activity, String gameId, boolean testMode);

  /** The placement interface of the video service; nothing further is asked of it. */
  void initialisePlacements(Activity activity, String gameId, boolean testMode);

  /** Shows a loaded full-screen placement. */
  void show(Activity activity, String placement);

  /** Shows the banner of a placement at a place on the screen, and keeps it shown. */
  void showBanner(Activity activity, String placement, BannerPosition position);

  /** Starts loading an interstitial; the network calls its loaded or failed when done. */
  void loadInterstitial(Activity activity, Interstitial advert, boolean testDevice);

  /** Shows a loaded interstitial. */
  void showInterstitial(Activity activity, Interstitial advert);
}
