package android.system;

/** Stand-in: the environment cannot be changed from Java on the desktop. */
public final class Os {
  private Os() {}

  public static void setenv(String name, String value, boolean overwrite) throws Exception {}
}
