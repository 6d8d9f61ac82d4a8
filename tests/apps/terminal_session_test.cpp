// The console program on a real pseudo-terminal: each line is typed only once its prompt is
// on the screen, and the terminal echoes it, as a person at the keyboard would see it.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <utility>
#include <vector>

#include "run_command.hpp"

namespace {

struct Exchange {
  std::string prompt_end;  // the screen must end with this before the line is typed
  std::string typed;       // typed and sent with Enter
};

struct TerminalRun {
  std::string screen;  // what the terminal shows, with its CR LF line ends made LF
  int status;
  bool timed_out;
};

// Reads from the terminal until the screen ends with `suffix`, or until the program closes
// it when `suffix` is empty. Gives up after 20 s without output.
bool read_screen(int terminal, std::string& screen, const std::string& suffix) {
  for (;;) {
    if (!suffix.empty() && screen.size() >= suffix.size() &&
        screen.compare(screen.size() - suffix.size(), suffix.size(), suffix) == 0) {
      return true;
    }
    pollfd ready{terminal, POLLIN, 0};
    if (poll(&ready, 1, 20000) <= 0) return false;
    char chunk[4096];
    const ssize_t got = read(terminal, chunk, sizeof chunk);
    if (got <= 0) return suffix.empty();  // EIO once the program has ended
    for (ssize_t i = 0; i < got; ++i) {
      if (chunk[i] != '\r') screen.push_back(chunk[i]);
    }
  }
}

TerminalRun run_on_terminal(const std::vector<Exchange>& conversation) {
  int terminal = -1;
  const pid_t child = forkpty(&terminal, nullptr, nullptr, nullptr);
  if (child == 0) {
    if (chdir(IONPRED_DEMO_DIR) != 0) _exit(126);
    execl(IONPRED_EXE, IONPRED_EXE, static_cast<char*>(nullptr));
    _exit(127);
  }
  TerminalRun run{"", -1, false};
  for (const auto& step : conversation) {
    if (!read_screen(terminal, run.screen, step.prompt_end)) {
      run.timed_out = true;
      break;
    }
    const std::string line = step.typed + "\n";
    if (write(terminal, line.data(), line.size()) != static_cast<ssize_t>(line.size())) break;
  }
  if (!run.timed_out) run.timed_out = !read_screen(terminal, run.screen, "");
  if (run.timed_out) kill(child, SIGKILL);
  int raw = 0;
  waitpid(child, &raw, 0);
  close(terminal);
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return run;
}

const std::vector<Exchange> kFirstDay = {
    {"LATITUDE(-90.0^+90.0)=", "40"},
    {"LONGITUDE(0^359.999)=", "255"},
    {"YEAR=", "90"},
    {"DAY NUMBER=", "172"},
    {"TIME INTERVAL (MINUTES)=", "720"},
    {"Enter SUNSPOT NUMBER=", "100"},
};

TEST(TerminalSession, ScreenOfTheWorkedExample) {
  std::vector<Exchange> conversation = kFirstDay;
  conversation.push_back({"ANOTHER DAY?(Y/N)", "n"});
  const TerminalRun run = run_on_terminal(conversation);
  ASSERT_FALSE(run.timed_out) << run.screen;
  EXPECT_EQ(run.status, 0);

  // Everything after the banner's last, blank line: the cursor stood right after each
  // prompt's "=", the typed text follows it, and the blank lines are the ones after the day
  // number, interval and sunspot inputs and before the question.
  const std::string after_banner = std::string(75, ' ') + "\n";
  const std::size_t start = run.screen.find(after_banner);
  ASSERT_NE(start, std::string::npos) << run.screen;
  const std::string rows_of_the_day = run.screen.substr(run.screen.find("     0    0"));
  const std::string want_dialogue =
      "Enter LOCATION:LATITUDE(-90.0^+90.0)=40\n"
      "                LONGITUDE(0^359.999)=255\n"
      "Enter UNIVERSAL TIME:           YEAR=90\n"
      "                          DAY NUMBER=172\n"
      "\n"
      "             TIME INTERVAL (MINUTES)=720\n"
      "\n"
      "                Enter SUNSPOT NUMBER=100\n"
      "\n"
      "GEOLATITUDE=  40.000 GEOLONGITUDE= 255.000\n"
      "YEAR=1990 DAY= 172 SUNSPOT NUMBER= 100.000\n"
      "SUNRISE=   4.522 SUNSET=  19.528 (LT HOURS)\n"
      "-------------------------------------------\n"
      "UT HOUR MINUTE   foEp   foF1p   foF2p (MHz)\n";
  EXPECT_EQ(run.screen.substr(start + after_banner.size(), want_dialogue.size()), want_dialogue);

  // Three rows, one blank line, the question with the reply after it, and nothing more.
  const auto lines = lines_of(rows_of_the_day);
  ASSERT_EQ(lines.size(), 5u) << rows_of_the_day;
  EXPECT_EQ(lines[0].substr(0, 37 - 8), "     0    0     2.979   4.453");
  EXPECT_EQ(lines[1].substr(0, 37 - 8), "    12    0     1.793        ");
  EXPECT_EQ(lines[2].substr(0, 37 - 8), "    24    0     2.979   4.453");
  EXPECT_EQ(lines[3], "");
  EXPECT_EQ(lines[4], "DO YOU WANT TO CONTINUE FOR ANOTHER DAY?(Y/N)n");
  EXPECT_EQ(rows_of_the_day.back(), '\n');
}

TEST(TerminalSession, NextDayPromptStandsRightBelowAContinuingReply) {
  std::vector<Exchange> conversation = kFirstDay;
  conversation.push_back({"ANOTHER DAY?(Y/N)", "Y"});
  conversation.push_back({"DAY NUMBER=", "173"});
  conversation.push_back({"TIME INTERVAL (MINUTES)=", "1440"});
  conversation.push_back({"Enter SUNSPOT NUMBER=", "50"});
  conversation.push_back({"ANOTHER DAY?(Y/N)", "n"});
  const TerminalRun run = run_on_terminal(conversation);
  ASSERT_FALSE(run.timed_out) << run.screen;
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.screen.find("DO YOU WANT TO CONTINUE FOR ANOTHER DAY?(Y/N)Y\n"
                            "                          DAY NUMBER=173\n\n"),
            std::string::npos)
      << run.screen;
  EXPECT_NE(run.screen.find("YEAR=1990 DAY= 173 SUNSPOT NUMBER=  50.000\n"), std::string::npos);
}

TEST(TerminalSession, FailedReadReportsAndEnds) {
  const TerminalRun run = run_on_terminal({{"LATITUDE(-90.0^+90.0)=", "abc"}});
  ASSERT_FALSE(run.timed_out) << run.screen;
  EXPECT_EQ(run.status, 1);
  // Standard error is the same terminal: the report follows the echoed input.
  EXPECT_NE(run.screen.find("=abc\n\nrun-time error IN003: READ(CON)\n- "), std::string::npos)
      << run.screen;
}

}  // namespace
