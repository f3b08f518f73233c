# Files installed compressed, as Debian keeps manual pages and changelogs: gzip -9n, without a
# time stamp, so that the same sources give the same package.
find_program(GZIP gzip REQUIRED)

# integrale_compressed(target source...): source.gz in the current binary folder for each source
# of the current source folder, built by target.
function(integrale_compressed target)
  set(outputs)
  foreach(source IN LISTS ARGN)
    set(compressed ${CMAKE_CURRENT_BINARY_DIR}/${source}.gz)
    add_custom_command(
      OUTPUT ${compressed}
      COMMAND ${GZIP} -9n --stdout ${CMAKE_CURRENT_SOURCE_DIR}/${source} > ${compressed}
      DEPENDS ${source}
      COMMENT "Compressing ${source}")
    list(APPEND outputs ${compressed})
  endforeach()
  add_custom_target(${target} ALL DEPENDS ${outputs})
endfunction()
