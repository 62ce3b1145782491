#include "ui/message_window.h"

#include "platform/console/draw.h"
#include "platform/console/key_codes.h"
#include "platform/runtime/text.h"
#include "ui/message_area.h"

namespace vq5::ui {

namespace {

constexpr Attr kGreyFrame = kBlackOnGrey;
constexpr Attr kWhiteOnRed = make_attr(kGrey + kBright, kRed);
constexpr Attr kYellowText = make_attr(kBrown + kBright, kBlack);
constexpr Attr kLightRedText = make_attr(kRed + kBright, kBlack);

// The answer box of a question: overlaps the big frame's bottom edge and hangs one row below.
constexpr Rect kAnswerBox{18, 37, 20, 65};
constexpr int kAnswerRow = 19;
constexpr int kPromptCol = 38;
constexpr std::string_view kPrompt = "      [T/N]  ? ";
constexpr int kAnswerCol = kPromptCol + static_cast<int>(kPrompt.size());  // 53

// What a call changes and must leave as it found it.
struct Remembered {
    explicit Remembered(Console& c) : row(c.row()), col(c.col()), colours(c.colours()) {}
    int row;
    int col;
    ColourSet colours;
};

void draw_box(Console& console, Attr frame) {
    clear_rect(console.screen(), kMessageBox, kDefaultAttr);
    draw_frame(console.screen(), kMessageBox, FrameStyle::double_line, frame);
}

void write_centred(Console& console, std::string_view text, Attr attr) {
    console.say(kMessageRow, centred_column(static_cast<int>(text.size())), text, attr);
}

}  // namespace

bool OKNO_(Console& console, std::string_view text, const Value& mode) {
    const Remembered before(console);
    const bool waits = mode.is_nil() || mode.is_number();
    const double n = mode.is_number() ? mode.as_number() : 1.0;
    const bool red = mode.is_number() && n != 1.0;
    console.narrate(text);

    SavedRect saved;
    if (waits) saved = console.save(kMessageSaved);
    draw_box(console, red ? kWhiteOnRed : kGreyFrame);
    write_centred(console, text, !red ? kWhiteOnBlack : n == 0 ? kYellowText : kLightRedText);
    console.note_message(text);

    if (waits) {
        if (n == 0) {
            console.wait_key();
        } else {
            // A negative time waits for nothing.
            console.wait_key_for(n);
        }
    } else {
        console.flush();  // the notice is seen while the work it announces goes on
    }

    console.set_colours(before.colours);
    if (waits) console.restore(saved);
    console.set_cursor(before.row, before.col);
    return true;
}

bool OKNO(Console& console, std::string_view question, std::string_view default_answer) {
    // Nobody is there to answer: "N" changes least (a reconciliation not made, a retry given
    // up), whatever Enter would have given.
    if (console.unattended()) {
        console.narrate(std::string(question) + " -> N");
        return false;
    }
    const Remembered before(console);
    const SavedRect saved = console.save(kMessageSaved);
    draw_box(console, kGreyFrame);
    const bool add_question = begins_with(upper_az(question), "CZY DODAC");
    write_centred(console, question, add_question ? kYellowText : kWhiteOnBlack);

    clear_rect(console.screen(), kAnswerBox, kDefaultAttr);
    draw_frame(console.screen(), kAnswerBox, FrameStyle::single, kDefaultAttr);
    console.show_cursor(true);
    console.say(kAnswerRow, kPromptCol, kPrompt, kDefaultAttr);
    const std::string answer_cell =
        default_answer.empty() ? std::string(" ") : std::string(default_answer.substr(0, 1));
    console.say(kAnswerRow, kAnswerCol, answer_cell,
                console.is_colour() ? kWhiteOnRed : kBlackOnGrey);
    console.set_cursor(kAnswerRow, kAnswerCol);

    const bool enter_answers = answer_cell != " ";
    std::string answer;
    for (;;) {
        const int key = console.wait_key();
        // After a hang-up nobody is there to answer: the default, or no when it is blank.
        if (console.interrupts().end_requested()) {
            answer = std::string(default_answer);
            break;
        }
        if (key == 'T' || key == 't' || key == 'N' || key == 'n') {
            answer = upper_az(std::string(1, static_cast<char>(key)));
            break;
        }
        if (key == key::kEnter && enter_answers) {
            answer = std::string(default_answer);
            break;
        }
    }

    console.set_colours(before.colours);
    console.restore(saved);
    console.set_cursor(before.row, before.col);
    return begins_with(answer, "T");
}

}  // namespace vq5::ui
