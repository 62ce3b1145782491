#include "tasks/update/update_register.h"

#include <string>

#include "platform/runtime/args.h"
#include "platform/runtime/date.h"
#include "platform/session/session.h"
#include "tasks/update/customer_updates.h"
#include "tasks/update/item_attributes.h"
#include "tasks/update/price_updates.h"
#include "tasks/update/sibling_documents.h"
#include "tasks/update/stock_compaction.h"
#include "tasks/update/warehouse_transfer.h"

namespace vq5::tasks::update {

namespace {

template <bool (*Task)(Session&)>
Value logical_task(Session& s, Args&) {
    return Value::logical(Task(s));
}

// A date given as a date or as its dd.mm.yyyy text; anything else is the empty date.
JulianDay date_arg(const Args& args, std::size_t i) {
    const Value& v = arg(args, i);
    if (v.is_date()) return v.as_date();
    if (v.is_text()) return parse_dmy(v.as_text()).value_or(kEmptyDate);
    return kEmptyDate;
}

}  // namespace

void register_update_tasks(Procedures& procedures) {
    // Names as the dispatch table writes them; the registry finds them in any letter case.
    procedures.add("Rep_Cena", logical_task<REP_CENA>);
    procedures.add("Rep_CenaBO", logical_task<REP_CENABO>);
    procedures.add("rep_cenam", logical_task<REP_CENAM>);
    procedures.add("rep_zo_W_zooo", logical_task<REP_ZO_W_ZOOO>);
    // Reached only as the first argument: the dispatcher's zooo.dbf rule takes the delivery first.
    procedures.add("REP_TEZ", logical_task<REP_TEZ>);
    procedures.add("rep_vat", logical_task<REP_VAT>);
    procedures.add("rep_kod_cn", logical_task<REP_KOD_CN>);
    procedures.add("rep_2_all", logical_task<REP_2_ALL>);
    procedures.add("rep_sww", logical_task<REP_SWW>);
    procedures.add("Mag_3_4", logical_task<MAG_3_4>);
    procedures.add("Rivo_REP", logical_task<RIVO_REP>);
    // The dispatcher passes the two document types of the command line, padded to 3.
    procedures.add("RIVO2_REP", [](Session& s, Args& a) {
        return Value::logical(RIVO2_REP(s, text_arg(a, 0), text_arg(a, 1)));
    });
    procedures.add("Tampelus_as", logical_task<TAMPELUS_AS>);
    procedures.add("MIESIACE_AS", [](Session& s, Args& a) {
        return Value::logical(MIESIACE_AS(s, date_arg(a, 0), date_arg(a, 1)));
    });
    procedures.add("KOP_AS",
                   [](Session& s, Args& a) { return Value::logical(KOP_AS(s, text_arg(a, 0))); });
}

}  // namespace vq5::tasks::update
