// Reading a text file into the current window, at its cursor.
//
// The file is read in 512-byte records and cut into lines: LF ends a line,
// and a CR just before it is part of that line end (the line keeps which
// of the two it had, for saving); any other CR is a character of its line;
// Ctrl-Z ends the file. Bytes are stored as they are, but for two cases:
// the /7 switch clears their top bit first, for old word-processor files,
// and the characters of a UTF-8 text become code page bytes, one each. The
// lines go in between two splits of the cursor line and are joined back at
// the end:
//
//   before   abc|def                    cursor at the bar
//   split    abc   (empty E)   def      E holds the cursor
//   read     abc   E=line 1   line 2 ... line n   def
//   join     abc+line 1   line 2 ...   line n+def
//
// A load that stops early must not let a save cut the file short on disk:
// a window it named is named "NONAME" instead, so saving asks for a name.
#include "file/load.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "core/control.h"
#include "core/editor.h"
#include "core/file_errors.h"
#include "core/msg.h"
#include "platform/dos_files.h"
#include "platform/utf8_text.h"
#include "prompt/messages.h"
#include "screen/file_names.h"
#include "screen/key_queue.h"
#include "text/line_ops.h"
#include "text/line_references.h"
#include "text/line_store.h"
#include "window/display.h"
#include "window/window_records.h"
#include "window/window_view.h"

namespace brim {
namespace {

constexpr uint16_t LOAD_RECORD_BYTES = 512;
constexpr int32_t MAX_LOAD_RECORDS = 32767;
// A large store reads in longer records: fewer calls, and far fewer lines
// split between two records, each of which would leave its first piece
// behind as garbage when the line grows.
constexpr uint16_t LARGE_RECORD_BYTES = 32768;

constexpr uint8_t LF = 0x0A;
constexpr uint8_t CR = 0x0D;
constexpr uint8_t CTRL_Z = 0x1A;
// What ends a piece of a line besides the three bytes.
constexpr int RECORD_END = -1;  // the record ran out; the line goes on in the next
constexpr int DATA_END = -2;    // no bytes left, or reading failed

constexpr int16_t HARD_END = static_cast<int16_t>(~LineFlag::softEnd);
constexpr int16_t LF_END = static_cast<int16_t>(~LineFlag::crlfEnd);
// Room beside a record for a CR held over from the one before and the
// bytes of a UTF-8 character cut off between records.
constexpr size_t RECORD_SLACK = 8;
// How much of the file its UTF-8 check reads at a time.
constexpr uint16_t CHECK_CHUNK = 32768;

size_t at(WindowSlot w) { return static_cast<size_t>(w); }

bool allBlank(const std::string& name) {
  std::string trimmed = name;
  trimBlanks(trimmed);
  return trimmed.empty();
}

// The file's records, read one at a time. A record never ends with a CR
// while the file goes on: it is held over to start the next one, so that
// a CR LF is always seen whole.
struct RecordReader {
  DosFiles& dos;
  DosHandle file;
  uint32_t bytesLeft;    // not yet read
  int32_t recordsLeft;   // records still to read, at most MAX_LOAD_RECORDS in all
  bool stripHighBit;     // the /7 switch
  bool decodeUtf8;       // a UTF-8 text: characters become code page bytes
  uint16_t recordBytes;  // LOAD_RECORD_BYTES, or LARGE_RECORD_BYTES
  std::vector<uint8_t> raw = std::vector<uint8_t>(recordBytes);
  std::vector<uint8_t> buffer = std::vector<uint8_t>(recordBytes + RECORD_SLACK);
  Utf8Decoder decoder{};
  int valid = 0;         // bytes of buffer that belong to the file
  int pos = 0;           // next byte of buffer to look at
  bool holding = false;  // buffer holds bytes not yet looked at
  bool heldCr = false;   // the last record ended with a CR not yet in buffer

  bool moreToRead() const { return recordsLeft > 0 && bytesLeft > 0; }

