package com.sandboxstudio.physicssandbox.adverts;

/**
 * One interstitial of an advert unit. The native side loads, asks and shows it; the network
 * reports back through loaded, failed and closed, from any thread.
 */
public final class Interstitial {
  private final String unitId;
  private volatile boolean loaded;

  Interstitial(String unitId) {
    this.unitId = unitId;
  }

  public String unitId() {
    return unitId;
  }

  /** Starts loading; the game does not wait. testDevice: the request asks for test adverts. */
  public void load(boolean testDevice) {
    loaded = false;
    Adverts.onUiThread(Adverts.INTERSTITIAL, unitId, "loadInterstitial",
        (network, activity) -> network.loadInterstitial(activity, this, testDevice));
  }

  public boolean isLoaded() {
    return loaded;
  }

  public void show() {
    Adverts.onUiThread(Adverts.INTERSTITIAL, unitId, "showInterstitial",
        (network, activity) -> network.showInterstitial(activity, this));
    loaded = false;
  }

  // --- reports from the network ---------------------------------------------------------------

  public void loaded() {
    loaded = true;
    Adverts.loaded(Adverts.INTERSTITIAL, unitId);
  }

  public void failed(String reason) {
    loaded = false;
    Adverts.failed(Adverts.INTERSTITIAL, unitId, reason);
  }

  public void closed() {
    Adverts.closed(Adverts.INTERSTITIAL, unitId);
  }
}
