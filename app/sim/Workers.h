#pragma once
// Jobs spread over worker processes. The engine and the game keep process-wide state (the current
// engine, the dispatcher's lists, the registry), so engines cannot run side by side in threads; each
// worker is a fork of this process made before any engine exists, and runs its jobs one after the
// other. Jobs are handed out one at a time, so a slow job does not hold the others back.
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace App::Sim {

struct WorkerPool {
    // Worker processes; at least 1.
    int workers = 1;
    // Runs job `index` in a worker; its whole result as one line of text (no newline in it).
    std::function<std::string(std::size_t index)> run;
    // The line of a job whose worker died while running it (`why`: the signal or exit status).
    std::function<std::string(std::size_t index, const std::string& why)> crashed;
    // Called in this process after each job, with the number done so far.
    std::function<void(std::size_t done)> progress;

    // Runs jobs 0..count-1 and returns their lines in job order. A worker that dies takes only the job
    // it was running with it; a fresh worker takes over the rest.
    std::vector<std::string> Run(std::size_t count) const;
};

// Worker processes to use by default: one per core.
int DefaultWorkers();

}  // namespace App::Sim
