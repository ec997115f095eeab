dr_bench(bench_kit_ui SOURCES KitUiBench.cpp LIBS dr_kit_ui dr_kit_input dr_flow dr_ui dr_tween)
