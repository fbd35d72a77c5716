// The source that the precompiled header of cmake/QtPrecompiledHeader.cmake is built with: it holds nothing itself.
