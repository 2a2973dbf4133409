// The terminal machine on a real pseudo-terminal: a child process gets the
// pty as its standard input and output, runs a machine, and reports back
// through a pipe while the test plays the terminal on the master side.
#include "platform/terminal/terminal_machine.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace brim {
namespace {

struct Input {
  int afterMs;  // since the child's machine took over the terminal
  std::string bytes;
  int signal = 0;  // instead of bytes: send this signal to the child
};

struct PtyRun {
  std::string output;  // everything the machine wrote to the terminal
  std::string report;  // what the child's body returned
  int status = 0;      // waitpid status of the child
  termios finalModes{};
};

bool rawModes(const termios& t) {
  return (t.c_lflag & (ICANON | ECHO | ISIG | IEXTEN)) == 0 && (t.c_iflag & (IXON | ICRNL)) == 0;
}
bool cookedModes(const termios& t) {
  return (t.c_lflag & (ICANON | ECHO | ISIG)) == (ICANON | ECHO | ISIG) && (t.c_iflag & IXON) != 0;
}

PtyRun runOnPty(const std::function<std::string(TerminalMachine&)>& body, const std::vector<Input>& input,
                const TerminalSettings& settings = {}) {
  PtyRun run;
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  EXPECT_GE(master, 0);
  grantpt(master);
  unlockpt(master);
  const std::string slaveName = ptsname(master);
  winsize ws{};
  ws.ws_row = 25;
  ws.ws_col = 80;
  ioctl(master, TIOCSWINSZ, &ws);
  int report[2];
  int ready[2];
  EXPECT_EQ(pipe(report), 0);
  EXPECT_EQ(pipe(ready), 0);
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    setsid();
    const int slave = open(slaveName.c_str(), O_RDWR);
    ioctl(slave, TIOCSCTTY, 0);
    dup2(slave, STDIN_FILENO);
    dup2(slave, STDOUT_FILENO);
    close(slave);
    close(master);
    close(report[0]);
    close(ready[0]);
    setenv("TERM", "xterm-256color", 1);
    setenv("LC_ALL", "C.UTF-8", 1);
    std::string text;
    {
      TerminalMachine m(settings);
      const char go = 1;
      ssize_t g = write(ready[1], &go, 1);  // bytes sent before raw mode would be cooked
      (void)g;
      text = m.started() ? body(m) : "not started";
    }
    termios after{};
    tcgetattr(STDIN_FILENO, &after);
    text += cookedModes(after) ? " | restored" : " | NOT restored";
    ssize_t w = write(report[1], text.data(), text.size());
    (void)w;
    _exit(0);
  }
  close(report[1]);
  close(ready[1]);
  pollfd r = {ready[0], POLLIN, 0};
  poll(&r, 1, 5000);
  close(ready[0]);
  const auto start = std::chrono::steady_clock::now();
  auto elapsedMs = [&] {
    return static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
  };
  size_t next = 0;
  bool childDone = false;
  while (!childDone && elapsedMs() < 10000) {
    while (next < input.size() && input[next].afterMs <= elapsedMs()) {
      if (input[next].signal != 0) {
        kill(child, input[next].signal);
      } else {
        ssize_t w = write(master, input[next].bytes.data(), input[next].bytes.size());
        (void)w;
      }
      ++next;
    }
    pollfd p = {master, POLLIN, 0};
    if (poll(&p, 1, 10) > 0 && (p.revents & POLLIN) != 0) {
      char buf[4096];
      const ssize_t n = read(master, buf, sizeof buf);
      if (n > 0) run.output.append(buf, static_cast<size_t>(n));
    }
    childDone = waitpid(child, &run.status, WNOHANG) == child;
  }
  if (!childDone) {
    kill(child, SIGKILL);
    waitpid(child, &run.status, 0);
    ADD_FAILURE() << "child did not finish";
  }
  char buf[4096];
  ssize_t n;
  while ((n = read(report[0], buf, sizeof buf)) > 0) run.report.append(buf, static_cast<size_t>(n));
  close(report[0]);
  pollfd p = {master, POLLIN, 0};
  while (poll(&p, 1, 0) > 0 && (p.revents & POLLIN) != 0 && (n = read(master, buf, sizeof buf)) > 0)
    run.output.append(buf, static_cast<size_t>(n));
  tcgetattr(master, &run.finalModes);
  close(master);
  return run;
}

std::string hex(BiosKey k) {
  char s[8];
  std::snprintf(s, sizeof s, "%02X%02X ", k.ascii, k.scan);
  return s;
}

std::string readKeys(TerminalMachine& m, size_t count) {
  std::string keys;
  size_t got = 0;
  while (got < count && m.waitForInput()) {
    while (got < count && m.keyPending()) {
      keys += hex(m.takeKey());
      ++got;
    }
  }
  return keys;
}

