#include "platform/terminal/terminal_machine.h"

#include <errno.h>
#include <fcntl.h>
#include <langinfo.h>
#include <locale.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>
#include <wchar.h>

#include <algorithm>
#include <string>

#include "platform/cp437.h"
#include "platform/terminal/terminal_size.h"
#include "platform/terminal/terminfo_entry.h"

// Last, and without its function-like macros (clear, erase, move, ...),
// which would otherwise rewrite ordinary member calls. Only the terminfo
// part is used (the capabilities, LINES and COLS): the frames are made
// here, so curses' own screens would be dead weight.
#define NCURSES_NOMACROS 1
#define NCURSES_WIDECHAR 1
#include <curses.h>

namespace brim {
namespace {

// ---- Signals ---------------------------------------------------------------
// A signal handler can reach nothing but static storage, so this one record
// is the process-wide state the handlers and the active machine share. Only
// the machine that installed the handlers writes it outside the handlers.

// Every signal whose default would end the process, except those that say
// the program itself went wrong, asks the editor to end: its modified texts
// are rescued first. The real-time signals are added at run time.
constexpr int TERMINATION_SIGNALS[] = {
    SIGTERM,   SIGHUP, SIGINT, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGPIPE, SIGXCPU, SIGIO,
#ifdef SIGPWR
    SIGPWR,
#endif
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
};
// A fault in the program (or SIGQUIT, the way to end at once with a core
// dump): the terminal is restored and the signal takes its course.
constexpr int FATAL_SIGNALS[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL, SIGQUIT, SIGSYS, SIGTRAP};
// Ignored, so that a write past the file size limit fails (EFBIG, a full
// disk to the editor) instead of ending the process in the middle of it.
constexpr int FILE_SIZE_SIGNAL = SIGXFSZ;
constexpr int RESIZE_SIGNAL = SIGWINCH;
constexpr int STOP_SIGNAL = SIGTSTP;
constexpr size_t RESTORE_MAX = 512;
constexpr size_t ALT_STACK_SIZE = 64 * 1024;

struct SignalState {
  volatile sig_atomic_t termination = 0;  // the signal that asked us to end
  // The editor has seen the request and is winding down: a repeat changes
  // nothing. Until then a repeat means it is stuck, and ends it at once.
  volatile sig_atomic_t windingDown = 0;
  volatile sig_atomic_t waiting = 0;  // blocked for input or a pause: a request is seen at once
  volatile sig_atomic_t holds = 0;    // files being written (holdTermination)
  volatile sig_atomic_t resized = 0;
  volatile sig_atomic_t displayActive = 0;  // the terminal is in our modes
  int wakeRead = -1;                        // self-pipe: handlers write, waitForInput polls
  int wakeWrite = -1;
  char restore[RESTORE_MAX] = {};  // terminfo strings that undo our display
  size_t restoreLength = 0;
  char enter[RESTORE_MAX] = {};  // and the one that takes the screen over again
  size_t enterLength = 0;
  struct termios shellModes = {};   // the terminal as we found it
  struct termios editorModes = {};  // and as the editor reads keys
  bool installed = false;
  bool atexitRegistered = false;
  // The actions found at start, for each signal given one of ours.
  struct sigaction oldActions[NSIG] = {};
  bool changed[NSIG] = {};
  stack_t oldAltStack = {};
  // The stack the fatal handlers run on, from the heap while they are in:
  // an array here would be written (zero-filled) at start-up and so be
  // resident all along.
  char* altStack = nullptr;
};

SignalState sigState;

void wake() {
  if (sigState.wakeWrite >= 0) {
    const char b = 0;
    ssize_t r = write(sigState.wakeWrite, &b, 1);  // a full pipe already wakes
    (void)r;
  }
}

// Async-signal-safe: write(2) only.
void writeFromHandler(const char* s, size_t length) {
  size_t done = 0;
  while (done < length) {
    const ssize_t n = write(STDOUT_FILENO, s + done, length - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      break;
    }
  }
}

// Async-signal-safe: write(2) and tcsetattr(3) only.
void restoreFromHandler() {
  if (!sigState.displayActive) return;
  sigState.displayActive = 0;
  writeFromHandler(sigState.restore, sigState.restoreLength);
  tcsetattr(STDIN_FILENO, TCSANOW, &sigState.shellModes);
}

void onStopSignal(int) {
  const int savedErrno = errno;
  const bool wasActive = sigState.displayActive != 0;
  restoreFromHandler();
  // Stop for real with the default action, then take the terminal over
  // again; the next frame repaints everything, as after a resize.
  struct sigaction dfl = {};
  sigemptyset(&dfl.sa_mask);
  dfl.sa_handler = SIG_DFL;
  struct sigaction mine = {};
  sigaction(STOP_SIGNAL, &dfl, &mine);
  sigset_t unblock;
  sigemptyset(&unblock);
  sigaddset(&unblock, STOP_SIGNAL);
  sigprocmask(SIG_UNBLOCK, &unblock, nullptr);
  raise(STOP_SIGNAL);
  // Continued.
  sigaction(STOP_SIGNAL, &mine, nullptr);
  if (wasActive) {
    tcsetattr(STDIN_FILENO, TCSANOW, &sigState.editorModes);
    writeFromHandler(sigState.enter, sigState.enterLength);
    sigState.displayActive = 1;
    sigState.resized = 1;
    wake();
  }
  errno = savedErrno;
}

void onFatalSignal(int sig) {
  restoreFromHandler();
  // SA_RESETHAND put back the default action and SA_NODEFER lets it act now.
  raise(sig);
}

void onTerminationSignal(int sig) {
  const int savedErrno = errno;
  if (sigState.termination == 0) {
    sigState.termination = sig;
    if (sigState.waiting) sigState.windingDown = 1;
    wake();
  } else if (!sigState.windingDown && sigState.holds == 0 && sig != SIGHUP) {
    // Asked again before the editor saw the first request, and no file is
    // being written: it is stuck in a command, so end it the hard way. A
    // hang-up comes more than once (from the terminal's owner, then from
    // the kernel as the session ends) and never counts as asking again.
    restoreFromHandler();
    signal(sig, SIG_DFL);
    raise(sig);
  }
  errno = savedErrno;
}

// Whether the editor has been asked to end; once it has seen that, it is
// winding down.
bool endRequested() {
  if (sigState.termination == 0) return false;
  sigState.windingDown = 1;
  return true;
}

void setAction(int sig, const struct sigaction& sa) {
  if (sig <= 0 || sig >= NSIG) return;
  sigState.changed[sig] = sigaction(sig, &sa, &sigState.oldActions[sig]) == 0;
}

void onResizeSignal(int) {
  const int savedErrno = errno;
  sigState.resized = 1;
  wake();
  errno = savedErrno;
}

void restoreAtExit() { restoreFromHandler(); }

bool installSignals() {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) return false;
  sigState.wakeRead = fds[0];
  sigState.wakeWrite = fds[1];
  sigState.termination = 0;
  sigState.windingDown = 0;
  sigState.waiting = 0;
  sigState.holds = 0;
  sigState.resized = 0;

