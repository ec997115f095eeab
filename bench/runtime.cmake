dr_bench(bench_runtime SOURCES RuntimeBench.cpp CountingNew.cpp LIBS dr_runtime)
