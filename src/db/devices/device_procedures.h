// The device, form and counter jobs by the names the start-up open, the maintenance run and
// the viewer call them: TWORZ_AKC, INIT_NTX_AKC, INIT_DBF_AKC, UZGODNIJ_FA_N, ZER_WNMA,
// UZGOD_FA_N, WAL_INI_DRUK, FUN_CMR, TWORZ_CMR, FUN_ZEBRA, TWORZ_ZEBRA, DO_WERYFIKATORA,
// JEST_WERYFIKATOR and KAS_KANTY. (The verifier export COPY_TXT is registered with the report
// copies of the same name.)
#pragma once

#include "platform/runtime/procedures.h"

namespace vq5::db::devices {

void register_device_procedures(Procedures& procedures);

}  // namespace vq5::db::devices
