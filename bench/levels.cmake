dr_bench(bench_levels SOURCES LevelsBench.cpp LIBS dr_flow dr_analytics dr_save)
