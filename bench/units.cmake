dr_bench(bench_units SOURCES UnitsBench.cpp CountingNew.cpp
  LIBS dr_units_arena dr_units dr_game_setup dr_navigation dr_animation dr_engine dr_save dr_data)
