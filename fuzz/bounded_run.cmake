# Fuzzes for SECONDS from the seeds in SEEDS. libFuzzer adds what it finds to its first corpus
# directory and writes a failing input beside its artifact prefix, so both are a fresh directory
# under SCRATCH: the tree's seeds are only read. Fails on any crash, leak, sanitizer report, timeout
# or memory overrun.
foreach(variable FUZZER SEEDS SCRATCH SECONDS)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "bounded_run.cmake needs -D${variable}=...")
  endif()
endforeach()
file(REMOVE_RECURSE ${SCRATCH})
file(MAKE_DIRECTORY ${SCRATCH}/found)
execute_process(
  COMMAND ${FUZZER} -max_total_time=${SECONDS} -timeout=10 -rss_limit_mb=2048 -print_final_stats=1
          -artifact_prefix=${SCRATCH}/ ${SCRATCH}/found ${SEEDS}
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  file(GLOB artifacts ${SCRATCH}/crash-* ${SCRATCH}/leak-* ${SCRATCH}/timeout-* ${SCRATCH}/oom-*)
  message(FATAL_ERROR "The fuzz target failed (${result}); the input: ${artifacts}")
endif()
