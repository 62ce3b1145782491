#include "tasks/update/update_register.h"

#include "platform/session/session.h"
#include "tasks/update/price_updates.h"

namespace vq5::tasks::update {

namespace {

template <bool (*Task)(Session&)>
Value logical_task(Session& s, Args&) {
    return Value::logical(Task(s));
}

}  // namespace

void register_update_tasks(Procedures& procedures) {
    // Names as the dispatch table writes them; the registry finds them in any letter case.
    procedures.add("Rep_Cena", logical_task<REP_CENA>);
    procedures.add("Rep_CenaBO", logical_task<REP_CENABO>);
    procedures.add("rep_cenam", logical_task<REP_CENAM>);
}

}  // namespace vq5::tasks::update
