# The warnings of every target in the tree, one set for all: included before
# the first target, so the core, the window, the tests, the benchmarks and the
# fuzz targets are all built with it. A designated initializer that names only
# some fields is intended (the others keep their defaults), so the warning
# about the fields it leaves out is off. The rest catch C++ faults the
# defaults let through: a polymorphic class deleted through its base, a
# virtual hidden or overridden without saying so, a cast that drops const, a
# format string from a variable, a case that falls into the next one.
# -Wshadow is not among them: it flags every constructor parameter named as
# the member it sets and every lambda's local that repeats an outer name,
# noise that hides the rare real fault.
#
# Warnings are errors in the dev preset, the build of `make test` for
# developers and CI alike (one set of flags, so the two share the compiler
# cache). The sanitizer, fuzz and release builds use other compilers or
# optimisation levels, whose extra warnings they only report.
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  add_compile_options(
    -Wall -Wextra -Wno-missing-field-initializers
    -Wnon-virtual-dtor -Woverloaded-virtual -Wsuggest-override -Wcast-qual -Wformat=2 -Wimplicit-fallthrough)
endif()
