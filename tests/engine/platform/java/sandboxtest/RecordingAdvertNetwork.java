package sandboxtest;

import android.app.Activity;
import com.sandboxstudio.physicssandbox.adverts.AdvertNetwork;
import com.sandboxstudio.physicssandbox.adverts.Adverts;
import com.sandboxstudio.physicssandbox.adverts.BannerPosition;
import com.sandboxstudio.physicssandbox.adverts.Interstitial;
import java.util.ArrayList;
import java.util.List;

/**
 * Stand-in advert network: records what the game's entry points asked of it, and lets the
 * native test play the network's part in the reports (loaded, failed, closed, rewarded).
 */
public final class RecordingAdvertNetwork implements AdvertNetwork {
  private static final List<Interstitial> interstitials = new ArrayList<>();
  private static boolean loadsAtOnce;
  private final String throwOn;

  private RecordingAdvertNetwork(String throwOn) {
    this.throwOn = throwOn;
  }

  /** Wires a recording network in. throwOn: the one call that throws, or "" for none. */
  public static void install(String throwOn) {
    interstitials.clear();
    loadsAtOnce = false;
    Adverts.setNetwork(new RecordingAdvertNetwork(throwOn));
  }

  /** Interstitials load during the request itself, as a network with one cached would. */
  public static void loadAtOnce() {
    loadsAtOnce = true;
  }

  private void record(String call, String line) {
    Recorder.add("advert " + call + " " + line);
    if (call.equals(throwOn)) throw new IllegalStateException("the network refused " + call);
  }

  @Override
  public void initialise(Activity activity, String gameId, boolean testMode) {
    record("initialise", "gameId=" + gameId + " testMode=" + testMode);
  }

  @Override
  public void initialisePlacements(Activity activity, String gameId, boolean testMode) {
    record("initialisePlacements", "gameId=" + gameId + " testMode=" + testMode);
  }

  @Override
  public void show(Activity activity, String placement) {
    record("show", "placement=" + placement);
  }

  @Override
  public void showBanner(Activity activity, String placement, BannerPosition position) {
    record("showBanner", "placement=" + placement + " position=" + position);
  }

  @Override
  public void loadInterstitial(Activity activity, Interstitial advert, boolean testDevice) {
    interstitials.add(advert);
    record("loadInterstitial", "unitId=" + advert.unitId() + " testDevice=" + testDevice);
    if (loadsAtOnce) advert.loaded();
  }

  @Override
  public void showInterstitial(Activity activity, Interstitial advert) {
    record("showInterstitial", "unitId=" + advert.unitId());
  }

  // --- the network's reports, as the native test asks for them -------------------------------

  public static void loaded(String service, String placement) {
    Adverts.loaded(service, placement);
  }

  public static void failed(String service, String placement, String reason) {
    Adverts.failed(service, placement, reason);
  }

  public static void closed(String service, String placement) {
    Adverts.closed(service, placement);
  }

  public static void rewarded(String service, String placement, String type, int amount) {
    Adverts.rewarded(service, placement, type, amount);
  }

  /** A report from a thread of the network's own, as real networks send them. */
  public static void loadedOnItsOwnThread(String service, String placement) throws InterruptedException {
    Thread worker = new Thread(() -> Adverts.loaded(service, placement));
    worker.start();
    worker.join();
  }

  /** The last interstitial the game asked to load finished loading. */
  public static void interstitialLoaded() {
    interstitials.get(interstitials.size() - 1).loaded();
  }

  public static void interstitialClosed() {
    interstitials.get(interstitials.size() - 1).closed();
  }
}
