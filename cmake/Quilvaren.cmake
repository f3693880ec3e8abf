# Adds every direct subfolder of DIR that has a CMakeLists.txt.
function(quilvaren_add_subdirs dir)
  file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_SOURCE_DIR}/${dir} ${CMAKE_SOURCE_DIR}/${dir}/*)
  list(SORT children)
  foreach(child IN LISTS children)
    if(EXISTS ${CMAKE_SOURCE_DIR}/${dir}/${child}/CMakeLists.txt)
      add_subdirectory(${dir}/${child})
    endif()
  endforeach()
endfunction()

# Adds every folder below DIR (at any depth) that has a CMakeLists.txt; such folders
# must not add subfolders themselves.
function(quilvaren_add_leaf_dirs dir)
  file(GLOB_RECURSE lists RELATIVE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/${dir}/*/CMakeLists.txt)
  list(SORT lists)
  foreach(l IN LISTS lists)
    get_filename_component(d ${l} DIRECTORY)
    add_subdirectory(${d})
  endforeach()
endfunction()

# quilvaren_add_gtest(NAME name SOURCES a.cpp ... LIBS lib ... [QT] [GUI [TRAY] [SCREEN WxHxD]] [LABELS label ...])
# One GoogleTest executable; every test in it is registered with CTest.
# Tests get a private XDG_RUNTIME_DIR and the offscreen Qt platform; GUI tests instead run each
# under their own Xvfb with openbox (tests/support/gui-run.sh) and carry the label "gui"; TRAY adds
# a notification area (trayer), SCREEN the size of the X screen. LABELS adds labels of its own.
function(quilvaren_add_gtest)
  cmake_parse_arguments(T "QT;GUI;TRAY" "NAME;SCREEN" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  # Test code needs line tables for its backtraces, not full debug information at -O2: this
  # halves its compile time. The code under test keeps the build type's own flags.
  target_compile_options(${T_NAME} PRIVATE "$<$<CONFIG:RelWithDebInfo>:-O1;-g1>")
  target_compile_definitions(${T_NAME} PRIVATE
    QUILVAREN_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}"
    QUILVAREN_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    QUILVAREN_BINARY_DIR="${CMAKE_BINARY_DIR}")
  if(T_QT)
    set_target_properties(${T_NAME} PROPERTIES AUTOMOC ON)
  endif()
  # The environment goes through `env` as the launcher: a list in the ENVIRONMENT property does
  # not survive test discovery whole.
  set(umgebung "env;QT_QPA_PLATFORM=offscreen;XDG_RUNTIME_DIR=${CMAKE_BINARY_DIR}/test-runtime;QUILVAREN_SHARE_DIR=${QUILVAREN_SHARE_DIR}")
  set(props TIMEOUT ${QUILVAREN_TEST_TIMEOUT})
  set(labels ${T_LABELS})
  if(T_GUI)
    if(T_SCREEN)
      list(APPEND umgebung "QUILVAREN_XVFB_SCREEN=${T_SCREEN}")
    endif()
    list(APPEND umgebung "${CMAKE_SOURCE_DIR}/tests/support/gui-run.sh")
    if(T_TRAY)
      list(APPEND umgebung "--tray")
    endif()
    list(APPEND labels gui)
  endif()
  list(LENGTH labels anzahl)
  if(anzahl EQUAL 1)
    list(APPEND props LABELS ${labels})
  endif()
  set_target_properties(${T_NAME} PROPERTIES CROSSCOMPILING_EMULATOR "${umgebung}")
  gtest_discover_tests(${T_NAME}
    TEST_PREFIX "${T_NAME}."
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES ${props})
  # Several labels do not survive test discovery as a property: they are set on the discovered
  # tests afterwards.
  if(anzahl GREATER 1)
    set(nachher "${CMAKE_CURRENT_BINARY_DIR}/${T_NAME}_labels.cmake")
    file(WRITE ${nachher} "set_tests_properties(\${${T_NAME}_TESTS} PROPERTIES LABELS \"${labels}\")\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${nachher})
  endif()
  file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/test-runtime)
  file(CHMOD ${CMAKE_BINARY_DIR}/test-runtime DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
endfunction()

# quilvaren_add_library(name [QT] SOURCES ... PUBLIC_LIBS ... PRIVATE_LIBS ...)
# A shared library with its public header folder include/.
function(quilvaren_add_library name)
  cmake_parse_arguments(L "QT" "" "SOURCES;PUBLIC_LIBS;PRIVATE_LIBS" ${ARGN})
  add_library(${name} SHARED ${L_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include
                                      PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${L_PUBLIC_LIBS} PRIVATE ${L_PRIVATE_LIBS})
  set_target_properties(${name} PROPERTIES CXX_VISIBILITY_PRESET default)
  if(L_QT)
    set_target_properties(${name} PROPERTIES AUTOMOC ON)
  endif()
endfunction()

# quilvaren_add_fuzz_target(NAME name SOURCES ... LIBS ... CORPUS dir)
# The sources define LLVMFuzzerTestOneInput. In the normal build the target is linked with a
# driver that replays every file of CORPUS and is registered as a test; with
# -DQUILVAREN_FUZZ=ON under clang (scripts/fuzz.sh) it is a libFuzzer binary with
# AddressSanitizer and UndefinedBehaviorSanitizer.
# PIPES names named pipes that the replay puts beside the corpus (tests/fuzz/replay-with-pipes.sh);
# the target reads them by path through QuilvarenFuzzPath and must not block.
# Writes build/fuzz-targets.txt ("name|corpus folder" a line) for scripts/fuzz.sh.
function(quilvaren_write_fuzz_manifest)
  get_property(targets GLOBAL PROPERTY QUILVAREN_FUZZ_TARGETS)
  list(JOIN targets "\n" text)
  file(WRITE ${CMAKE_BINARY_DIR}/fuzz-targets.txt "${text}\n")
endfunction()

function(quilvaren_add_fuzz_target)
  cmake_parse_arguments(F "" "NAME;CORPUS" "SOURCES;LIBS;PIPES" ${ARGN})
  add_executable(${F_NAME} ${F_SOURCES})
  target_link_libraries(${F_NAME} PRIVATE ${F_LIBS})
  get_filename_component(corpus ${F_CORPUS} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  set_property(GLOBAL APPEND PROPERTY QUILVAREN_FUZZ_TARGETS "${F_NAME}|${corpus}")
  if(QUILVAREN_FUZZ)
    target_link_options(${F_NAME} PRIVATE -fsanitize=fuzzer)
  else()
    target_sources(${F_NAME} PRIVATE ${CMAKE_SOURCE_DIR}/tests/fuzz/FuzzReplay.cpp)
    if(F_PIPES)
      add_test(NAME ${F_NAME}.corpus
        COMMAND ${CMAKE_SOURCE_DIR}/tests/fuzz/replay-with-pipes.sh $<TARGET_FILE:${F_NAME}> ${corpus} ${F_PIPES})
    else()
      add_test(NAME ${F_NAME}.corpus COMMAND ${F_NAME} ${corpus})
    endif()
    set_tests_properties(${F_NAME}.corpus PROPERTIES TIMEOUT 300)
  endif()
endfunction()
