package android.net;

import android.os.Parcelable;
import sandboxtest.Recorder;

/** Stand-in for the URI class: keeps the text, splits off the scheme and the path. */
public final class Uri implements Parcelable {
  private final String text;

  private Uri(String text) {
    this.text = text;
  }

  public static Uri parse(String text) {
    Recorder.add("Uri.parse " + text);
    return new Uri(text);
  }

  public String getScheme() {
    int colon = text.indexOf(':');
    return colon < 0 ? null : text.substring(0, colon);
  }

  public String getPath() {
    int colon = text.indexOf(':');
    String rest = colon < 0 ? text : text.substring(colon + 1);
    if (rest.startsWith("//")) {
      int slash = rest.indexOf('/', 2);
      return slash < 0 ? "" : rest.substring(slash);
    }
    return rest;
  }

  @Override
  public String toString() {
    return text;
  }
}
