# whisper.cpp: the speech recogniser's engine, unmodified source from a pinned registry package
# (scripts/fetch-whisper), built once per build tree as its own CMake project (cmake/whisper) so
# that none of our flags (sanitizers, -Werror, our warnings) reach it: CPU, Release, static.
# It is compiled against llama.cpp's ggml headers and linked with llama.cpp's ggml libraries, so
# the program holds one ggml (two copies of different versions clash symbol by symbol). The
# sanitizer tree links this uninstrumented build; calls into it are plain C calls.
include(ExternalProject)

option(CH_WHISPER_CLI "Also build whisper.cpp's own whisper-cli (the reference of bench/speech_input)" ${CH_BENCH})

execute_process(
  COMMAND ${CMAKE_SOURCE_DIR}/scripts/fetch-whisper
  OUTPUT_VARIABLE CH_WHISPER_SOURCE
  OUTPUT_STRIP_TRAILING_WHITESPACE
  RESULT_VARIABLE fetch_result)
if(NOT fetch_result EQUAL 0 OR NOT EXISTS "${CH_WHISPER_SOURCE}/include/whisper.h")
  message(FATAL_ERROR "whisper.cpp source could not be fetched (scripts/fetch-whisper failed)")
endif()

set(whisper_build ${CMAKE_BINARY_DIR}/_deps/whisper-build)
set(whisper_libs ${whisper_build}/whisper/src/libwhisper.a)

set(whisper_launchers)
if(CMAKE_C_COMPILER_LAUNCHER)
  list(APPEND whisper_launchers -DCMAKE_C_COMPILER_LAUNCHER=${CMAKE_C_COMPILER_LAUNCHER})
endif()
if(CMAKE_CXX_COMPILER_LAUNCHER)
  list(APPEND whisper_launchers -DCMAKE_CXX_COMPILER_LAUNCHER=${CMAKE_CXX_COMPILER_LAUNCHER})
endif()

if(CMAKE_GENERATOR MATCHES "Makefiles")
  set(whisper_build_command "$(MAKE)" whisper)
  set(whisper_cli_command "$(MAKE)" whisper-cli)
else()
  set(whisper_build_command ${CMAKE_COMMAND} --build <BINARY_DIR> --target whisper --parallel)
  set(whisper_cli_command ${CMAKE_COMMAND} --build <BINARY_DIR> --target whisper-cli --parallel)
endif()
ExternalProject_Add(whisper_cpp
  SOURCE_DIR ${CMAKE_SOURCE_DIR}/cmake/whisper
  BINARY_DIR ${whisper_build}
  CMAKE_ARGS
    -DCMAKE_BUILD_TYPE=Release
    -DCMAKE_C_COMPILER=${CMAKE_C_COMPILER}
    -DCMAKE_CXX_COMPILER=${CMAKE_CXX_COMPILER}
    ${whisper_launchers}
    -DCMAKE_POSITION_INDEPENDENT_CODE=ON
    -DBUILD_SHARED_LIBS=OFF
    -DCH_WHISPER_SOURCE=${CH_WHISPER_SOURCE}
    -DCH_GGML_SOURCE=${CH_LLAMA_SOURCE}/ggml
    -DCH_GGML_BUILD=${CMAKE_BINARY_DIR}/_deps/llama-build
    -DWHISPER_BUILD_TESTS=OFF
    -DWHISPER_BUILD_EXAMPLES=${CH_WHISPER_CLI}
    -DWHISPER_BUILD_SERVER=OFF
    -DWHISPER_CURL=OFF
    -DWHISPER_SDL2=OFF
    -DWHISPER_FFMPEG=OFF
    -DWHISPER_ALL_WARNINGS=OFF
  BUILD_COMMAND ${whisper_build_command}
  INSTALL_COMMAND ""
  BUILD_BYPRODUCTS ${whisper_libs}
  DEPENDS llama_cpp
  USES_TERMINAL_BUILD OFF)

# An imported library (not a list of files) so that CMake orders the link line: whisper before
# the ggml (llama.cpp's) it was compiled against, however else the program reaches that ggml.
add_library(ch_whisper_lib STATIC IMPORTED GLOBAL)
set_target_properties(ch_whisper_lib PROPERTIES IMPORTED_LOCATION ${whisper_libs})
target_link_libraries(ch_whisper_lib INTERFACE ch::llama)
add_dependencies(ch_whisper_lib whisper_cpp)
add_library(ch_whisper INTERFACE)
add_dependencies(ch_whisper whisper_cpp)
target_include_directories(ch_whisper SYSTEM INTERFACE ${CH_WHISPER_SOURCE}/include)
target_link_libraries(ch_whisper INTERFACE ch_whisper_lib)
add_library(ch::whisper ALIAS ch_whisper)

if(CH_WHISPER_CLI)
  ExternalProject_Add_Step(whisper_cpp cli
    COMMAND ${whisper_cli_command}
    WORKING_DIRECTORY ${whisper_build}
    DEPENDEES build
    ALWAYS TRUE
    EXCLUDE_FROM_MAIN TRUE
    BYPRODUCTS ${whisper_build}/bin/whisper-cli)
  ExternalProject_Add_StepTargets(whisper_cpp cli)
  add_custom_target(whisper_cli DEPENDS whisper_cpp-cli)
  set(CH_WHISPER_CLI_PROGRAM ${whisper_build}/bin/whisper-cli CACHE INTERNAL "")
endif()
