# zelm_add_module(Name SOURCES ... [LIBS ...]): a module library <Name>.so in the program folder.
# Only the exports (extern "C", ZELM_EXPORT) are visible; the runtime is linked in as a static copy.
function(zelm_add_module name)
    cmake_parse_arguments(M "" "" "SOURCES;LIBS" ${ARGN})
    add_library(${name} SHARED ${M_SOURCES})
    set_target_properties(${name} PROPERTIES
        PREFIX ""
        CXX_VISIBILITY_PRESET hidden
        VISIBILITY_INLINES_HIDDEN ON)
    target_link_libraries(${name} PRIVATE zelm_runtime ${M_LIBS})
    target_link_options(${name} PRIVATE -Wl,--no-undefined)
endfunction()

# zelm_add_test(Name SOURCES ... [LIBS ...]): a GoogleTest program run by CTest with its own database.
function(zelm_add_test name)
    cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${T_SOURCES})
    target_link_libraries(${name} PRIVATE zelm_testsupport ${T_LIBS})
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES
        FIXTURES_REQUIRED db_template
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;ASAN_OPTIONS=detect_leaks=1;UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")
endfunction()
