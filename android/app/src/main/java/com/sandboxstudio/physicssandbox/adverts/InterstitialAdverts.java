package com.sandboxstudio.physicssandbox.adverts;

/** The interstitial advert service as the native side calls it; the adverts are Interstitials. */
public final class InterstitialAdverts {
  private InterstitialAdverts() {}

  public static Interstitial create(String unitId) {
    return new Interstitial(Adverts.require(unitId, "the advert unit identifier"));
  }
}
