# The resources every Windows binary of the project carries: a version resource (file and product
# version from the project's version, product, maker, a Polish description, original and internal
# file name, copyright), and for programs with a window or a console of their own the application
# manifest (cmake/windows/Program.manifest).
set(VX_PRODUCT_NAME "vxlumo")
set(VX_COMPANY_NAME "vxlumo")
set(VX_COPYRIGHT "© 2026 vxlumo")

# The compiler's start files take a default-manifest.o when the toolchain has one (mingw-w64's
# specs: %:if-exists(default-manifest.o%s)). A program of ours has one manifest, its own: the
# programs carrying it look first in a folder whose default-manifest.o is empty.
set(VX_NO_DEFAULT_MANIFEST_DIR ${PROJECT_BINARY_DIR}/no-default-manifest)

# vx_windows_resources(TARGET DESCRIPTION "Polish text" [MANIFEST]): generates the target's .rc from
# cmake/windows/VersionInfo.rc.in, compiles it with windres (UTF-8 source) and links it in. Does
# nothing outside Windows builds. Call it in the folder that defines the target.
function(vx_windows_resources target)
    if(NOT WIN32)
        return()
    endif()
    cmake_parse_arguments(ARG "MANIFEST" "DESCRIPTION" "" ${ARGN})
    if(NOT ARG_DESCRIPTION)
        message(FATAL_ERROR "vx_windows_resources(${target}): DESCRIPTION is required")
    endif()
    set(VX_RC_TARGET ${target})
    set(VX_RC_DESCRIPTION "${ARG_DESCRIPTION}")
    set(numbers ${PROJECT_VERSION_MAJOR} ${PROJECT_VERSION_MINOR} ${PROJECT_VERSION_PATCH} ${PROJECT_VERSION_TWEAK})
    set(VX_RC_VERSION_COMMAS "")
    foreach(i RANGE 0 3)
        list(LENGTH numbers n)
        set(number 0)
        if(i LESS n)
            list(GET numbers ${i} number)
        endif()
        if(number STREQUAL "")
            set(number 0)
        endif()
        list(APPEND VX_RC_VERSION_COMMAS ${number})
    endforeach()
    list(JOIN VX_RC_VERSION_COMMAS "," VX_RC_VERSION_COMMAS)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE")
        set(VX_RC_FILE_TYPE 0x1)
    else()
        set(VX_RC_FILE_TYPE 0x2)
    endif()
    set(VX_RC_MANIFEST "")
    set(depends ${PROJECT_SOURCE_DIR}/cmake/windows/VersionInfo.rc.in)
    if(ARG_MANIFEST)
        set(manifest ${PROJECT_SOURCE_DIR}/cmake/windows/Program.manifest)
        set(VX_RC_MANIFEST "1 24 \"${manifest}\"")
        list(APPEND depends ${manifest})
        if(NOT EXISTS ${VX_NO_DEFAULT_MANIFEST_DIR}/default-manifest.o)
            file(MAKE_DIRECTORY ${VX_NO_DEFAULT_MANIFEST_DIR})
            file(WRITE ${VX_NO_DEFAULT_MANIFEST_DIR}/empty.c "")
            execute_process(COMMAND ${CMAKE_C_COMPILER} -c empty.c -o default-manifest.o
                WORKING_DIRECTORY ${VX_NO_DEFAULT_MANIFEST_DIR} RESULT_VARIABLE code)
            if(NOT code EQUAL 0)
                message(FATAL_ERROR "cannot compile the empty default-manifest.o")
            endif()
        endif()
        target_link_options(${target} PRIVATE -B${VX_NO_DEFAULT_MANIFEST_DIR}/)
    endif()
    set(base ${CMAKE_CURRENT_BINARY_DIR}/${target}-resources)
    configure_file(${PROJECT_SOURCE_DIR}/cmake/windows/VersionInfo.rc.in ${base}.rc.in @ONLY)
    # The file names are the target's own, known once the build is generated.
    file(GENERATE OUTPUT ${base}.rc INPUT ${base}.rc.in)
    add_custom_command(OUTPUT ${base}.o
        COMMAND ${CMAKE_RC_COMPILER} -c 65001 -O coff -i ${base}.rc -o ${base}.o
        DEPENDS ${base}.rc ${depends}
        COMMENT "Windows resources of ${target}"
        VERBATIM)
    target_sources(${target} PRIVATE ${base}.o)
    set_source_files_properties(${base}.o PROPERTIES EXTERNAL_OBJECT TRUE GENERATED TRUE)
endfunction()
