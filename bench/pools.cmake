dr_bench(bench_pools SOURCES PoolsBench.cpp CountingNew.cpp LIBS dr_kit_pools dr_runtime dr_data)
