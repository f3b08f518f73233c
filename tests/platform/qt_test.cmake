# Tests of the window and the shell: GoogleTest on Qt's offscreen platform, with a main that
# creates the application object first.
# Qt's imported targets are visible only in the folder that finds them: find them in each.
find_package(Qt6 REQUIRED COMPONENTS Test Widgets)
include_guard(GLOBAL)

add_library(integrale_qt_test_main STATIC ${CMAKE_CURRENT_LIST_DIR}/qt_test_main.cpp)
target_link_libraries(integrale_qt_test_main PUBLIC integrale_platform Qt6::Test GTest::gtest)

# integrale_add_qt_test(name LIBRARIES libs... SOURCES sources...)
function(integrale_add_qt_test name)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "" "" "LIBRARIES;SOURCES")
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBRARIES} integrale_qt_test_main
                                        integrale_test_support)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
                       PROPERTIES LABELS unit ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()
