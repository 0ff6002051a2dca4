# The libraries of the web build, as the same targets the native build finds on the system. They are
# built for WebAssembly by `tools/web.sh setup` into DISKRIDER_WEB_PREFIX.
set(DISKRIDER_WEB_PREFIX "$ENV{HOME}/.cache/diskrider-web/prefix" CACHE PATH "Where tools/web.sh setup installed the web libraries")
set(web_prefix "${DISKRIDER_WEB_PREFIX}")
if(NOT EXISTS "${web_prefix}/lib/libSDL2.a")
  message(FATAL_ERROR "No web libraries in ${web_prefix}: run tools/web.sh setup first")
endif()

# Header-only libraries (Debian's headers, copied into the prefix so no other host header is seen).
# fmt and spdlog are used in their header-only form.
add_library(web_headers INTERFACE)
target_include_directories(web_headers SYSTEM INTERFACE "${web_prefix}/include")
target_compile_definitions(web_headers INTERFACE FMT_HEADER_ONLY=1)
foreach(name nlohmann_json::nlohmann_json glm::glm spdlog::spdlog fmt::fmt CLI11::CLI11)
  add_library(${name} ALIAS web_headers)
endforeach()

function(web_static_library target file)
  add_library(${target} STATIC IMPORTED GLOBAL)
  set_target_properties(${target} PROPERTIES IMPORTED_LOCATION "${web_prefix}/lib/${file}")
  target_include_directories(${target} SYSTEM INTERFACE "${web_prefix}/include")
  if(ARGN)
    target_link_libraries(${target} INTERFACE ${ARGN})
  endif()
endfunction()

web_static_library(SQLite::SQLite3 libsqlite3.a)
web_static_library(web_mbedcrypto libmbedcrypto.a)
web_static_library(web_freetype libfreetype.a)
web_static_library(SDL2::SDL2 libSDL2.a)
web_static_library(web_sdl2_ttf libSDL2_ttf.a SDL2::SDL2 web_freetype)
web_static_library(web_sdl2_image libSDL2_image.a SDL2::SDL2)
web_static_library(web_sdl2_mixer libSDL2_mixer.a SDL2::SDL2)
add_library(PkgConfig::SDL2TTF ALIAS web_sdl2_ttf)
# Sound, for when the window plays it; under either name a native build may find it by.
add_library(PkgConfig::SDL2MIXER ALIAS web_sdl2_mixer)
add_library(SDL2_mixer::SDL2_mixer ALIAS web_sdl2_mixer)
# No fontconfig and no ICU in the browser: a page has no installed faces to ask for a glyph, and
# apps/diskrider/web/WebLineBreaks.cpp breaks lines in place of ICU's breaker (a few megabytes of data).
add_library(PkgConfig::FONTCONFIG INTERFACE IMPORTED GLOBAL)
add_library(PkgConfig::ICU INTERFACE IMPORTED GLOBAL)
set(WEB_RENDER_SOURCES "${CMAKE_CURRENT_LIST_DIR}/WebLineBreaks.cpp")
add_library(PkgConfig::SDL2IMAGE ALIAS web_sdl2_image)
# WebGL 2 stands in for OpenGL ES 3: emscripten's own headers and library.
add_library(PkgConfig::GLES INTERFACE IMPORTED GLOBAL)
target_link_options(PkgConfig::GLES INTERFACE -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2)
web_static_library(GTest::gtest libgtest.a)
web_static_library(GTest::gtest_main libgtest_main.a GTest::gtest)
set(DISKRIDER_CRYPTO_LIBRARY web_mbedcrypto)

set(BULLET_INCLUDE_DIRS "${web_prefix}/include/bullet")
set(BULLET_LIBRARIES
  "${web_prefix}/lib/libBulletDynamics.a" "${web_prefix}/lib/libBulletCollision.a" "${web_prefix}/lib/libLinearMath.a")

# <SDL.h> is SDL2's: emscripten's own include path holds its SDL 1 headers, and plain -I folders are
# searched before it.
include_directories(BEFORE "${web_prefix}/include/SDL2")
# What emscripten's C++ library lacks (<coroutine>, floating-point <charconv>), for this build only.
include_directories(BEFORE "${CMAKE_CURRENT_LIST_DIR}/compat")
# -O2: in the page the game's frame takes as long as at -O3 and half as long as at -Os or -Oz, and
# its program is 4% smaller than at -O3 (tools/web.sh frame compares builds; docs/web.md has figures).
set(DISKRIDER_WEB_OPTIMIZATION "-O2" CACHE STRING "The web build's optimization level (-Oz, -Os, -O2, -O3)")
set(CMAKE_C_FLAGS_RELEASE "${DISKRIDER_WEB_OPTIMIZATION} -DNDEBUG")
set(CMAKE_CXX_FLAGS_RELEASE "${DISKRIDER_WEB_OPTIMIZATION} -DNDEBUG")
# WebAssembly's own exceptions: a throw costs nothing until it happens, where emscripten's
# JavaScript ones route every call that may throw through JavaScript.
add_compile_options(-fwasm-exceptions -Wno-deprecated-experimental-coroutine)
add_link_options(-fwasm-exceptions -sUSE_SDL=0 -sALLOW_MEMORY_GROWTH=1)
