# Compiles through ccache when the machine has it (scripts/install-deps installs it) and no launcher was chosen:
# a second build of the same sources, in this build folder or another, takes its objects from the cache (by
# default ~/.cache/ccache). QINGLI_CCACHE=OFF compiles without it.
#
# Depend mode: a compile the cache does not have runs once, with the compiler's own list of the headers it read,
# and no extra preprocessor pass. The sloppiness lets ccache serve the sources that compile with a precompiled
# header: it hashes the header's contents instead of refusing one made moments before (time stamps) or one that
# records macros. The inode cache keeps each file's hash between compiles: without it every compile hashed the
# precompiled headers again (157 and 263 MB in the dev build), about 2 s a test source, hit or miss.
option(QINGLI_CCACHE "Compile through ccache when it is installed" ON)
if(QINGLI_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
  find_program(QINGLI_CCACHE_PROGRAM ccache)
  find_program(QINGLI_ENV_PROGRAM env)
  if(QINGLI_CCACHE_PROGRAM AND QINGLI_ENV_PROGRAM)
    set(CMAKE_CXX_COMPILER_LAUNCHER
        ${QINGLI_ENV_PROGRAM} CCACHE_DEPEND=1 CCACHE_INODECACHE=1
        CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
        ${QINGLI_CCACHE_PROGRAM})
  endif()
endif()
