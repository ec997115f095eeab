dr_bench(bench_save SOURCES SaveBench.cpp LIBS dr_save)