  // Read the next record. False at the end of the data, or on a read
  // error (error then holds its DOS code).
  bool next(int16_t& error) {
    error = DOS_OK;
    holding = false;
    size_t n = 0;
    if (heldCr) buffer[n++] = CR;
    heldCr = false;
    for (;;) {
      if (moreToRead()) {
        --recordsLeft;
        const uint16_t want = bytesLeft < recordBytes ? static_cast<uint16_t>(bytesLeft) : recordBytes;
        uint16_t got = 0;
        error = dos.readFile(file, raw.data(), want, got);
        if (error != DOS_OK) return false;
        // A file that shrank while it was read ends where its bytes end.
        bytesLeft = got < want ? 0 : bytesLeft - got;
        if (stripHighBit) {
          for (uint16_t i = 0; i < got; ++i) raw[i] &= 0x7F;
        }
        if (decodeUtf8) {
          n += decoder.decode(raw.data(), got, buffer.data() + n);
        } else {
          std::memcpy(buffer.data() + n, raw.data(), got);
          n += got;
        }
      }
      const bool more = moreToRead();
      if (!more && decodeUtf8) n += decoder.finish(buffer.data() + n);
      if (more && n > 0 && buffer[n - 1] == CR) {
        heldCr = true;
        --n;
      }
      if (n > 0 || !more) break;
    }
    if (n == 0) return false;
    valid = static_cast<int>(n);
    pos = 0;
    holding = true;
    return true;
  }

  // Bytes of the file after the current position.
  bool moreBytes() const { return (holding && pos < valid) || heldCr || bytesLeft > 0; }

