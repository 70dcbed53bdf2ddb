# Finds the Debian packages that scripts/setup installs and wraps the ones without
# CMake config files in ch:: targets. A missing optional package turns its feature off.
find_package(Threads REQUIRED)
find_package(PkgConfig REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(nlohmann_json 3 REQUIRED)
find_package(CURL REQUIRED)
find_package(OpenSSL REQUIRED)
find_package(Freetype REQUIRED)

if(NOT EXISTS /usr/include/stb/stb_image.h)
  message(FATAL_ERROR "stb headers not found: run scripts/setup")
endif()
add_library(ch_stb INTERFACE)
target_include_directories(ch_stb SYSTEM INTERFACE /usr/include/stb)
add_library(ch::stb ALIAS ch_stb)

pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)
add_library(ch_bullet INTERFACE)
target_link_libraries(ch_bullet INTERFACE PkgConfig::BULLET)
add_library(ch::bullet ALIAS ch_bullet)

pkg_check_modules(ESPEAK REQUIRED IMPORTED_TARGET espeak-ng)
add_library(ch_espeak INTERFACE)
target_link_libraries(ch_espeak INTERFACE PkgConfig::ESPEAK)
add_library(ch::espeak ALIAS ch_espeak)

# The automation scripts' regular expressions: linear-time matching without recursion.
pkg_check_modules(RE2 REQUIRED IMPORTED_TARGET re2)
add_library(ch_re2 INTERFACE)
target_link_libraries(ch_re2 INTERFACE PkgConfig::RE2)
add_library(ch::re2 ALIAS ch_re2)

# cpp-httplib is compiled in Debian: link the library and take its -D flags from pkg-config. The
# Google sign-in's loopback redirect listener is built on it, as are the tests' servers.
pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
if(HTTPLIB_FOUND)
  add_library(ch_httplib INTERFACE)
  target_link_libraries(ch_httplib INTERFACE PkgConfig::HTTPLIB OpenSSL::SSL OpenSSL::Crypto)
  add_library(ch::httplib ALIAS ch_httplib)
endif()

set(CH_HAVE_WINDOW OFF)
if(CH_WINDOW)
  find_package(SDL2 QUIET)
  find_package(OpenGL QUIET)
  if(SDL2_FOUND AND OpenGL_FOUND)
    set(CH_HAVE_WINDOW ON)
    add_library(ch_sdl2 INTERFACE)
    if(TARGET SDL2::SDL2)
      target_link_libraries(ch_sdl2 INTERFACE SDL2::SDL2)
    else()
      target_include_directories(ch_sdl2 INTERFACE ${SDL2_INCLUDE_DIRS})
      target_link_libraries(ch_sdl2 INTERFACE ${SDL2_LIBRARIES})
    endif()
    add_library(ch::sdl2 ALIAS ch_sdl2)
    add_library(ch_gl INTERFACE)
    target_link_libraries(ch_gl INTERFACE OpenGL::GL)
    if(TARGET OpenGL::EGL)
      target_link_libraries(ch_gl INTERFACE OpenGL::EGL)
    endif()
    add_library(ch::gl ALIAS ch_gl)
  else()
    message(STATUS "SDL2 or OpenGL not found: building the headless game only")
  endif()
endif()

find_package(GTest)
find_package(benchmark QUIET)
if(NOT benchmark_FOUND)
  set(CH_BENCH OFF)
endif()

# ONNX Runtime, the neural voice's runtime: Microsoft's prebuilt library and official C API
# headers of one pinned version, brought into a cache outside the checkout (and checked against
# pinned SHA-256 sums) by scripts/fetch-onnxruntime, which configuring runs when the cache lacks
# them. The library is not instrumented by the sanitizer build; it is only called through its C API.
set(CH_ONNXRUNTIME_DIR "" CACHE PATH "ONNX Runtime folder (include/, lib/); empty: fetched into the cache")
if(NOT CH_ONNXRUNTIME_DIR OR NOT EXISTS ${CH_ONNXRUNTIME_DIR}/include/onnxruntime_c_api.h)
  execute_process(COMMAND ${CMAKE_SOURCE_DIR}/scripts/fetch-onnxruntime
                  OUTPUT_VARIABLE ch_ort_dir OUTPUT_STRIP_TRAILING_WHITESPACE
                  RESULT_VARIABLE ch_ort_status)
  if(NOT ch_ort_status EQUAL 0 OR NOT EXISTS ${ch_ort_dir}/include/onnxruntime_c_api.h)
    message(FATAL_ERROR "ONNX Runtime could not be fetched (scripts/fetch-onnxruntime failed)")
  endif()
  set(CH_ONNXRUNTIME_DIR ${ch_ort_dir} CACHE PATH "ONNX Runtime folder (include/, lib/); empty: fetched into the cache" FORCE)
endif()
add_library(ch_onnxruntime SHARED IMPORTED GLOBAL)
set_target_properties(ch_onnxruntime PROPERTIES
  IMPORTED_LOCATION ${CH_ONNXRUNTIME_DIR}/lib/libonnxruntime.so.1
  IMPORTED_SONAME libonnxruntime.so.1
  INTERFACE_INCLUDE_DIRECTORIES ${CH_ONNXRUNTIME_DIR}/include)
# Included as a system header, so the project's warning flags do not apply to it.
set_property(TARGET ch_onnxruntime PROPERTY INTERFACE_SYSTEM_INCLUDE_DIRECTORIES ${CH_ONNXRUNTIME_DIR}/include)
add_library(ch::onnxruntime ALIAS ch_onnxruntime)
