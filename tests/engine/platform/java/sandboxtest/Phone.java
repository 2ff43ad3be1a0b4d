package sandboxtest;

import com.sandboxstudio.physicssandbox.GameActivity;

/** Puts the game's activity in place as Android would before the native code runs. */
public final class Phone {
  private Phone() {}

  public static GameActivity start(String packageName, String filesDir) {
    GameActivity activity = new GameActivity();
    activity.packageName = packageName;
    activity.filesDir = new java.io.File(filesDir);
    GameActivity.currentActivity = activity;
    return activity;
  }

  public static void stop() {
    GameActivity.currentActivity = null;
  }
}