  // So that a stack overflow can still restore; without the memory for it
  // the fatal handlers run on the ordinary stack.
  sigState.altStack = static_cast<char*>(malloc(ALT_STACK_SIZE));
  if (sigState.altStack != nullptr) {
    stack_t alt = {};
    alt.ss_sp = sigState.altStack;
    alt.ss_size = ALT_STACK_SIZE;
    sigaltstack(&alt, &sigState.oldAltStack);
  }

  struct sigaction sa = {};
  sigemptyset(&sa.sa_mask);
  sa.sa_handler = onTerminationSignal;
  sa.sa_flags = 0;  // no SA_RESTART: a blocking poll returns at once
  for (int sig : TERMINATION_SIGNALS) setAction(sig, sa);
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) setAction(sig, sa);
  sa.sa_handler = onResizeSignal;
  sa.sa_flags = SA_RESTART;
  setAction(RESIZE_SIGNAL, sa);
  sa.sa_handler = onStopSignal;
  setAction(STOP_SIGNAL, sa);
  sa.sa_handler = SIG_IGN;
  setAction(FILE_SIZE_SIGNAL, sa);
  sa.sa_handler = onFatalSignal;
  sa.sa_flags = static_cast<int>(SA_RESETHAND | SA_NODEFER | SA_ONSTACK);  // SA_RESETHAND is the sign bit
  for (int sig : FATAL_SIGNALS) setAction(sig, sa);

