// The benchmarks' program: the game's kinds are registered before any benchmark builds a level.
#include "game/Kinds.h"

#include <benchmark/benchmark.h>

int main(int argc, char** argv) {
    lumbrix::RegisterKinds();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
