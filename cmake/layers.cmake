# Each layer of the program is a target that sees its own headers and those of the layers it
# links, never those of a layer above it: its include folder holds links to its own headers only,
# so that an include pointing upwards does not build.
#
# The layers from the bottom up, each linking only layers before it: integrale_core (base/,
# engine/, numtext/), integrale_expression (the texts of an integrand of the user's own),
# integrale_commands (the window's commands), integrale_cases (commands/: the cases of the tools
# and the module, with the expression compiler), integrale_analysis, integrale_pictures (the SVG
# pictures of the tool), integrale_platform, integrale_ui, integrale_shell (app/) and
# integrale_tools (the command-line program). The window links no layer of the cases.

# integrale_layer_headers(target header...): headers named relative to the current source folder.
function(integrale_layer_headers target)
  set(root ${PROJECT_BINARY_DIR}/include/${target})
  foreach(header IN LISTS ARGN)
    file(RELATIVE_PATH path ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/${header})
    get_filename_component(folder ${root}/${path} DIRECTORY)
    file(MAKE_DIRECTORY ${folder})
    file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR}/${header} ${root}/${path} SYMBOLIC)
  endforeach()
  target_include_directories(${target} PUBLIC ${root})
endfunction()

# integrale_layer_folder(target): every header of the current source folder.
function(integrale_layer_folder target)
  file(GLOB headers CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}
       ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  integrale_layer_headers(${target} ${headers})
endfunction()