TEST(TerminalMachine, KeysArriveRawAndDecoded) {
  const PtyRun run = runOnPty(
      [](TerminalMachine& m) {
        termios t{};
        tcgetattr(STDIN_FILENO, &t);
        std::string r = rawModes(t) ? "raw | " : "NOT raw | ";
        return r + readKeys(m, 11);
      },
      {{100, "\x13\x11\x03\x1a\x1c\r\n\x7f"}, {150, "\x1b[1;5D\xc3\xa9"}, {200, "\x1b"}});
  EXPECT_TRUE(WIFEXITED(run.status));
  EXPECT_EQ(run.report, "raw | 1300 1100 0300 1A00 1C00 0D00 0A00 0800 0073 8200 1B00  | restored");
  EXPECT_NE(run.output.find("\x1b[?1049h"), std::string::npos) << "alternate screen";
  EXPECT_NE(run.output.rfind("\x1b[?1049l"), std::string::npos) << "main screen again";
}

std::string hexBytes(const std::string& s) {
  std::string out;
  for (const char c : s) {
    char b[4];
    std::snprintf(b, sizeof b, "%02X", static_cast<unsigned char>(c));
    out += b;
  }
  return out;
}

// Bracketed paste is on while the editor runs and off again after; a paste
// comes as one key with its bytes as the terminal sent them.
TEST(TerminalMachine, PastesComeBracketedAsOneKey) {
  const PtyRun run = runOnPty(
      [](TerminalMachine& m) {
        std::string r = readKeys(m, 1);
        r += hexBytes(m.takePaste()) + " ";
        return r + readKeys(m, 1);
      },
      {{100, "\x1b[200~a\tb\r\n\x1b[A\x15\xc3\xa9"}, {150, "\x1b[201~x"}});
  EXPECT_EQ(run.report, "00F0 6109620D0A1B5B4115C3A9 7800  | restored");
  const size_t on = run.output.find("\x1b[?2004h");
  ASSERT_NE(on, std::string::npos) << "bracketed paste on";
  EXPECT_NE(run.output.find("\x1b[?2004l", on), std::string::npos) << "and off again";
}

// Keys typed before a message must not answer it: also a lone Esc whose
// delay is not over, and bytes the terminal has sent but nobody read.
TEST(TerminalMachine, DiscardingTypedKeysTakesWhatIsStillOnItsWay) {
  auto body = [](TerminalMachine& m) {
    const timespec rest = {0, 250 * 1000 * 1000};
    timespec left = rest;
    while (nanosleep(&left, &left) != 0) {
    }
    m.discardTypedKeys();
    return readKeys(m, 1);
  };
  TerminalSettings slowEsc;
  slowEsc.escapeDelayMs = 1000;  // the Esc is still waiting when the keys are dropped
  PtyRun run = runOnPty(body, {{100, "\x1b"}, {500, "y"}}, slowEsc);
  EXPECT_EQ(run.report, "7900  | restored");
  run = runOnPty(body, {{100, "ab\x1b[A"}, {500, "y"}});
  EXPECT_EQ(run.report, "7900  | restored");
}

TEST(TerminalMachine, ShowsCellsWhenItWaitsAndTheCursorShape) {
  const PtyRun run = runOnPty(
      [](TerminalMachine& m) {
        m.pokeCell(0, 0xC9, 0x1F);
        m.pokeCell(1, 0xCD, 0x1F);
        m.pokeCell(2, 'x', 0x4E);
        m.setCursorPosition(3, 10);
        m.setCursorShape(0, 7);  // overwrite: a block
        m.pause(0);
        std::string r = "rows " + std::to_string(m.textRows()) + " mode " + std::to_string(m.videoMode());
        m.setCursorShape(0x20, 0x20);
        m.pause(0);
        return r;
      },
      {});
  EXPECT_EQ(run.report, "rows 25 mode 3 | restored");
  const std::string& out = run.output;
  EXPECT_NE(out.find("97;44m\u2554\u2550"), std::string::npos) << "box glyphs in bright white on blue";
  EXPECT_NE(out.find("\x1b[93;41mx"), std::string::npos) << "yellow on red";
  const size_t block = out.find("\x1b[2 q");
  const size_t hidden = out.find("\x1b[?25l", block == std::string::npos ? 0 : block);
  EXPECT_NE(block, std::string::npos) << "block cursor";
  EXPECT_NE(hidden, std::string::npos) << "hidden cursor after the block";
  EXPECT_NE(out.find("\x1b[4;11H"), std::string::npos) << "cursor at row 4, column 11";
}

