// A key expression turned into byte copies: most keys of the warehouse are text fields joined
// by '+', DTOS of a date, STR of the record number or of a number field, UPPER, DESCEND,
// SUBSTR of a field, literals and IIF on a field compared with a text ("rd+nrd+lp",
// "DTOS(data)+IIF(r_p="P","A",r_p)+s_z+rd+nrd+lp", "mag+indeks+STR(RECNO(),6)"). Those
// parts are taken straight from the record's bytes; every other part (a sum of numbers, a
// field of another area) is left to the expression's evaluator, part by part, and so is a
// part whose bytes are not what the evaluator would give back as they are (a date field
// holding no date, a number written other than STR writes it). The keys are the very bytes
// the evaluator gives, for every record; the test against the evaluator holds every key of
// the catalogue to that.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vq5::table {

class KeyExpr;
class RecordSource;

class KeyPlan {
  public:
    // The plan of a compiled expression against the layout it was compiled with; null when
    // the layout gives no record bytes or no part of the key can be read from them.
    static std::shared_ptr<const KeyPlan> make(const KeyExpr& expr, const RecordSource& layout);

    // Record length the plan was made for: other bytes go to the evaluator.
    std::size_t record_length() const { return record_length_; }
    // Every part comes from the bytes (no part is evaluated for any record shape).
    bool bytes_only() const { return bytes_only_; }

    // Writes the expression's key_size() bytes of the key of `bytes` (the whole record,
    // deletion flag first). Parts the bytes cannot give are evaluated on `record`, which
    // must stand on the same record.
    void key(const KeyExpr& expr, std::string_view bytes, const RecordSource& record,
             char* out) const;

    struct Step;

  private:
    void run(const std::vector<Step>& steps, const KeyExpr& expr, const char* bytes,
             const RecordSource& record, char* out) const;

    std::vector<Step> steps_;
    std::size_t record_length_ = 0;
    bool bytes_only_ = true;
};

struct KeyPlan::Step {
    enum class Kind {
        copy,      // record bytes as they are
        literal,   // a fixed text
        date,      // DTOS of a date field: its bytes when they hold a date or nothing
        recno,     // STR(RECNO(), width)
        number,    // STR of a number field written as STR writes it
        upper,     // the bytes written so far at `to`, a-z made A-Z
        descend,   // the bytes written so far at `to`, each turned into 256 - byte
        choice,    // IIF on a field compared with a text
        evaluate,  // the evaluator's bytes of one part
    };
    Kind kind = Kind::copy;
    std::size_t from = 0;   // record offset
    std::size_t to = 0;     // key offset
    std::size_t width = 0;  // bytes written
    // number: the field's width and decimals; choice: how the field is compared
    std::size_t field_width = 0;
    int decimals = 0;
    enum class Test { begins, same, not_begins, evaluated } test = Test::begins;
    std::string text;  // literal: the text; choice: the text compared with
    int node = -1;     // evaluate: the part; choice with Test::evaluated: the condition
    std::vector<Step> yes, no;
};

}  // namespace vq5::table
