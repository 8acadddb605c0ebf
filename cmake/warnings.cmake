# The warnings of every target in the tree, one set for all: included before
# the first target, so the core, the window, the tests, the benchmarks and the
# fuzz targets are all built with it. A designated initializer that names only
# some fields is intended (the others keep their defaults), so the warning
# about the fields it leaves out is off.
#
# Warnings are errors where CMAKE_COMPILE_WARNING_AS_ERROR is on: CI sets it
# (make WARNINGS_AS_ERRORS=ON); a developer's build only reports them.
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  add_compile_options(-Wall -Wextra -Wno-missing-field-initializers)
endif()
