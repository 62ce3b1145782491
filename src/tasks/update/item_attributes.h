// Single attributes of the stock items corrected from a delivered table or from the items
// themselves: the VAT rate from asss_vat.dbf, the customs tariff code from asss_cn.dbf or from
// warehouse "2", and the classification symbol of the "DOZO" goods groups. Their input stays,
// so each runs again at every start until it is taken away.
#pragma once

#include "platform/session/session.h"

namespace vq5::tasks::update {

// PODATEK0 of every item from the asss_vat.dbf record of its warehouse and code. False when
// the input cannot be had or lacks a field it reads (nothing written then).
bool REP_VAT(Session& s);

// KOD_CN of every item, in every warehouse, from the first filled asss_cn.dbf record of its
// code.
bool REP_KOD_CN(Session& s);

// KOD_CN of the items of the other warehouses from the item of the same code in warehouse "2",
// through a copy of warehouse "2" in the station's own ROB\as<n>.dbf.
bool REP_2_ALL(Session& s);

// SWW "DOZO" for every item whose goods group holds the letters DOZO.
bool REP_SWW(Session& s);

}  // namespace vq5::tasks::update
