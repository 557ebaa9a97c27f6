# What a shop installs, made by CPack from a Windows build (`cpack` in the build folder):
#   vxlumo-<version>-<arch>-sklep.zip  pondero.exe, vxlumo.dll and README-Windows.txt, stripped
#   vxlumo-<version>-<arch>-debug.zip  their debug information (*.debug) for crash analysis
#   vxlumo-<version>-<arch>.exe        the NSIS installer of the shop's files: Polish, pondero.exe
#                                      and vxlumo.dll each into a folder the user chooses (on an
#                                      update the folders in use), the uninstaller and
#                                      vxlumo-tool.exe (shortcut "Sprawdź instalację wagi") under
#                                      Program Files
# and what a driver writer builds with:
#   vxlumo-<version>-<arch>-sdk.zip    the public headers, vxlumo.dll with its import library, the
#                                      CMake package, the reference (doc/html), vxlumo-tool,
#                                      skxhost.exe (the host stand-in of the same architecture, with
#                                      its check of a driver, sprawdz), README-SDK.txt and
#                                      examples/, a CMake project that builds a driver DLL on it
# Components: pondero, driver, docs (the shop's), debug, devel, sdk and tool (the SDK's); peers
# are never packed.
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(VX_PACKAGE_ARCH win64)
    set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
    set(CPACK_VX_NSIS_TARGET amd64-unicode)
else()
    set(VX_PACKAGE_ARCH win32)
    set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES")
    set(CPACK_VX_NSIS_TARGET x86-unicode)
endif()

# The READMEs are written as UTF-8 here and shipped in Windows-1250 with CR LF line ends.
find_program(VX_ICONV iconv REQUIRED)
function(vx_windows_text name component)
    configure_file(${PROJECT_SOURCE_DIR}/packaging/${name}.txt
        ${PROJECT_BINARY_DIR}/packaging/${name}-utf8.txt @ONLY NEWLINE_STYLE CRLF)
    execute_process(COMMAND ${VX_ICONV} -f UTF-8 -t CP1250 ${PROJECT_BINARY_DIR}/packaging/${name}-utf8.txt
        OUTPUT_FILE ${PROJECT_BINARY_DIR}/packaging/${name}.txt
        COMMAND_ERROR_IS_FATAL ANY)
    install(FILES ${PROJECT_BINARY_DIR}/packaging/${name}.txt DESTINATION . COMPONENT ${component})
endfunction()
vx_windows_text(README-Windows docs)
vx_windows_text(README-SDK sdk)

# The SDK's own copy of the DLL (component driver belongs to the shop's package), the examples
# and the reference, when scripts/docs.sh has written it into <build>/docs before cpack.
install(TARGETS vxlumo RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT sdk)
# The host stand-in beside it: a driver writer loads and checks a driver without SKX (its folder
# is where Windows finds vxlumo.dll for a driver built on it).
install(TARGETS skxhost RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT sdk)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/ DESTINATION examples COMPONENT sdk)
install(DIRECTORY ${PROJECT_BINARY_DIR}/docs/html/ DESTINATION doc/html COMPONENT sdk OPTIONAL)

set(CPACK_PACKAGE_NAME vxlumo)
set(CPACK_PACKAGE_VENDOR "${VX_COMPANY_NAME}") # the maker the binaries name (cmake/WindowsResources.cmake)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Wagi CAS dla systemów SKX i Subiekt")
set(CPACK_PACKAGE_INSTALL_DIRECTORY "vxlumo")
set(CPACK_SYSTEM_NAME ${VX_PACKAGE_ARCH})
# Kept apart as well: include(CPack) leaves the source package's name in CPACK_PACKAGE_FILE_NAME.
set(VX_PACKAGE_FILE_NAME vxlumo-${PROJECT_VERSION}-${VX_PACKAGE_ARCH})
set(VX_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/packages)
set(CPACK_PACKAGE_FILE_NAME ${VX_PACKAGE_FILE_NAME})
set(CPACK_PACKAGE_DIRECTORY ${VX_PACKAGE_DIRECTORY})
set(CPACK_GENERATOR ZIP NSIS)
set(CPACK_STRIP_FILES ON)
set(CPACK_COMPONENTS_ALL pondero driver docs debug devel sdk tool)
set(CPACK_ARCHIVE_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ONE_PER_GROUP)
set(CPACK_NSIS_PACKAGE_NAME "vxlumo ${PROJECT_VERSION} (${VX_PACKAGE_ARCH})")
# One entry in "Programy i funkcje" per architecture: the version is its own column there.
if(VX_PACKAGE_ARCH STREQUAL "win64")
    set(CPACK_NSIS_DISPLAY_NAME "vxlumo - wagi CAS (64-bitowy)")
else()
    set(CPACK_NSIS_DISPLAY_NAME "vxlumo - wagi CAS (32-bitowy)")
endif()
set(CPACK_VX_ARCH ${VX_PACKAGE_ARCH})
set(CPACK_VX_VERSION4 "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}.0")
# Our own installer script (packaging/NSIS.template.in) and the per-generator component choice.
set(CPACK_MODULE_PATH ${PROJECT_SOURCE_DIR}/packaging)
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/packaging/CPackProject.cmake)

include(CPack)
cpack_add_component_group(sklep DISPLAY_NAME "Pliki dla sklepu")
cpack_add_component_group(debug DISPLAY_NAME "Informacje dla debugera")
cpack_add_component_group(sdk DISPLAY_NAME "Pakiet dla autorów sterowników")
cpack_add_component(pondero DISPLAY_NAME "pondero.exe" GROUP sklep)
cpack_add_component(driver DISPLAY_NAME "vxlumo.dll" GROUP sklep)
cpack_add_component(docs DISPLAY_NAME "README-Windows.txt" GROUP sklep)
cpack_add_component(debug DISPLAY_NAME "Pliki .debug" GROUP debug)
cpack_add_component(devel DISPLAY_NAME "Nagłówki, biblioteka importu, pakiet CMake" GROUP sdk)
cpack_add_component(sdk DISPLAY_NAME "vxlumo.dll, skxhost.exe, przykłady, dokumentacja" GROUP sdk)
cpack_add_component(tool DISPLAY_NAME "vxlumo-tool.exe" GROUP sdk)
