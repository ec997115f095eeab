dr_bench(bench_motion SOURCES MotionBench.cpp LIBS dr_spline dr_vcam)
