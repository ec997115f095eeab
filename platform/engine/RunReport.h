#pragma once
// Reports of runs that are not races (samples, showcases, tools): a component that implements this is
// asked for its line when the run ends, while its scene is still whole.
#include <string>

namespace Platform {

class IRunReporter {
public:
    virtual ~IRunReporter() = default;
    // One JSON object on one line, without a newline. Fields are only ever added, never renamed.
    virtual std::string RunReportJson() const = 0;
};

}  // namespace Platform