  std::string_view bytes() const { return {reinterpret_cast<const char*>(buffer.data()), buffer.size()}; }
};

// The bytes before the first terminator (LF or Ctrl-Z) from pos on, and
// that terminator (RECORD_END when the record holds none). Lines are short and records
// long, so each terminator is looked for with memchr only as far as the
// nearest one found so far.
void scanRecord(const RecordReader& r, int& found, int& terminator) {
  const uint8_t* from = r.buffer.data() + r.pos;
  const uint8_t* end = r.buffer.data() + r.valid;
  terminator = RECORD_END;
  for (const uint8_t t : {LF, CTRL_Z}) {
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

// While a file loads a line is never refused: one too long is cut at 255
// characters, and the user is told before the cut.
void rejoinWhileLoading(Editor& ed, LineHandle h, int c) {
  if (joinCuts(ed, h, c)) showMessage(ed, Msg::JoinCut);
  reportOutcome(ed, joinNextLine(ed, h, c, JoinPolicy::cutLong));
}

// Open the file to load, or find that there is none. Leaves lastError.
void openForLoad(Editor& ed, const std::string& name, DosHandle& file, bool& exists, uint32_t& length) {
  DosFiles& dos = ed.machine.dos();
  exists = false;
  length = 0;
  // A name ending in ":" is a bare drive or a device.
  const int attr = name.back() == ':' ? ATTR_READ_ONLY : probeFile(ed, name);
  if (attr != NO_SUCH_FILE && attr != 0 && attr != ATTR_ARCHIVE) {
    setLastError(ed, Msg::NotPlainFile);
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

// What the file's bytes up to its first Ctrl-Z are, read from the start
// and put back there. False (lastError set) when the file cannot be read
// back from its start.
bool checkCharset(Editor& ed, DosHandle file, uint32_t length, FileCharset& charset) {
  DosFiles& dos = ed.machine.dos();
  Utf8Check check;
  std::vector<uint8_t> chunk(CHECK_CHUNK);
  const bool strip = ed.shell.stripHighBit != 0;
  uint32_t left =
      largeStore(ed) ? length : std::min<uint32_t>(length, static_cast<uint32_t>(MAX_LOAD_RECORDS) * LOAD_RECORD_BYTES);
  int16_t error = DOS_OK;
  bool unreadable = false;
  while (left > 0) {
    const auto want = static_cast<uint16_t>(std::min<uint32_t>(left, CHECK_CHUNK));
    uint16_t got = 0;
    error = dos.readFile(file, chunk.data(), want, got);
    if (error != DOS_OK) {
      unreadable = true;  // the load itself meets and reports it
      break;
    }
    if (strip) {
      for (uint16_t i = 0; i < got; ++i) chunk[i] &= 0x7F;
    }
    const auto* end = static_cast<const uint8_t*>(std::memchr(chunk.data(), CTRL_Z, got));
    check.feed(chunk.data(), end == nullptr ? got : static_cast<size_t>(end - chunk.data()));
    if (end != nullptr || got < want) break;
    left -= got;
  }
  charset = unreadable ? FileCharset::bytes : check.result();
  uint32_t start = 0;
  error = dos.seekFile(file, 0, SEEK_FROM_START, start);
  setFileError(ed, error);
  return error == DOS_OK;
}

// Clear the last error and open the file; a blank name opens nothing.
// False when the file cannot be opened or is refused (message shown).
bool checkAndOpen(Editor& ed, const std::string& name, bool blank, DosHandle& file, bool& exists, uint32_t& length) {
  setLastError(ed, Msg::None);
  if (!blank) openForLoad(ed, name, file, exists, length);
  if (ed.control.lastError != Msg::None) {
    showMessage(ed, ed.control.lastError);
    return false;
  }
  return true;
}

// Reading into a named text changes it; an unnamed window takes the name.
// Whether the window was named.
bool nameOrMarkWindow(Editor& ed, const std::string& name, bool blank) {
  const WindowState& ws = ed.window;
  const WindowSlot cw = ws.currentWindow;
  const size_t c = at(cw);
  const bool namesWindow = ws.fileName[c].empty();
  if (namesWindow) {
    setWindowFileName(ed, blank ? NONAME : name);
  } else {
    markModified(ed, cw);
  }
  return namesWindow;
}

// How the file's characters go into the text.
struct EncodingChoice {
  int16_t loadedEncoding = TEXT_BYTES;  // what a window the load names takes
  bool decode = false;                  // UTF-8 characters become code page bytes
  bool keptAsBytes = false;             // some go into a UTF-8 text as their bytes
};

// In a UTF-8 locale the file's bytes decide how a new text keeps its
// characters; a file read into a UTF-8 text becomes code page bytes
// when it is valid UTF-8, and goes in as its bytes otherwise. False when
// the file cannot be read back from its start (file closed, message shown).
bool chooseEncoding(Editor& ed, DosHandle file, uint32_t length, bool namesWindow, EncodingChoice& choice) {
  const int16_t encoding = ed.window.encoding[at(ed.window.currentWindow)];
  if (!ed.machine.utf8Locale() || (!namesWindow && encoding == TEXT_BYTES)) return true;
  FileCharset charset = FileCharset::bytes;
  if (!checkCharset(ed, file, length, charset)) {
    static_cast<void>(ed.machine.dos().closeFile(file));
    showMessage(ed, ed.control.lastError);
    return false;
  }
  if (namesWindow) {
    choice.loadedEncoding = charset == FileCharset::utf8Bridged   ? TEXT_UTF8
                            : charset == FileCharset::utf8Foreign ? TEXT_UTF8_BYTES
                                                                  : TEXT_BYTES;
    choice.decode = choice.loadedEncoding == TEXT_UTF8;
  } else {
    choice.decode = encoding == TEXT_UTF8 && charset != FileCharset::bytes;
    // Characters the code page lacks go into a UTF-8 text as their
    // bytes; a byte file into a text kept as UTF-8 stays bytes too.
    choice.keptAsBytes = (encoding == TEXT_UTF8 && charset != FileCharset::utf8Bridged) ||
                         (encoding == TEXT_UTF8_BYTES && charset == FileCharset::bytes);
  }
  return true;
}

// Where the cursor stood before the load. Inserting lines moves it; it
// goes back there when the load is done.
using CursorSpot = WindowView;

CursorSpot cursorSpot(const Editor& ed) { return captureView(ed, ed.window.currentWindow); }

void putCursorBack(Editor& ed, const CursorSpot& spot) { restoreView(ed, ed.window.currentWindow, spot); }

// Two splits at the cursor make head, E and tail: the first moves the
// cursor to the tail, so it is put back for the second, which leaves it
// on the empty line E. False when there was no room for them (the line
// is whole again).
bool splitForLoad(Editor& ed, const CursorSpot& spot) {
  setMemoryCheckOn(ed, false);
  bool split = splitLineAt(ed, spot.line, spot.col, true);
  if (split) {
    putCursorBack(ed, spot);
    split = splitLineAt(ed, spot.line, spot.col, true);
    // Without a line for E the tail goes back where it was.
    if (!split) rejoinWhileLoading(ed, spot.line, spot.col);
  }
  setMemoryCheckOn(ed, true);
  return split;
}

// A large store reads the whole file; the classic one stops at 32,767
// records, as its 16-bit count does.
int32_t recordsToRead(const Editor& ed, uint32_t length, uint16_t recordBytes) {
  const uint32_t records = length / recordBytes + (length % recordBytes != 0 ? 1 : 0);
  const auto limit = static_cast<uint32_t>(largeStore(ed) ? INT32_MAX : MAX_LOAD_RECORDS);
  return records > limit ? static_cast<int32_t>(limit) : static_cast<int32_t>(records);
}

// When the whole file fits in free text memory, lines are made without
// asking the heap each time; otherwise a running estimate says when to.
struct MemoryEstimate {
  int64_t left;
  bool fits;

  static MemoryEstimate start(Editor& ed, uint32_t length) {
    const int64_t room = heapRoom(ed);
    MemoryEstimate m{room, room >= static_cast<int64_t>(length)};
    setMemoryCheckBypass(ed, m.fits);
    return m;
  }

  // A new line takes its first piece's bytes, and at least the one blank
  // of an empty line.
  void beforeLine(Editor& ed, int bytes) {
    if (!fits) {
      const int stored = std::max(bytes, 1);
      setMemoryCheckBypass(ed, left >= stored);
      left -= stored;
    }
  }
  // A piece going on at the end of its line (which checks its own room)
  // uses up the estimate as well; uncounted, the estimate would go on
  // letting lines be made unchecked after the heap had filled.
  void spend(int bytes) { left -= bytes; }
};

// The bytes of a line up to the next terminator in the record, and how
// many bytes the terminator takes.
struct Piece {
  int found = 0;
  int terminator = DATA_END;
  bool crlf = false;  // the LF had a CR before it
  int skip = 0;
};

// The next piece, from a new record when the last one is used up. False
// on a read error (message shown).
bool nextPiece(Editor& ed, RecordReader& r, Piece& piece) {
  if (!r.holding) {
    int16_t error = DOS_OK;
    if (!r.next(error) && error != DOS_OK) {
      setFileError(ed, error);
      showMessage(ed, ed.control.lastError);
      return false;
    }
  }
  if (r.holding) scanRecord(r, piece.found, piece.terminator);
  // A CR right before the LF is the line end's, not the line's.
  piece.crlf =
      piece.terminator == LF && piece.found > 0 && r.buffer[static_cast<size_t>(r.pos + piece.found - 1)] == CR;
  piece.skip = (piece.terminator == RECORD_END || piece.terminator == DATA_END ? 0 : 1) + (piece.crlf ? 1 : 0);
  if (piece.crlf) --piece.found;
  return true;
}

// A new line after the cursor line, holding its first piece, becomes the
// cursor line. False when there is no room for it (message shown).
bool addLine(Editor& ed, const RecordReader& r, const Piece& p, MemoryEstimate& memory) {
  const WindowState& ws = ed.window;
  const WindowSlot cw = ws.currentWindow;
  const size_t c = at(cw);
  memory.beforeLine(ed, p.found);
  const std::string_view piece =
      r.holding ? r.bytes().substr(static_cast<size_t>(r.pos), static_cast<size_t>(p.found)) : std::string_view();
  const LineHandle added = allocLineHolding(ed, piece);
  if (added == NO_LINE) {
    showMessage(ed, Msg::LoadStopped);
    return false;
  }
  linkAfter(ed, ws.cursorLine[c], added);
  // The view follows the insertion point by one line.
  stepCursorDown(ed, cw, added);
  setCursorColumn(ed, cw, 1);
  return true;
}

// A piece after the first goes on at the end of its line. False when the
// line cannot grow (message shown).
bool appendPiece(Editor& ed, const RecordReader& r, const Piece& p, LineHandle line) {
  const int16_t col = ed.window.cursorCol[at(ed.window.currentWindow)];
  if (!extendLine(ed, line, col + p.found - 1)) {
    showMessage(ed, Msg::LoadStopped);
    return false;
  }
  putLinePart(ed, r.bytes(), line, r.pos + 1, col, p.found);
  return true;
}

// What reading the lines found, for closing up.
struct ReadOutcome {
  bool stopped = false;     // the abort key, a read error or no room
  bool fileEnded = false;   // Ctrl-Z or the end of the data
  bool endedEarly = false;  // a Ctrl-Z with bytes after it
  bool sawLineEnd = false;  // a line end was read
  bool lastCrlf = false;    // and the last one was CR LF
};

// Read one line of the file, piece by piece: the first line into E, each
// later one into a new line. False when loading stops.
bool readLine(Editor& ed, RecordReader& r, bool startNewLine, MemoryEstimate& memory, ReadOutcome& read) {
  const WindowState& ws = ed.window;
  const size_t c = at(ws.currentWindow);
  bool lineEnded = false;
  do {
    Piece piece;
    if (!nextPiece(ed, r, piece)) return false;
    if (startNewLine && !addLine(ed, r, piece, memory)) return false;

    const LineHandle line = ws.cursorLine[c];
    if (piece.terminator == LF) {
      andLineFlags(ed, HARD_END, line);
      if (piece.crlf) {
        orLineFlags(ed, LineFlag::crlfEnd, line);
      } else {
        andLineFlags(ed, LF_END, line);
      }
      read.sawLineEnd = true;
      read.lastCrlf = piece.crlf;
      lineEnded = true;
    } else if (piece.terminator == CTRL_Z || piece.terminator == DATA_END) {
      lineEnded = true;
      read.fileEnded = true;
    }

    if (r.holding) {
      const int found = piece.found;
      if (!startNewLine) {
        memory.spend(found);
        if (!appendPiece(ed, r, piece, line)) return false;
      }
      setCursorColumn(ed, ws.currentWindow, ws.cursorCol[c] + found);
      r.pos += found + piece.skip;
      if (piece.terminator == CTRL_Z) read.endedEarly = r.moreBytes();
      if (r.pos >= r.valid) r.holding = false;
    }
    startNewLine = false;
  } while (!lineEnded);
  return true;
}

// Read the file's lines into the text after E, until it ends or loading
// stops.
void readLines(Editor& ed, RecordReader& r, MemoryEstimate& memory, ReadOutcome& read) {
  bool startNewLine = false;  // the first piece goes into E
  while (!read.fileEnded) {
    // Keys typed meanwhile are queued; the abort key stops at a line.
    static_cast<void>(keyAvailable(ed));
    if (abortRequested(ed) || !readLine(ed, r, startNewLine, memory, read)) {
      read.stopped = true;
      return;
    }
    startNewLine = true;
  }
}

// The last line loaded takes the tail, the head takes the first line;
// with the memory check off a line too long is cut rather than refused.
// Whether a line was cut.
bool rejoinHeadAndTail(Editor& ed, bool split, const CursorSpot& spot, const ReadOutcome& read) {
  const WindowState& ws = ed.window;
  const size_t c = at(ws.currentWindow);
  const LineHandle savedLine = spot.line;
  const int16_t savedCol = spot.col;
  setMemoryCheckOn(ed, false);
  bool cut = false;
  if (split) {
    const LineHandle firstLoaded = nextLine(ed, savedLine);
    const LineHandle lastLoaded = ws.cursorLine[c];
    cut = joinCuts(ed, lastLoaded, ws.cursorCol[c]);
    rejoinWhileLoading(ed, lastLoaded, ws.cursorCol[c]);
    cut = joinCuts(ed, savedLine, savedCol) || cut;
    rejoinWhileLoading(ed, savedLine, savedCol);
    // The text's last line never writes its line end; when the file's
    // last line is it, it takes the file's last line end, so that lines
    // added below go on as the file's lines end.
    const LineHandle tailHolder = lastLoaded == firstLoaded ? savedLine : lastLoaded;
    if (read.sawLineEnd && nextLine(ed, tailHolder) == NO_LINE) {
      if (read.lastCrlf) {
        orLineFlags(ed, LineFlag::crlfEnd, tailHolder);
      } else {
        andLineFlags(ed, LF_END, tailHolder);
      }
    }
  }
  setMemoryCheckOn(ed, true);
  return cut;
}

void closeLoadedFile(Editor& ed, DosHandle file) {
  const int16_t closeError = ed.machine.dos().closeFile(file);
  setFileError(ed, closeError);
  if (closeError != DOS_OK) showMessage(ed, ed.control.lastError);
}

// The text takes the encoding found for it, and the user hears about
// characters that went in as their bytes.
void settleEncoding(Editor& ed, bool split, bool namesWindow, const EncodingChoice& choice) {
  if (split && namesWindow) setTextEncoding(ed, ed.window.currentWindow, choice.loadedEncoding);
  resyncViews(ed);
  if (split && namesWindow && choice.loadedEncoding == TEXT_UTF8_BYTES) showMessage(ed, Msg::KeptAsBytes);
  if (split && choice.keptAsBytes) showMessage(ed, Msg::ReadAsBytes);
}

// A window named by a load that stopped early is named "NONAME" again, so
// that a save cannot cut the file short.
void settleName(Editor& ed, bool namesWindow, bool incomplete) {
  const WindowState& ws = ed.window;
  const size_t c = at(ws.currentWindow);
  DosFiles& dos = ed.machine.dos();
  if (incomplete && namesWindow) {
    setWindowFileName(ed, NONAME);
    showMessage(ed, Msg::LoadIncomplete);
  } else if (namesWindow && !ws.fileIdentity[c].hostPath.empty() && !dos.hostWritable(ws.fileIdentity[c].hostPath)) {
    // Said now rather than after the user's work: the save will be refused.
    showMessage(ed, Msg::NotWritable);
  }
}

}  // namespace

void loadFile(Editor& ed, const std::string& name, bool& ok) {
  const bool blank = allBlank(name);
  DosHandle file = -1;
  bool exists = false;
  uint32_t length = 0;
  ok = checkAndOpen(ed, name, blank, file, exists, length);
  if (!ok) return;
  const bool namesWindow = nameOrMarkWindow(ed, name, blank);
  if (!exists) return;
  EncodingChoice encoding;
  if (!chooseEncoding(ed, file, length, namesWindow, encoding)) return;

  markBlockStale(ed.block);
  const CursorSpot spot = cursorSpot(ed);
  const bool split = splitForLoad(ed, spot);

  const uint16_t recordBytes = largeStore(ed) ? LARGE_RECORD_BYTES : LOAD_RECORD_BYTES;
  RecordReader r{
      ed.machine.dos(), file,       length, recordsToRead(ed, length, recordBytes), ed.shell.stripHighBit != 0,
      encoding.decode,  recordBytes};
  ReadOutcome read;
  if (!split) {
    showMessage(ed, Msg::LoadStopped);
    read.stopped = true;
  }
  MemoryEstimate memory = MemoryEstimate::start(ed, length);
  if (split) readLines(ed, r, memory, read);
  setMemoryCheckBypass(ed, false);

  const bool cut = rejoinHeadAndTail(ed, split, spot, read);
  putCursorBack(ed, spot);
  closeLoadedFile(ed, file);
  settleEncoding(ed, split, namesWindow, encoding);
  // A length the host could not tell in 32 bits is a file not read whole.
  settleName(ed, namesWindow, read.stopped || read.endedEarly || cut || r.moreBytes() || length == UINT32_MAX);
  if (read.stopped) offerLargeTexts(ed);
}

}  // namespace brim
