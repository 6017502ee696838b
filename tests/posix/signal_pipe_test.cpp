// SignalPipe in this process: which signals it takes, what it leaves as it was, and what it
// gives back when it goes.

#include <gtest/gtest.h>

#include <csignal>
#include <stdexcept>

#include "signal_pipe.h"
#include "table_rows.h"

namespace kelvo {
namespace {

using kelvo::PrintTo;

// A signal handler may write an object of this type; an ordinary int gives no such guarantee.
volatile std::sig_atomic_t own_handler_calls = 0;

extern "C" void OwnHandler(int) {
    own_handler_calls = own_handler_calls + 1;
}

// With a null new action, sigaction only reports the current one and changes nothing.
struct sigaction ActionOf(int signal) {
    struct sigaction action {};
    sigaction(signal, nullptr, &action);
    return action;
}

void SetAction(int signal, void (*handler)(int), int flags) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = flags;
    sigaction(signal, &action, nullptr);
}

// What the program had for SIGUSR1 before it watched it.
struct BeforeRow {
    const char* name;
    void (*handler)(int);
    int flags;
};

// The constructor installs the row's action before the test body builds its pipe, so that action
// is what the pipe finds. The destructor puts the default back for the tests that follow.
class SignalPipeBeforeTest : public ::testing::TestWithParam<BeforeRow> {
  protected:
    SignalPipeBeforeTest() { SetAction(SIGUSR1, GetParam().handler, GetParam().flags); }
    ~SignalPipeBeforeTest() override { SetAction(SIGUSR1, SIG_DFL, 0); }
};

TEST_P(SignalPipeBeforeTest, ComesBackWhenThePipeGoes) {
    {
        SignalPipe pipe{SIGUSR1};
        const bool ignored = GetParam().handler == SIG_IGN;
        EXPECT_EQ(ActionOf(SIGUSR1).sa_handler == SIG_IGN, ignored);
        own_handler_calls = 0;
        // In a single-threaded process raise returns only after the handler has run, so the result
        // can be checked at once. With the default action still in place, SIGUSR1 would end the
        // test program.
        raise(SIGUSR1);
        EXPECT_EQ(pipe.Arrived(), !ignored) << "a signal ignored from the start never arrives";
        EXPECT_EQ(own_handler_calls, 0);
    }
    // The word struct is needed, because the function sigaction hides the type of the same name.
    const struct sigaction after = ActionOf(SIGUSR1);
    EXPECT_EQ(after.sa_handler, GetParam().handler);
    // Only these two flags are compared, as the system may report others. SA_NODEFER in the third
    // row shows that flags come back along with the handler.
    EXPECT_EQ(after.sa_flags & (SA_RESTART | SA_NODEFER), GetParam().flags);
}

INSTANTIATE_TEST_SUITE_P(Actions, SignalPipeBeforeTest,
                         ::testing::Values(BeforeRow{"default_action", SIG_DFL, 0},
                                           BeforeRow{"ignored_as_under_nohup", SIG_IGN, 0},
                                           BeforeRow{"a_handler_of_the_program", OwnHandler,
                                                     SA_NODEFER}),
                         RowName<BeforeRow>);

TEST(SignalPipe, ASecondOneIsRefusedAndTheFirstKeepsWatching) {
    {
        SignalPipe first{SIGUSR1};
        // SIGUSR2 differs from the first pipe's signal, so the refusal concerns a second pipe as
        // such, not a signal already taken.
        EXPECT_THROW(SignalPipe second{SIGUSR2}, std::logic_error);
        EXPECT_EQ(ActionOf(SIGUSR2).sa_handler, SIG_DFL) << "the refused one took no signal";
        raise(SIGUSR1);
        EXPECT_TRUE(first.Arrived());
    }
    // The first pipe went with its block, which makes room for a new one.
    SignalPipe after_the_first{SIGUSR1};
    raise(SIGUSR1);
    EXPECT_TRUE(after_the_first.Arrived());
}

}  // namespace
}  // namespace kelvo
