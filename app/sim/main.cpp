// The balancing simulator: parse the command line, spread the sweep's races and careers over worker
// processes, write the tables and the report. `dragrace-sim merge` joins shards.
#include <unistd.h>  // Required for: isatty

#include <chrono>
#include <cstdio>
#include <string>

#include "app/GameSetup.h"
#include "app/sim/Report.h"
#include "app/sim/SimOptions.h"
#include "app/sim/Workers.h"
#include "platform/engine/Log.h"

namespace {

using namespace App::Sim;

// A bar on the terminal: done of total, jobs per second, time left. Only when stderr is a terminal.
class ProgressBar {
public:
    ProgressBar(std::size_t total, bool show) : total_(total), show_(show && ::isatty(2)), start_(Clock::now()) {}
    void Update(std::size_t done) {
        if (!show_) return;
        const double seconds = std::chrono::duration<double>(Clock::now() - start_).count();
        // Redraws at most once per 0.1 s, but the last count is exempt, so a run always ends on a
        // full bar and the closing newline.
        if (done < total_ && seconds - lastDraw_ < 0.1) return;
        lastDraw_ = seconds;
        // With 50 of 200 jobs done after 10 s, the rate is 5 jobs/s and the 150 left need 30 s. A
        // zero time or rate gives 0 instead of a division by zero.
        const double rate = seconds > 0 ? static_cast<double>(done) / seconds : 0;
        const double left = rate > 0 ? static_cast<double>(total_ - done) / rate : 0;
        // Integer division rounds down: 50 of 200 gives 30 * 50 / 200 = 7 marks, so the bar fills
        // only at the last job. The max keeps a total of 0 from dividing by zero.
        const int width = 30, filled = static_cast<int>(width * done / std::max<std::size_t>(1, total_));
        // The carriage return draws over the previous bar, and the trailing spaces cover what a
        // longer line left behind.
        std::fprintf(stderr, "\r[%s%s] %zu/%zu  %.1f jobs/s  %.0f s left   ", std::string(static_cast<std::size_t>(filled), '#').c_str(),
                     std::string(static_cast<std::size_t>(width - filled), '-').c_str(), done, total_, rate, left);
        if (done == total_) std::fputc('\n', stderr);
    }

private:
    using Clock = std::chrono::steady_clock;
    std::size_t total_;
    bool show_;
    Clock::time_point start_;
    // Below zero by more than the redraw interval, so the first update is drawn even at time 0.
    double lastDraw_ = -1;
};

}  // namespace

// Returns the parser's own code when there are no options to run with, 2 when a merge fails, 1
// when the outputs cannot be written or a job failed, and 0 otherwise.
int main(int argc, char** argv) {
    SimParseResult parsed = ParseSimOptions(argc, argv);
    if (!parsed.options) {
        std::fputs((parsed.output + "\n").c_str(), parsed.exitCode == 0 ? stdout : stderr);
        return parsed.exitCode;
    }
    const SimOptions& opt = *parsed.options;
    // Must come before pool.Run, which forks: the workers inherit the registered types and do not
    // register them again.
    App::RegisterGameTypes();
    std::string error;
    if (opt.merge) {
        if (!MergeShards(opt.shardDirs, opt.out, error)) {
            std::fprintf(stderr, "dragrace-sim: %s\n", error.c_str());
            return 2;
        }
        std::printf("dragrace-sim: merged %zu shards into %s\n", opt.shardDirs.size(), opt.out.c_str());
        return 0;
    }

    const SweepSpec& spec = opt.spec;
    // Filled before the fork, so each worker reads its inherited copy and no job loads the file
    // again. Without a state path the races start from a default SaveState.
    SaveState state;
    if (!spec.statePath.empty()) state = *LoadSaveState(spec.statePath, error);
    // The pool numbers its jobs from 0, while the sweep has its own job numbers, and this list
    // links the two. If it holds 1, 4, 7, pool index 2 is sweep job 7. Both callbacks and the
    // result loop must translate through it.
    const std::vector<std::size_t> jobs = ShardJobs(spec);
    ProgressBar bar(jobs.size(), !opt.quiet);
    WorkerPool pool;
    pool.workers = opt.jobs > 0 ? opt.jobs : DefaultWorkers();
    // Runs in a forked worker, so the references lead to the worker's copies. Nothing changed here
    // reaches the parent; the returned JSON line is the only way back.
    pool.run = [&](std::size_t i) {
        // The races' own logs stay out of the terminal; errors are counted in each result.
        Platform::Log::SetConsoleEnabled(false);
        const std::size_t job = jobs[i];
        if (IsCareerJob(spec, job)) {
            const int p = CareerPolicyAt(spec, job);
            return CareerToJson(RunCareer(p, spec.policies[static_cast<std::size_t>(p)], CareerSeed(spec.seed, p), spec.career,
                                          state, spec.fps));
        }
        const RaceJob race = RaceJobAt(spec, job);
        return RaceToJson(RunRace(race, spec.policies[static_cast<std::size_t>(race.policyIndex)], state, spec.fps));
    };
    // Runs in the parent, as the worker is dead and sent no line. The job's identity is worked out
    // again from the spec, and the result takes the same JSON form as a normal one, so the loop
    // below parses both alike.
    pool.crashed = [&](std::size_t i, const std::string& why) {
        const std::size_t job = jobs[i];
        if (IsCareerJob(spec, job)) {
            CareerResult c;
            c.policyIndex = CareerPolicyAt(spec, job);
            c.seed = CareerSeed(spec.seed, c.policyIndex);
            c.error = why;
            return CareerToJson(c);
        }
        RaceResult r;
        r.job = RaceJobAt(spec, job);
        r.error = why;
        return RaceToJson(r);
    };
    pool.progress = [&](std::size_t done) { bar.Update(done); };

    const auto start = std::chrono::steady_clock::now();
    const std::vector<std::string> lines = pool.Run(jobs.size());
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    std::vector<RaceResult> races;
    std::vector<CareerResult> careers;
    int failed = 0;
    // lines[i] belongs to jobs[i] whichever worker finished first, so both lists keep job order.
    // The job's kind decides which parser reads the line.
    for (std::size_t i = 0; i < jobs.size(); ++i) {
        if (IsCareerJob(spec, jobs[i])) {
            careers.push_back(CareerFromJson(lines[i]));
            if (!careers.back().ok) {
                ++failed;
                std::fprintf(stderr, "dragrace-sim: career of %s (seed %u) failed: %s\n",
                             spec.policies[static_cast<std::size_t>(careers.back().policyIndex)].name.c_str(),
                             careers.back().seed, careers.back().error.c_str());
            }
            continue;
        }
        races.push_back(RaceFromJson(lines[i]));
        const RaceResult& r = races.back();
        if (!r.ok) {
            ++failed;
            std::fprintf(stderr, "dragrace-sim: Level_%d by %s, race %d (seed %u) failed: %s\n", r.job.level,
                         spec.policies[static_cast<std::size_t>(r.job.policyIndex)].name.c_str(), r.job.race, r.job.seed,
                         r.error.c_str());
        }
    }
    // Written even when jobs failed, so the finished ones are not lost; the exit code still
    // reports the failures.
    if (!WriteOutputs(opt.out, spec, races, careers, Prices(), error)) {
        std::fprintf(stderr, "dragrace-sim: %s\n", error.c_str());
        return 1;
    }
    std::printf("dragrace-sim: %zu races and %zu careers (%d failed) in %.1f s on %d workers; wrote %s\n", races.size(),
                careers.size(), failed, seconds, pool.workers, opt.out.c_str());
    return failed ? 1 : 0;
}
