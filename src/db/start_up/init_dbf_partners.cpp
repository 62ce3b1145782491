// The partner registers at start-up: each opened shared, and brought to the current layout when
// it is out of date and the station may do so: alone (holding the company table), or told to
// with the first argument "3", or when the installation cannot work without the new fields.
#include "db/catalog/catalog_partners.h"
#include "db/catalog/site_reader.h"
#include "db/maintenance/table_rebuild.h"
#include "db/primitives/file_x.h"
#include "db/primitives/net_use.h"
#include "db/primitives/step_support.h"
#include "db/start_up/init_dbf_steps.h"
#include "platform/fs/file_ops.h"
#include "platform/runtime/text.h"
#include "ui/message_window.h"

namespace vq5::db::start_up {

namespace {

constexpr int kCompany = 1;

struct Fields {
    const table::Table& t;
    bool has(std::string_view name) const { return t.field_index(name).has_value(); }
    int width(std::string_view name) const {
        const std::optional<int> i = t.field_index(name);
        return i ? t.field(*i).width : 0;
    }
};

// Customers kept in an older layout than this installation's switches ask for.
bool customers_outdated(Session& s, const Site& site, const Fields& f) {
    auto marker = [&s](std::string_view name) { return FILE_X(s, name); };
    return f.width("NRBO") < 40 || !f.has("KOMU") || !f.has("STOPA") || !f.has("NIP_KRAJ") ||
           (!f.has("KOPIE") && (marker("KOPIE.TXT") || marker("FAPI.TXT"))) ||
           (!f.has("GAL1") && marker("GAL1.TXT")) || (!f.has("ILOSC") && marker("MOD11.TXT")) ||
           (!f.has("KOD_POD") && marker("KOD_QR.TXT")) || (!f.has("RD") && marker("FAKTURY.TXT")) ||
           (!f.has("KOMU_ZAM") && marker("KAMBLER.TXT")) ||
           (f.has("E_MAIL") && f.width("E_MAIL") < 40 && marker("E_MAIL40.TXT")) ||
           (!f.has("PLATNIK") && marker("PLATNIK.TXT")) ||
           (!f.has("REGION") && marker("REGION.TXT")) ||
           (!f.has("DOSTAWA") && marker("KAMBLER.TXT")) ||
           (!f.has("TRASA") && marker("TRASA.TXT")) ||
           (!f.has("MIEJSCE2") && !marker("MIEJSCE.---")) ||
           (f.has("MIEJSCE") && f.width("MIEJSCE") < 60) ||
           (!f.has("TARGET") && marker("TARGET.TXT")) ||
           (!f.has("NIP1") && (site.nodb_has("SELVANO") || marker("NIP1.TXT"))) ||
           ((!f.has("DATA_KON") || !f.has("DATA_KO2")) && marker("KONCESJA.TXT")) ||
           (!f.has("RABAT3") && marker("RABAT2ZO.TXT")) ||
           (f.has("RABAT") && f.width("RABAT") <= 5);
}

bool outdated(Session& s, std::string_view name, const Site& site, const Fields& f) {
    if (name == "zo") return customers_outdated(s, site, f);
    if (name == "zf") {
        return !f.has("KOMU") && contains(upper_az(site.j_nazwa), "OPAKOWANIA") && site.kambler;
    }
    return false;
}

// Fields without which this installation cannot work: added even while others work.
bool needed_now(Session& s, std::string_view name, const Fields& f) {
    if (!f.has("E_MAIL")) return true;
    if (name == "zo") {
        return (FILE_X(s, "NODB2.TXT") && !f.has("NODB2")) ||
               (FILE_X(s, "KAMBLER.TXT") && !f.has("KOMU_ZAM"));
    }
    if (name == "zp") return FILE_X(s, "URLOP.TXT") && !f.has("URLOP");
    if (name == "zf") return !f.has("KOD_POD") && FILE_X(s, "KOD_QR.TXT");
    return false;
}

// The month the company works in is the one being opened: only then may an old layout be
// changed for everybody.
bool opening_current_month(Session& s, const Run& run) {
    table::Area& company = s.areas().area(kCompany);
    const std::optional<int> bmr = company.table().field_index("BMR");
    if (!bmr) return false;
    const std::string m = pad_right(company.table().get(*bmr).as_text(), 5);
    return run.hh == m.substr(3, 2) + "\\" + m.substr(0, 2);
}

// Takes the company table for this station alone when no other station is signed on. The
// table stays open throughout: its shared hold is raised to an exclusive one in place, so no
// station can sign on in between and find itself alone as well. False only when the company
// table is not open at all.
bool try_company_alone(Run& run) {
    table::Area& company = run.s.areas().area(kCompany);
    if (!company.in_use()) return false;
    if (company.table().take_alone().ok()) run.company_exclusive = true;
    return true;
}

std::string table_name(const Run& run, const PartnerRegister& r) {
    return r.company_wide ? std::string(r.name) : in_month(run, r.name);
}

std::string index_name(const Run& run, const PartnerRegister& r, const std::string& file) {
    return r.company_wide ? file : in_month(run, file);
}

// Rebuilds the register open in the current area and leaves it open shared, without indexes.
// Other stations may be at work: the register is taken alone in place first and held so for
// the whole rebuild, so that no record another station writes can fall between the copy and
// the new table; the new table is written under this station's own name beside the old one.
// A register another station has open ends the run.
void rebuild_register(Run& run, const PartnerRegister& r, const Site& site) {
    Session& s = run.s;
    const std::string name = table_name(run, r);
    if (!s.areas().current().table().take_alone().ok()) {
        say_unavailable(s, name);
        end_run(s);
    }
    RebuildPlan plan{
        name, std::string(r.name), describe(name, partner_fields(r.name, site)), false, 1, true};
    if (!rebuild_table(s, plan)) {
        say_unavailable(s, name);
        end_run(s);
    }
    table::Area& area = s.areas().current();
    for (const IndexFile& ix : partner_indexes(r.name)) {
        const fs::Result<std::string> path =
            s.paths().resolve(index_name(run, r, ix.file) + ".ntx");
        // an index that cannot be built is built again at the next start
        if (path.ok()) (void)area.create_index(path.value(), ix.key);
    }
    // only opened to build its indexes: nothing to lose on close
    (void)s.areas().close(r.area);
    s.areas().select(r.area);
    if (!NET_USE(s, name, r.name, false, 1)) {
        say_unavailable(s, name);
        end_run(s);
    }
}

}  // namespace

Outcome open_partner_registers(Run& run, bool& result) {
    Session& s = run.s;
    for (const PartnerRegister& r : partner_registers()) {
        const std::string name = table_name(run, r);
        s.areas().select(r.area);
        if (!open_table(s, name, r.name, {.exclusive = false})) return Outcome::failed;

        Site site = read_site(s, run.hh);
        s.areas().select(r.area);
        site.table_fields = fields_of(s);
        const Fields fields{s.areas().current().table()};
        if (!run.company_exclusive && outdated(s, r.name, site, fields) &&
            opening_current_month(s, run) && !first_argument_begins(s, "CD")) {
            if (!try_company_alone(run)) {
                ui::OKNO_(s.console(), "Mam problemy z wejsciem");
                end_run(s);
            }
        }
        if (run.company_exclusive || first_argument_begins(s, kFullRebuild) ||
            needed_now(s, r.name, fields)) {
            rebuild_register(run, r, site);
        }

        IndexList indexes{{index_name(run, r, std::string(r.name))}, {}};
        if (r.name == "zo") indexes.optional_run.push_back(index_name(run, r, "zo_nip"));
        if (Outcome o = open_index_list(run, indexes, result); o != Outcome::go_on) return o;
        if (r.name == "zo") {
            s.vars().set("JEST_ZO_NODB1", Value::text(has_field_beginning(s, "NODB1") ? "T" : "N"));
        }
    }
    return Outcome::go_on;
}

}  // namespace vq5::db::start_up