  if (!sigState.atexitRegistered) {
    sigState.atexitRegistered = atexit(restoreAtExit) == 0;
  }
  sigState.installed = true;
  return true;
}

void uninstallSignals() {
  if (!sigState.installed) return;
  for (int sig = 1; sig < NSIG; ++sig) {
    if (sigState.changed[sig]) sigaction(sig, &sigState.oldActions[sig], nullptr);
    sigState.changed[sig] = false;
  }
  if (sigState.altStack != nullptr) {
    sigaltstack(&sigState.oldAltStack, nullptr);
    free(sigState.altStack);
    sigState.altStack = nullptr;
  }
  const int r = sigState.wakeRead;
  const int w = sigState.wakeWrite;
  sigState.wakeWrite = -1;
  sigState.wakeRead = -1;
  close(r);
  close(w);
  sigState.installed = false;
}

void drainWakePipe() {
  char buf[64];
  while (read(sigState.wakeRead, buf, sizeof buf) > 0) {
  }
}

// ---- Helpers -----------------------------------------------------------------

std::string currentDirectory() {
  std::string buf(256, '\0');
  while (getcwd(buf.data(), buf.size()) == nullptr) {
    if (errno != ERANGE || buf.size() > 65536) return "/";
    buf.resize(buf.size() * 2);
  }
  buf.resize(strlen(buf.c_str()));
  return buf;
}

// A terminfo string capability, or empty when the terminal lacks it.
std::string capability(const char* name) {
  const char* s = tigetstr(name);
  if (s == nullptr || s == reinterpret_cast<const char*>(-1)) return {};
  return s;
}

// Drops terminfo padding ("$<5>"), which only tputs understands, so the
// string can be written with a plain write(2).
std::string withoutPadding(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '$' && i + 1 < s.size() && s[i + 1] == '<') {
      const size_t close = s.find('>', i);
      if (close != std::string::npos) {
        i = close;
        continue;
      }
    }
    out += s[i];
  }
  return out;
}

void writeToTerminal(const std::string& s) {
  size_t done = 0;
  while (done < s.size()) {
    const ssize_t n = write(STDOUT_FILENO, s.data() + done, s.size() - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      return;
    }
  }
}

// The terminal's bell, else its flash, as curses' beep sent it.
void ringBell() {
  std::string s = capability("bel");
  if (s.empty()) s = capability("flash");
  writeToTerminal(withoutPadding(s));
}

// The terminal's size as the frames are made for it lives in terminfo's
// LINES and COLS, which setupterm sets; a resize updates them.
void noteTerminalSize(int rows, int cols) {
  LINES = rows;
  COLS = cols;
}

int64_t monotonicMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

int64_t monotonicUs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

// A busy command polls for keys once per line or row. The terminal is asked
// at most every POLL_INTERVAL_US (a poll costs a system call, the clock
// read before it is checked every CALLS_PER_CLOCK calls), and a command that
// runs long shows its progress every PROGRESS_INTERVAL_US.
constexpr int CALLS_PER_CLOCK = 32;
constexpr int64_t POLL_INTERVAL_US = 1000;
constexpr int64_t PROGRESS_INTERVAL_US = 50000;
// A key's result goes out with the display pass after it, or this long
// after the key when the pass and the idle work take longer.
constexpr int64_t KEY_FRAME_DELAY_US = 2000;
// A terminal sends a paste in one burst; this long a silence inside one
// means its end marker was lost, and the bytes that came are the paste.
constexpr int PASTE_SILENCE_MS = 1000;
// xterm's bracketed paste mode: pastes come between CSI 200 ~ and CSI 201 ~.
// Terminals without it ignore the private mode.
constexpr const char* BRACKETED_PASTE_ON = "\x1b[?2004h";
constexpr const char* BRACKETED_PASTE_OFF = "\x1b[?2004l";

bool localeIsUtf8() {
  const char* codeset = nl_langinfo(CODESET);
  return codeset != nullptr && strcmp(codeset, "UTF-8") == 0;
}

