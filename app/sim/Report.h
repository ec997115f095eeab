#pragma once
// What a sweep is, how its jobs are numbered and split into shards, and what it writes: the races
// and careers as JSON lines, the tables as CSV and JSON, and a self-contained HTML report whose plots
// are SVG written here. The tables are computed from the races alone, in job order, so shards merged
// give the same files as one whole run.
#include <cstdint>
#include <string>
#include <vector>

#include "app/sim/Sweep.h"

namespace App::Sim {

struct SweepSpec {
    std::uint32_t seed = 1;
    std::vector<int> levels;
    std::vector<Policy> policies;
    int races = 1;   // per level and policy
    int career = 0;  // races per career, 0 for none
    int fps = 75;
    std::string statePath;  // "" for a fresh save
    int shardIndex = 1;     // this shard, 1-based
    int shardCount = 1;
};

// Job numbering: races first (level, then policy, then race), then one career per policy.
std::size_t JobCount(const SweepSpec& spec);
bool IsCareerJob(const SweepSpec& spec, std::size_t job);
RaceJob RaceJobAt(const SweepSpec& spec, std::size_t job);
int CareerPolicyAt(const SweepSpec& spec, std::size_t job);
// The jobs of this spec's shard, in job order.
std::vector<std::size_t> ShardJobs(const SweepSpec& spec);

// One line of JSON each, no newline; parsing gives back what was written (floats to the millisecond).
std::string RaceToJson(const RaceResult& r);
RaceResult RaceFromJson(const std::string& line);
std::string CareerToJson(const CareerResult& c);
CareerResult CareerFromJson(const std::string& line);
std::string SpecToJson(const SweepSpec& spec);
// False with a one-line `error` when the text is not a sweep's meta.json.
bool SpecFromJson(const std::string& text, SweepSpec& spec, std::string& error);

// The price a player meets: a car of the garage, or the first level of an upgrade of the default car.
struct Price {
    std::string name;
    float amount = 0;
};
// The garage's cars and the first upgrade of each parameter, from the data directory.
std::vector<Price> Prices();

// Writes meta.json, races.jsonl, careers.jsonl, summary.csv, summary.json, career.csv and report.html
// into `dir` (created when missing). False with a one-line `error` when a file cannot be written.
bool WriteOutputs(const std::string& dir, const SweepSpec& spec, const std::vector<RaceResult>& races,
                  const std::vector<CareerResult>& careers, const std::vector<Price>& prices, std::string& error);

// Reads the shards' directories (each written by WriteOutputs of one shard) and writes the whole
// sweep's outputs into `out`. False with a one-line `error` when the shards do not belong to one sweep,
// a shard is missing or duplicated, or a file cannot be read or written.
bool MergeShards(const std::vector<std::string>& shardDirs, const std::string& out, std::string& error);

}  // namespace App::Sim
