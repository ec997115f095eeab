dr_bench(bench_race SOURCES RaceBench.cpp CountingNew.cpp
  LIBS dr_autoplay dr_game_setup dr_engine dr_save dr_data dr_host)