// poll(2) on standard input alone: >0 readable (or hung up), 0 timed out,
// <0 failed (errno set).
int pollStdin(int timeoutMs) {
  pollfd p = {STDIN_FILENO, POLLIN, 0};
  return poll(&p, 1, timeoutMs);
}

}  // namespace

// ---- Start and end -----------------------------------------------------------

TerminalMachine::TerminalMachine(TerminalSettings settings)
    : Machine(DosFiles("/", currentDirectory())), settings_(settings) {
  start();
  setTextMode();
}

TerminalMachine::~TerminalMachine() {
  restoreDisplay();
  freeTerminfoEntry(terminal_);
}

void TerminalMachine::start() {
  if (sigState.installed) return;  // another terminal machine owns the terminal
  setlocale(LC_ALL, "");
  const bool utf8 = localeIsUtf8();
  utf8Locale_ = utf8;
  if (tcgetattr(STDIN_FILENO, &sigState.shellModes) != 0) return;
  if (!installSignals()) return;
  // The terminfo entry for TERM; LINES and COLS become the terminal's size.
  terminal_ = loadTerminfoEntry();
  if (terminal_ == nullptr) {
    uninstallSignals();
    return;
  }

  // Raw keys: every key must arrive as the byte typed (Ctrl-S/Q as keys,
  // Enter as CR, Ctrl-J as LF, Ctrl-C and Ctrl-Z as keys), nothing echoed,
  // and output bytes go out untranslated.
  struct termios t = sigState.shellModes;
  t.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY | ICRNL | INLCR | IGNCR | ISTRIP | BRKINT | PARMRK);
  t.c_lflag &= ~static_cast<tcflag_t>(ICANON | ISIG | IEXTEN | ECHO | ECHONL);
  t.c_oflag &= ~static_cast<tcflag_t>(ONLCR);
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 0;
  tcsetattr(STDIN_FILENO, TCSANOW, &t);
  sigState.editorModes = t;
  sigState.displayActive = 1;
  started_ = true;

  // Colours as curses counts them: the colours capability, with a way to
  // set the foreground and background.
  const int colours = tigetnum("colors");
  const bool settable = (!capability("setaf").empty() && !capability("setab").empty()) ||
                        (!capability("setf").empty() && !capability("setb").empty()) || !capability("scp").empty();
  if (settable && tigetnum("pairs") >= 0 && colours >= 8) {
    palette_ = colours >= 16 ? Palette::Colours16 : Palette::Colours8;
  }

  setUpFrames(utf8);
  writeToTerminal(std::string(sigState.enter, sigState.enterLength));
}

void TerminalMachine::restoreDisplay() {
  if (!active()) return;
  restored_ = true;
  lastTermination_ = sigState.termination;
  // The scroll region, rendition and cursor back to normal; the default
  // colours; the cursor to the start of a cleared last line (where the
  // shell goes on when there is no alternate screen); the main screen, the
  // column count reset by a CR, keypad local mode and the cursor's shape.
  auto cap = [](const char* name) { return withoutPadding(capability(name)); };
  std::string bye;
  writer_.leave(bye);
  bye += cap("cnorm");
  if (palette_ != Palette::Monochrome) bye += cap("op");
  const std::string cup = capability("cup");
  if (!cup.empty()) {
    const char* to = tiparm(cup.c_str(), LINES - 1, 0);
    if (to != nullptr) bye += withoutPadding(to);
  }
  bye += cap("el");
  bye += cap("rmcup");
  bye += '\r';
  bye += cap("rmkx");
  bye += BRACKETED_PASTE_OFF;
  bye += cursorShapeReset_;
  writeToTerminal(bye);
  tcsetattr(STDIN_FILENO, TCSADRAIN, &sigState.shellModes);
  sigState.displayActive = 0;
  uninstallSignals();
}

int TerminalMachine::terminationSignal() const {
  return active() ? static_cast<int>(sigState.termination) : lastTermination_;
}

void TerminalMachine::holdTermination() {
  if (active()) sigState.holds = sigState.holds + 1;
}

void TerminalMachine::releaseTermination() {
  if (active() && sigState.holds > 0) sigState.holds = sigState.holds - 1;
}

