package android.content.pm;

/** Stand-in. */
public class PackageManager {
  public static class NameNotFoundException extends Exception {}

  public PackageInfo getPackageInfo(String packageName, int flags) throws NameNotFoundException {
    return new PackageInfo();
  }
}