// A busy editor polls for keys between the rows it draws; the rows reach
// the terminal together when it waits or has drawn a whole pass, and a
// scrolled window as a scroll.
TEST(TerminalMachine, FramesComeWhenTheEditorWaitsAndScrollsAsScrolls) {
  const PtyRun run = runOnPty(
      [](TerminalMachine& m) {
        for (int r = 2; r < 25; ++r) {
          const std::string line = "line " + std::to_string(100 + r);
          for (size_t c = 0; c < line.size(); ++c)
            m.pokeCell(r * VIDEO_PITCH + static_cast<int>(c), static_cast<uint8_t>(line[c]), 0x07);
        }
        m.setCursorPosition(24, 0);
        m.pause(0);
        m.pokeCell(VIDEO_PITCH, '#', 0x07);  // before the marker: must wait for the frame
        for (int k = 0; k < 1000; ++k) m.keyPending();
        const std::string marker = "\x1b]0;frame\x07";  // a title: harmless, and visible in the output
        ssize_t w = write(STDOUT_FILENO, marker.data(), marker.size());
        (void)w;
        m.scrollRegion(0, 3, 25, 1, VIDEO_PITCH, 0x07);
        const std::string line = "line 999";
        for (size_t c = 0; c < line.size(); ++c)
          m.pokeCell(24 * VIDEO_PITCH + static_cast<int>(c), static_cast<uint8_t>(line[c]), 0x07);
        m.pause(0);
        // A display pass that is complete goes out at once.
        m.pokeCell(VIDEO_PITCH + 1, '%', 0x07);
        m.frameDrawn();
        const std::string second = "\x1b]0;second\x07";
        w = write(STDOUT_FILENO, second.data(), second.size());
        (void)w;
        return std::string("done");
      },
      {});
  EXPECT_EQ(run.report, "done | restored");
  const std::string& out = run.output;
  const size_t marker = out.find("\x1b]0;frame\x07");
  ASSERT_NE(marker, std::string::npos);
  const std::string after = out.substr(marker);
  EXPECT_NE(after.find('#'), std::string::npos) << "the cell drawn while busy came with the frame";
  EXPECT_NE(after.find("\x1b[3;25r"), std::string::npos) << "the window as scroll region";
  EXPECT_NE(after.find("line 999"), std::string::npos);
  EXPECT_EQ(after.find("line 110"), std::string::npos) << "rows that only moved are not sent again";
  const size_t second = out.find("\x1b]0;second\x07");
  ASSERT_NE(second, std::string::npos);
  EXPECT_NE(out.substr(marker, second - marker).find('%'), std::string::npos) << "a complete pass is shown at once";
}

// What a key's command drew goes out with the display pass after it; when
// the idle work after the key runs long without finishing a pass, it goes
// out anyway, well before a long command's progress would show it.
TEST(TerminalMachine, AKeysResultIsShownWhileTheIdleWorkRunsLong) {
  const PtyRun run = runOnPty(
      [](TerminalMachine& m) {
        if (!m.waitForInput() || !m.keyPending()) return std::string("no key");
        m.takeKey();
        m.pokeCell(VIDEO_PITCH, '@', 0x07);
        const auto start = std::chrono::steady_clock::now();
        while (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(20)) m.keyPending();
        const std::string marker = "\x1b]0;busy\x07";
        ssize_t w = write(STDOUT_FILENO, marker.data(), marker.size());
        (void)w;
        return std::string("done");
      },
      {{100, "x"}});
  EXPECT_EQ(run.report, "done | restored");
  const size_t marker = run.output.find("\x1b]0;busy\x07");
  ASSERT_NE(marker, std::string::npos);
  EXPECT_NE(run.output.substr(0, marker).find('@'), std::string::npos);
}

TEST(TerminalMachine, TerminationSignalEndsTheWait) {
  const PtyRun run = runOnPty(
      [](TerminalMachine& m) {
        const bool woke = m.waitForInput();
        return std::string(woke ? "woke" : "ended") + " closed " + (m.inputClosed() ? "yes" : "no") + " signal " +
               std::to_string(m.terminationSignal());
      },
      {{200, "", SIGTERM}});
  EXPECT_TRUE(WIFEXITED(run.status));
  EXPECT_EQ(run.report, "ended closed yes signal " + std::to_string(SIGTERM) + " | restored");
}

// Every signal whose default would end the process asks the editor to end,
// so that it can rescue its texts first; SIGXFSZ only makes a write fail.
TEST(TerminalMachine, EverySignalThatWouldEndTheProcessAsksTheEditorToEnd) {
  for (int sig : {SIGTERM, SIGHUP, SIGINT, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGPIPE, SIGXCPU, SIGIO,
                  SIGPWR, SIGRTMIN, SIGRTMAX}) {
    SCOPED_TRACE(sig);
    const PtyRun run = runOnPty(
        [](TerminalMachine& m) {
          const bool woke = m.waitForInput();
          return std::string(woke ? "woke" : "ended") + " signal " + std::to_string(m.terminationSignal());
        },
        {{100, "", sig}});
    ASSERT_TRUE(WIFEXITED(run.status));
    EXPECT_EQ(run.report, "ended signal " + std::to_string(sig) + " | restored");
  }
}

