#include "app/sim/Workers.h"

#include <poll.h>      // Required for: waiting on the workers' result pipes
#include <signal.h>    // Required for: naming the signal a worker died of
#include <sys/wait.h>  // Required for: waitpid
#include <unistd.h>    // Required for: fork, pipe, read, write

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <deque>
#include <stdexcept>
#include <thread>

namespace App::Sim {

namespace {

bool WriteAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Reads one '\n'-terminated line from `fd` into `line`, keeping what follows in `buffer`.
// False at end of file before a whole line.
bool ReadLine(int fd, std::string& buffer, std::string& line) {
    for (;;) {
        const auto nl = buffer.find('\n');
        if (nl != std::string::npos) {
            line = buffer.substr(0, nl);
            buffer.erase(0, nl + 1);
            return true;
        }
        char chunk[4096];
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        buffer.append(chunk, static_cast<std::size_t>(n));
    }
}

struct Worker {
    pid_t pid = -1;
    int toWorker = -1;    // job indices, one per line
    int fromWorker = -1;  // "index<TAB>result", one per line
    std::string buffer;
    long job = -1;        // the job it runs now, -1 when idle
};

[[noreturn]] void WorkerMain(const WorkerPool& pool, int in, int out) {
    std::string buffer, line;
    while (ReadLine(in, buffer, line)) {
        const std::size_t index = std::stoul(line);
        std::string result = pool.run(index);
        std::replace(result.begin(), result.end(), '\n', ' ');
        if (!WriteAll(out, std::to_string(index) + "\t" + result + "\n")) break;
    }
    std::fflush(nullptr);
    ::_exit(0);
}

// `others`: the workers already running; the new one must not hold their pipes open (or they would
// never see the end of their job list).
Worker Spawn(const WorkerPool& pool, const std::vector<Worker>& others) {
    int down[2], up[2];
    if (::pipe(down) != 0 || ::pipe(up) != 0) throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0) throw std::runtime_error(std::string("fork: ") + std::strerror(errno));
    if (pid == 0) {
        ::close(down[1]);
        ::close(up[0]);
        for (const Worker& o : others) {
            if (o.toWorker >= 0) ::close(o.toWorker);
            if (o.fromWorker >= 0) ::close(o.fromWorker);
        }
        WorkerMain(pool, down[0], up[1]);
    }
    ::close(down[0]);
    ::close(up[1]);
    Worker w;
    w.pid = pid;
    w.toWorker = down[1];
    w.fromWorker = up[0];
    return w;
}

std::string Reap(Worker& w) {
    ::close(w.toWorker);
    ::close(w.fromWorker);
    int status = 0;
    while (::waitpid(w.pid, &status, 0) < 0 && errno == EINTR) {
    }
    w.pid = -1;
    if (WIFSIGNALED(status)) return std::string("the worker died of signal ") + ::strsignal(WTERMSIG(status));
    if (WIFEXITED(status)) return "the worker exited with status " + std::to_string(WEXITSTATUS(status));
    return "the worker stopped";
}

}  // namespace

int DefaultWorkers() { return std::max(1u, std::thread::hardware_concurrency()); }

std::vector<std::string> WorkerPool::Run(std::size_t count) const {
    std::vector<std::string> results(count);
    if (count == 0) return results;
    // A worker writing to a pipe whose reader is gone must fail, not kill this process.
    ::signal(SIGPIPE, SIG_IGN);
    std::deque<std::size_t> queue;
    for (std::size_t i = 0; i < count; ++i) queue.push_back(i);
    const int n = std::max(1, std::min<int>(workers, static_cast<int>(count)));
    std::vector<Worker> pool;
    for (int i = 0; i < n; ++i) pool.push_back(Spawn(*this, pool));
    std::size_t done = 0;
    // Hands the next job to an idle worker; a worker that cannot take it leaves it in the queue (its
    // end of file comes next and replaces it).
    auto give = [&](Worker& w) {
        if (queue.empty()) return;
        const std::size_t job = queue.front();
        if (!WriteAll(w.toWorker, std::to_string(job) + "\n")) return;
        queue.pop_front();
        w.job = static_cast<long>(job);
    };
    for (Worker& w : pool) give(w);
    while (done < count) {
        std::vector<pollfd> fds;
        for (Worker& w : pool) fds.push_back({w.fromWorker, POLLIN, 0});
        if (::poll(fds.data(), fds.size(), -1) < 0) {
            if (errno == EINTR) continue;
            throw std::runtime_error(std::string("poll: ") + std::strerror(errno));
        }
        for (std::size_t k = 0; k < pool.size(); ++k) {
            if (!(fds[k].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            Worker& w = pool[k];
            std::string line;
            if (ReadLine(w.fromWorker, w.buffer, line)) {
                const auto tab = line.find('\t');
                const std::size_t index = std::stoul(line.substr(0, tab));
                results[index] = line.substr(tab + 1);
                w.job = -1;
                ++done;
                if (progress) progress(done);
                give(w);
                continue;
            }
            // The worker is gone: its job fails, a new worker carries on with the queue.
            const long lost = w.job;
            const std::string why = Reap(w);
            if (lost >= 0) {
                results[static_cast<std::size_t>(lost)] = crashed ? crashed(static_cast<std::size_t>(lost), why) : why;
                ++done;
                if (progress) progress(done);
            }
            if (!queue.empty()) {
                w = Spawn(*this, pool);
                give(w);
            } else {
                w.fromWorker = -1;
            }
        }
        std::erase_if(pool, [](const Worker& w) { return w.fromWorker < 0; });
        if (pool.empty() && done < count) throw std::runtime_error("every worker stopped before the jobs were done");
    }
    for (Worker& w : pool) Reap(w);
    return results;
}

}  // namespace App::Sim
