// How the simulated board cuts the PC's byte stream into commands, above all where an LCD
// text of any number of lines ends.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "command_decoder.h"
#include "command_text.h"

namespace kelvo::sim {
namespace {

using std::chrono::milliseconds;
using namespace std::string_literals;

// Bytes that arrive after a pause (0: back to back with what came before).
struct Arrival {
    // Counted from the previous arrival; all bytes of one arrival carry the same time.
    int pause_ms;
    std::string bytes;
};

struct FramingCase {
    const char* name;
    std::vector<Arrival> stream;
    std::vector<std::string> commands;  // as the board's journal words them
    // Bytes that ended up in no command. The default makes a row that leaves it out claim that
    // nothing was dropped.
    std::uint64_t ignored = 0;
};

void PrintTo(const FramingCase& c, std::ostream* out) {
    *out << c.name;
}

// Feeds the stream with its pauses, letting every deadline that falls into a pause expire
// on time, and ends with a long quiet line.
std::vector<std::string> Decode(CommandDecoder& decoder, const std::vector<Arrival>& stream) {
    // Commands completed by a byte and those completed by a deadline go into one list, in the
    // order the decoder gives them out.
    std::vector<std::string> commands;
    const auto take = [&](std::vector<Command> done) {
        for (const Command& command : done) commands.push_back(DescribeCommand(command));
    };
    // Time is simulated and nothing sleeps, so pauses are exact and a slow machine cannot change
    // the outcome.
    TimePoint now{};
    const auto wait = [&](milliseconds pause) {
        const TimePoint until = now + pause;
        // The deadline is asked for again on each round, because an expiry may set a new one
        // within the same pause. One that falls exactly on the end of the pause still expires
        // before the next byte.
        while (decoder.Deadline() && *decoder.Deadline() <= until) {
            // The clock stops at the deadline itself, so the decoder sees the expiry when it was
            // due and not at the end of the pause.
            now = *decoder.Deadline();
            take(decoder.Expire(now));
        }
        // Moves on to the end of the pause even if no deadline fell into it, so the next byte gets
        // the right time.
        now = until;
    };
    for (const Arrival& arrival : stream) {
        wait(milliseconds(arrival.pause_ms));
        for (const char byte : arrival.bytes)
            take(decoder.Feed(static_cast<std::uint8_t>(byte), now));
    }
    // Commands that only silence can settle come out here, such as the \"?\" that directly follows
    // an LCD text.
    wait(milliseconds(1000));
    return commands;
}

class FramingTest : public ::testing::TestWithParam<FramingCase> {};

TEST_P(FramingTest, FindsTheCommands) {
    CommandDecoder decoder;
    EXPECT_EQ(Decode(decoder, GetParam().stream), GetParam().commands);
    EXPECT_EQ(decoder.IgnoredBytes(), GetParam().ignored);
    // After the long quiet the decoder must be waiting for nothing; a deadline left over would
    // mean a command still half open.
    EXPECT_FALSE(decoder.Deadline());
}

// What the journal says for the bytes \"Da\\nb\\n\": two lines, each ended by a line feed.
const std::string kLcdAB = "D  LCD \"a\" / \"b\"";

// Streams with zero bytes need the s suffix, since a plain literal would end at the first NUL. The
// clock bytes 00 00 A8 C0 are 43200 seconds, high byte first, hence 12:00:00. DAC mode 01 takes
// one level and 03 two; the unknown 07 also swallows two, as nothing is counted as ignored. In
// \"Dab\\nPR\" the second line never ends, so the D is given up and the rest read again: D, a, b
// and the line feed make the 4 ignored bytes, and PR runs.
INSTANTIATE_TEST_SUITE_P(
    Streams, FramingTest,
    ::testing::Values(
        FramingCase{"every_plain_command_back_to_back",
                    {{0, "?XL0L3PRAR"s + "AF\x02"s + "T\0\0\xA8\xC0"s + "Q"}},
                    {"?  identity", "X  crystal", "L0  LED1 on", "L3  LED2 off",
                     "PR  registers read", "AR  ADC read", "AF 02  reference IntRef",
                     "T  clock set to 12:00:00", "Q  the PC said goodbye"}},
        FramingCase{
            "register_write_takes_twelve_bytes_whatever_they_are",
            {{0, "PW\n\0D?\x01\x02\x03\x04\x05\x06\x07\x08?"s}},
            {"PW  PORT 0A 00 44 3F  DDR 01 02 03 04  PIN 05 06 07 08 (ignored)", "?  identity"}},
        FramingCase{"dac_mode_tells_how_many_levels_follow",
                    {{0, "V\0V\x01\x80V\x03\x10\xF0V\x07\x01\x02?"s}},
                    {"V 00  DAC off", "V 01  DAC level 128", "V 03  DAC triangle 16..240",
                     "V 07  DAC mode unknown, off", "?  identity"}},
        FramingCase{"two_lcd_lines_then_the_dac_at_once",
                    {{0, "Da\nb\nV\0V\x01\x80"s}},
                    {kLcdAB, "V 00  DAC off", "V 01  DAC level 128"}},
        FramingCase{"fewer_lines_padded_by_the_pc", {{0, "D \n \n"}}, {"D  LCD \" \" / \" \""}},
        FramingCase{"third_and_fourth_lines_are_taken_even_when_they_look_like_commands",
                    {{0, "Da\nb\n?c\nPR\n"}, {60, "?"}},
                    {kLcdAB, "D  one more line, not shown: \"?c\"",
                     "D  one more line, not shown: \"PR\"", "?  identity"}},
        // The program sends the whole memo again after every keystroke, one opening each, so
        // a fast typist's texts follow each other with no pause: each one is shown.
        FramingCase{"lcd_texts_typed_fast_each_replace_the_last",
                    {{0, "DH\nx\n"}, {30, "DHe\nx\n"}, {0, "DHel\nx\n"}},
                    {"D  LCD \"H\" / \"x\"", "D  LCD \"He\" / \"x\"", "D  LCD \"Hel\" / \"x\""}},
        FramingCase{"lcd_text_sent_again_after_further_lines",
                    {{0, "Da\nb\nc\nDd\ne\n"}},
                    {kLcdAB, "D  one more line, not shown: \"c\"", "D  LCD \"d\" / \"e\""}},
        FramingCase{"third_line_beginning_with_d_stays_a_further_line",
                    {{0, "Da\nb\nDemo\n"}, {60, "?"}},
                    {kLcdAB, "D  one more line, not shown: \"Demo\"", "?  identity"}},
        FramingCase{"line_beginning_with_d_within_the_text_is_text",
                    {{0, "DDemo\nDone\n"}},
                    {"D  LCD \"Demo\" / \"Done\""}},
        FramingCase{"empty_lines_are_lines",
                    {{0, "D\n\n\n"}},
                    {"D  LCD \"\" / \"\"", "D  one more line, not shown: \"\""}},
        FramingCase{"tab_stays_in_the_text", {{0, "Da\tb\nc\td\n"}}, {"D  LCD \"a.b\" / \"c.d\""}},
        FramingCase{"command_right_after_lcd_answered_once_the_pc_waits",
                    {{0, "Da\nb\n?"}},
                    {kLcdAB, "?  identity"}},
        FramingCase{"led_commands_right_after_lcd",
                    {{0, "Da\nb\nL0L3"}},
                    {kLcdAB, "L0  LED1 on", "L3  LED2 off"}},
        FramingCase{"long_further_line_is_never_read_as_commands",
                    {{0, "Da\nb\n" + std::string(70, '?')}},
                    {kLcdAB}},
        FramingCase{"lcd_cut_short_changes_nothing_and_its_line_is_read_again",
                    {{0, "Dab\nPR"}},
                    {"PR  registers read"},
                    4},
        FramingCase{"command_left_by_an_lcd_text_cut_short_ends_with_the_same_pause",
                    {{0, "DT"}, {50, "?"}},
                    {"?  identity"},
                    2},
        FramingCase{"stray_d_before_a_dac_command",
                    {{0, "DV\0V\x01\x20"s}},
                    {"V 00  DAC off", "V 01  DAC level 32"},
                    1},
        FramingCase{"unfinished_command_dropped_after_a_pause",
                    {{0, "T\0\0"s}, {60, "?"}},
                    {"?  identity"},
                    3},
        FramingCase{"stray_letter_gives_way_to_the_next_command",
                    {{0, "L?AX"}},
                    {"?  identity", "X  crystal"},
                    2},
        FramingCase{"unknown_bytes_ignored", {{0, "\xFFZz\n?"}}, {"?  identity"}, 4}),
    [](const auto& info) { return std::string(info.param.name); });

// Together with the table this brackets the gap: 40 ms between P and R keeps the command, while a
// row above drops an unfinished one after 50 ms. A change to the gap has to stay between the two.
TEST(CommandDecoder, PauseInsideACommandShorterThanTheGapKeepsIt) {
    CommandDecoder decoder;
    EXPECT_EQ(Decode(decoder, {{0, "P"}, {40, "R"}}),
              std::vector<std::string>{"PR  registers read"});
}

}  // namespace
}  // namespace kelvo::sim
