# CVD_CORE_TYPES: what a program that links core adds to its libraries (tests and benchmarks do). core's errors hold
# schema objects; under the undefined-behaviour sanitizer core asks for their type information, which
# lives in tl, and a shared core does not bring it along. Other builds add nothing, so the start-up
# anchor loads no more than it needs.
if(CMAKE_CXX_FLAGS MATCHES "sanitize=[^ ]*undefined")
    set(CVD_CORE_TYPES tl)
else()
    set(CVD_CORE_TYPES "")
endif()

# cvd_add_leak_check_start(<target>)
# Under the address sanitizer, links into a program what keeps the leak check to its own leaks:
# the libraries' allocations while they start are not checked, and no library is unloaded before
# the end (cmake/leakcheckstart.cpp). Other builds add nothing.
if(CMAKE_CXX_FLAGS MATCHES "sanitize=[^ ]*address")
    add_library(cvd_leakcheckstart OBJECT "${CMAKE_CURRENT_LIST_DIR}/leakcheckstart.cpp")
    set_target_properties(cvd_leakcheckstart PROPERTIES AUTOMOC OFF)
endif()
function(cvd_add_leak_check_start name)
    if(TARGET cvd_leakcheckstart)
        target_link_libraries(${name} PRIVATE cvd_leakcheckstart)
    endif()
endfunction()

# cvd_scribble_freed(<target>)
# Where no sanitizer watches the memory, links into a test program what overwrites each deleted
# object and holds its memory back for a while (tests/support/freedscribble.cpp): a read of a
# destroyed object then fails the test in the ci build too, not only under the address sanitizer.
function(cvd_scribble_freed name)
    if(TARGET cvd_freedscribble)
        target_link_libraries(${name} PRIVATE cvd_freedscribble)
    endif()
endfunction()

# cvd_drop_debug_names(<target>)
# Removes from a linked program the name tables of split debug information (CVD_DROP_DEBUG_NAMES):
# no index is built from them, and each static program would carry a copy for all its libraries.
function(cvd_drop_debug_names name)
    if(CVD_DROP_DEBUG_NAMES)
        add_custom_command(TARGET ${name} POST_BUILD
            COMMAND ${CMAKE_OBJCOPY} --remove-section=.debug_gnu_pubnames --remove-section=.debug_gnu_pubtypes
                $<TARGET_FILE:${name}>
            VERBATIM)
    endif()
endfunction()

# cvd_drop_qt_testcase_folders()
# Qt Test puts the test's build and source folders into every object of a test as string literals,
# so the objects of two trees differ and none comes from the other's compiler cache. Each test
# program gets them from a small source of its own instead (cvd_add_test), and its other objects
# name only the symbols (tests/support/testcasefolders.h).
function(cvd_drop_qt_testcase_folders)
    get_target_property(definitions Qt6::Test INTERFACE_COMPILE_DEFINITIONS)
    list(FILTER definitions EXCLUDE REGEX "^QT_TESTCASE_(BUILD|SOURCE)DIR=")
    set_property(TARGET Qt6::Test PROPERTY INTERFACE_COMPILE_DEFINITIONS "${definitions}")
endfunction()

# The sanitizer presets make the programs several times slower: the end-to-end scenarios' waits and
# time-outs, and the waits of a test that reads it (tests/support/timescale.h), grow by this factor
# (CVD_TIME_SCALE in their environment).
set(CVD_TIME_SCALE 1 CACHE STRING "How many times longer the tests may take")

