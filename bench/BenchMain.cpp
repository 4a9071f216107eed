// The entry point of every benchmark program: the engine starts as the game does, with the hooks the lower layers
// call up through installed, before Google Benchmark's own start.
#include "EngineLib/App/EngineHooks.h"

#include <benchmark/benchmark.h>

int main(int argc, char **argv) {
    EngineHooks::Install();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
