dr_bench(bench_physics SOURCES PhysicsBench.cpp LIBS dr_physics)
