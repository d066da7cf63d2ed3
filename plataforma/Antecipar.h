#pragma once

#if defined(_MSC_VER) && (defined(_M_X64) || defined(_M_IX86))
#include <xmmintrin.h>
#endif

// Tells the processor that the line holding endereco will be read soon, so a loop over memory
// scattered beyond the cache does not wait for each line in turn. Only a hint: where the compiler
// has no way to give it, nothing happens.
inline void AnteciparLeitura(const void* endereco) {
#if defined(__GNUC__) || defined(__clang__)
    __builtin_prefetch(endereco);
#elif defined(_MSC_VER) && (defined(_M_X64) || defined(_M_IX86))
    _mm_prefetch(static_cast<const char*>(endereco), _MM_HINT_T0);
#else
    (void)endereco;
#endif
}
