// The engine benchmarks share one program; each file only registers its cases.
#include <benchmark/benchmark.h>

BENCHMARK_MAIN();
