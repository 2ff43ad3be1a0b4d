package android.content;

import android.net.Uri;
import android.os.Parcelable;
import java.util.Map;
import java.util.TreeMap;

/** Stand-in for the intent class, with the real constants; describe() shows what it carries. */
public class Intent implements Parcelable {
  public static final String ACTION_SEND = "android.intent.action.SEND";
  public static final String ACTION_VIEW = "android.intent.action.VIEW";
  public static final String ACTION_CHOOSER = "android.intent.action.CHOOSER";
  public static final String EXTRA_STREAM = "android.intent.extra.STREAM";
  public static final String EXTRA_SUBJECT = "android.intent.extra.SUBJECT";
  public static final String EXTRA_TEXT = "android.intent.extra.TEXT";
  public static final String EXTRA_INTENT = "android.intent.extra.INTENT";
  public static final String EXTRA_TITLE = "android.intent.extra.TITLE";
  public static final int FLAG_GRANT_READ_URI_PERMISSION = 1;

  private String action;
  private String type;
  private Uri data;
  private int flags;
  private final Map<String, Object> extras = new TreeMap<>();

  public Intent() {}

  public Intent(String action, Uri uri) {
    this.action = action;
    this.data = uri;
  }

  public Intent setAction(String action) {
    this.action = action;
    return this;
  }

  public String getAction() {
    return action;
  }

  public Intent setType(String type) {
    this.type = type;
    return this;
  }

  public Intent addFlags(int flags) {
    this.flags |= flags;
    return this;
  }

  public Intent putExtra(String name, String value) {
    extras.put(name, value);
    return this;
  }

  public Intent putExtra(String name, CharSequence value) {
    extras.put(name, value);
    return this;
  }

  public Intent putExtra(String name, Parcelable value) {
    extras.put(name, value);
    return this;
  }

  public Intent putExtra(String name, int value) {
    extras.put(name, value);
    return this;
  }

  @SuppressWarnings("unchecked")
  public <T extends Parcelable> T getParcelableExtra(String name) {
    Object v = extras.get(name);
    return v instanceof Parcelable ? (T) v : null;
  }

  public CharSequence getCharSequenceExtra(String name) {
    Object v = extras.get(name);
    return v instanceof CharSequence ? (CharSequence) v : null;
  }

  public static Intent createChooser(Intent target, CharSequence title) {
    Intent chooser = new Intent().setAction(ACTION_CHOOSER);
    chooser.putExtra(EXTRA_INTENT, target);
    if (title != null) chooser.putExtra(EXTRA_TITLE, title);
    return chooser;
  }

  public String describe() {
    StringBuilder s = new StringBuilder("{action=").append(action);
    if (type != null) s.append(" type=").append(type);
    if (data != null) s.append(" data=").append(data);
    if (flags != 0) s.append(" flags=").append(flags);
    for (Map.Entry<String, Object> e : extras.entrySet()) {
      Object v = e.getValue();
      s.append(' ').append(e.getKey()).append('=');
      s.append(v instanceof Intent ? ((Intent) v).describe() : v instanceof CharSequence ? "\"" + v + "\"" : String.valueOf(v));
    }
    return s.append('}').toString();
  }
}
