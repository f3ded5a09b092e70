// Workbench internals shared by the source files.
#pragma once

#include <string_view>

#include "host/Ledger.h"

namespace workbench::internal {

// The host's implementation of an entry point, or null for an unknown name.
void* EntryPointAddress(std::string_view name);
// The method an object of this kind has under that declaration, or null.
void* ObjectMethodAddress(ObjectKind kind, std::string_view declaration);
// The global method of that declaration, or null.
void* GlobalMethodAddress(std::string_view declaration);

}  // namespace workbench::internal
