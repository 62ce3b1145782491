// Runs independent pieces of work side by side on the machine's processors: the slices of a
// table's records and the indexes of an index build, the trees a check walks. The calling
// thread works too, and between its pieces it may show progress, since only it writes to
// the terminal.
#pragma once

#include <functional>
#include <vector>

namespace vq5::table {

using Task = std::function<void()>;

// Runs every task once, in any order, on up to `threads` threads (the caller's included);
// `between` runs on the caller's thread after each task it ran. Returns when all are done;
// the first exception a task threw is thrown again here.
void run_tasks(const std::vector<Task>& tasks, const std::function<void()>& between,
               unsigned threads);

// The threads a build or a check uses: the machine's processors, at least one.
unsigned work_threads();

}  // namespace vq5::table
