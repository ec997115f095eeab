/*
 * Collects one JSON line from each run reporter the engine finds at quit and hands it to the
 * callback, or to stdout when none is set.
 */
#include "app/RunReports.h"

#include <cstdio>

#include "platform/engine/RunReport.h"

namespace App {

void RunReports::OnBeforeQuit() {
    std::vector<Platform::IRunReporter*> reporters;
    Platform::Engine::Current()->FindObjectsOfType(reporters, true);
    for (const Platform::IRunReporter* r : reporters) {
        const std::string line = r->RunReportJson();
        if (write) {
            write(line);
        } else {
            std::printf("%s\n", line.c_str());
            // Flushed per line, so a reader on a pipe gets it at once.
            std::fflush(stdout);
        }
    }
}

}  // namespace App
