// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/SharedLibrary.h"

namespace hf {

// Returns the handle of the first name that opens, or null when none does.
void* OpenFirstLibrary(std::initializer_list<const char*> names) {
    // Names are tried in order; RTLD_NOW makes a library with unresolved symbols fail here.
    for (const char* name : names)
        if (void* library = dlopen(name, RTLD_NOW | RTLD_LOCAL))
            return library;
    return nullptr;
}

} // namespace hf
