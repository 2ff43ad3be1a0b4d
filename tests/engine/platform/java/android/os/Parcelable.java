package android.os;

/** Stand-in: what an intent may carry as an extra. */
public interface Parcelable {}
