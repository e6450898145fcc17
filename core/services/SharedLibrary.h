// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Libraries opened at their first use rather than linked, so a program that never needs
// them (a directory, a database server) does not load and initialise them at every start.
#include <dlfcn.h>
#include <initializer_list>

namespace hf {

// The first of the names that opens, or null. The handle is kept for the life of the
// process: what the library hands out outlives any one call.
void* OpenFirstLibrary(std::initializer_list<const char*> names);

// Points target at the library's symbol; false when the library lacks it.
template <class F>
bool BindSymbol(void* library, F& target, const char* name) {
    target = reinterpret_cast<F>(dlsym(library, name));
    return target != nullptr;
}

} // namespace hf
