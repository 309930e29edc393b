# Common compile settings every target links, plus helpers to declare
# subsystem libraries and tests in one line each.

add_library(quillmesa_options INTERFACE)
target_compile_features(quillmesa_options INTERFACE cxx_std_20)
target_compile_options(quillmesa_options INTERFACE -Wall -Wextra -Wpedantic)
if(QUILLMESA_WERROR)
  target_compile_options(quillmesa_options INTERFACE -Werror)
endif()
target_compile_definitions(quillmesa_options INTERFACE
  QT_NO_NARROWING_CONVERSIONS_IN_CONNECT
  QT_USE_QSTRINGBUILDER
  QT_NO_FOREACH
  QUILLMESA_VERSION="${PROJECT_VERSION}")
if(QUILLMESA_SANITIZE)
  target_compile_options(quillmesa_options INTERFACE
    -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(quillmesa_options INTERFACE -fsanitize=address,undefined)
endif()

# quillmesa_add_library(name SOURCES ... LIBS ...)
function(quillmesa_add_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC quillmesa_options ${ARG_LIBS})
endfunction()

# quillmesa_add_test(name SOURCES ... LIBS ... [GUI] [TIMEOUT s] [LABELS ...])
# Every test runs with the offscreen platform, its own XDG folders and a
# timeout, so a check failing inside a modal dialog cannot hang the run.
function(quillmesa_add_test name)
  cmake_parse_arguments(ARG "GUI;GTEST" "TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 120)
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE quillmesa_options ${ARG_LIBS})
  if(TARGET test_support)
    target_link_libraries(${name} PRIVATE test_support)
  endif()
  if(ARG_GTEST)
    target_link_libraries(${name} PRIVATE GTest::gtest GTest::gtest_main)
  else()
    target_link_libraries(${name} PRIVATE Qt6::Test)
  endif()
  set(home "${CMAKE_CURRENT_BINARY_DIR}/${name}.home")
  # The runtime folder must exist and be private, or Qt falls back to /tmp.
  file(MAKE_DIRECTORY "${home}/run")
  file(CHMOD "${home}/run" DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    TIMEOUT ${ARG_TIMEOUT}
    LABELS "${ARG_LABELS}"
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QUILLMESA_TEST_TMP=${home};XDG_DATA_HOME=${home}/data;XDG_CONFIG_HOME=${home}/config;XDG_RUNTIME_DIR=${home}/run;HOME=${home};QUILLMESA_SOURCE_DIR=${PROJECT_SOURCE_DIR};ASAN_OPTIONS=detect_leaks=0")
endfunction()
