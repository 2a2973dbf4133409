// Reading a text file into the current window, at its cursor.
//
// The file is read in 512-byte records and cut into lines: LF ends a line,
// CR is dropped (a CR LF ends one line), Ctrl-Z ends the file. Bytes are
// stored as they are; only the /7 switch clears their top bit first, for
// old word-processor files. The lines go in between two splits of the
// cursor line and are joined back at the end:
//
//   before   abc|def                    cursor at the bar
//   split    abc   (empty E)   def      E holds the cursor
//   read     abc   E=line 1   line 2 ... line n   def
//   join     abc+line 1   line 2 ...   line n+def
//
// A load that stops early must not let a save cut the file short on disk:
// a window it named is named "NONAME" instead, so saving asks for a name.
#include "file/load.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "file/file_errors.h"
#include "file/file_names.h"
#include "platform/dos_files.h"
#include "prompt/messages.h"
#include "screen/key_queue.h"
#include "shell/control.h"
#include "shell/editor.h"
#include "text/line_ops.h"
#include "text/line_store.h"
#include "window/display.h"
#include "window/window_records.h"

namespace brim {
namespace {

constexpr uint16_t LOAD_RECORD_BYTES = 512;
constexpr int32_t MAX_LOAD_RECORDS = 32767;

constexpr int MSG_LOAD_STOPPED = 2040;     // a line over 255 characters, or no line or memory left
constexpr int MSG_LOAD_INCOMPLETE = 2043;  // the window was named NONAME instead
constexpr int MSG_NOT_WRITABLE = 2048;     // this user may read the file but not write it
constexpr int MSG_NOT_PLAIN_FILE = 2056;

constexpr uint8_t LF = 0x0A;
constexpr uint8_t CR = 0x0D;
constexpr uint8_t CTRL_Z = 0x1A;
// What ends a piece of a line besides the three bytes.
constexpr int RECORD_END = -1;  // the record ran out; the line goes on in the next
constexpr int DATA_END = -2;    // no bytes left, or reading failed

constexpr int16_t HARD_END = static_cast<int16_t>(~LineFlag::softEnd);

size_t at(WindowSlot w) { return static_cast<size_t>(w); }

bool allBlank(const std::string& name) {
  std::string trimmed = name;
  trimBlanks(trimmed);
  return trimmed.empty();
}

// The file's records, read one at a time.
struct RecordReader {
  DosFiles& dos;
  DosHandle file;
  uint32_t bytesLeft;    // not yet read
  int32_t recordsLeft;   // records still to read, at most MAX_LOAD_RECORDS in all
  bool stripHighBit;     // the /7 switch
  std::array<uint8_t, LOAD_RECORD_BYTES> buffer{};
  int valid = 0;         // bytes of buffer that belong to the file
  int pos = 0;           // next byte of buffer to look at
  bool holding = false;  // buffer holds bytes not yet looked at

  // Read the next record. False at the end of the data, or on a read
  // error (error then holds its DOS code).
  bool next(int16_t& error) {
    error = DOS_OK;
    holding = false;
    if (recordsLeft <= 0 || bytesLeft == 0) return false;
    --recordsLeft;
    const uint16_t want = bytesLeft < LOAD_RECORD_BYTES ? static_cast<uint16_t>(bytesLeft) : LOAD_RECORD_BYTES;
    uint16_t got = 0;
    error = dos.readFile(file, buffer.data(), want, got);
    if (error != DOS_OK) return false;
    // A file that shrank while it was read ends where its bytes end.
    bytesLeft = got < want ? 0 : bytesLeft - got;
    if (got == 0) return false;
    if (stripHighBit) {
      for (uint16_t i = 0; i < got; ++i) buffer[i] &= 0x7F;
    }
    valid = got;
    pos = 0;
    holding = true;
    return true;
  }

  // Bytes of the file after the current position.
  bool moreBytes() const { return (holding && pos < valid) || bytesLeft > 0; }

