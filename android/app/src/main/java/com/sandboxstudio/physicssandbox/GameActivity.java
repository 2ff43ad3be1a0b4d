package com.sandboxstudio.physicssandbox;

import android.content.Intent;
import android.net.Uri;
import android.os.Bundle;
import androidx.core.content.FileProvider;
import java.io.File;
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
    super.onCreate(savedInstanceState);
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
