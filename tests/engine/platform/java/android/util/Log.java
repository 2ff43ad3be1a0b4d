package android.util;

/** Stand-in: the system log goes to the standard error stream. */
public final class Log {
  private Log() {}

  public static int e(String tag, String message) {
    System.err.println(tag + ": " + message);
    return 0;
  }
}
