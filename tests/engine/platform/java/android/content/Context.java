package android.content;

import android.content.pm.PackageManager;
import android.content.res.AssetManager;
import java.io.File;

/** Stand-in: the package name and the internal files folder are set by the test. */
public class Context {
  public String packageName = "";
  public File filesDir = new File(".");

  public String getPackageName() {
    return packageName;
  }

  public File getFilesDir() {
    return filesDir;
  }

  public AssetManager getAssets() {
    return new AssetManager();
  }

  public PackageManager getPackageManager() {
    return new PackageManager();
  }
}
