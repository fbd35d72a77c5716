// Shared libraries opened when first needed rather than linked: a linked library, and every library it links in
// turn, is loaded and has its symbols bound before main runs, on the way to the window's first frame.
#pragma once

#include <dlfcn.h>

namespace qingli {

// Opens the library of that soname for the rest of the process, as a linked library would be; nothing when it is
// not installed.
inline void* OpenRuntimeLibrary(const char* soname) { return dlopen(soname, RTLD_NOW | RTLD_LOCAL); }

// Sets `function` to the library's `name`; false when the library has no such symbol.
template <typename Function>
bool FindSymbol(void* library, const char* name, Function& function) {
  function = reinterpret_cast<Function>(dlsym(library, name));
  return function != nullptr;
}

}  // namespace qingli
