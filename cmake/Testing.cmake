# vx_test_compile_options(TARGET): a test program's own code with line tables and function names
# only (-g1): enough for a sanitizer's or a debugger's backtrace, and its sources, mostly
# GoogleTest's macros, compile a third faster than with full debug information. In the optimised
# builds it is optimised less (-O1), another third off its compile: what the tests check is the
# library, which keeps its own options.
function(vx_test_compile_options target)
    if(NOT MSVC)
        target_compile_options(${target} PRIVATE $<$<CONFIG:Debug,RelWithDebInfo>:-g1>
            $<$<CONFIG:RelWithDebInfo,Release>:-O1>)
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

# vx_installed_programs(TARGET): where the test script installs this build's programs, as the
# test program sees the folder (VX_INSTALL_BIN; under wine the root folder is drive Z:). The
# Windows builds install side by side (dist/win64, dist/win32), so their tests also get the other
# Windows build's folder (VX_OTHER_ARCHITECTURE_BIN), for a library of the other architecture.
function(vx_installed_programs target)
    set(bin "${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}")
    if(NOT CMAKE_CROSSCOMPILING)
        target_compile_definitions(${target} PRIVATE VX_INSTALL_BIN="${bin}")
        return()
    endif()
    if(CMAKE_SIZEOF_VOID_P EQUAL 8)
        set(other win32)
    else()
        set(other win64)
    endif()
    get_filename_component(parent "${CMAKE_INSTALL_PREFIX}" DIRECTORY)
    target_compile_definitions(${target} PRIVATE VX_INSTALL_BIN="Z:${bin}"
        VX_OTHER_ARCHITECTURE_BIN="Z:${parent}/${other}/${CMAKE_INSTALL_BINDIR}")
endfunction()

# vx_add_gtest(NAME SOURCES a.cpp b.cpp [LIBS ...] [LABELS ...] [NO_SHARED_PCH])
# One GoogleTest executable. Its tests carry the name of their folder under tests/ as a label too,
# so that one folder's tests run alone: ctest --test-dir build/linux -L '^data$'. It reuses the
# precompiled header of vx_testsupport, except with NO_SHARED_PCH: Qt's programs compile as
# position-independent code, which a header precompiled without it does not serve. On Linux every
# test case is a CTest test. Under wine the whole executable is one CTest test, since discovering
# cases would start wine once per case; so it is under a sanitizer, where a process costs about
# 0.2 s to start and end, more than most cases take (the plain linux build keeps one per case).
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
    vx_test_compile_options(${name})
    if(CMAKE_CROSSCOMPILING OR VX_SANITIZE)
        add_test(NAME ${name} COMMAND ${name})
        set_tests_properties(${name} PROPERTIES LABELS "${ARG_LABELS}" TIMEOUT 600
            ENVIRONMENT "WINEDEBUG=-all")
    else()
        gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES LABELS "${ARG_LABELS}")
    endif()
endfunction()
