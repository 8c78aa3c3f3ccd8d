#pragma once
#include <cstddef>

// The largest assembler source that Norbex's editor opens and asm6809 reads: a larger file,
// or one that only claims to be a source (a device, a sparse giant), is refused whole.
constexpr std::size_t MaxSourceFileSize = std::size_t(64) << 20;
