# Links with LLVM's lld when the machine has it (scripts/install-deps installs it): a test binary links in 0.55 s
# with it, 2.3 s with the default bfd linker, and a build links some forty programs. QINGLI_LLD=OFF keeps bfd.
option(QINGLI_LLD "Link with lld when it is installed" ON)
if(QINGLI_LLD)
  find_program(QINGLI_LLD_PROGRAM ld.lld)
  if(QINGLI_LLD_PROGRAM)
    add_link_options(-fuse-ld=lld)
  endif()
endif()
