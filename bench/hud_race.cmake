dr_bench(bench_hud_race SOURCES HudRaceBench.cpp CountingNew.cpp
  LIBS dr_hud_race dr_autoplay dr_game_setup dr_engine dr_save dr_data dr_host)