  std::string_view bytes() const { return {reinterpret_cast<const char*>(buffer.data()), buffer.size()}; }
};

// The bytes before the first terminator from pos on, and that terminator
// (RECORD_END when the record holds none). Lines are short and records
// long, so each terminator is looked for with memchr only as far as the
// nearest one found so far.
void scanRecord(const RecordReader& r, int& found, int& terminator) {
  const uint8_t* from = r.buffer.data() + r.pos;
  const uint8_t* end = r.buffer.data() + r.valid;
  terminator = RECORD_END;
  for (const uint8_t t : {LF, CR, CTRL_Z}) {
    const auto* hit = static_cast<const uint8_t*>(std::memchr(from, t, static_cast<size_t>(end - from)));
    if (hit != nullptr) {
      end = hit;
      terminator = t;
    }
  }
  found = static_cast<int>(end - from);
}

// Whether joining the line after h at column c cuts it at 255 characters.
bool joinCuts(Editor& ed, LineHandle h, int c) {
  const LineHandle n = nextLine(ed, h);
  return n != NO_LINE && c + trimmedLength(ed, n) - 1 > MAX_LINE_LENGTH;
}

// Open the file to load, or find that there is none. Leaves lastError.
void openForLoad(Editor& ed, const std::string& name, DosHandle& file, bool& exists, uint32_t& length) {
  DosFiles& dos = ed.machine.dos();
  exists = false;
  length = 0;
  // A name ending in ":" is a bare drive or a device.
  const int attr = name.back() == ':' ? ATTR_READ_ONLY : probeFile(ed, name);
  if (attr != NO_SUCH_FILE && attr != 0 && attr != ATTR_ARCHIVE) {
    setLastError(ed, MSG_NOT_PLAIN_FILE);
    return;
  }
  // Reading only: a name that does not exist loads as an empty file and
  // is not created, but its directory must exist.
  int16_t error = dos.openFile(name, OPEN_READ, file);
  if (error == DOS_FILE_NOT_FOUND && attr == NO_SUCH_FILE) {
    setFileError(ed, DOS_OK);
    return;
  }
  if (error == DOS_OK) {
    uint32_t end = 0, start = 0;
    error = dos.seekFile(file, 0, SEEK_FROM_END, end);
    if (error == DOS_OK) error = dos.seekFile(file, 0, SEEK_FROM_START, start);
    if (error != DOS_OK) {
      static_cast<void>(dos.closeFile(file));
    } else {
      exists = true;
      length = end;
    }
  }
  setFileError(ed, error);
}

}  // namespace

void loadFile(Editor& ed, const std::string& name, bool& ok) {
  DosFiles& dos = ed.machine.dos();
  WindowState& ws = ed.window;
  const WindowSlot cw = ws.currentWindow;
  const size_t c = at(cw);

  setLastError(ed, 0);
  const bool blank = allBlank(name);
  DosHandle file = -1;
  bool exists = false;
  uint32_t length = 0;
  if (!blank) openForLoad(ed, name, file, exists, length);
  if (ed.shell.control.lastError != 0) {
    ok = false;
    showMessage(ed, ed.shell.control.lastError);
    return;
  }
  ok = true;

  // Reading into a named text changes it; an unnamed window takes the name.
  const bool namesWindow = ws.fileName[c].empty();
  if (namesWindow) {
    setWindowFileName(ed, blank ? NONAME : name);
  } else {
    markModified(ed, cw);
  }
  if (!exists) return;

  ed.block.blockMarksStale = TRUE_FLAG;
  const LineHandle savedTop = ws.topLine[c];
  const LineHandle savedLine = ws.cursorLine[c];
  const int16_t savedCol = ws.cursorCol[c];
  const int16_t savedRow = ws.cursorRow[c];

  // Two splits at the cursor: the first moves the cursor to the tail, so it
  // is put back for the second, which leaves it on the empty line E.
  setMemoryCheckOn(ed, false);
  bool split = splitLineAt(ed, savedLine, savedCol, true);
  if (split) {
    ws.topLine[c] = savedTop;
    ws.cursorLine[c] = savedLine;
    ws.cursorCol[c] = savedCol;
    ws.cursorRow[c] = savedRow;
    split = splitLineAt(ed, savedLine, savedCol, true);
    // Without a line for E the tail goes back where it was.
    if (!split) static_cast<void>(joinNextLine(ed, savedLine, savedCol));
  }
  setMemoryCheckOn(ed, true);

  RecordReader r{dos, file, length, 0, ed.shell.stripHighBit != 0};
  const uint32_t records = length / LOAD_RECORD_BYTES + (length % LOAD_RECORD_BYTES != 0 ? 1 : 0);
  r.recordsLeft = records > static_cast<uint32_t>(MAX_LOAD_RECORDS) ? MAX_LOAD_RECORDS : static_cast<int32_t>(records);

  bool stopped = !split;
  if (!split) showMessage(ed, MSG_LOAD_STOPPED);
  bool fileEnded = false;
  bool startNewLine = false;  // the first piece goes into E
  bool endedEarly = false;    // a Ctrl-Z with bytes after it
  // The first line decides the text's line ends.
  bool firstLine = true;
  bool crInFirstLine = false;
  int16_t style = LINE_ENDS_CRLF;

  // When the whole file fits in free text memory, lines are made without
  // asking the heap each time; otherwise a running estimate says when to.
  int64_t memoryLeft = heapRoom(ed);
  const bool fits = memoryLeft >= static_cast<int64_t>(length);
  setMemoryCheckBypass(ed, fits);

  while (!stopped && !fileEnded) {
    // Keys typed meanwhile are queued; the abort key stops at a line.
    static_cast<void>(keyAvailable(ed));
    if (abortRequested(ed)) {
      stopped = true;
      break;
    }
    bool lineEnded = false;
    do {
      if (!r.holding) {
        int16_t error = DOS_OK;
        if (!r.next(error) && error != DOS_OK) {
          setFileError(ed, error);
          showMessage(ed, ed.shell.control.lastError);
          stopped = true;
        }
      }
      int found = 0;
      int terminator = DATA_END;
      if (!stopped && r.holding) scanRecord(r, found, terminator);

      if (!stopped && startNewLine) {
        if (!fits) {
          setMemoryCheckBypass(ed, memoryLeft >= found);
          memoryLeft -= found;
        }
        // A new line is made holding its first piece.
        const std::string_view piece = r.holding ? r.bytes().substr(static_cast<size_t>(r.pos), static_cast<size_t>(found))
                                                 : std::string_view();
        const LineHandle added = allocLineHolding(ed, piece);
        if (added == NO_LINE) {
          showMessage(ed, MSG_LOAD_STOPPED);
          stopped = true;
        } else {
          linkAfter(ed, ws.cursorLine[c], added);
          ws.cursorLine[c] = added;
          ws.cursorCol[c] = 1;
          // The view follows the insertion point by one line.
          if (ws.cursorRow[c] == textHeight(ws, cw)) {
            ws.topLine[c] = nextLine(ed, ws.topLine[c]);
          } else {
            ++ws.cursorRow[c];
          }
        }
      }
      if (stopped) break;

      const LineHandle line = ws.cursorLine[c];
      if (terminator == CR) {
        andLineFlags(ed, HARD_END, line);
        if (firstLine) crInFirstLine = true;
      } else if (terminator == LF) {
        // An LF ends its line hard, as a CR LF does.
        andLineFlags(ed, HARD_END, line);
        lineEnded = true;
      } else if (terminator == CTRL_Z || terminator == DATA_END) {
        lineEnded = true;
        fileEnded = true;
      }

      if (r.holding) {
        if (!startNewLine && !extendLine(ed, line, ws.cursorCol[c] + found - 1)) {
          showMessage(ed, MSG_LOAD_STOPPED);
          stopped = true;
          break;
        }
        if (!startNewLine) putLinePart(ed, r.bytes(), line, r.pos + 1, ws.cursorCol[c], found);
        ws.cursorCol[c] = static_cast<int16_t>(ws.cursorCol[c] + found);
        r.pos += found;
        if (terminator != RECORD_END) ++r.pos;
        // A CR directly followed by LF ends the line with it.
        if (terminator == CR && r.pos < r.valid && r.buffer[static_cast<size_t>(r.pos)] == LF) {
          ++r.pos;
          lineEnded = true;
        }
        if (terminator == CTRL_Z) endedEarly = r.moreBytes();
        if (r.pos >= r.valid) r.holding = false;
      }
      if (lineEnded && firstLine) {
        firstLine = false;
        if (terminator == LF && !crInFirstLine) style = LINE_ENDS_LF;
      }
      startNewLine = false;
    } while (!stopped && !lineEnded);
    startNewLine = true;
  }
  setMemoryCheckBypass(ed, false);

  // The last line loaded takes the tail, the head takes the first line;
  // with the memory check off a line too long is cut rather than refused.
  setMemoryCheckOn(ed, false);
  bool cut = false;
  if (split) {
    cut = joinCuts(ed, ws.cursorLine[c], ws.cursorCol[c]);
    static_cast<void>(joinNextLine(ed, ws.cursorLine[c], ws.cursorCol[c]));
    cut = joinCuts(ed, savedLine, savedCol) || cut;
    static_cast<void>(joinNextLine(ed, savedLine, savedCol));
  }
  setMemoryCheckOn(ed, true);

  ws.topLine[c] = savedTop;
  ws.cursorLine[c] = savedLine;
  ws.cursorCol[c] = savedCol;
  ws.cursorRow[c] = savedRow;

  const int16_t closeError = dos.closeFile(file);
  setFileError(ed, closeError);
  if (closeError != DOS_OK) showMessage(ed, ed.shell.control.lastError);

  if (split && ws.lineEnds[c] == LINE_ENDS_UNDECIDED) setLineEnds(ed, cw, style);
  resyncViews(ed);

  const bool incomplete = stopped || endedEarly || cut || r.moreBytes();
  if (incomplete && namesWindow) {
    setWindowFileName(ed, NONAME);
    showMessage(ed, MSG_LOAD_INCOMPLETE);
  } else if (namesWindow && !ws.fileIdentity[c].hostPath.empty() && !dos.hostWritable(ws.fileIdentity[c].hostPath)) {
    // Said now rather than after the user's work: the save will be refused.
    showMessage(ed, MSG_NOT_WRITABLE);
  }
}

}  // namespace brim
