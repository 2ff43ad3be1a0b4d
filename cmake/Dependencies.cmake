# Every third-party library comes from Debian packages (tools/packages.txt).
find_package(PkgConfig REQUIRED)
find_package(nlohmann_json 3.11 CONFIG REQUIRED)
find_package(Threads REQUIRED)
# Drawing: SDL2 window and GL context, libepoxy for GL entry points, stb for PNG in and out.
if(NOT TARGET SDL2::SDL2)
  find_package(SDL2 CONFIG REQUIRED)
endif()
if(NOT TARGET PkgConfig::EPOXY)
  pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
endif()
if(NOT TARGET PkgConfig::STB)
  pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)
endif()
# Screen captures are compressed as they are written, a row at a time, which stb's one-shot PNG
# writer cannot do. zlib is in every Debian architecture and in the Android NDK's own sysroot.
find_package(ZLIB REQUIRED)
# Sound: OpenAL Soft (CMake's own module), with its EFX filters.
find_package(OpenAL REQUIRED)
# UI: Dear ImGui draws the UI and hit-tests the immediate-mode GUI (static; link it before stb and SDL2).
if(NOT TARGET PkgConfig::IMGUI)
  pkg_check_modules(IMGUI REQUIRED IMPORTED_TARGET imgui)
endif()
# Physics: Bullet (its include folder comes from pkg-config; the CMake package gives relative paths).
if(NOT TARGET PkgConfig::BULLET)
  pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)
endif()
# Navigation: Debian's Recast/Detour ship neither a CMake config nor a .pc file.
if(NOT TARGET RecastNavigation::RecastNavigation)
  find_path(RECAST_INCLUDE_DIR Recast.h PATH_SUFFIXES recastnavigation REQUIRED)
  find_library(RECAST_LIBRARY Recast REQUIRED)
  find_library(DETOUR_LIBRARY Detour REQUIRED)
  find_library(DETOUR_CROWD_LIBRARY DetourCrowd REQUIRED)
  add_library(RecastNavigation::RecastNavigation INTERFACE IMPORTED)
  target_include_directories(RecastNavigation::RecastNavigation INTERFACE ${RECAST_INCLUDE_DIR})
  target_link_libraries(RecastNavigation::RecastNavigation INTERFACE ${DETOUR_CROWD_LIBRARY} ${DETOUR_LIBRARY} ${RECAST_LIBRARY})
endif()
