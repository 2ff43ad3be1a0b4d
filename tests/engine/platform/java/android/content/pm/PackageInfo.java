package android.content.pm;

/** Stand-in: when the package was last installed. */
public class PackageInfo {
  public long lastUpdateTime;
}
