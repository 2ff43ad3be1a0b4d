package com.sandboxstudio.physicssandbox.adverts;

/**
 * The native side's ears: these methods are registered by the game's native code when it starts
 * (JniAdverts), and queue what they hear for the game's next frame. Until they are registered a
 * call throws UnsatisfiedLinkError, which Adverts catches.
 */
final class AdvertEvents {
  private AdvertEvents() {}

  static native void loaded(String service, String id);

  static native void failed(String service, String id, String reason);

  static native void closed(String service, String id);

  static native void rewarded(String service, String id, String rewardType, int amount);
}