TEST(TerminalMachine, AWritePastTheFileSizeLimitFailsAndTheProgramGoesOn) {
  const PtyRun run = runOnPty(
      [](TerminalMachine&) {
        char name[] = "/tmp/brimlock-fsize-XXXXXX";
        const int fd = mkstemp(name);
        if (fd < 0) return std::string("no file");
        unlink(name);
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = 10;
        setrlimit(RLIMIT_FSIZE, &limit);
        const std::string bytes(100, 'x');
        const ssize_t first = write(fd, bytes.data(), bytes.size());
        const ssize_t second = write(fd, bytes.data(), bytes.size());
        const int error = errno;
        close(fd);
        return "wrote " + std::to_string(first) + ", then " + std::to_string(second) +
               (error == EFBIG ? " EFBIG" : " other");
      },
      {});
  ASSERT_TRUE(WIFEXITED(run.status));
  EXPECT_EQ(run.report, "wrote 10, then -1 EFBIG | restored");
}

// A second request to end ends the process at once only when the editor is
// stuck: it has not seen the first (it never looked for input) and no file
// is being written. Once it has seen the request it is winding down, and
// while a file is written a repeat waits; a hang-up, which comes more than
// once as a matter of course, never ends it at once.
TEST(TerminalMachine, ARepeatedRequestToEndCutsNothingShort) {
  auto busy = [](int ms) {
    const auto start = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(ms)) {
    }
  };
  auto windDown = [&](TerminalMachine& m) {
    const bool woke = m.waitForInput();
    busy(300);  // the rescue's time: long enough for the second signal
    return std::string(woke ? "woke" : "ended") + " signal " + std::to_string(m.terminationSignal());
  };
  auto stuck = [&](TerminalMachine& m) {
    busy(400);
    return "signal " + std::to_string(m.terminationSignal());
  };
  auto writing = [&](TerminalMachine& m) {
    m.holdTermination();
    busy(400);
    m.releaseTermination();
    return "signal " + std::to_string(m.terminationSignal());
  };
  const struct {
    const char* what;
    std::function<std::string(TerminalMachine&)> body;
    int first, second;
    const char* report;  // nullptr: ended by the second signal
  } cases[] = {
      {"hang-up twice while winding down", windDown, SIGHUP, SIGHUP, "ended signal 1"},
      {"SIGTERM twice while winding down", windDown, SIGTERM, SIGTERM, "ended signal 15"},
      {"SIGUSR1 then SIGTERM while winding down", windDown, SIGUSR1, SIGTERM, "ended signal 10"},
      {"SIGTERM twice while writing", writing, SIGTERM, SIGTERM, "signal 15"},
      {"SIGINT then SIGTERM while writing", writing, SIGINT, SIGTERM, "signal 2"},
      {"hang-up twice while stuck", stuck, SIGHUP, SIGHUP, "signal 1"},
      {"SIGTERM twice while stuck", stuck, SIGTERM, SIGTERM, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const PtyRun run = runOnPty(c.body, {{100, "", c.first}, {150, "", c.second}});
    if (c.report == nullptr) {
      ASSERT_TRUE(WIFSIGNALED(run.status));
      EXPECT_EQ(WTERMSIG(run.status), c.second);
      EXPECT_TRUE(cookedModes(run.finalModes));
    } else {
      ASSERT_TRUE(WIFEXITED(run.status));
      EXPECT_EQ(run.report, std::string(c.report) + " | restored");
    }
  }
}

TEST(TerminalMachine, FatalSignalRestoresTheTerminal) {
  const PtyRun run = runOnPty(
      [](TerminalMachine& m) {
        m.setCursorShape(0x20, 0x20);
        m.pause(0);
        abort();
        return std::string();
      },
      {});
  ASSERT_TRUE(WIFSIGNALED(run.status));
  EXPECT_EQ(WTERMSIG(run.status), SIGABRT);
  EXPECT_TRUE(cookedModes(run.finalModes));
  const size_t hidden = run.output.find("\x1b[?25l");
  ASSERT_NE(hidden, std::string::npos);
  EXPECT_NE(run.output.find("\x1b[?25h", hidden), std::string::npos) << "cursor shown again";
  EXPECT_NE(run.output.find("\x1b[?1049l", hidden), std::string::npos) << "main screen again";
  EXPECT_NE(run.output.find("\x1b[?2004l", hidden), std::string::npos) << "bracketed paste off";
}

}  // namespace
}  // namespace brim
