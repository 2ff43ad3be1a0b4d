# Read right after project() in the Android build (the Gradle project passes it as
# CMAKE_PROJECT_INCLUDE): the libraries come from a prefix built for the ABI being compiled,
# SANDBOX_ANDROID_DEPS/<abi>, found the same way as on the desktop (CMake packages, pkg-config).
if(NOT ANDROID)
  return()
endif()
if(NOT SANDBOX_ANDROID_DEPS)
  message(FATAL_ERROR "SANDBOX_ANDROID_DEPS names no folder of libraries built for Android")
endif()
set(sandbox_abi_prefix ${SANDBOX_ANDROID_DEPS}/${ANDROID_ABI})
list(APPEND CMAKE_FIND_ROOT_PATH ${sandbox_abi_prefix})
list(APPEND CMAKE_PREFIX_PATH ${sandbox_abi_prefix})
set(ENV{PKG_CONFIG_LIBDIR} "${sandbox_abi_prefix}/lib/pkgconfig:${sandbox_abi_prefix}/share/pkgconfig")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")
