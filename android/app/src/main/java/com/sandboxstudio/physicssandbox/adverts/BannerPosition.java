package com.sandboxstudio.physicssandbox.adverts;

/** Where the banner stands on the screen; the native side passes these names. */
public enum BannerPosition {
  TOP_LEFT,
  TOP_CENTER,
  TOP_RIGHT,
  CENTER,
  BOTTOM_LEFT,
  BOTTOM_CENTER,
  BOTTOM_RIGHT
}
