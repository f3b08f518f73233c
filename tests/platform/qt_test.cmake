# Tests of the window and the shell: GoogleTest on Qt's offscreen platform, with a main that
include_guard(GLOBAL)
# creates the application object first.
find_package(Qt6 REQUIRED COMPONENTS Test Widgets)

add_library(integrale_qt_test_main STATIC ${CMAKE_CURRENT_LIST_DIR}/qt_test_main.cpp)
target_link_libraries(integrale_qt_test_main PUBLIC integrale_platform Qt6::Test GTest::gtest)

# integrale_add_qt_test(name LIBRARIES libs... SOURCES sources...)
function(integrale_add_qt_test name)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "" "" "LIBRARIES;SOURCES")
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBRARIES} integrale_qt_test_main)
  # Fontconfig and the Qt platform plugin keep caches for the life of the process, which
  # LeakSanitizer would report; the suppressions name those libraries only.
  set(environment
      "QT_QPA_PLATFORM=offscreen"
      "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/platform/qt_leaks.supp:print_suppressions=0")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ENVIRONMENT "${environment}")
endfunction()
