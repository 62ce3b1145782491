// What an update task needs to run in a demo directory, as a station would find it there: the
// table another installation delivers (asss.dbf, zooo.dbf, asss_vat.dbf, asss_cn.dbf, the
// sibling VAT installation's documents in ..\VAT), the marker file that chooses the task, and
// the items and documents it works on (cards in other warehouses, deleted cards,
// opening-balance and warehouse-3 sales documents). `vq5_demo DIR --for NAME`.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/date.h"

namespace vq5::demo {

// The names --for knows, as the dispatch table writes them.
const std::vector<std::string>& demo_task_names();

// The name as the dispatch table writes it, for a name given in any letter case.
std::optional<std::string> demo_task_name(std::string_view given);

// The task reads and writes KOD_CN: the stock table is made with it (the site's KOD_CN.TXT).
bool needs_tariff_codes(std::string_view task);

// Lays out the inputs of `task` in the demo directory `dir` written for `date`. False with
// `error` when a table could not be written.
bool write_task_inputs(const std::string& dir, JulianDay date, const std::string& task,
                       std::string& error);

}  // namespace vq5::demo
