dr_bench(bench_runtime SOURCES RuntimeBench.cpp LIBS dr_runtime)