// ---- Screen size ---------------------------------------------------------------

int TerminalMachine::terminalRows() const { return active() ? LINES : 0; }

int TerminalMachine::normalRows() const { return normalRowsFor(terminalRows()); }

int TerminalMachine::tallRows() const { return tallRowsFor(terminalRows()); }

// A resize signal since the last look: the size is asked again and the
// next frame repaints everything, as the terminal may have reflowed what it
// showed.
void TerminalMachine::takeResize() {
  if (!sigState.resized) return;
  sigState.resized = 0;
  winsize ws{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0)
    noteTerminalSize(ws.ws_row, ws.ws_col);
  writer_.resize(LINES, COLS);
  repaintDue_ = true;
}

void TerminalMachine::displaySize(int& rows, int& columns) {
  if (!active()) {
    rows = 0;
    columns = 0;
    return;
  }
  takeResize();
  rows = LINES;
  columns = COLS;
}

// ---- Output ----------------------------------------------------------------------

// The terminal's control strings for the frame writer, the glyphs of the
// code page, and what undoes our display from a signal handler.
void TerminalMachine::setUpFrames(bool utf8) {
  TerminalStrings t;
  auto cap = [](const char* name) { return withoutPadding(capability(name)); };
  t.cup = cap("cup");
  t.hpa = cap("hpa");
  t.vpa = cap("vpa");
  t.cuf = cap("cuf");
  t.cub = cap("cub");
  t.cud = cap("cud");
  t.cuu = cap("cuu");
  t.ech = cap("ech");
  t.ich = cap("ich");
  t.dch = cap("dch");
  t.csr = cap("csr");
  t.setaf = cap("setaf");
  t.setab = cap("setab");
  t.cursorShape = cap("Ss");
  t.cud1 = cap("cud1");
  t.el = cap("el");
  t.sgr0 = cap("sgr0");
  t.bold = cap("bold");
  t.blink = cap("blink");
  t.underline = cap("smul");
  t.reverse = cap("rev");
  t.ind = cap("ind");
  t.ri = cap("ri");
  t.sc = cap("sc");
  t.rc = cap("rc");
  t.civis = cap("civis");
  t.cnorm = cap("cnorm");
  t.cvvis = cap("cvvis");
  t.rmam = cap("rmam");
  t.smam = cap("smam");
  t.clear = cap("clear");
  t.backColourErase = tigetflag("bce") > 0;
  t.lateWrap = tigetflag("xenl") > 0;
  t.autoMargins = tigetflag("am") > 0;

  std::array<std::string, 256> glyphs;
  for (int b = 0; b < 256; ++b) {
    const auto byte = static_cast<uint8_t>(b);
    const char32_t u = cp437ToUnicode(byte);
    // A glyph the terminal would draw wider than one cell breaks the layout.
    std::string& g = glyphs[byte];
    if (utf8 && wcwidth(static_cast<wchar_t>(u)) == 1) {
      if (u < 0x80) {
        g += static_cast<char>(u);
      } else if (u < 0x800) {
        g += static_cast<char>(0xC0 | (u >> 6));
        g += static_cast<char>(0x80 | (u & 0x3F));
      } else {
        g += static_cast<char>(0xE0 | (u >> 12));
        g += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
        g += static_cast<char>(0x80 | (u & 0x3F));
      }
    } else {
      g += static_cast<char>(cp437AsciiFallback(byte));
    }
  }
  writer_.setup(
      t,
      [](const std::string& c, int p1, int p2) {
        const char* s = tiparm(c.c_str(), p1, p2);
        return s == nullptr ? std::string() : withoutPadding(s);
      },
      palette_, glyphs, LINES, COLS);
  frame_.reserve(16384);

  if (!t.cursorShape.empty()) cursorShapeReset_ = cap("Se");
  std::string restore;
  if (!t.csr.empty()) restore += withoutPadding(tiparm(t.csr.c_str(), 0, LINES - 1));
  restore += t.sgr0 + cursorShapeReset_ + t.cnorm + BRACKETED_PASTE_OFF + cap("rmcup");
  if (restore.size() <= RESTORE_MAX) {
    std::copy(restore.begin(), restore.end(), sigState.restore);
    sigState.restoreLength = restore.size();
  } else {
    sigState.restoreLength = 0;  // the modes are still restored
  }
  // The alternate screen, entered at start and again after a stop.
  const std::string enter = cap("smcup") + BRACKETED_PASTE_ON;
  sigState.enterLength = 0;
  if (enter.size() <= RESTORE_MAX) {
    std::copy(enter.begin(), enter.end(), sigState.enter);
    sigState.enterLength = enter.size();
  }
}

