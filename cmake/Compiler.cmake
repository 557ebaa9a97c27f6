# Warnings, sanitizers and the Windows runtime, for every target of the project.
add_compile_options(-Wall -Wextra)
if(VX_WERROR)
    add_compile_options(-Werror)
endif()

if(VX_SANITIZE)
    add_compile_options(-fsanitize=${VX_SANITIZE} -fno-omit-frame-pointer -fno-sanitize-recover=all)
    add_link_options(-fsanitize=${VX_SANITIZE})
endif()

if(WIN32)
    # Texts inside are Windows-1250 bytes; the W calls are used at the edges only.
    add_compile_definitions(UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX
        __USE_MINGW_ANSI_STDIO=1 _WIN32_WINNT=0x0601)
    # A host that loads our DLL has no compiler runtime beside it: link it in.
    add_link_options(-static -static-libgcc -static-libstdc++)
    if(CMAKE_SIZEOF_VOID_P EQUAL 4)
        # float and double in SSE2 registers, rounded to their own width after every operation
        # as in the 64-bit build and on Linux; x87's wider intermediates gave other last digits.
        # Every processor Windows 8 and later runs on has SSE2. long double stays x87's 80 bits.
        add_compile_options(-msse2 -mfpmath=sse)
    endif()
endif()

if(CMAKE_UNITY_BUILD AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # In a batch every source is an included file, and g++ then warns about each test fixture
    # declared in an anonymous namespace: a header's concern, not a source's.
    add_compile_options(-Wno-subobject-linkage)
endif()
