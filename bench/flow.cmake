dr_bench(bench_flow SOURCES FlowBench.cpp LIBS dr_flow dr_save)
