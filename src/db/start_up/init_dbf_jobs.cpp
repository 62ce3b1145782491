// The start-up jobs a few installations have (imports, excise counters, their own hooks) and
// the day's exchange rates shown to the station at start-up.
#include "db/catalog/catalog_layout.h"
#include "db/catalog/site_reader.h"
#include "db/primitives/file_x.h"
#include "db/primitives/name_text.h"
#include "db/primitives/net_use.h"
#include "db/primitives/step_support.h"
#include "db/primitives/tworz.h"
#include "db/sign_on/company_table.h"
#include "db/start_up/init_dbf_steps.h"
#include "platform/fs/file_ops.h"
#include "platform/runtime/text.h"
#include "state/station.h"
#include "ui/message_window.h"

namespace vq5::db::start_up {

namespace {

constexpr int kStationBuffer = 4;
constexpr int kRates = 32;
constexpr int kStationRates = 132;

}  // namespace

void run_start_up_jobs(Run& run) {
    Session& s = run.s;
    if (contains(upper_az(company_text(s, "NODB")), "ZIZAR")) {
        Args one{Value::number(1)};
        s.call("WZ_FENTO", one);
    }
    if (FILE_X(s, "KROWA.TXT")) {
        Args one{Value::number(1)};
        s.call("RR_KROWA", one);
    }
    if (FILE_X(s, "HURT_RTP.TXT") && runs_site_program()) s.call("Init_dbf_rtp");
    if (FILE_X(s, "AKCYZANR.TXT")) s.call("Init_dbf_akc");
}

bool run_exchange_rates(Run& run) {
    Session& s = run.s;
    if (!fs::file_exists(s.paths(), "WAL.DBF") || !fs::file_exists(s.paths(), "WAL.INI")) {
        return true;
    }
    // the station's rates are only read: nothing to lose on close
    (void)s.areas().close(kStationRates);
    const std::string rates = "rob\\wal" + STR2(state::station_number(s.vars()));
    const std::vector<table::FieldDef> fields = {{"WALUTA", 'C', 3, 0},
                                                 {"DATA", 'D', 8, 0},
                                                 {"KURS", 'N', 12, 6},
                                                 {"DATA_KURSU", 'D', 8, 0}};
    s.areas().select(kStationRates);
    if (!TWORZ(s, describe(rates, fields), true, state::station_number(s.vars())) ||
        !NET_USE(s, rates, "rob_wal", true, 1)) {
        return say_unavailable(s, "wal.dbf");
    }
    const fs::Result<std::string> index = s.paths().resolve(rates + ".ntx");
    // without the index the rates are still found, only slower
    if (index.ok())
        (void)s.areas().current().create_index(index.value(), "waluta+DESCEND(DTOS(data))");

    s.areas().select(kRates);
    if (NET_USE(s, "wal", "wal", false, 1)) {
        for (const char* name : {"wal", "wal2"}) {
            const fs::Result<std::string> path = s.paths().resolve(std::string(name) + ".ntx");
            if (path.ok() && fs::file_exists(s.paths(), std::string(name) + ".ntx")) {
                // without the index the rates are still found, only slower
                (void)s.areas().current().open_index(path.value());
            }
        }
        s.vars().set("M_SZ", Value::text("SZ"));
        s.call("Miesiac_WAL");
        // the rates are only read: nothing to lose on close
        (void)s.areas().close(kRates);
    }

    table::Area& station_rates = s.areas().area(kStationRates);
    std::uint32_t count = 0;
    if (station_rates.in_use()) {
        const table::Result<std::uint32_t> records = station_rates.table().record_count();
        if (records.ok()) count = records.value();
    }
    if (count > 0) {
        const Value* plik = s.vars().find("PLIK");
        Args view{Value::text("WAL_ini_druk"), plik ? *plik : Value::text("")};
        s.call("VIEW_DRUK", view);
    }
    // the station's rates are only read: nothing to lose on close
    (void)s.areas().close(kStationRates);
    s.call("UZGODNIJ_FA_N");
    s.areas().select(kStationBuffer);
    return true;
}

}  // namespace vq5::db::start_up
