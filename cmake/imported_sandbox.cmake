# The sandbox library of QUILLMAR_TEST_TREE, for a tree that does not compile it.
find_package(PkgConfig REQUIRED)
pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
add_library(sandbox_core STATIC IMPORTED)
set_target_properties(sandbox_core PROPERTIES
  IMPORTED_LOCATION "${QUILLMAR_TEST_TREE}/tools/sandbox/libsandbox_core.a"
  INTERFACE_INCLUDE_DIRECTORIES "${PROJECT_SOURCE_DIR}/tools/sandbox")
target_link_libraries(sandbox_core INTERFACE
  PkgConfig::HTTPLIB nlohmann_json::nlohmann_json Threads::Threads quillmar_core)
