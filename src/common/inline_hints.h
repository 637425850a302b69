#pragma once
// Where the compiler's own choice costs a hot path: a rare slow path kept
// out of line leaves its caller small enough to be inlined where it is read.
#if defined(__GNUC__) || defined(__clang__)
#define QUENMAR_NOINLINE [[gnu::noinline]]
#elif defined(_MSC_VER)
#define QUENMAR_NOINLINE [[msvc::noinline]]
#else
#define QUENMAR_NOINLINE
#endif
