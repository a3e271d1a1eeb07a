# Fails unless the shared library's dynamic symbol table defines exactly the three C exports.
# Run as: cmake -DNM=<nm> -DLIBRARY=<libglyphdeck.so> -P check_exports.cmake
execute_process(COMMAND ${NM} -D --defined-only ${LIBRARY}
                OUTPUT_VARIABLE symbols RESULT_VARIABLE status ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${NM} failed on ${LIBRARY}: ${errors}")
endif()

string(REPLACE "\n" ";" lines "${symbols}")
set(names "")
foreach(line IN LISTS lines)
  if(line MATCHES "^[0-9a-fA-F]* *[A-Za-z] (.+)$")
    list(APPEND names "${CMAKE_MATCH_1}")
  endif()
endforeach()
list(SORT names)

set(expected finalize initialize processMessage)
if(NOT names STREQUAL expected)
  message(FATAL_ERROR "exported: ${names}\nexpected only: ${expected}")
endif()
