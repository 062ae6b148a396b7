# The libraries of the web build: static WebAssembly archives that
# scripts/web builds from Debian's sources into one prefix, and headers.
# Every archive is linked by its full path: emcc would turn -lSDL2_mixer and
# the like into its own download-at-build ports.
set(web_default "$ENV{PICTURN_WEB_PREFIX}")
if(NOT web_default)
  set(web_default "$ENV{HOME}/.cache/picturn-web/prefix")
endif()
set(PICTURN_WEB_PREFIX "${web_default}" CACHE PATH "the prefix holding the WebAssembly libraries")
if(NOT EXISTS "${PICTURN_WEB_PREFIX}/lib/libSDL2.a")
  message(FATAL_ERROR "No WebAssembly libraries in '${PICTURN_WEB_PREFIX}': scripts/web builds them")
endif()

set(web_archives SDL2_ttf freetype SDL2_image SDL2_mixer SDL2 spdlog fmt
  avformat avcodec swscale swresample avutil)
set(web_paths)
foreach(a ${web_archives})
  set(path "${PICTURN_WEB_PREFIX}/lib/lib${a}.a")
  if(NOT EXISTS "${path}")
    message(FATAL_ERROR "The WebAssembly library ${path} is missing: scripts/web builds it")
  endif()
  list(APPEND web_paths "${path}")
endforeach()

add_library(picturn_deps INTERFACE)
target_include_directories(picturn_deps SYSTEM INTERFACE
  "${PICTURN_WEB_PREFIX}/include" "${PICTURN_WEB_PREFIX}/include/SDL2")
target_link_libraries(picturn_deps INTERFACE ${web_paths})
target_compile_definitions(picturn_deps INTERFACE GLM_ENABLE_EXPERIMENTAL GLM_FORCE_SILENT_WARNINGS
  SPDLOG_COMPILED_LIB SPDLOG_FMT_EXTERNAL SPDLOG_NO_THREAD_ID SPDLOG_NO_TLS)
# nlohmann-json and spdlog report errors by exceptions, which emcc leaves off by default.
target_compile_options(picturn_deps INTERFACE -fexceptions)
target_link_options(picturn_deps INTERFACE -fexceptions)

add_library(CLI11::CLI11 INTERFACE IMPORTED)

add_compile_options(-Wall -Wextra)

# wasm-ld links whole archives the GNU way; CMake knows no such feature for this platform.
set(CMAKE_LINK_LIBRARY_USING_WHOLE_ARCHIVE "LINKER:--whole-archive" "<LINK_ITEM>" "LINKER:--no-whole-archive")
set(CMAKE_LINK_LIBRARY_USING_WHOLE_ARCHIVE_SUPPORTED TRUE)
