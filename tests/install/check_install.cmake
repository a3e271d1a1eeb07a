# Installs the build tree into a fresh prefix, then uses it as a host build would: a C host found
# through find_package(glyphdeck) builds and runs, the pkg-config file's flags compile and link the same
# host, and the installed glyphdeck-host plays an installed example with its default library.
# Run as: cmake -DBUILD_DIR= -DWORK_DIR= -DHOST_SOURCE_DIR= -DGENERATOR= -DMAKE_PROGRAM= -DC_COMPILER=
#         -DSANITIZER_FLAG= -DSANITIZER_LINK_FLAGS= -DPKG_CONFIG= -DBINDIR= -DLIBDIR= -DINCLUDEDIR=
#         -DDATADIR= -P check_install.cmake

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT status EQUAL 0)
    list(JOIN ARGN " " command)
    message(FATAL_ERROR "failed (${status}): ${command}\n${output}")
  endif()
  set(output "${output}" PARENT_SCOPE)
endfunction()

function(expect_contains text part)
  string(FIND "${text}" "${part}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "expected \"${part}\" in:\n${text}")
  endif()
endfunction()

set(prefix ${WORK_DIR}/prefix)
file(REMOVE_RECURSE ${WORK_DIR})
run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})

run(${CMAKE_COMMAND} -S ${HOST_SOURCE_DIR} -B ${WORK_DIR}/c_host -G ${GENERATOR}
    -DCMAKE_MAKE_PROGRAM=${MAKE_PROGRAM} -DCMAKE_C_COMPILER=${C_COMPILER} -DCMAKE_C_FLAGS=${SANITIZER_FLAG}
    "-DCMAKE_EXE_LINKER_FLAGS=${SANITIZER_LINK_FLAGS}" -DCMAKE_PREFIX_PATH=${prefix})
run(${CMAKE_COMMAND} --build ${WORK_DIR}/c_host)
run(${WORK_DIR}/c_host/c_host)
message(STATUS "${output}")

set(ENV{PKG_CONFIG_PATH} ${prefix}/${LIBDIR}/pkgconfig)
run(${PKG_CONFIG} --cflags --libs glyphdeck)
string(STRIP "${output}" flags)
if(NOT flags STREQUAL "-I${prefix}/${INCLUDEDIR} -L${prefix}/${LIBDIR} -lglyphdeck")
  message(FATAL_ERROR "pkg-config gives: ${flags}")
endif()
separate_arguments(flags UNIX_COMMAND "${flags} ${SANITIZER_LINK_FLAGS}")
run(${C_COMPILER} ${SANITIZER_FLAG} -std=c11 -Wall -Wextra -Wpedantic -Werror ${HOST_SOURCE_DIR}/c_host.c
    ${flags} -o ${WORK_DIR}/c_host_from_pkg_config)

run(${prefix}/${BINDIR}/glyphdeck-host --help)
expect_contains("${output}" "usage: glyphdeck-host")
expect_contains("${output}" "(default ${prefix}/${LIBDIR}/libglyphdeck.so)")
run(${prefix}/${BINDIR}/glyphdeck-host --check ${prefix}/${DATADIR}/glyphdeck/examples/first-run.xml)

file(REMOVE_RECURSE ${WORK_DIR})
