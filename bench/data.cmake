dr_bench(bench_data SOURCES DataBench.cpp LIBS dr_data)
