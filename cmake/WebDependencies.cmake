# The browser build's libraries: built from Debian's source packages by scripts/web.sh into
# STRIKE_WEB_PREFIX, under the same target names the desktop build uses. GL ES 3 is WebGL 2.
set(STRIKE_WEB_PREFIX "" CACHE PATH "Folder the browser libraries were installed into")
if(NOT STRIKE_WEB_PREFIX)
  message(FATAL_ERROR "the browser build needs -DSTRIKE_WEB_PREFIX (scripts/web.sh sets it)")
endif()
list(PREPEND CMAKE_PREFIX_PATH ${STRIKE_WEB_PREFIX})
list(PREPEND CMAKE_FIND_ROOT_PATH ${STRIKE_WEB_PREFIX})
set(P ${STRIKE_WEB_PREFIX})

find_package(nlohmann_json 3.11 QUIET)
if(NOT TARGET nlohmann_json::nlohmann_json)
  add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
  set_target_properties(nlohmann_json::nlohmann_json PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${P}/include)
endif()
find_package(SDL2 CONFIG REQUIRED)
if(NOT TARGET SDL2::SDL2 AND TARGET SDL2::SDL2-static)
  add_library(SDL2::SDL2 ALIAS SDL2::SDL2-static)
endif()
# SDL's browser audio calls emscripten's JavaScript helpers that a static SDL cannot ask the link
# for itself; their names (with a '$', which no shell line keeps) are listed in a file.
get_target_property(sdl_real SDL2::SDL2 ALIASED_TARGET)
if(NOT sdl_real)
  set(sdl_real SDL2::SDL2)
endif()
set_property(TARGET ${sdl_real} APPEND PROPERTY INTERFACE_LINK_OPTIONS
             "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/web/js-library-functions.txt")
find_package(Threads REQUIRED)

function(strike_web_library target)
  cmake_parse_arguments(L "" "" "INCLUDES;LIBS;OPTIONS" ${ARGN})
  add_library(${target} INTERFACE IMPORTED)
  set_target_properties(${target} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${L_INCLUDES}"
                        INTERFACE_LINK_LIBRARIES "${L_LIBS}" INTERFACE_LINK_OPTIONS "${L_OPTIONS}")
endfunction()
strike_web_library(Freetype::Freetype INCLUDES ${P}/include/freetype2 LIBS ${P}/lib/libfreetype.a)
strike_web_library(PkgConfig::BULLET INCLUDES ${P}/include/bullet
                   LIBS "${P}/lib/libBulletDynamics.a;${P}/lib/libBulletCollision.a;${P}/lib/libLinearMath.a")
strike_web_library(PkgConfig::GLES OPTIONS "-sMIN_WEBGL_VERSION=2;-sMAX_WEBGL_VERSION=2")
strike_web_library(OpenGL::EGL)
strike_web_library(PkgConfig::IMGUI INCLUDES ${P}/include/imgui LIBS ${P}/lib/libimgui.a)
strike_web_library(PkgConfig::STB INCLUDES ${P}/include/stb)
strike_web_library(SDL2_mixer_lib INCLUDES ${P}/include/SDL2 LIBS "${P}/lib/libSDL2_mixer.a;SDL2::SDL2")
strike_web_library(Strike::MbedCrypto INCLUDES ${P}/include LIBS ${P}/lib/libmbedcrypto.a)

# The C++ of the program throws and catches (content errors): exceptions on at compile and link.
add_compile_options(-fexceptions -Wno-deprecated-experimental-coroutine)
add_link_options(-fexceptions)
