/*
 * Index jobs are packed greedily into passes in the order given. A pass takes jobs until the next
 * one's gathered keys would push it past the budget, and jobs not compared cost nothing. Example:
 * three compared jobs of key_size 10 over 1000 records need 10000 bytes each, so a budget of 25000
 * gives passes [0,1] and [2].
 */
#include "cli/dbf/check_passes.h"

namespace vq5::dbf_tool {

std::vector<std::vector<std::size_t>> plan_passes(const std::vector<PassJob>& jobs,
                                                  std::uint32_t count, std::uint64_t budget) {
    std::vector<std::vector<std::size_t>> passes;
    std::size_t next = 0;
    // passes.empty() makes one pass even for an empty job list. The check !pass.empty() below lets
    // a job larger than the budget open a pass by itself.
    while (passes.empty() || next < jobs.size()) {
        std::vector<std::size_t>& pass = passes.emplace_back();
        std::uint64_t bytes = 0;
        for (; next < jobs.size(); ++next) {
            const std::uint64_t need =
                jobs[next].compare ? std::uint64_t{jobs[next].key_size} * count : 0;
            if (!pass.empty() && bytes + need > budget) break;
            bytes += need;
            pass.push_back(next);
        }
    }
    return passes;
}

}  // namespace vq5::dbf_tool
