dr_bench(bench_render SOURCES RenderBench.cpp LIBS dr_render dr_ui PkgConfig::EPOXY)
