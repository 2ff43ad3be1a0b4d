# Cross build for 64-bit ARM Linux with Debian's aarch64 toolchain and the :arm64 library
# packages (multiarch). Tests run under qemu-user through CMAKE_CROSSCOMPILING_EMULATOR, so
# ctest works in the build folder as it does natively.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
set(CMAKE_FIND_ROOT_PATH /usr/aarch64-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)
# pkg-config must read the arm64 .pc files, never the host's.
set(ENV{PKG_CONFIG_LIBDIR} "/usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
# The root prefix makes qemu take the loader of the :arm64 libc6 package, matching the libc the
# multiarch libraries load (the cross sysroot's loader with that libc hangs in thread start-up).
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64;-L;/)
