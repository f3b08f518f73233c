# What a build's own checks run, as targets, so that a preset builds just that: the programs of
# the tests (with what they depend on, the window and the tool among it) and the fuzz targets.
# They are found in the folders the build added, so that a new test or fuzz target joins them
# without being listed here.

# integrale_executables_under(var folder): the executable targets of folder and its subfolders.
function(integrale_executables_under var folder)
  get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
  set(found)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE")
      list(APPEND found ${target})
    endif()
  endforeach()
  get_property(subfolders DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
  foreach(subfolder IN LISTS subfolders)
    integrale_executables_under(below ${subfolder})
    list(APPEND found ${below})
  endforeach()
  set(${var} ${found} PARENT_SCOPE)
endfunction()

# integrale_build_sets(): integrale_tests, every program under tests/ but the fuzz targets, and
# integrale_fuzzers, the fuzz targets (named fuzz_*); each is empty in a build without them.
function(integrale_build_sets)
  integrale_executables_under(programs ${PROJECT_SOURCE_DIR})
  set(tests)
  set(fuzzers)
  foreach(program IN LISTS programs)
    get_target_property(folder ${program} SOURCE_DIR)
    string(FIND "${folder}/" "${PROJECT_SOURCE_DIR}/tests/" at)
    if(program MATCHES "^fuzz_")
      list(APPEND fuzzers ${program})
    elseif(at EQUAL 0)
      list(APPEND tests ${program})
    endif()
  endforeach()
  add_custom_target(integrale_tests)
  add_custom_target(integrale_fuzzers)
  if(tests)
    add_dependencies(integrale_tests ${tests})
  endif()
  if(fuzzers)
    add_dependencies(integrale_fuzzers ${fuzzers})
  endif()
endfunction()
