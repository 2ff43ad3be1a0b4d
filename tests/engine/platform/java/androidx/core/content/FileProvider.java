package androidx.core.content;

import android.content.Context;
import android.net.Uri;
import java.io.File;
import java.io.IOException;

/**
 * Stand-in for the file provider, configured as the game's manifest does: the app's files
 * folder served under "screens". A file elsewhere is refused, as the real provider refuses it.
 */
public class FileProvider {
  public static Uri getUriForFile(Context context, String authority, File file) {
    try {
      String root = context.getFilesDir().getCanonicalPath() + File.separator;
      String path = file.getCanonicalPath();
      if (!path.startsWith(root)) {
        throw new IllegalArgumentException("Failed to find configured root that contains " + path);
      }
      return Uri.parse("content://" + authority + "/screens/" + path.substring(root.length()));
    } catch (IOException e) {
      throw new IllegalArgumentException("Failed to resolve canonical path for " + file);
    }
  }
}
