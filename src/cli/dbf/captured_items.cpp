#include "cli/dbf/captured_items.h"

#include "cli/dbf/same_bytes.h"

namespace vq5::dbf_tool {

namespace {

// How many items ahead a record's gathered key is asked for: enough to cover the wait for
// memory, since records come in key order, scattered over the gathered keys.
constexpr std::size_t kAhead = 16;

}  // namespace

CapturedItems::CapturedItems(std::size_t key_size, std::uint32_t expected) : key_size_(key_size) {
    recnos_.reserve(expected);
    keys_.reserve(expected);
}

void CapturedItems::add(std::string_view key, std::uint32_t recno) {
    if (key.size() != key_size_) {
        clean_ = false;
        return;
    }
    recnos_.push_back(recno);
    keys_.push_back(key.data());
}

std::vector<table::Task> CapturedItems::match_tasks(const RecordKeys& keys, std::uint32_t count,
                                                    std::size_t pieces) {
    pieces_.clear();
    complete_ = clean_ && image_ && recnos_.size() == count && keys.key_size == key_size_;
    std::vector<table::Task> tasks;
    if (!complete_ || pieces == 0) return tasks;
    pieces_.resize(pieces);
    for (std::size_t i = 0; i < pieces; ++i) {
        Piece& piece = pieces_[i];
        piece.from = recnos_.size() * i / pieces;
        piece.to = recnos_.size() * (i + 1) / pieces;
        tasks.push_back([this, &keys, count, &piece] { match_piece(keys, count, piece); });
    }
    return tasks;
}

void CapturedItems::match_piece(const RecordKeys& keys, std::uint32_t count, Piece& piece) const {
    piece.met.assign(std::size_t{count} / 64 + 1, 0);
    for (std::size_t i = piece.from; i < piece.to; ++i) {
        if (i + kAhead < piece.to) {
            const std::uint32_t ahead = recnos_[i + kAhead];
            if (ahead != 0 && ahead <= count) __builtin_prefetch(keys.of(ahead).data());
        }
        const std::uint32_t r = recnos_[i];
        if (r == 0 || r > count) return;
        std::uint64_t& word = piece.met[r / 64];
        const std::uint64_t bit = std::uint64_t{1} << (r % 64);
        if ((word & bit) != 0) return;
        word |= bit;
        if (!same_bytes(keys.of(r).data(), keys_[i], key_size_)) return;
    }
    piece.sound = true;
}

bool CapturedItems::matched() const {
    if (!complete_ || pieces_.empty()) return false;
    // No record met in two pieces: with as many items as records, every record was met.
    std::vector<std::uint64_t> all(pieces_.front().met.size(), 0);
    for (const Piece& piece : pieces_) {
        if (!piece.sound) return false;
        for (std::size_t w = 0; w < all.size(); ++w) {
            if ((all[w] & piece.met[w]) != 0) return false;
            all[w] |= piece.met[w];
        }
    }
    return true;
}

}  // namespace vq5::dbf_tool
