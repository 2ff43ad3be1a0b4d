package com.sandboxstudio.physicssandbox;

import android.content.Intent;
import android.net.Uri;
import android.content.res.AssetManager;
import android.os.Bundle;
import android.system.Os;
import android.util.Log;
import androidx.core.content.FileProvider;
import java.io.File;
import java.io.FileOutputStream;
import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;
import org.libsdl.app.SDLActivity;

/**
 * The game's one activity. The native side finds it through currentActivity and starts its
 * share sheets with startActivity; a picture handed over as a file address is served through
 * the file provider instead, since other apps may not read our files by path.
 */
public class GameActivity extends SDLActivity {
  public static GameActivity currentActivity;

  @Override
  protected void onCreate(Bundle savedInstanceState) {
    currentActivity = this;
    // The engine reads its content from a folder: the packed assets are unpacked once per
    // version and the folder handed over before SDL starts the game.
    File content = new File(getFilesDir(), "content");
    try {
      File stamp = new File(content, ".version");
      String version = String.valueOf(getPackageManager().getPackageInfo(getPackageName(), 0).lastUpdateTime);
      if (!stamp.exists() || !version.equals(readSmall(stamp))) {
        copyAssets(getAssets(), "content", content);
        try (OutputStream out = new FileOutputStream(stamp)) {
          out.write(version.getBytes("UTF-8"));
        }
      }
      Os.setenv("SANDBOX_CONTENT_DIR", content.getPath(), true);
    } catch (Exception e) {
      Log.e("PhysicsSandbox", "The game's content could not be unpacked: " + e);
    }
    super.onCreate(savedInstanceState);
  }

  private static String readSmall(File f) throws IOException {
    try (InputStream in = new java.io.FileInputStream(f)) {
      byte[] b = new byte[64];
      int n = in.read(b);
      return n <= 0 ? "" : new String(b, 0, n, "UTF-8");
    }
  }

  private static void copyAssets(AssetManager assets, String from, File to) throws IOException {
    String[] children = assets.list(from);
    if (children != null && children.length > 0) {
      if (!to.isDirectory() && !to.mkdirs()) throw new IOException("cannot make " + to);
      for (String child : children) copyAssets(assets, from + "/" + child, new File(to, child));
      return;
    }
    try (InputStream in = assets.open(from); OutputStream out = new FileOutputStream(to)) {
      byte[] buffer = new byte[65536];
      for (int n; (n = in.read(buffer)) > 0;) out.write(buffer, 0, n);
    }
  }

  @Override
  protected void onDestroy() {
    if (currentActivity == this) currentActivity = null;
    super.onDestroy();
  }

  @Override
  protected String[] getLibraries() {
    return new String[] {"SDL2", "sandbox_game"};
  }

  public String fileProviderAuthority() {
    return getPackageName() + ".files";
  }

  @Override
  public void startActivity(Intent intent) {
    super.startActivity(ShareIntents.serveFilesThroughProvider(this, intent));
  }

  /** Rewrites a share sheet whose picture is a file address of ours into one with a content address. */
  public static final class ShareIntents {
    private ShareIntents() {}

    public static Intent serveFilesThroughProvider(GameActivity activity, Intent intent) {
      boolean chooser = Intent.ACTION_CHOOSER.equals(intent.getAction());
      Intent target = chooser ? (Intent) intent.getParcelableExtra(Intent.EXTRA_INTENT) : intent;
      if (target == null) return intent;
      Object stream = target.getParcelableExtra(Intent.EXTRA_STREAM);
      if (!(stream instanceof Uri) || !"file".equals(((Uri) stream).getScheme())) return intent;
      File file = new File(((Uri) stream).getPath());
      Uri content = FileProvider.getUriForFile(activity, activity.fileProviderAuthority(), file);
      target.putExtra(Intent.EXTRA_STREAM, content);
      target.addFlags(Intent.FLAG_GRANT_READ_URI_PERMISSION);
      if (!chooser) return target;
      // A fresh chooser carries the grant over to the app the player picks.
      Intent again = Intent.createChooser(target, intent.getCharSequenceExtra(Intent.EXTRA_TITLE));
      again.addFlags(Intent.FLAG_GRANT_READ_URI_PERMISSION);
      return again;
    }
  }
}
