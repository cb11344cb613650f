# The browser build (emscripten): Bullet and SDL2 built for WebAssembly from
# Debian's source packages by scripts/web-deps.sh, whose install prefix is
# QUIVER_WEB_DEPS; GLM, nlohmann-json and stb are header-only and used as
# installed; GL is the browser's WebGL 2 and OpenAL emscripten's own.
set(QUIVER_WEB_DEPS "" CACHE PATH "Prefix of the WebAssembly builds of Bullet and SDL2 (scripts/web-deps.sh)")
if(NOT EXISTS "${QUIVER_WEB_DEPS}/lib/libSDL2.a" OR NOT EXISTS "${QUIVER_WEB_DEPS}/lib/libBulletDynamics.a"
   OR NOT EXISTS "${QUIVER_WEB_DEPS}/bullet-flags")
  message(FATAL_ERROR "QUIVER_WEB_DEPS must name the prefix scripts/web-deps.sh printed (got '${QUIVER_WEB_DEPS}')")
endif()

# Only the installed header-only libraries, not the host's whole include folder
# (its C library headers are not emscripten's).
set(QUIVER_HOST_HEADERS ${CMAKE_BINARY_DIR}/host-headers)
file(MAKE_DIRECTORY ${QUIVER_HOST_HEADERS})
foreach(lib glm nlohmann)
  file(CREATE_LINK /usr/include/${lib} ${QUIVER_HOST_HEADERS}/${lib} SYMBOLIC)
endforeach()

# No exception is caught anywhere in the program (the data parsers report
# faults as values), so the page is built with emscripten's default: catching
# off. With its JavaScript-based catching on, every call that might unwind
# through a destructor went through a JavaScript trampoline (5,780 call sites)
# and the program was 12 % larger. A throw still ends the program, as an
# uncaught one does on the desktop.
# This compiler has coroutines only as std::experimental (web/compat) and warns
# on every use that later versions drop them; there is no other form to move to here.
add_compile_options(-Wno-deprecated-experimental-coroutine)

# WebAssembly SIMD for our own code as well (the compiler vectorises loops and
# GLM's vector arithmetic with it); every browser that runs WebGL 2 pages today
# runs SIMD wasm.
add_compile_options(-msimd128)
add_link_options(-msimd128)

add_library(quiver_deps INTERFACE)
# The switches Bullet was built with (scripts/web-deps.sh): they change the
# layout of its vector types, so whatever includes its headers needs the same.
file(STRINGS "${QUIVER_WEB_DEPS}/bullet-flags" QUIVER_BULLET_FLAGS)
foreach(flag IN LISTS QUIVER_BULLET_FLAGS)
  target_compile_options(quiver_deps INTERFACE "SHELL:${flag}")
endforeach()
target_include_directories(quiver_deps SYSTEM INTERFACE
  ${CMAKE_SOURCE_DIR}/web/compat ${QUIVER_WEB_DEPS}/include ${QUIVER_WEB_DEPS}/include/bullet ${QUIVER_HOST_HEADERS}
  /usr/include/stb)
target_link_libraries(quiver_deps INTERFACE
  ${QUIVER_WEB_DEPS}/lib/libSDL2.a
  ${QUIVER_WEB_DEPS}/lib/libBulletDynamics.a ${QUIVER_WEB_DEPS}/lib/libBulletCollision.a
  ${QUIVER_WEB_DEPS}/lib/libLinearMath.a
  openal)
target_compile_definitions(quiver_deps INTERFACE
  QUIVER_ASSETS_DIR="/assets" GLM_FORCE_DEPTH_ZERO_TO_ONE=0 GLM_ENABLE_EXPERIMENTAL)

set(QUIVER_WEB_OUT ${CMAKE_SOURCE_DIR}/out/web CACHE PATH "Where the page is written")

# The page: index.html, index.js, index.wasm and index.data (the assets, at the
# path the program reads them from) in QUIVER_WEB_OUT. The game's font is
# served beside them by scripts/web-pack.mjs, which the page writes into place.
function(quiver_web_page target)
  set(out ${QUIVER_WEB_OUT})
  set_target_properties(${target} PROPERTIES OUTPUT_NAME index SUFFIX ".html" RUNTIME_OUTPUT_DIRECTORY ${out})
  target_link_options(${target} PRIVATE
    -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=134217728
    -sEXPORTED_FUNCTIONS=_main,_quiver_state,_quiver_frame_ms,_quiver_frames -sEXPORTED_RUNTIME_METHODS=ccall,UTF8ToString
    -lidbfs.js
    # This emscripten's HTML minifier call is broken (it passes a list as one
    # argument); the page is 3 kB, so it is left as written.
    -sMINIFY_HTML=0
    "--preload-file=${CMAKE_SOURCE_DIR}/assets@/assets"
    "--shell-file=${CMAKE_SOURCE_DIR}/web/shell.html")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/web/shell.html)
endfunction()
