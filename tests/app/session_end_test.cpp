// The program's decisions at the end of a Windows session, message by message, as its windows
// hear them: the main window and, when open, the ADC chart's, each of which gets every message.

#include "session_end.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "table_rows.h"

namespace kelvo {

// GoogleTest finds this by argument-dependent lookup, which does not look into the unnamed
// namespace below, so it has to stay outside it. A mismatch then shows the four decisions by name.
void PrintTo(const SessionSteps& steps, std::ostream* out) {
    // The reply's integer value is the index, so the names must keep the order of the enumerators,
    // and a new enumerator needs a name here too.
    static constexpr const char* kReplies[] = {"False", "True", "WhetherSaved"};
    *out << "{goodbye " << steps.goodbye << ", save " << steps.save << ", finish " << steps.finish
         << ", reply " << kReplies[static_cast<int>(steps.reply)] << "}";
}

namespace {

using enum SessionMessage;

// What one message, or the outcome of a save asked for, brings.
struct Event {
    // Selects which fields count: a message uses all but saved, a save outcome uses saved alone.
    enum class Kind { Message, SaveOutcome } kind;
    SessionMessage message = Query;
    bool sent = true;
    bool closing = false;
    bool saved = false;
    // For a posted message these defaults are still compared, so it must bring no step at all.
    SessionSteps expected{};
};

Event Sent(SessionMessage message, SessionSteps expected) {
    return {.kind = Event::Kind::Message, .message = message, .expected = expected};
}

// Sent while a close of the window runs, its error box open.
Event SentWhileClosing(SessionMessage message, SessionSteps expected) {
    return {
        .kind = Event::Kind::Message, .message = message, .closing = true, .expected = expected};
}

Event Posted(SessionMessage message) {
    return {.kind = Event::Kind::Message, .message = message, .sent = false};
}

// Carries no expected steps: the effect of the outcome shows only in what the next message brings.
Event SaveWent(bool saved) {
    return {.kind = Event::Kind::SaveOutcome, .saved = saved};
}

// Equal in value to kNothing; the two names keep a refused query apart from a message that needs
// no action.
constexpr SessionSteps kNo{};
constexpr SessionSteps kNothing{};  // the reply to an end, or to a posted message, is 0
constexpr SessionSteps kYes{.reply = SessionReply::True};
// The answer depends on a save that has yet to run, so in the rows a SaveWent follows each of
// these.
constexpr SessionSteps kSave{.save = true, .reply = SessionReply::WhetherSaved};
constexpr SessionSteps kGoodbyeAndFinish{.goodbye = true, .finish = true};
// For an end that no successful save came before; after one, kGoodbyeAndFinish leaves the save
// out.
constexpr SessionSteps kWholeClose{.goodbye = true, .save = true, .finish = true};

struct SessionRow {
    const char* name;
    std::vector<Event> events;
};

class SessionEndTest : public ::testing::TestWithParam<SessionRow> {};

TEST_P(SessionEndTest, StepsForEachMessage) {
    // One object takes the whole row, so each expectation depends on the events before it, and no
    // state passes between rows.
    SessionEnd session;
    int number = 0;
    for (const Event& event : GetParam().events) {
        // Save outcomes are counted too: in the row where a failed save refuses, the second query
        // is event 3.
        ++number;
        if (event.kind == Event::Kind::SaveOutcome) {
            session.Saved(event.saved);
            continue;
        }
        // A mismatch does not stop the row, so one wrong step can bring further failures after it;
        // the first one reported is the one to start from.
        EXPECT_EQ(session.On(event.message, event.sent, event.closing), event.expected)
            << "event " << number;
    }
}

// A successful save answers later queries with True until the end is called off; then the next
// query saves afresh. A failed save answers nothing later: the next query asks for another. An end
// is acted on once: in end_without_a_query_runs_the_whole_close_once the save fails, yet the
// second end brings nothing and a late query gets True.
INSTANTIATE_TEST_SUITE_P(
    Messages, SessionEndTest,
    ::testing::Values(
        SessionRow{"query_saves_and_end_says_goodbye_and_finishes",
                   {Sent(Query, kSave), SaveWent(true), Sent(End, kGoodbyeAndFinish)}},
        SessionRow{"a_failed_save_refuses_and_a_later_query_tries_again",
                   {Sent(Query, kSave), SaveWent(false), Sent(Query, kSave), SaveWent(true),
                    Sent(End, kGoodbyeAndFinish)}},
        SessionRow{"called_off_keeps_running_and_a_later_query_saves_again",
                   {Sent(Query, kSave), SaveWent(true), Sent(CalledOff, kNothing),
                    Sent(Query, kSave), SaveWent(true), Sent(End, kGoodbyeAndFinish)}},
        SessionRow{"called_off_without_a_query_changes_nothing",
                   {Sent(CalledOff, kNothing), Sent(Query, kSave)}},
        SessionRow{
            "end_without_a_query_runs_the_whole_close_once",
            {Sent(End, kWholeClose), SaveWent(false), Sent(End, kNothing), Sent(Query, kYes)}},
        SessionRow{
            "posted_messages_do_nothing",
            {Posted(Query), Posted(End), Posted(CalledOff), Sent(Query, kSave), SaveWent(true),
             Posted(CalledOff), Posted(Query), Sent(End, kGoodbyeAndFinish), Posted(End)}},
        SessionRow{"a_close_under_way_refuses_and_keeps_the_window",
                   {SentWhileClosing(Query, kNo), SentWhileClosing(End, kNothing),
                    Sent(Query, kSave), SaveWent(true), Sent(End, kGoodbyeAndFinish)}},
        SessionRow{"a_close_begun_after_the_query_is_left_to_itself",
                   {Sent(Query, kSave), SaveWent(true), SentWhileClosing(Query, kNo),
                    SentWhileClosing(End, kNothing)}},
        SessionRow{"chart_open_saves_once_and_finishes_once",
                   {Sent(Query, kSave), SaveWent(true), Sent(Query, kYes),
                    Sent(End, kGoodbyeAndFinish), Sent(End, kNothing)}},
        SessionRow{"chart_open_called_off_at_both_windows",
                   {Sent(Query, kSave), SaveWent(true), Sent(Query, kYes),
                    Sent(CalledOff, kNothing), Sent(CalledOff, kNothing), Sent(Query, kSave)}},
        SessionRow{"chart_asked_after_a_failed_save_tries_again",
                   {Sent(Query, kSave), SaveWent(false), Sent(Query, kSave), SaveWent(false),
                    Sent(CalledOff, kNothing), Sent(CalledOff, kNothing), Sent(Query, kSave)}},
        SessionRow{"end_after_a_failed_save_runs_the_whole_close",
                   {Sent(Query, kSave), SaveWent(false), Sent(End, kWholeClose), SaveWent(true),
                    Sent(End, kNothing), Sent(Query, kYes)}}),
    RowName<SessionRow>);

}  // namespace
}  // namespace kelvo
