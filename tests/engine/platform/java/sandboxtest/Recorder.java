package sandboxtest;

import java.util.ArrayList;
import java.util.List;

/** What the stand-in Android classes were asked, one line each, for the native test to read. */
public final class Recorder {
  private static final List<String> lines = new ArrayList<>();

  private Recorder() {}

  public static synchronized void add(String line) {
    lines.add(line);
  }

  public static synchronized String take() {
    String all = String.join("\n", lines);
    lines.clear();
    return all;
  }
}
