#include "cli/demo/demo_month_mix.h"

#include <algorithm>
#include <string_view>

namespace vq5::demo {

namespace {

constexpr int kFewestLines = 20;  // a document holds 20 to 30 lines, 25 on average
constexpr int kMoreLines = 11;
// Of each kind of flaw one line in 2,000, at least two in a month.
constexpr std::uint32_t kLinesPerFlaw = 2000;
constexpr std::uint32_t kFewestFlaws = 2;

int warehouse_no(char w) {
    return w - '1';
}

}  // namespace

bool kept_in(std::size_t item, char w) {
    switch (w) {
        case '1':
            return true;
        case '2':
            return item % 5 == 0;
        case '3':
            return item % 10 == 1;
        default:
            return false;
    }
}

MonthMix::MonthMix(std::span<const DemoItem> items, std::uint32_t lines, JulianDay first,
                   JulianDay last, std::uint32_t seed)
    : items_(items),
      lines_(lines),
      flawed_each_(std::max(kFewestFlaws, lines / kLinesPerFlaw)),
      stride_(std::max<std::uint32_t>(3, lines / flawed_each_)),
      first_(first),
      last_(last),
      rng_(seed ^ 0x0D0C5EEDu) {
    for (std::size_t i = 0; i < items.size(); ++i) {
        for (char w = '1'; w <= '3'; ++w) {
            if (kept_in(i, w)) kept_[warehouse_no(w)].push_back(i);
        }
    }
    // A month too short for its flaws keeps as many as fit.
    flawed_each_ = std::min(flawed_each_, lines_ / stride_);
}

DemoTypeNo MonthMix::pick_type() {
    // Of a hundred documents: sales most, deliveries, the till, transfers, fewer corrections,
    // a stocktaking now and then and the opening balance of a warehouse.
    static constexpr std::pair<int, DemoTypeNo> kShares[] = {
        {28, kInvoiceType},           {14, kReleaseType},    {14, kTillType},
        {16, kDeliveryType},          {10, kTransferType},   {6, kSaleCorrectionType},
        {5, kPurchaseCorrectionType}, {4, kStocktakingType}, {3, kOpeningType},
    };
    int r = rng_.below(100);
    for (const auto& [share, type] : kShares) {
        if (r < share) return type;
        r -= share;
    }
    return kInvoiceType;
}

double MonthMix::quantity(std::size_t item, DemoTypeNo type) {
    const bool weighed = std::string_view(items_[item].jm) == "kg";
    const double q = weighed ? (5 + rng_.below(150)) / 10.0 : 1 + rng_.below(40);
    switch (type) {
        case kDeliveryType:
        case kOpeningType:
            return q * 4;
        case kSaleCorrectionType:
        case kPurchaseCorrectionType:
            // Mostly goods given back (a return lowers the sale or the purchase), now and then
            // more of them after all.
            return rng_.below(4) == 0 ? q : -q;
        case kStocktakingType: {
            // What the count found more or less than the cards say.
            const double d = weighed ? (1 + rng_.below(30)) / 10.0 : 1 + rng_.below(5);
            return rng_.below(2) == 0 ? d : -d;
        }
        default:
            return q;
    }
}

LineFlaw MonthMix::flaw_of(std::uint32_t line) const {
    if (line / stride_ >= flawed_each_) return LineFlaw::none;
    const std::uint32_t at = line % stride_;
    if (at == stride_ / 3) return LineFlaw::other_month;
    if (at == 2 * stride_ / 3) return LineFlaw::blank_kto;
    return LineFlaw::none;
}

bool MonthMix::next(MixDocument& d) {
    if (drawn_ >= lines_ || items_.empty()) return false;
    d.type = pick_type();
    d.target = ' ';
    d.rate = 0;
    // Most documents of the main warehouse; a transfer links warehouse 1 with another one.
    const int w = rng_.below(10);
    d.warehouse = w < 7 ? '1' : w < 9 ? '2' : '3';
    const std::vector<std::size_t>* from = &kept_[warehouse_no(d.warehouse)];
    if (d.type == kTransferType) {
        if (d.warehouse == '1') {
            d.target = rng_.below(3) == 0 ? '3' : '2';
            from = &kept_[warehouse_no(d.target)];
        } else {
            d.target = '1';
        }
    }
    if (d.type == kDeliveryType && rng_.below(4) == 0) {
        d.rate = 4.1 + rng_.below(4000) / 10000.0;  // euro, as the bank gave it that day
    }
    const JulianDay days = last_ - first_ + 1;
    d.day = d.type == kOpeningType
                ? first_
                : first_ + static_cast<JulianDay>(static_cast<std::uint64_t>(drawn_) *
                                                  static_cast<std::uint64_t>(days) / lines_);
    const std::uint32_t n =
        std::min<std::uint32_t>(lines_ - drawn_, kFewestLines + rng_.below(kMoreLines));
    d.lines.clear();
    // Each line of another item, walking the warehouse's items in small random steps.
    std::size_t at = static_cast<std::size_t>(rng_.below(static_cast<int>(from->size())));
    for (std::uint32_t k = 0; k < n; ++k) {
        at = (at + 1 + static_cast<std::size_t>(rng_.below(5))) % from->size();
        const std::size_t item = (*from)[at];
        d.lines.push_back({item, quantity(item, d.type), flaw_of(drawn_ + k)});
    }
    drawn_ += n;
    return true;
}

}  // namespace vq5::demo
