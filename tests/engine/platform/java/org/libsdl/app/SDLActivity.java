package org.libsdl.app;

import android.app.Activity;

/** Stand-in for SDL's activity, which loads the native libraries and runs the game. */
public class SDLActivity extends Activity {
  protected String[] getLibraries() {
    return new String[] {"SDL2", "main"};
  }
}
