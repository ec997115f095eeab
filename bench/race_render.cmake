dr_bench(bench_race_render SOURCES RaceRenderBench.cpp CountingNew.cpp
  LIBS dr_autoplay dr_game_setup dr_engine dr_save dr_data dr_host dr_render PkgConfig::EPOXY)
dr_bench(bench_level_load SOURCES LevelLoadBench.cpp
  LIBS dr_game_setup dr_engine dr_save dr_data dr_host)
