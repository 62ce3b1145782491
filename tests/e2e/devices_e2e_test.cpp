// The device, form and counter jobs as a station meets them: a demo directory laid out by
// vq5_demo --for NAME, the program (from the PATH) started there with "3" (the maintenance run,
// then the start-up open) in a real terminal, and the tables and files it leaves read back by
// Debian's dbfread.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/station.h"

namespace vq5::e2e {
namespace {

struct Road {
    const char* name;
    // Python over the data folder `d` (dbfread and glob at hand) printing what the job left.
    const char* probe;
    const char* expected;
};

const std::vector<Road> kRoads = {
    {"Init_ntx_akc",
     "t=dbfread.DBF(sorted(glob.glob(d+'/*/*/akc.dbf'))[-1]); "
     "print([f.name for f in t.fields], [r['LICZNIK'] for r in t], "
     "len(glob.glob(d+'/*/*/AKC.ntx')))",
     "['RD', 'NRD', 'LICZNIK', 'R_DATA', 'R_CZAS', 'X_X'] ['00000001', '00000002'] 1"},
    {"FUN_CMR",
     "t=dbfread.DBF(d+'/cmr.dbf'); print([r['NRD'] for r in t], len(glob.glob(d+'/CMR')))",
     "['60', '2'] 1"},
    {"FUN_ZEBRA",
     "t=dbfread.DBF(d+'/zebra.dbf'); "
     "print([f.length for f in t.fields if f.name=='P01_1'], [r['P01_1'] for r in t])",
     "[60] ['Jaja kurze klasy A']"},
    {"DO_WERYFIKATORA",
     "t=dbfread.DBF(d+'/WERYFIKA/tow.dbf',encoding='cp852'); b=open(d+'/WERYFIKA/TOWARY.TXT','rb').read(); "
     "print(len(list(t)) > 0, b.count(b'\\r\\n') == len(list(t)), b[30:31], b[44:45])",
     "True True b';' b';'"},
    {"KAS_KANTY",
     "a=glob.glob(d+'/OPERATOR/20*_*.TXT'); "
     "print(len(a), open(a[0],'rb').read().count(b'KASJER'), "
     "len(open(d+'/operator.txt','rb').read()))",
     "1 2 0"},
    {"UZGODNIJ_FA_N",
     "t=list(dbfread.DBF(sorted(glob.glob(d+'/*/*/zo.dbf'))[-1],encoding='cp852')); "
     "print(t[0]['OBWN'], "
     "t[0]['OBMA'])",
     "420.0 120.0"},
};

class Devices : public ::testing::TestWithParam<Road> {};

TEST_P(Devices, TheJobOnItsRoadThroughTheMaintenanceRun) {
    if (!have_dbfread()) GTEST_SKIP() << "python3-dbfread missing";
    const Road& road = GetParam();
    Station st(road.name);
    st.make_demo(road.name);
    st.start(false, "3");
    ASSERT_EQ(st.exit_code(std::chrono::seconds(60)), 0) << st.screen();
    EXPECT_EQ(st.read_tables(road.probe), std::string(road.expected) + "\n");
    EXPECT_EQ(st.slots().find('?'), std::string::npos) << "the slot is free again";
}

INSTANTIATE_TEST_SUITE_P(Roads, Devices, ::testing::ValuesIn(kRoads),
                         [](const ::testing::TestParamInfo<Road>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace vq5::e2e
