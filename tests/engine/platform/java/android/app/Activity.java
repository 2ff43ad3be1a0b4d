package android.app;

import android.content.Context;
import android.content.Intent;
import android.os.Bundle;
import sandboxtest.Recorder;

/** Stand-in: records every intent started, as the system would receive it. */
public class Activity extends Context {
  protected void onCreate(Bundle savedInstanceState) {}

  protected void onDestroy() {}

  public void startActivity(Intent intent) {
    Recorder.add("startActivity " + intent.describe());
  }
}
