dr_bench(bench_samples SOURCES SamplesBench.cpp
  LIBS dr_game_setup dr_samples_gathering dr_engine dr_save dr_data dr_render)
