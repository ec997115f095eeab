dr_bench(bench_sim SOURCES SimBench.cpp LIBS dr_sim dr_game_setup dr_engine)
