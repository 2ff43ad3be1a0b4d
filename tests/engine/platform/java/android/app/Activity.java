package android.app;

import android.content.Context;
import android.content.Intent;
import android.os.Bundle;
import sandboxtest.Recorder;

/** Stand-in: records every intent started, as the system would receive it. */
public class Activity extends Context {
  protected void onCreate(Bundle savedInstanceState) {}

  protected void onDestroy() {}

  /** Runs at once, as the system does when called on the UI thread. */
  public final void runOnUiThread(Runnable action) {
    action.run();
  }

  public void startActivity(Intent intent) {
    Recorder.add("startActivity " + intent.describe());
  }
}
