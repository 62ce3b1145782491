/*
 * Keeps one field's text as a byte string with a rule per position, 0 for a fixed byte; layout
 * builds both from the value's type and the picture. Typing, moves and deletions touch only
 * positions with a rule, shifting bytes within the run of editable positions around the cursor, so
 * fixed bytes never move. first_key_ lets the first key typed into a number or a clear_first field
 * blank the field. original_ is what changed() compares with and undo() returns to, and value()
 * reads the text back into the field's type.
 */
#include "platform/console/edit_buffer.h"

#include <algorithm>
#include <cctype>

#include "platform/runtime/date.h"
#include "platform/runtime/number_text.h"
#include "platform/runtime/text.h"

namespace vq5 {

namespace {

// Each '9' becomes a digit position; the points stay fixed.
constexpr std::string_view kDateMask = "99.99.9999";

bool is_digit(unsigned char c) {
    return c >= '0' && c <= '9';
}
bool is_letter(unsigned char c) {
    // Any byte at 0x80 or above counts as a letter, so the upper half of the code page passes 'A'
    // and 'N'.
    return std::isalpha(c) || c >= 0x80;
}
// Only ASCII a to z are raised; every other byte is returned unchanged.
unsigned char upper(unsigned char c) {
    return (c >= 'a' && c <= 'z') ? c - 32 : c;
}

// Lower-case template characters give the rule of their upper-case form; any other character gives
// 0, a fixed position that shows the mask character itself.
char text_rule(char m) {
    switch (m) {
        case '9':
        case '#':
        case 'A':
        case 'N':
        case 'X':
        case '!':
        case 'L':
        case 'Y':
            return m;
        case 'a':
        case 'n':
        case 'x':
        case 'l':
        case 'y':
            return static_cast<char>(upper(static_cast<unsigned char>(m)));
        default:
            return 0;
    }
}

}  // namespace

EditBuffer::EditBuffer(const Value& value, const Picture& picture) : picture_(picture) {
    layout(value);
    // Taken after layout, so original_ is the laid-out text, blanks and fixed bytes included.
    original_ = buffer_;
}

void EditBuffer::layout(const Value& value) {
    type_ = value.type();
    rules_.clear();
    buffer_.clear();
    tail_.clear();
    decimals_ = 0;
    switch (type_) {
        case Value::Type::number:
            layout_number(value);
            break;
        case Value::Type::date:
            for (char m : kDateMask) rules_.push_back(m == '9' ? '9' : 0);
            buffer_ = format_dmy(value.as_date());
            break;
        case Value::Type::logical: {
            // Only the first mask character decides: a mask starting with 'y' or 'Y' shows true as
            // "Y", any other as "T".
            const bool yes_no = !picture_.mask.empty() && upper(picture_.mask[0]) == 'Y';
            rules_.push_back(yes_no ? 'Y' : 'L');
            buffer_ = value.as_logical() ? (yes_no ? "Y" : "T") : (yes_no ? "N" : "F");
            break;
        }
        case Value::Type::text:
        case Value::Type::nil:
            // A nil value is edited as an empty text, which without a mask gives a field of width
            // 0.
            layout_text(value.is_text() ? value.as_text() : std::string());
            break;
    }
    // Every layout starts the cursor at the first editable position, re-arms the first-key
    // clearing and scrolls an @S field back to its start.
    pos_ = first_editable();
    first_key_ = true;
    offset_ = 0;
}

void EditBuffer::layout_number(const Value& value) {
    std::string mask = picture_.mask;
    if (mask.empty()) {
        mask.assign(10, '9');
        if (value.decimals() > 0) mask += "." + std::string(value.decimals(), '9');
    }
    const std::size_t point = mask.find('.');
    const std::size_t int_end = point == std::string::npos ? mask.size() : point;
    for (std::size_t i = 0; i < mask.size(); ++i) {
        const bool digit = mask[i] == '9' || mask[i] == '#';
        rules_.push_back(digit ? mask[i] : 0);
        buffer_.push_back(digit ? ' ' : mask[i]);
        // Only digit positions after the point count as decimals; without a point int_end is the
        // mask's size and decimals_ stays 0.
        if (digit && i > int_end) ++decimals_;
    }
    // The formatted number goes into the digit positions: the integer part from the right,
    // the decimals from the point on.
    const std::string t = number_text_for(value.as_number());
    // A text starting with '*' fills every digit position with '*'.
    const bool stars = !t.empty() && t.front() == '*';
    // Without decimal positions the whole text is the integer part, even if it holds a point.
    const std::size_t t_point = decimals_ > 0 ? t.find('.') : std::string::npos;
    const std::string int_part = t.substr(0, t_point);
    const std::string dec_part = t_point == std::string::npos ? "" : t.substr(t_point + 1);
    std::size_t taken = 0;
    // Walks the integer positions from the right. With mask "999.99" and a text such as " 12.50",
    // int_part " 12" fills positions 2, 1, 0 with '2', '1', ' ' and the next loop puts "50" after
    // the point, giving " 12.50".
    for (std::size_t i = int_end; i-- > 0;) {
        if (rules_[i] == 0) continue;
        const bool have = taken < int_part.size();
        buffer_[i] = stars ? '*' : have ? int_part[int_part.size() - 1 - taken] : ' ';
        ++taken;
    }
    std::size_t k = 0;
    for (std::size_t i = int_end; i < mask.size(); ++i) {
        if (rules_[i] == 0) continue;
        buffer_[i] = stars ? '*' : (k < dec_part.size() ? dec_part[k++] : ' ');
    }
    // A separator shows only after a digit.
    bool digit_seen = false;
    // With mask "9,999", 1234 shows as "1,234" while 5 shows the comma as a blank.
    for (std::size_t i = 0; i < int_end; ++i) {
        if (rules_[i] != 0 && is_digit(static_cast<unsigned char>(buffer_[i]))) digit_seen = true;
        if (mask[i] == ',') buffer_[i] = digit_seen ? ',' : ' ';
    }
}

void EditBuffer::layout_text(const std::string& s) {
    // A picture marked as a date forces the date mask on a text.
    const std::string mask = picture_.date ? std::string(kDateMask) : picture_.mask;
    if (mask.empty()) {
        // Without a mask every position takes any printable byte and the field is exactly as wide
        // as the text.
        rules_.assign(s.size(), 'X');
        buffer_ = s;
    } else {
        for (std::size_t i = 0; i < mask.size(); ++i) {
            const char rule = text_rule(mask[i]);
            rules_.push_back(rule);
            buffer_.push_back(rule ? (i < s.size() ? s[i] : ' ') : mask[i]);
        }
        // Bytes past the template are not shown but value() appends them again.
        if (s.size() > mask.size()) tail_ = s.substr(mask.size());
    }
    for (std::size_t i = 0; i < buffer_.size(); ++i) {
        if (rules_[i] == '!' || (rules_[i] != 0 && picture_.upper)) {
            buffer_[i] = static_cast<char>(upper(static_cast<unsigned char>(buffer_[i])));
        }
    }
}

std::string EditBuffer::number_text_for(double v) const {
    int digits = 0;
    for (char rule : rules_) {
        if (rule != 0) ++digits;
    }
    // Integer positions, plus a point and the decimals when there are any: 5 digit positions with
    // 2 decimals give 6.
    const int width = digits - decimals_ + (decimals_ > 0 ? decimals_ + 1 : 0);
    // With blank_zero, zero shows as blanks, which the layout turns into empty digit positions.
    if (picture_.blank_zero && v == 0) return std::string(static_cast<std::size_t>(width), ' ');
    return number_text(v, width, decimals_);
}

int EditBuffer::first_editable() const {
    return next_editable(-1);
}

int EditBuffer::next_editable(int p) const {
    for (int i = p + 1; i < width(); ++i) {
        if (rules_[static_cast<std::size_t>(i)] != 0) return i;
    }
    return width();
}

int EditBuffer::prev_editable(int p) const {
    // Clamping to width() lets a cursor past the end step back onto the last editable position.
    for (int i = std::min(p, width()) - 1; i >= 0; --i) {
        if (rules_[static_cast<std::size_t>(i)] != 0) return i;
    }
    return -1;
}

// Stops at the first fixed position: in a date run_end(0) is 1, before the first point.
int EditBuffer::run_end(int p) const {
    int e = p;
    while (editable(e + 1)) ++e;
    return e;
}

std::string EditBuffer::shown() const {
    // Only an @S width smaller than the text scrolls; otherwise the whole buffer is shown.
    if (picture_.scroll <= 0 || picture_.scroll >= width()) return buffer_;
    return buffer_.substr(static_cast<std::size_t>(offset_),
                          static_cast<std::size_t>(picture_.scroll));
}

int EditBuffer::cursor_column() const {
    // A cursor past the end is shown on the last column.
    const int p = std::min(pos_, std::max(width() - 1, 0));
    return p - offset_;
}

// May rewrite c: it is raised by '!' or an upper picture, and logical keys become the field's own
// letters. Rules with no case below, such as 'X', take any byte from 32 on.
bool EditBuffer::accepts(int p, unsigned char& c) const {
    if (!editable(p) || c < 32) return false;
    const bool number = type_ == Value::Type::number;
    switch (rules_[static_cast<std::size_t>(p)]) {
        case '9':
            // A '9' position takes a sign only in a number; '#' takes a blank or a sign in any
            // field.
            if (!(is_digit(c) || (number && (c == '-' || c == '+')))) return false;
            break;
        case '#':
            if (!(is_digit(c) || c == ' ' || c == '-' || c == '+')) return false;
            break;
        case 'A':
            if (!is_letter(c)) return false;
            break;
        case 'N':
            if (!(is_letter(c) || is_digit(c))) return false;
            break;
        case 'L': {
            const unsigned char u = upper(c);
            if (u != 'T' && u != 'F' && u != 'Y' && u != 'N') return false;
            // Y and T both store as 'T', N and F as 'F'; 'Y' fields store 'Y' or 'N' the same way.
            c = (u == 'T' || u == 'Y') ? 'T' : 'F';
            return true;
        }
        case 'Y': {
            const unsigned char u = upper(c);
            if (u != 'T' && u != 'F' && u != 'Y' && u != 'N') return false;
            c = (u == 'T' || u == 'Y') ? 'Y' : 'N';
            return true;
        }
        case '!':
            c = upper(c);
            break;
        default:
            break;
    }
    if (picture_.upper) c = upper(c);
    return true;
}

// Fixed bytes such as a number's point are kept; only editable positions are blanked.
void EditBuffer::clear_for_first_key() {
    for (std::size_t i = 0; i < buffer_.size(); ++i) {
        if (rules_[i] != 0) buffer_[i] = ' ';
    }
    pos_ = first_editable();
}

// Right-aligns the typed integer digits against the point and moves the cursor to the first
// decimal. With mask "99999.99", typing 1, 2 gives "12   .  ", which becomes "   12.  " with the
// cursor at 6.
void EditBuffer::to_decimal_point() {
    const std::size_t point = buffer_.find('.');
    if (point == std::string::npos) return;
    std::string digits;
    for (std::size_t i = 0; i < point; ++i) {
        if (rules_[i] != 0 && buffer_[i] != ' ') digits.push_back(buffer_[i]);
    }
    long j = static_cast<long>(digits.size()) - 1;
    for (long i = static_cast<long>(point) - 1; i >= 0; --i) {
        if (rules_[static_cast<std::size_t>(i)] == 0) continue;
        buffer_[static_cast<std::size_t>(i)] = j >= 0 ? digits[static_cast<std::size_t>(j--)] : ' ';
    }
    pos_ = next_editable(static_cast<int>(point));
}

bool EditBuffer::type(unsigned char c, bool insert) {
    const bool number = type_ == Value::Type::number;
    if (number && (c == '.' || c == ',')) {
        // A number without decimal positions refuses the point or comma.
        if (decimals_ == 0) return false;
        first_key_ = false;
        to_decimal_point();
        return true;
    }
    if (pos_ >= width()) return false;
    if (first_key_ && (number || picture_.clear_first)) {
        unsigned char probe = c;
        // The probe keeps the old text when the first key would be refused anyway, so a wrong
        // first key does not blank the field.
        if (accepts(first_editable(), probe)) clear_for_first_key();
    }
    first_key_ = false;
    if (!accepts(pos_, c)) return false;
    const bool overstrike = type_ == Value::Type::date || type_ == Value::Type::logical;
    if (insert && !overstrike) {
        // Insert shifts the run right from the cursor up to run_end; the byte at the end of the
        // run is lost.
        for (int i = run_end(pos_); i > pos_; --i) {
            buffer_[static_cast<std::size_t>(i)] = buffer_[static_cast<std::size_t>(i - 1)];
        }
    }
    buffer_[static_cast<std::size_t>(pos_)] = static_cast<char>(c);
    pos_ = next_editable(pos_);
    keep_in_view();
    return true;
}

void EditBuffer::keep_in_view() {
    // Without an @S window narrower than the text the view never scrolls.
    if (picture_.scroll <= 0 || picture_.scroll >= width()) {
        offset_ = 0;
        return;
    }
    const int p = std::min(pos_, width() - 1);
    if (p < offset_) offset_ = p;
    // Scrolls just far enough that the cursor is on the last shown column.
    if (p >= offset_ + picture_.scroll) offset_ = p - picture_.scroll + 1;
}

void EditBuffer::moved(int p) {
    // Targets of -1 or width() from the searches leave the cursor where it was, but the first-key
    // clearing still ends.
    if (p >= 0 && p < width()) pos_ = p;
    first_key_ = false;
    keep_in_view();
}

void EditBuffer::left() {
    moved(prev_editable(pos_));
}

void EditBuffer::right() {
    moved(next_editable(pos_));
}

void EditBuffer::home() {
    moved(first_editable());
}

void EditBuffer::end() {
    int last = -1;
    for (int i = 0; i < width(); ++i) {
        if (editable(i) && buffer_[static_cast<std::size_t>(i)] != ' ') last = i;
    }
    if (last < 0) {
        moved(first_editable());
        return;
    }
    const int after = next_editable(last);
    // The cursor goes just after the last nonblank byte, or onto it when no editable position
    // follows; an empty field goes to its start.
    moved(after < width() ? after : last);
}

void EditBuffer::word_left() {
    int p = prev_editable(pos_);
    while (p > 0 && buffer_[static_cast<std::size_t>(p)] == ' ') p = prev_editable(p);
    while (p > 0 && editable(p - 1) && buffer_[static_cast<std::size_t>(p - 1)] != ' ') --p;
    moved(p);
}

void EditBuffer::word_right() {
    int p = pos_;
    while (editable(p) && buffer_[static_cast<std::size_t>(p)] != ' ') p = next_editable(p);
    while (editable(p) && buffer_[static_cast<std::size_t>(p)] == ' ') p = next_editable(p);
    // When no word follows, the cursor stays where it was.
    moved(p < width() ? p : pos_);
}

void EditBuffer::delete_char() {
    first_key_ = false;
    if (!editable(pos_)) return;
    const int e = run_end(pos_);
    // Pulls the rest of the run one left and blanks its last position; fixed bytes after the run
    // are not touched.
    for (int i = pos_; i < e; ++i) {
        buffer_[static_cast<std::size_t>(i)] = buffer_[static_cast<std::size_t>(i + 1)];
    }
    buffer_[static_cast<std::size_t>(e)] = ' ';
}

void EditBuffer::backspace() {
    const int p = prev_editable(pos_);
    first_key_ = false;
    // At the first editable position Backspace does nothing.
    if (p < 0) return;
    pos_ = p;
    delete_char();
    keep_in_view();
}

void EditBuffer::delete_word_right() {
    first_key_ = false;
    if (!editable(pos_)) return;
    const int e = run_end(pos_);
    // The word under the cursor, then the blanks up to the next word.
    for (int n = pos_; n <= e && buffer_[static_cast<std::size_t>(pos_)] != ' '; ++n) delete_char();
    for (int n = pos_; n <= e && buffer_[static_cast<std::size_t>(pos_)] == ' '; ++n) {
        bool rest_blank = true;
        for (int i = pos_; i <= e; ++i) {
            if (buffer_[static_cast<std::size_t>(i)] != ' ') rest_blank = false;
        }
        // Stops once only blanks remain in the run, as deleting them would change nothing.
        if (rest_blank) break;
        delete_char();
    }
}

void EditBuffer::delete_to_end() {
    first_key_ = false;
    // Blanks every editable position from the cursor to the end of the field, across fixed bytes.
    for (int i = pos_; i < width(); ++i) {
        if (editable(i)) buffer_[static_cast<std::size_t>(i)] = ' ';
    }
}

void EditBuffer::restart() {
    pos_ = first_editable();
    first_key_ = true;
    keep_in_view();
}

void EditBuffer::undo() {
    buffer_ = original_;
    moved(first_editable());
}

std::optional<Value> EditBuffer::value() const {
    switch (type_) {
        case Value::Type::number: {
            std::string digits;
            for (std::size_t i = 0; i < buffer_.size(); ++i) {
                const char c = buffer_[i];
                // Digits, signs and the fixed point are collected; commas and other fixed bytes
                // are dropped.
                if ((rules_[i] != 0 && c != ' ') || (rules_[i] == 0 && c == '.')) {
                    digits.push_back(c);
                }
            }
            const std::optional<double> n = parse_number_text(digits);
            // Unreadable text gives 0, with the field's decimals.
            return Value::number(n ? *n : 0.0, decimals_);
        }
        case Value::Type::date: {
            const std::optional<JulianDay> d = parse_dmy(buffer_);
            // A date text that parse_dmy refuses gives nullopt.
            if (!d) return std::nullopt;
            return Value::date(*d);
        }
        case Value::Type::logical:
            return Value::logical(!buffer_.empty() && (buffer_[0] == 'T' || buffer_[0] == 'Y'));
        case Value::Type::text:
        case Value::Type::nil:
            break;
    }
    // A text's value includes the fixed mask bytes shown between its positions, followed by the
    // kept tail.
    return Value::text(buffer_ + tail_);
}

void EditBuffer::set_value(const Value& value) {
    layout(value);
    // The written value becomes the new original, so changed() and undo() measure from it.
    original_ = buffer_;
}

}  // namespace vq5
