# Helpers shared by every folder's CMakeLists.

# orvane_add_subdirs(): add every direct subfolder that has a CMakeLists.txt, sorted.
function(orvane_add_subdirs)
    file(GLOB _entries LIST_DIRECTORIES true RELATIVE "${CMAKE_CURRENT_SOURCE_DIR}"
         "${CMAKE_CURRENT_SOURCE_DIR}/*")
    list(SORT _entries)
    foreach(_e IN LISTS _entries)
        if(IS_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}/${_e}"
           AND EXISTS "${CMAKE_CURRENT_SOURCE_DIR}/${_e}/CMakeLists.txt")
            add_subdirectory(${_e})
        endif()
    endforeach()
endfunction()

# orvane_warnings(target)
function(orvane_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter)
    # g++ 12 warns falsely on "literal" + std::string at -O3 (fixed in g++ 13).
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
        target_compile_options(${target} PRIVATE -Wno-restrict)
    endif()
    if(ORVANE_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
endfunction()

# The thread checks: a Qt test labelled "threads", or any test of a folder that sets
# ORVANE_THREAD_TESTS (and labels itself so: a discovered GoogleTest case keeps one label only),
# runs workers against each other. The test command runs these again under ThreadSanitizer;
# the target orvane_thread_tests builds just them.
macro(orvane_thread_label)
    if(ORVANE_THREAD_TESTS OR "threads" IN_LIST T_LABELS)
        set_property(GLOBAL APPEND PROPERTY ORVANE_THREAD_TEST_TARGETS ${T_NAME})
    endif()
endmacro()

# orvane_add_gtest(NAME <name> LABELS <labels...> SOURCES <files...> LIBS <targets...>)
# One GoogleTest executable, registered with CTest test by test, run on the offscreen platform.
function(orvane_add_gtest)
    cmake_parse_arguments(T "" "NAME;TIMEOUT;LOCK" "LABELS;SOURCES;LIBS" ${ARGN})
    orvane_thread_label()
    add_executable(${T_NAME} ${T_SOURCES})
    target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main orvane_testsupport)
    orvane_warnings(${T_NAME})
    if(NOT T_TIMEOUT)
        set(T_TIMEOUT 300)
    endif()
    # LOCK names a resource that tests must not use at the same time (the console's kernels
    # pick their ports just before they bind them).
    set(_lock)
    if(T_LOCK)
        set(_lock RESOURCE_LOCK ${T_LOCK})
    endif()
    gtest_discover_tests(${T_NAME}
        DISCOVERY_TIMEOUT 60
        PROPERTIES LABELS "${T_LABELS}" TIMEOUT ${T_TIMEOUT} ${_lock}
                   ENVIRONMENT "QT_QPA_PLATFORM=offscreen;ORVANE_TEST_DATA=${PROJECT_SOURCE_DIR}/tests/data;ORVANE_PYTHON=${ORVANE_PYTHON}")
    # The discovery passes one label on; a thread check's cases get all of theirs, "threads"
    # among them, once they are listed.
    if("threads" IN_LIST T_LABELS)
        set(_labels "${CMAKE_CURRENT_BINARY_DIR}/${T_NAME}_labels.cmake")
        file(WRITE "${_labels}" "if(${T_NAME}_TESTS)\n  set_tests_properties(\${${T_NAME}_TESTS} PROPERTIES LABELS \"${T_LABELS}\")\nendif()\n")
        set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${_labels}")
    endif()
endfunction()

# orvane_add_qtest(NAME <name> LABELS <labels...> SOURCES <files...> LIBS <targets...>)
function(orvane_add_qtest)
    cmake_parse_arguments(T "" "NAME" "LABELS;SOURCES;LIBS" ${ARGN})
    orvane_thread_label()
    add_executable(${T_NAME} ${T_SOURCES})
    set_target_properties(${T_NAME} PROPERTIES AUTOMOC ON)
    target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} Qt6::Test orvane_testsupport)
    orvane_warnings(${T_NAME})
    add_test(NAME ${T_NAME} COMMAND ${T_NAME})
    set_tests_properties(${T_NAME} PROPERTIES LABELS "${T_LABELS}"
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;ORVANE_TEST_DATA=${PROJECT_SOURCE_DIR}/tests/data;ORVANE_PYTHON=${ORVANE_PYTHON}")
endfunction()

# orvane_add_bench(NAME <name> SOURCES <files...> LIBS <targets...>)
function(orvane_add_bench)
    cmake_parse_arguments(B "" "NAME" "SOURCES;LIBS" ${ARGN})
    add_executable(bench_${B_NAME} ${B_SOURCES})
    target_link_libraries(bench_${B_NAME} PRIVATE ${B_LIBS} orvane_benchsupport)
    target_compile_definitions(bench_${B_NAME} PRIVATE
        ORVANE_SOURCE_DIR="${PROJECT_SOURCE_DIR}" ORVANE_PYTHON="/usr/bin/python3")
endfunction()

# orvane_add_fuzzer(NAME <name> SOURCES <files...> LIBS <targets...> SEEDS <dir>)
function(orvane_add_fuzzer)
    cmake_parse_arguments(F "" "NAME;SEEDS" "SOURCES;LIBS" ${ARGN})
    add_executable(fuzz_${F_NAME} ${F_SOURCES})
    target_link_libraries(fuzz_${F_NAME} PRIVATE ${F_LIBS})
    target_link_options(fuzz_${F_NAME} PRIVATE -fsanitize=fuzzer)
    set_property(GLOBAL APPEND PROPERTY ORVANE_FUZZERS "fuzz_${F_NAME}|${CMAKE_CURRENT_BINARY_DIR}/fuzz_${F_NAME}|${F_SEEDS}")
endfunction()
