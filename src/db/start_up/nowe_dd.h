// The station's work tables made anew and empty: the document buffer dd (and its code buffer
// dd_qr) at every start-up, so a document left half-prepared by a run that ended badly never
// leaks into the next one, and the settlement buffer at every maintenance run.
#pragma once

#include "platform/session/session.h"

namespace vq5::db {

// Work areas of the buffers.
inline constexpr int kDocumentBufferArea = 4;
inline constexpr int kCodeBufferArea = 14;
inline constexpr int kSettlementBufferArea = 77;

enum class StockLink {
    linked,    // moving in dd positions the stock-item table `as` on the line's item
    unlinked,  // a caller that moves `as` itself (the system's NOWE_DD with an argument)
};

// Recreates the document buffer of station STACJA empty (rob\dNN, or C:\ROB\dNN when
// C:\ROB.TXT exists; the folder is made when missing) and opens it exclusively in work area 4
// as `dd` with its index open but in physical order, linked to `as` on mag+indeks when `as`
// is open. At sites with KOD_QR.TXT the code buffer rob\dd_qrNN is recreated as well and left
// open as `dd_qr` in area 14 with its index. Work area 4 is current afterwards. False after
// the message "Plik <file> niedostepny" when a buffer cannot be made or opened.
bool NOWE_DD(Session& s, StockLink link);
bool NOWE_DD(Session& s);  // linked

// Recreates the settlement buffer rob\fa_nNN empty and leaves it closed (work area 77 is
// closed; the current area stays). False when it could not be made (TWORZ has said why).
bool create_settlement_buffer(Session& s);

}  // namespace vq5::db
