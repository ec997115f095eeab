dr_bench(bench_tween SOURCES TweenBench.cpp LIBS dr_tween)
