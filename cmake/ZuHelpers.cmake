# Build helpers: one call per target. Outputs land so that the build tree runs as installed:
# programs in bin/, libraries in lib/, plug-ins in bin/wplugins/, all found through $ORIGIN RPATHs.

set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
set(CMAKE_LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/lib)
set(CMAKE_ARCHIVE_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/lib)
set(ZU_PLUGIN_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin/wplugins)

set(CMAKE_CXX_VISIBILITY_PRESET hidden)
set(CMAKE_VISIBILITY_INLINES_HIDDEN ON)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
set(CMAKE_BUILD_WITH_INSTALL_RPATH ON)
set(CMAKE_AUTOMOC OFF)

if(ZU_SANITIZE STREQUAL "address")
    # Mesa's software driver, which tests under Xvfb load: see tests/support/keepgldriver.cpp.
    find_file(ZU_GL_DRIVER swrast_dri.so PATHS /usr/lib/${CMAKE_LIBRARY_ARCHITECTURE}/dri NO_DEFAULT_PATH)
endif()
if(ZU_SANITIZE)
    add_compile_options(-fsanitize=${ZU_SANITIZE} -fno-omit-frame-pointer)
    add_link_options(-fsanitize=${ZU_SANITIZE})
endif()
# The fuzz build (scripts/fuzz, clang): coverage for libFuzzer and the address and undefined-behaviour
# sanitizers on everything, so a fault in a library shows in the target that reaches it.
if(ZU_FUZZ)
    add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined
        -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
endif()
add_compile_options(-Wall -Wextra -Wno-unused-parameter)

# zu_add_library(NAME SOURCES ... [HEADERS ...] [LINKS ...] [PUBLIC_LINKS ...] [INCLUDES ...] [STATIC])
# Defines <NAME>_LIBRARY (upper case) while building NAME, so its export macro exports.
function(zu_add_library name)
    cmake_parse_arguments(ARG "STATIC;AUTOMOC" "" "SOURCES;HEADERS;LINKS;PUBLIC_LINKS;INCLUDES" ${ARGN})
    if(ARG_STATIC)
        add_library(${name} STATIC ${ARG_SOURCES} ${ARG_HEADERS})
    else()
        add_library(${name} SHARED ${ARG_SOURCES} ${ARG_HEADERS})
    endif()
    string(TOUPPER ${name} upper)
    target_compile_definitions(${name} PRIVATE ${upper}_LIBRARY)
    target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include ${ARG_INCLUDES})
    target_link_libraries(${name} PRIVATE ${ARG_LINKS} PUBLIC ${ARG_PUBLIC_LINKS})
    set_target_properties(${name} PROPERTIES AUTOMOC ${ARG_AUTOMOC} INSTALL_RPATH "$ORIGIN")
endfunction()