void TerminalMachine::regionScrolled(int direction, int top, int bottom, int left, int right, uint8_t attr) {
  // Only whole rows can scroll on a terminal.
  if (left == 1 && right == videoColumns()) writer_.noteScroll(direction, top, bottom, attr);
}

void TerminalMachine::present() {
  if (!active()) return;
  lastPresentUs_ = monotonicUs();
  keyUnshown_ = false;
  const int cursorPos = cursorRow() * 65536 + cursorCol();
  const int cursorLines = cursorStartLine() * 256 + cursorEndLine();
  takeResize();
  if (!repaintDue_ && shownRows_ == textRows() && shownColumns_ == videoColumns() && cellWrites() == shownWrites_ &&
      cursorPos == shownCursorPos_ && cursorLines == shownCursorLines_) {
    return;  // nothing was drawn and the cursor stayed
  }
  repaintDue_ = false;
  shownWrites_ = cellWrites();
  shownCursorPos_ = cursorPos;
  shownCursorLines_ = cursorLines;
  if (shownRows_ != textRows() || shownColumns_ != videoColumns()) {
    writer_.setVideoShape(videoColumns(), textRows());
    shownRows_ = textRows();
    shownColumns_ = videoColumns();
  }
  const int rows = std::min(textRows(), LINES);
  const int cols = std::min(videoColumns(), COLS);
  CursorLook look{cursorRow(), cursorCol(), cursorVisibility(cursorStartLine())};
  if (look.row >= rows || look.col >= cols) look.level = 0;  // clipped off the terminal
  frame_.clear();
  writer_.compose(chars_.data(), attrs_.data(), rows, cols, look, frame_);
  writeToTerminal(frame_);
}

// ---- Keyboard ----------------------------------------------------------------------

