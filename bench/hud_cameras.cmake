dr_bench(bench_hud_cameras SOURCES HudCamerasBench.cpp LIBS dr_hud_cameras)