# zu_add_plugin(NAME SOURCES ... [LINKS ...]): a module in bin/wplugins that finds lib/ beside bin/.
function(zu_add_plugin name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LINKS" ${ARGN})
    add_library(${name} MODULE ${ARG_SOURCES})
    string(TOUPPER ${name} upper)
    target_compile_definitions(${name} PRIVATE ${upper}_LIBRARY)
    target_link_libraries(${name} PRIVATE ${ARG_LINKS})
    set_target_properties(${name} PROPERTIES AUTOMOC ON PREFIX ""
        LIBRARY_OUTPUT_DIRECTORY ${ZU_PLUGIN_OUTPUT_DIRECTORY} INSTALL_RPATH "$ORIGIN/../../lib")
endfunction()

# zu_add_program(NAME SOURCES ... [LINKS ...])
function(zu_add_program name)
    cmake_parse_arguments(ARG "AUTOMOC" "" "SOURCES;LINKS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LINKS})
    set_target_properties(${name} PROPERTIES AUTOMOC ${ARG_AUTOMOC} INSTALL_RPATH "$ORIGIN/../lib")
endfunction()

# zu_add_test(NAME DELIVERABLE Dlv [SOURCES ...] [LINKS ...] [TIMEOUT s] [PRIVATE_X])
# One Qt Test program per source; the default source is tests/<Dlv>/<NAME>.cpp.
# PRIVATE_X runs it on an X server of its own (tests that click with the real pointer).
function(zu_add_test name)
    cmake_parse_arguments(ARG "PRIVATE_X" "DELIVERABLE;TIMEOUT" "SOURCES;LINKS" ${ARGN})
    if(NOT ARG_SOURCES)
        set(ARG_SOURCES ${name}.cpp)
    endif()
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE Qt5::Test ${ARG_LINKS})
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
    set_target_properties(${name} PROPERTIES AUTOMOC ON INSTALL_RPATH "$ORIGIN/../../lib"
        RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin/tests)
    if(NOT ARG_TIMEOUT)
        set(ARG_TIMEOUT 300)
    endif()
    if(ZU_SANITIZE)
        math(EXPR ARG_TIMEOUT "${ARG_TIMEOUT} * 4") # sanitizer builds run several times slower
    endif()
    if(ZU_SANITIZE STREQUAL "address" AND ZU_GL_DRIVER)
        target_sources(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support/keepgldriver.cpp)
        target_compile_definitions(${name} PRIVATE ZU_GL_DRIVER="${ZU_GL_DRIVER}")
        target_link_libraries(${name} PRIVATE ${CMAKE_DL_LIBS})
    endif()
    if(ARG_PRIVATE_X)
        add_test(NAME ${name} COMMAND ${PROJECT_SOURCE_DIR}/tests/support/privatex $<TARGET_FILE:${name}>)
    else()
        add_test(NAME ${name} COMMAND ${name})
    endif()
    set_tests_properties(${name} PROPERTIES LABELS ${ARG_DELIVERABLE} TIMEOUT ${ARG_TIMEOUT})
endfunction()

# zu_add_wm_test(NAME [FUNCTIONS f ...]): test NAME once more as NAME_openbox, on an X server of its own with
# Debian's openbox as the window manager, running only the test functions named (all when none). Windows are
# placed, framed and mapped late there, as on a desktop. Call it after NAME's own properties are set.
function(zu_add_wm_test name)
    cmake_parse_arguments(ARG "" "" "FUNCTIONS" ${ARGN})
    add_test(NAME ${name}_openbox
        COMMAND ${PROJECT_SOURCE_DIR}/tests/support/privatex $<TARGET_FILE:${name}> ${ARG_FUNCTIONS})
    get_test_property(${name} LABELS labels)
    get_test_property(${name} TIMEOUT timeout)
    get_test_property(${name} ENVIRONMENT environment)
    if(NOT environment)
        set(environment "")
    endif()
    list(APPEND environment PRIVATEX_WM=openbox)
    set_tests_properties(${name}_openbox PROPERTIES LABELS "${labels}" TIMEOUT ${timeout}
        ENVIRONMENT "${environment}")
endfunction()

# zu_add_bench(NAME SOURCES ... [LINKS ...]): a Google Benchmark program in bin/bench.
function(zu_add_bench name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LINKS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE benchmark::benchmark ${ARG_LINKS})
    set_target_properties(${name} PROPERTIES INSTALL_RPATH "$ORIGIN/../../lib"
        RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin/bench)
endfunction()

# zu_protobuf_generate(TARGET tgt PROTO file.proto [IMPORT_DIR dir] [EXPORT_MACRO NAME])
# Runs protoc in the build tree and adds the generated sources to tgt; nothing generated is committed.
# With EXPORT_MACRO the generated classes are exported from tgt's shared library (ELF visibility is the
# same on both sides, so one definition serves the library and its users).
function(zu_protobuf_generate)
    cmake_parse_arguments(ARG "" "TARGET;PROTO;IMPORT_DIR;OUT_DIR;EXPORT_MACRO" "" ${ARGN})
    find_package(Protobuf REQUIRED)
    get_filename_component(proto_abs ${ARG_PROTO} ABSOLUTE)
    get_filename_component(proto_name ${ARG_PROTO} NAME_WE)
    if(NOT ARG_IMPORT_DIR)
        get_filename_component(ARG_IMPORT_DIR ${proto_abs} DIRECTORY)
    endif()
    if(NOT ARG_OUT_DIR)
        set(ARG_OUT_DIR ${CMAKE_CURRENT_BINARY_DIR}/generated)
    endif()
    file(MAKE_DIRECTORY ${ARG_OUT_DIR})
    set(out_cc ${ARG_OUT_DIR}/${proto_name}.pb.cc)
    set(out_h ${ARG_OUT_DIR}/${proto_name}.pb.h)
    set(cpp_out ${ARG_OUT_DIR})
    if(ARG_EXPORT_MACRO)
        set(cpp_out "dllexport_decl=${ARG_EXPORT_MACRO}:${ARG_OUT_DIR}")
        target_compile_definitions(${ARG_TARGET} PUBLIC "${ARG_EXPORT_MACRO}=__attribute__((visibility(\"default\")))")
    endif()
    add_custom_command(OUTPUT ${out_cc} ${out_h}
        COMMAND protobuf::protoc --cpp_out=${cpp_out} -I ${ARG_IMPORT_DIR} ${proto_abs}
        DEPENDS ${proto_abs} protobuf::protoc
        COMMENT "protoc ${proto_name}.proto" VERBATIM)
    target_sources(${ARG_TARGET} PRIVATE ${out_cc} ${out_h})
    target_include_directories(${ARG_TARGET} PUBLIC ${ARG_OUT_DIR})
    target_link_libraries(${ARG_TARGET} PUBLIC protobuf::libprotobuf)
endfunction()

# zu_add_translation(TARGET tgt TS file.ts PREFIX /resource/prefix)
# Compiles the catalogue with lrelease in the build tree and embeds it as ":<PREFIX>/<ts base name>.qm".
function(zu_add_translation)
    cmake_parse_arguments(ARG "" "TARGET;TS;PREFIX" "" ${ARGN})
    find_package(Qt5 5.15 REQUIRED COMPONENTS Core)
    find_program(ZU_LRELEASE NAMES lrelease lrelease-qt5 PATHS /usr/lib/qt5/bin REQUIRED)
    get_filename_component(ts ${ARG_TS} ABSOLUTE)
    get_filename_component(name ${ARG_TS} NAME_WE)
    set(qm ${CMAKE_CURRENT_BINARY_DIR}/translations/${name}.qm)
    add_custom_command(OUTPUT ${qm}
        COMMAND ${ZU_LRELEASE} -silent ${ts} -qm ${qm}
        DEPENDS ${ts} VERBATIM)
    set(qrc ${CMAKE_CURRENT_BINARY_DIR}/${name}_trans.qrc)
    file(WRITE ${qrc} "<RCC><qresource prefix=\"${ARG_PREFIX}\">"
        "<file alias=\"${name}.qm\">translations/${name}.qm</file></qresource></RCC>\n")
    qt5_add_resources(rcc ${qrc})
    set_source_files_properties(${rcc} PROPERTIES OBJECT_DEPENDS ${qm})
    target_sources(${ARG_TARGET} PRIVATE ${rcc})
endfunction()
