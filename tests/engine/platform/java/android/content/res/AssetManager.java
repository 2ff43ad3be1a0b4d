package android.content.res;

import java.io.IOException;
import java.io.InputStream;

/** Stand-in: no assets are packed on the desktop. */
public class AssetManager {
  public String[] list(String path) {
    return new String[0];
  }

  public InputStream open(String name) throws IOException {
    throw new IOException("no asset " + name);
  }
}
