# vx_test_debug_info(TARGET): a test program's own code with line tables and function names only
# (-g1): enough for a sanitizer's or a debugger's backtrace, and its sources, mostly GoogleTest's
# macros, compile a third faster than with full debug information. The library keeps its own.
function(vx_test_debug_info target)
    if(NOT MSVC)
        target_compile_options(${target} PRIVATE $<$<CONFIG:Debug,RelWithDebInfo>:-g1>)
    endif()
endfunction()

# vx_test_pch_warnings(TARGET): through a precompiled header g++ 12 no longer takes the standard
# library's headers for system headers when it warns about code inlined from them, and reports its
# known false -Warray-bounds, -Wstringop-overflow and -Wrestrict in std::string's operator+ in
# the tests' own lines. Off for the sources that use the header; the sanitizer runs still catch a
# real overrun.
function(vx_test_pch_warnings target)
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        target_compile_options(${target} PRIVATE -Wno-array-bounds -Wno-stringop-overflow -Wno-restrict)
    endif()
endfunction()

# vx_add_gtest(NAME SOURCES a.cpp b.cpp [LIBS ...] [LABELS ...] [NO_SHARED_PCH])
# One GoogleTest executable. Its tests carry the name of their folder under tests/ as a label too,
# so that one folder's tests run alone: ctest --test-dir build/linux -L '^data$'. It reuses the
# precompiled header of vx_testsupport, except with NO_SHARED_PCH: Qt's programs compile as
# position-independent code, which a header precompiled without it does not serve. On Linux every test case is a CTest test; under wine the whole
# executable is one CTest test, since discovering cases would start wine once per case.
function(vx_add_gtest name)
    cmake_parse_arguments(ARG "NO_SHARED_PCH" "" "SOURCES;LIBS;LABELS" ${ARGN})
    get_filename_component(folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
    list(APPEND ARG_LABELS ${folder})
    list(REMOVE_DUPLICATES ARG_LABELS)
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} vx_gtest_main)
    if(TARGET vx_testsupport AND NOT ARG_NO_SHARED_PCH)
        target_precompile_headers(${name} REUSE_FROM vx_testsupport)
        vx_test_pch_warnings(${name})
    endif()
    vx_test_debug_info(${name})
    if(CMAKE_CROSSCOMPILING)
        add_test(NAME ${name} COMMAND ${name})
        set_tests_properties(${name} PROPERTIES LABELS "${ARG_LABELS}" TIMEOUT 600
            ENVIRONMENT "WINEDEBUG=-all")
    else()
        gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES LABELS "${ARG_LABELS}")
    endif()
endfunction()
