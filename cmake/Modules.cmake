# ch_module(NAME DIR [DEPS targets...] [TEST_DEPS targets...]): a static library of every .cpp
# under DIR (an interface library while the folder has none yet). Include paths are from the root.
# TEST_DEPS are what the module's tests link besides it: the tests of a game folder may play it
# inside the whole game, which the folder itself never links.
set(CH_MODULES "" CACHE INTERNAL "")
function(ch_module NAME DIR)
  cmake_parse_arguments(M "" "" "DEPS;TEST_DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${DIR}/*.cpp)
  if(srcs)
    add_library(${NAME} STATIC ${srcs})
    target_include_directories(${NAME} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(${NAME} PUBLIC ${M_DEPS})
  else()
    add_library(${NAME} INTERFACE)
    target_include_directories(${NAME} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${NAME} INTERFACE ${M_DEPS})
  endif()
  string(REPLACE ";" "," test_deps "${M_TEST_DEPS}")
  set(CH_MODULES ${CH_MODULES} "${NAME}|${DIR}|${test_deps}" CACHE INTERNAL "")
endfunction()

function(ch_test_support)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/support/*.cpp)
  add_library(test_support STATIC ${srcs})
  target_include_directories(test_support PUBLIC ${CMAKE_SOURCE_DIR})
  # The test doubles of outside devices and services (the scripted advertising network, the
  # captured audio output...) live here, never in the libraries the program is built from.
  target_link_libraries(test_support PUBLIC engine_core engine_services engine_storage engine_resources engine_audio
                        platform_ads GTest::gtest GTest::gmock)
  if(TARGET ch::httplib)
    target_link_libraries(test_support PUBLIC ch::httplib)
  endif()
endfunction()

# One test program per module whose mirrored tests/ folder has sources.
function(ch_module_tests)
  include(GoogleTest)
  foreach(entry ${CH_MODULES})
    string(REPLACE "|" ";" parts ${entry})
    list(GET parts 0 name)
    list(GET parts 1 dir)
    list(GET parts 2 test_deps)
    string(REPLACE "," ";" test_deps "${test_deps}")
    file(GLOB_RECURSE tsrcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${dir}/*.cpp)
    # Tests that need a model from the hub live in a model/ folder beside the others (see below).
    set(msrcs ${tsrcs})
    list(FILTER tsrcs EXCLUDE REGEX "/tests/${dir}/model/")
    list(FILTER msrcs INCLUDE REGEX "/tests/${dir}/model/")
    if(tsrcs)
      add_executable(test_${name} ${tsrcs})
      target_link_libraries(test_${name} PRIVATE ${name} ${test_deps} test_support GTest::gtest_main)
      gtest_discover_tests(test_${name} DISCOVERY_MODE PRE_TEST
        PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy")
    endif()
    if(msrcs)
      ch_model_tests(${name} ${dir} "${msrcs}" "${test_deps}")
    endif()
  endforeach()
endfunction()

# The tests of a module that need models from the hub (tests/DIR/model/*.cpp): their own program,
# labelled "model". Its tests named Prepare* fetch the models by name into the hub cache (and
# convert what needs it); ctest runs them once, before the others, as the setup of a fixture, so
# tests run in parallel never fetch the same file at once. A machine that has the models cached
# needs no network for them.
function(ch_model_tests name dir srcs test_deps)
  set(sources ${srcs})
  file(GLOB_RECURSE helpers CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${dir}/*.cpp)
  list(FILTER helpers EXCLUDE REGEX "/tests/${dir}/model/")
  list(FILTER helpers EXCLUDE REGEX "Test\\.cpp$")
  add_executable(test_${name}_model ${sources} ${helpers})
  target_link_libraries(test_${name}_model PRIVATE ${name} ${test_deps} test_support GTest::gtest_main)
  add_test(NAME ${name}_model_prepare COMMAND test_${name}_model --gtest_filter=Prepare*)
  set_tests_properties(${name}_model_prepare PROPERTIES LABELS model FIXTURES_SETUP ${name}_models TIMEOUT 1800)
  gtest_discover_tests(test_${name}_model DISCOVERY_MODE PRE_TEST TEST_FILTER -Prepare*
    PROPERTIES LABELS model FIXTURES_REQUIRED ${name}_models
               ENVIRONMENT "SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy")
endfunction()
