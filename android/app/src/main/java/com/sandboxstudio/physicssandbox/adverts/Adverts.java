package com.sandboxstudio.physicssandbox.adverts;

import android.app.Activity;
import android.util.Log;
import com.sandboxstudio.physicssandbox.GameActivity;
import java.util.Set;
import java.util.concurrent.ConcurrentHashMap;

/**
 * The advert network in use, what it has reported loaded, and the way its reports reach the
 * game. Readiness is answered from the reports, so the game's thread never calls the network,
 * which may only be called on the UI thread.
 */
public final class Adverts {
  /** The services as the native side names them in its log. */
  public static final String VIDEO = "video";
  public static final String BANNER = "banner";
  public static final String INTERSTITIAL = "interstitial";

  private static final String TAG = "PhysicsSandbox";
  private static volatile AdvertNetwork network = new NoAdvertNetwork();
  private static final Set<String> readyPlacements = ConcurrentHashMap.newKeySet();
  private static volatile boolean unheard;

  private Adverts() {}

  /** Wires a network in; what the old one had loaded is forgotten. */
  public static void setNetwork(AdvertNetwork next) {
    if (next == null) throw new IllegalArgumentException("the advert network is null");
    network = next;
    readyPlacements.clear();
  }

  public static AdvertNetwork network() {
    return network;
  }

  // --- reports from the network, from any thread -------------------------------------------

  /**
   * A placement can be shown now. The service is VIDEO or BANNER for the video service's
   * placements; interstitials report through their own object.
   */
  public static void loaded(String service, String placement) {
    if (!INTERSTITIAL.equals(service)) readyPlacements.add(placement);
    tellNative(() -> AdvertEvents.loaded(service, placement));
  }

  public static void failed(String service, String placement, String reason) {
    if (!INTERSTITIAL.equals(service)) readyPlacements.remove(placement);
    tellNative(() -> AdvertEvents.failed(service, placement, String.valueOf(reason)));
  }

  /** The player closed a full-screen advert; it is no longer ready until loaded again. */
  public static void closed(String service, String placement) {
    if (!INTERSTITIAL.equals(service)) readyPlacements.remove(placement);
    tellNative(() -> AdvertEvents.closed(service, placement));
  }

  public static void rewarded(String service, String placement, String rewardType, int amount) {
    tellNative(() -> AdvertEvents.rewarded(service, placement, String.valueOf(rewardType), amount));
  }

  static boolean isReady(String placement) {
    return readyPlacements.contains(placement);
  }

  static void shown(String placement) {
    // A shown advert is used up: the network reports the next load.
    readyPlacements.remove(placement);
  }

  // --- for the entry points ------------------------------------------------------------------

  static String require(String value, String what) {
    if (value == null || value.isEmpty()) throw new IllegalArgumentException(what + " is empty");
    return value;
  }

  static Activity activity() {
    Activity activity = GameActivity.currentActivity;
    if (activity == null) throw new IllegalStateException("the game's activity is not running");
    return activity;
  }

  /**
   * Runs a network call on the UI thread. A network that throws there would take the app down
   * with it, so the exception becomes a failure report naming the call instead.
   */
  static void onUiThread(String service, String id, String call, NetworkCall body) {
    Activity activity = activity();
    AdvertNetwork current = network;
    activity.runOnUiThread(() -> {
      try {
        body.run(current, activity);
      } catch (RuntimeException | LinkageError e) {
        failed(service, id, call + " threw " + e);
      }
    });
  }

  interface NetworkCall {
    void run(AdvertNetwork network, Activity activity);
  }

  private static void tellNative(Runnable report) {
    try {
      report.run();
    } catch (UnsatisfiedLinkError e) {
      // The native code has not registered its ears (it is not loaded yet, or this is a tool
      // run without it): said once, and the reports are lost.
      if (!unheard) Log.e(TAG, "Advert reports have no listener yet: " + e);
      unheard = true;
    }
  }
}
