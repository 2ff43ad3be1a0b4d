package com.sandboxstudio.physicssandbox;

import java.lang.reflect.Constructor;
import java.lang.reflect.Executable;
import java.lang.reflect.Field;
import java.lang.reflect.InvocationTargetException;
import java.lang.reflect.Method;
import java.lang.reflect.Modifier;

/**
 * The native bridge's way into Java: classes, fields and methods by name, with boxed arguments.
 * Resolving here rather than with JNI signatures lets the native side stay ignorant of
 * overloads (Intent.putExtra has a dozen) and load classes through the app's own loader, which
 * a native thread's FindClass cannot see.
 */
public final class JavaBridge {
  private JavaBridge() {}

  public static Object construct(String className, Object[] args) throws Throwable {
    Class<?> type = load(className);
    Constructor<?> best = null;
    for (Constructor<?> c : type.getConstructors()) {
      if (accepts(c, args) && (best == null || moreSpecific(c, best))) best = c;
    }
    if (best == null) throw new NoSuchMethodException("no public constructor of " + className + " takes " + describe(args));
    try {
      return best.newInstance(args);
    } catch (InvocationTargetException e) {
      throw e.getCause();
    }
  }

  public static Object getStatic(String className, String field) throws Throwable {
    Field f = load(className).getField(field);
    if (!Modifier.isStatic(f.getModifiers())) throw new NoSuchFieldException(className + "." + field + " is not static");
    return f.get(null);
  }

  public static Object callStatic(String className, String method, Object[] args) throws Throwable {
    return invoke(load(className), null, method, args);
  }

  public static Object call(Object target, String method, Object[] args) throws Throwable {
    if (target == null) throw new NullPointerException("call of " + method + " on null");
    return invoke(target.getClass(), target, method, args);
  }

  /** A class through the app's own loader, for the native side to register its methods on. */
  public static Class<?> findClass(String className) throws ClassNotFoundException {
    return load(className);
  }

  public static String className(Object o) {
    return o.getClass().getName();
  }

  private static Class<?> load(String className) throws ClassNotFoundException {
    return Class.forName(className, true, JavaBridge.class.getClassLoader());
  }

  private static Object invoke(Class<?> type, Object target, String name, Object[] args) throws Throwable {
    Method best = null;
    for (Method m : type.getMethods()) {
      if (!m.getName().equals(name) || (target == null) != Modifier.isStatic(m.getModifiers())) continue;
      if (accepts(m, args) && (best == null || moreSpecific(m, best))) best = m;
    }
    if (best == null) {
      throw new NoSuchMethodException("no public " + (target == null ? "static " : "") + "method "
          + type.getName() + "." + name + " takes " + describe(args));
    }
    try {
      return best.invoke(target, args);
    } catch (InvocationTargetException e) {
      throw e.getCause();
    }
  }

  private static boolean accepts(Executable e, Object[] args) {
    Class<?>[] params = e.getParameterTypes();
    if (params.length != args.length) return false;
    for (int i = 0; i < params.length; ++i) {
      if (!fits(params[i], args[i])) return false;
    }
    return true;
  }

  private static boolean fits(Class<?> param, Object arg) {
    if (arg == null) return !param.isPrimitive();
    return box(param).isInstance(arg);
  }

  // Every parameter of a can be passed to b: a is the narrower overload.
  private static boolean moreSpecific(Executable a, Executable b) {
    Class<?>[] pa = a.getParameterTypes();
    Class<?>[] pb = b.getParameterTypes();
    for (int i = 0; i < pa.length; ++i) {
      if (!box(pb[i]).isAssignableFrom(box(pa[i]))) return false;
    }
    return true;
  }

  private static Class<?> box(Class<?> c) {
    if (!c.isPrimitive()) return c;
    if (c == boolean.class) return Boolean.class;
    if (c == int.class) return Integer.class;
    if (c == long.class) return Long.class;
    if (c == float.class) return Float.class;
    if (c == double.class) return Double.class;
    if (c == short.class) return Short.class;
    if (c == byte.class) return Byte.class;
    if (c == char.class) return Character.class;
    return Void.class;
  }

  private static String describe(Object[] args) {
    StringBuilder s = new StringBuilder("(");
    for (int i = 0; i < args.length; ++i) {
      if (i > 0) s.append(", ");
      s.append(args[i] == null ? "null" : args[i].getClass().getName());
    }
    return s.append(")").toString();
  }
}