// True when the read filled its buffer: the terminal may hold more. A
// shorter read emptied what the terminal had, so the next look for a key
// need not ask it again at once.
bool TerminalMachine::readInput() {
  uint8_t buf[512];
  for (;;) {
    const ssize_t n = read(STDIN_FILENO, buf, sizeof buf);
    if (n > 0) {
      for (ssize_t i = 0; i < n; ++i) decoder_.feed(buf[i]);
      return static_cast<size_t>(n) == sizeof buf;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return false;
    inputEnded_ = true;  // end of file, or EIO: the terminal is gone
    decoder_.flushPending();
    return false;
  }
}

// A sequence has started: give the rest of it a moment to arrive before
// taking what came as keys of their own (a lone Esc, most often).
void TerminalMachine::finishPendingSequence() {
  while (decoder_.incomplete() && !inputEnded_) {
    const int r = pollStdin(decoder_.inPaste() ? PASTE_SILENCE_MS : settings_.escapeDelayMs);
    if (r > 0) {
      moreInput_ = readInput() || moreInput_;
    } else if (r == 0 || errno != EINTR) {
      decoder_.flushPending();
    }
  }
}

// Reads what the terminal has sent, if it is time to ask; true when a key
// is waiting.
bool TerminalMachine::pollTerminal() {
  if (!pollDue_) {
    callsSincePoll_ = 0;
    if (monotonicUs() - lastPollUs_ < POLL_INTERVAL_US) return false;
  }
  pollDue_ = false;
  callsSincePoll_ = 0;
  moreInput_ = pollStdin(0) > 0 && readInput();
  finishPendingSequence();
  lastPollUs_ = monotonicUs();
  if (decoder_.hasKey()) return true;
  if ((keyUnshown_ && lastPollUs_ - keyTakenUs_ >= KEY_FRAME_DELAY_US) ||
      lastPollUs_ - lastPresentUs_ >= PROGRESS_INTERVAL_US) {
    present();  // a key's result not shown yet, or a long command's progress
  }
  return false;
}

bool TerminalMachine::keyPending() {
  if (decoder_.hasKey()) return active() && !endRequested();
  if (!pollDue_ && ++callsSincePoll_ < CALLS_PER_CLOCK) return false;
  if (!active() || endRequested() || inputEnded_) return false;
  return pollTerminal();
}

BiosKey TerminalMachine::takeKey() {
  // The terminal may hold more keys than the decoder has read, unless the
  // last read took all it had.
  if (moreInput_) pollDue_ = true;
  if (!keyUnshown_) {
    keyUnshown_ = true;
    keyTakenUs_ = monotonicUs();
  }
  return decoder_.takeKey();
}

// The display has finished a pass: the frame goes out now rather than after
// the rest of the idle work, unless more keys are already waiting.
void TerminalMachine::frameDrawn() {
  if (decoder_.hasKey()) return;
  present();
}

bool TerminalMachine::waitForInput() {
  if (!active()) return false;
  for (;;) {
    if (endRequested()) return false;
    const bool resized = sigState.resized != 0;
    present();
    if (decoder_.hasKey() || resized) return true;
    if (inputEnded_) return false;
    if (decoder_.incomplete()) {
      finishPendingSequence();
      continue;
    }
    pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {sigState.wakeRead, POLLIN, 0}};
    sigState.waiting = 1;
    const int r = poll(fds, 2, -1);
    sigState.waiting = 0;
    if (r < 0) {
      if (errno == EINTR) continue;
      inputEnded_ = true;
      return false;
    }
    if ((fds[1].revents & POLLIN) != 0) drainWakePipe();
    if ((fds[0].revents & POLLNVAL) != 0) {
      inputEnded_ = true;
      return false;
    }
    if ((fds[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
      // Read now, so that the key is there when the editor looks for it.
      // The read is as good as a poll for the looks that follow.
      moreInput_ = readInput();
      pollDue_ = moreInput_;
      lastPollUs_ = monotonicUs();
      callsSincePoll_ = 0;
    }
  }
}

std::string TerminalMachine::takePaste() { return decoder_.takePaste(); }

// What the terminal has sent is read at once, without waiting for the rest
// of a sequence, and dropped with whatever was decoded before.
void TerminalMachine::discardTypedKeys() {
  if (!active()) return;
  while (!inputEnded_ && pollStdin(0) > 0) {
    if (!readInput()) break;
  }
  decoder_.dropKeys();
  moreInput_ = false;
}

bool TerminalMachine::inputClosed() const {
  if (!active()) return true;
  return endRequested() || (inputEnded_ && !decoder_.hasKey());
}

// ---- Speaker and timer ---------------------------------------------------------------

void TerminalMachine::sleepFor(int milliseconds) {
  if (milliseconds <= 0) return;
  timespec deadline{};
  clock_gettime(CLOCK_MONOTONIC, &deadline);
  deadline.tv_sec += milliseconds / 1000;
  deadline.tv_nsec += static_cast<long>(milliseconds % 1000) * 1000000L;
  if (deadline.tv_nsec >= 1000000000L) {
    deadline.tv_sec += 1;
    deadline.tv_nsec -= 1000000000L;
  }
  // Keys typed meanwhile stay in the terminal's queue; a resize is repainted
  // at once; a request to end cuts the pause short, as nothing is left to wait for.
  sigState.waiting = active() ? 1 : 0;
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR) {
    if (active() && endRequested()) break;
    if (active() && sigState.resized) present();
  }
  sigState.waiting = 0;
}

void TerminalMachine::tone(int hz, int ticks) {
  (void)hz;  // a terminal bell has one pitch
  if (!active()) return;
  present();
  // Tones come in quick runs (a two-tone beep); one bell stands for a run.
  const int64_t now = monotonicMs();
  if (now - lastBellMs_ > 150) ringBell();
  lastBellMs_ = now;
  sleepFor(static_cast<int>(static_cast<int64_t>(std::max(ticks, 0)) * 10000 / 182));
  lastBellMs_ = monotonicMs();
}

void TerminalMachine::pause(int milliseconds) {
  present();  // what was drawn before a pause is meant to be seen during it
  sleepFor(milliseconds);
}

}  // namespace brim
