# How the window's Qt tests are declared, once: each is a Qt Test program under the offscreen
# platform, with its own environment, labels and a timeout written for the ordinary build.
#
# KORVELLA_TEST_TIMEOUT_FACTOR scales every such timeout: 1 for the ordinary build, so that a
# hang in ./check is reported within minutes, and more under the sanitizers, which run the same
# tests several times slower.

if(KORVELLA_SANITIZE)
    set(korvella_default_timeout_factor 6)
else()
    set(korvella_default_timeout_factor 1)
endif()
set(KORVELLA_TEST_TIMEOUT_FACTOR ${korvella_default_timeout_factor} CACHE STRING
    "Factor applied to every test's timeout (larger under the sanitizers)")

# korvella_timeout(<out-var> <seconds>): the timeout for this build.
function(korvella_timeout out seconds)
    math(EXPR scaled "${seconds} * ${KORVELLA_TEST_TIMEOUT_FACTOR}")
    set(${out} ${scaled} PARENT_SCOPE)
endfunction()

# korvella_add_qt_test(NAME <test> TARGET <program> [SOURCES <file>...] [LIBRARIES <lib>...]
#                      [ENVIRONMENT <VAR=value>...] [LABELS <label>...] [TIMEOUT <seconds>]
#                      [DEPENDS <target>...])
# Makes the program from SOURCES, when given (a program shared by several tests is made by the
# first), and adds the test. Every program links the Qt tests' support (tests/qt_support: the
# window made and shown, its controls by field and command, flights without the timer,
# flightlog's output, the window driver), and with it the window, the toolkit-free test support
# and Qt Test; LC_ALL is C.UTF-8 unless ENVIRONMENT says
# otherwise (a later entry wins). Each test has a home folder of its own in the build tree, so
# that the settings one test program writes (the plot's quantity and place, the folder saved to)
# are never read by another running beside it under ctest -j.
function(korvella_add_qt_test)
    cmake_parse_arguments(T "" "NAME;TARGET;TIMEOUT"
                          "SOURCES;LIBRARIES;ENVIRONMENT;LABELS;DEPENDS" ${ARGN})
    if(NOT T_NAME OR NOT T_TARGET)
        message(FATAL_ERROR "korvella_add_qt_test needs NAME and TARGET")
    endif()
    if(T_SOURCES)
        add_executable(${T_TARGET} ${T_SOURCES})
        target_link_libraries(${T_TARGET} PRIVATE korvella_qt_test_support ${T_LIBRARIES})
    endif()
    if(T_DEPENDS)
        add_dependencies(${T_TARGET} ${T_DEPENDS})
    endif()
    if(NOT T_TIMEOUT)
        set(T_TIMEOUT 120)
    endif()
    if(NOT T_LABELS)
        set(T_LABELS window)
    endif()
    korvella_timeout(timeout ${T_TIMEOUT})
    set(home ${CMAKE_CURRENT_BINARY_DIR}/home/${T_NAME})
    file(MAKE_DIRECTORY ${home})
    add_test(NAME ${T_NAME} COMMAND ${T_TARGET})
    set_tests_properties(${T_NAME} PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8;HOME=${home};${T_ENVIRONMENT}"
        LABELS "${T_LABELS}" TIMEOUT ${timeout})
endfunction()

# korvella_discover_gtests(<program> LABELS <label>... [<gtest_discover_tests option>...])
# Discovers a GoogleTest program's tests, as gtest_discover_tests does, and gives every one of
# them all the labels: gtest_discover_tests's own PROPERTIES lose a list's semicolons on the way
# and keep only the first label, so the labels are set by a file ctest reads after the discovered
# tests.
function(korvella_discover_gtests target)
    cmake_parse_arguments(G "" "DISCOVERY_TIMEOUT" "LABELS" ${ARGN})
    if(DEFINED G_DISCOVERY_TIMEOUT)
        list(APPEND G_UNPARSED_ARGUMENTS DISCOVERY_TIMEOUT ${G_DISCOVERY_TIMEOUT})
    endif()
    gtest_discover_tests(${target} TEST_LIST ${target}_TESTS ${G_UNPARSED_ARGUMENTS})
    set(file ${CMAKE_CURRENT_BINARY_DIR}/${target}_labels.cmake)
    file(WRITE ${file} "if(${target}_TESTS)\n"
                       "  set_tests_properties(\${${target}_TESTS} PROPERTIES LABELS \"${G_LABELS}\")\n"
                       "endif()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${file})
endfunction()
