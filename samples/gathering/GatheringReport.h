#pragma once
// The demonstration's line at the end of a run (--report json): the stockpile's total, each worker's
// load and state, the piles with wood left, and the wood counted at the start.
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/RunReport.h"

class GatheringReport : public Platform::Component, public Platform::IRunReporter {
public:
    void Start() override;
    std::string RunReportJson() const override;

private:
    int _woodAtStart = 0;
};