# cvd_add_test(<name> SOURCES <files...> LIBS <targets...> [LABEL <label>] [ON_DISPLAY])
# One Qt Test executable registered with ctest under its area's label. It runs in folders of its
# own (tests/support/testhome.cpp): HOME and the XDG folders never are the user's. It runs
# offscreen, or with ON_DISPLAY on a virtual X display of its own, without a session bus.
function(cvd_add_test name)
    cmake_parse_arguments(ARG "ON_DISPLAY" "LABEL" "SOURCES;LIBS" ${ARGN})
    find_package(Qt6 REQUIRED COMPONENTS Test)
    cvd_drop_qt_testcase_folders()
    if(CMAKE_GENERATOR MATCHES "Ninja")
        set(CVD_TESTCASE_BUILD_DIR "${PROJECT_BINARY_DIR}")
    else()
        set(CVD_TESTCASE_BUILD_DIR "${CMAKE_CURRENT_BINARY_DIR}")
    endif()
    configure_file("${PROJECT_SOURCE_DIR}/cmake/testcasefolders.cpp.in" "${name}_testcasefolders.cpp" @ONLY)
    add_executable(${name} ${ARG_SOURCES} "${CMAKE_CURRENT_BINARY_DIR}/${name}_testcasefolders.cpp")
    target_link_libraries(${name} PRIVATE Qt6::Test cvd_testhome ${ARG_LIBS} ${CVD_CORE_TYPES})
    target_compile_definitions(${name} PRIVATE
        QT_TESTCASE_BUILDDIR=cvdTestcaseBuildDir QT_TESTCASE_SOURCEDIR=cvdTestcaseSourceDir)
    # The declarations of the two folders come first in every source: through the precompiled header
    # the program shares, or included on their own (cvd_speed_up_tests).
    set_property(GLOBAL APPEND PROPERTY CVD_TEST_PROGRAMS ${name})
    # A test's own code is compiled at -Og where the build optimises more: with its headers
    # precompiled, the optimiser takes up to a third of its compile time at -O1, more at -O2; what
    # it tests keeps the build's optimisation.
    if(CMAKE_BUILD_TYPE MATCHES "^(Release|RelWithDebInfo)$")
        target_compile_options(${name} PRIVATE -Og)
    endif()
    cvd_add_leak_check_start(${name})
    cvd_drop_debug_names(${name})
    if(ARG_ON_DISPLAY)
        # On a virtual X display of its own (Xvfb picks a free number), through the X11 platform.
        add_test(NAME ${name} COMMAND /usr/bin/python3 ${PROJECT_SOURCE_DIR}/tests/e2e/ondisplay.py 1280x1024
            -- $<TARGET_FILE:${name}>)
        set(platform xcb)
        # The display has no session bus: with an address that reaches none, libdbus does not
        # autolaunch one for the display (dbus-launch), which would outlive the test, or, without
        # dbus-launch, leak the failed attempt's output.
        set(bus ";DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/bus")
    else()
        add_test(NAME ${name} COMMAND ${name})
        set(platform offscreen)
        set(bus "")
    endif()
    set(label "${ARG_LABEL}")
    if(NOT label)
        set(label "misc")
    endif()
    set_tests_properties(${name} PROPERTIES LABELS "${label}"
        ENVIRONMENT "QT_QPA_PLATFORM=${platform};CVD_TIME_SCALE=${CVD_TIME_SCALE}${bus}")
endfunction()

# cvd_test_loads_web_engine(<test>)
# Qt WebEngine deletes some objects of its own through a smaller type than they were made with; the
# address sanitizer cannot leave one library out of that check, so a test that loads it runs without it.
function(cvd_test_loads_web_engine name)
    set_tests_properties(${name} PROPERTIES
        ENVIRONMENT_MODIFICATION "ASAN_OPTIONS=string_append::new_delete_type_mismatch=0")
endfunction()

# cvd_add_bench(<name> SOURCES <files...> LIBS <targets...>)
# A Google Benchmark executable, registered under the label "bench"; the normal test run excludes that label.
function(cvd_add_bench name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    find_package(benchmark REQUIRED)
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE benchmark::benchmark ${ARG_LIBS} ${CVD_CORE_TYPES})
    cvd_drop_debug_names(${name})
    add_test(NAME ${name} COMMAND ${name} --benchmark_min_time=0.05)
    set_tests_properties(${name} PROPERTIES LABELS "bench")
endfunction()
