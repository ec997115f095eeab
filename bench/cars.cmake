dr_bench(bench_cars SOURCES CarsBench.cpp
  LIBS dr_cars dr_progression dr_flow dr_runtime dr_data dr_save dr_physics dr_spline dr_ui)
