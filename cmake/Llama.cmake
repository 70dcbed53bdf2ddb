# llama.cpp (ggml): the local language model's engine, unmodified source from a pinned registry
# package (scripts/fetch-llama), built once per build tree as its own CMake project so that none
# of our flags (sanitizers, -Werror, our warnings) reach it: CPU backend, Release, static.
# The sanitizer tree links this uninstrumented build; calls into it are plain C calls.
include(ExternalProject)

option(CH_LLAMA_BENCH "Also build llama.cpp's own llama-bench (the reference of bench/llm)" ${CH_BENCH})

execute_process(
  COMMAND ${CMAKE_SOURCE_DIR}/scripts/fetch-llama
  OUTPUT_VARIABLE CH_LLAMA_SOURCE
  OUTPUT_STRIP_TRAILING_WHITESPACE
  RESULT_VARIABLE fetch_result)
if(NOT fetch_result EQUAL 0 OR NOT EXISTS "${CH_LLAMA_SOURCE}/include/llama.h")
  message(FATAL_ERROR "llama.cpp source could not be fetched (scripts/fetch-llama failed)")
endif()

set(llama_build ${CMAKE_BINARY_DIR}/_deps/llama-build)
set(llama_libs
  ${llama_build}/src/libllama.a
  ${llama_build}/ggml/src/libggml.a
  ${llama_build}/ggml/src/libggml-cpu.a
  ${llama_build}/ggml/src/libggml-base.a)
set(llama_targets llama ggml ggml-base ggml-cpu)
set(llama_tools OFF)
if(CH_LLAMA_BENCH)
  # llama-bench needs llama.cpp's common library and its tools folder: configured in the
  # benchmark tree, built only when asked (target llama_bench), never by the default build.
  set(llama_tools ON)
endif()

set(llama_launchers)
if(CMAKE_C_COMPILER_LAUNCHER)
  list(APPEND llama_launchers -DCMAKE_C_COMPILER_LAUNCHER=${CMAKE_C_COMPILER_LAUNCHER})
endif()
if(CMAKE_CXX_COMPILER_LAUNCHER)
  list(APPEND llama_launchers -DCMAKE_CXX_COMPILER_LAUNCHER=${CMAKE_CXX_COMPILER_LAUNCHER})
endif()

# Under make, the sub-build takes part in the outer build's job server (cmake --build would run
# it with one job); other generators get their own parallel build.
if(CMAKE_GENERATOR MATCHES "Makefiles")
  set(llama_build_command "$(MAKE)" ${llama_targets})
  set(llama_bench_command "$(MAKE)" llama-bench)
else()
  set(llama_build_command ${CMAKE_COMMAND} --build <BINARY_DIR> --target ${llama_targets} --parallel)
  set(llama_bench_command ${CMAKE_COMMAND} --build <BINARY_DIR> --target llama-bench --parallel)
endif()
ExternalProject_Add(llama_cpp
  SOURCE_DIR ${CH_LLAMA_SOURCE}
  BINARY_DIR ${llama_build}
  CMAKE_ARGS
    -DCMAKE_BUILD_TYPE=Release
    -DCMAKE_C_COMPILER=${CMAKE_C_COMPILER}
    -DCMAKE_CXX_COMPILER=${CMAKE_CXX_COMPILER}
    ${llama_launchers}
    -DCMAKE_POSITION_INDEPENDENT_CODE=ON
    -DBUILD_SHARED_LIBS=OFF
    -DGGML_NATIVE=OFF
    -DGGML_CCACHE=OFF
    -DGGML_OPENMP=OFF
    -DGGML_BLAS=OFF
    -DGGML_METAL=OFF
    -DGGML_CUDA=OFF
    -DGGML_VULKAN=OFF
    -DLLAMA_BUILD_TESTS=OFF
    -DLLAMA_BUILD_EXAMPLES=OFF
    -DLLAMA_BUILD_SERVER=OFF
    -DLLAMA_BUILD_APP=OFF
    -DLLAMA_BUILD_COMMON=${llama_tools}
    -DLLAMA_BUILD_TOOLS=${llama_tools}
    -DLLAMA_OPENSSL=OFF
    -DLLAMA_SUBPROCESS=OFF
  BUILD_COMMAND ${llama_build_command}
  INSTALL_COMMAND ""
  BUILD_BYPRODUCTS ${llama_libs}
  USES_TERMINAL_BUILD OFF)

add_library(ch_llama INTERFACE)
add_dependencies(ch_llama llama_cpp)
target_include_directories(ch_llama SYSTEM INTERFACE ${CH_LLAMA_SOURCE}/include ${CH_LLAMA_SOURCE}/ggml/include)
target_link_libraries(ch_llama INTERFACE ${llama_libs} Threads::Threads ${CMAKE_DL_LIBS} m)
add_library(ch::llama ALIAS ch_llama)

if(CH_LLAMA_BENCH)
  ExternalProject_Add_Step(llama_cpp bench
    COMMAND ${llama_bench_command}
    WORKING_DIRECTORY ${llama_build}
    DEPENDEES build
    ALWAYS TRUE
    EXCLUDE_FROM_MAIN TRUE
    BYPRODUCTS ${llama_build}/bin/llama-bench)
  ExternalProject_Add_StepTargets(llama_cpp bench)
  add_custom_target(llama_bench DEPENDS llama_cpp-bench)
  set(CH_LLAMA_BENCH_PROGRAM ${llama_build}/bin/llama-bench CACHE INTERNAL "")
endif()
