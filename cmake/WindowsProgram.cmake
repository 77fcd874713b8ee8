# The Windows program: a static pelivo.exe of the graphical subsystem that imports only the
# system's own libraries. Included by CMakeLists.txt when cross-building with cmake/mingw-w64.cmake;
# expat and libzip come from scripts/build-static-deps.sh (PELIVO_DEPS_PREFIX).

# Static libraries only: pkg-config would otherwise pick libz.dll.a, and the program would need a
# zlib1.dll that a school laptop does not have.
set(CMAKE_FIND_LIBRARY_SUFFIXES .a)
set(ENV{PKG_CONFIG_LIBDIR} "${PELIVO_DEPS_PREFIX}/lib/pkgconfig:/usr/x86_64-w64-mingw32/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")

# Boost's header-only libraries are the same for every target; only the boost folder itself is
# offered to the cross compiler, never the rest of the host's /usr/include.
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/boost-include)
file(CREATE_LINK /usr/include/boost ${CMAKE_BINARY_DIR}/boost-include/boost SYMBOLIC)
set(BOOST_BEAST_INCLUDE ${CMAKE_BINARY_DIR}/boost-include CACHE PATH "" FORCE)

add_compile_definitions(
  XML_STATIC ZIP_STATIC            # the static expat and libzip, not their DLL import stubs
  BOOST_SYSTEM_USE_UTF8            # error texts as UTF-8 from the wide system messages
  _WIN32_WINNT=0x0A00 WIN32_LEAN_AND_MEAN NOMINMAX UNICODE _UNICODE)
add_link_options(-static $<$<CONFIG:Release>:-s>)
link_libraries(ws2_32 mswsock)

# Resources: the icon, the version block and the manifest (UTF-8 as the active code page).
function(pelivo_windows_program target)
  set(PELIVO_ICON ${CMAKE_SOURCE_DIR}/ui/pelivo.ico)
  set(PELIVO_MANIFEST ${CMAKE_BINARY_DIR}/generated/pelivo.manifest)
  configure_file(${CMAKE_SOURCE_DIR}/server/platform/windows/pelivo.manifest.in ${PELIVO_MANIFEST} @ONLY)
  configure_file(${CMAKE_SOURCE_DIR}/server/platform/windows/pelivo.rc.in ${CMAKE_BINARY_DIR}/generated/pelivo.rc @ONLY)
  set_source_files_properties(${CMAKE_BINARY_DIR}/generated/pelivo.rc PROPERTIES OBJECT_DEPENDS
                              "${PELIVO_ICON};${PELIVO_MANIFEST}")
  target_sources(${target} PRIVATE ${CMAKE_BINARY_DIR}/generated/pelivo.rc)
  set_target_properties(${target} PROPERTIES WIN32_EXECUTABLE ON)
endfunction()
