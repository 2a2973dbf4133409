// The key table and the abort key come from one list of numbers: the two
// bytes of the abort sequence, then a (first, second) pair per entry in
// entry order. The entry number is the command number dispatch runs.
//
//   first != 0, second == 0   a single control key
//   first == 0                an extended key; second is its scan code
//   first and second != 0     prefix key (Ctrl-K/O/Q) and the folded second key
//   first == FFh              an unused entry; FFh is never dispatched
#include <cstdint>
#include <string>

#include "shell/dispatch.h"
#include "core/editor.h"

namespace brim {
namespace {

constexpr uint8_t UNUSED = 0xFF;
constexpr uint8_t EXT = 0x00;
constexpr uint8_t CTRL_K = 0x0B;
constexpr uint8_t CTRL_O = 0x0F;
constexpr uint8_t CTRL_Q = 0x11;

constexpr int LIST_LENGTH = 2 + 2 * COMMAND_COUNT;

constexpr uint8_t KEY_LIST[] = {
    0x15, 0x00,  // abort sequence: Ctrl-U
    // 1-15: cursor keys and the rest of the keypad
    UNUSED, 0x00,  //  1
    EXT, 0x4B,     //  2 Left         cursorLeft
    EXT, 0x4D,     //  3 Right        cursorRight
    EXT, 0x48,     //  4 Up           cursorUp
    EXT, 0x50,     //  5 Down         cursorDown
    EXT, 0x49,     //  6 PgUp         pageUp
    EXT, 0x51,     //  7 PgDn         pageDown
    EXT, 0x52,     //  8 Ins          toggleInsert
    EXT, 0x53,     //  9 Del          deleteChar
    EXT, 0x47,     // 10 Home         lineStart
    EXT, 0x4F,     // 11 End          lineEnd
    EXT, 0x73,     // 12 Ctrl-Left    wordLeft
    EXT, 0x74,     // 13 Ctrl-Right   wordRight
    UNUSED, 0x00,  // 14
    UNUSED, 0x00,  // 15
    EXT, 0x84,     // 16 Ctrl-PgUp    previousWindow
    EXT, 0x76,     // 17 Ctrl-PgDn    nextWindow
    EXT, 0x77,     // 18 Ctrl-Home    textStart
    EXT, 0x75,     // 19 Ctrl-End     textEnd
    // 20-43: single control keys
    0x1B, 0x00,    // 20 Esc          undo
    0x01, 0x00,    // 21 Ctrl-A       wordLeft
    0x02, 0x00,    // 22 Ctrl-B       reformatParagraph
    0x03, 0x00,    // 23 Ctrl-C       pageDown
    0x04, 0x00,    // 24 Ctrl-D       cursorRight
    0x05, 0x00,    // 25 Ctrl-E       cursorUp
    0x06, 0x00,    // 26 Ctrl-F       wordRight
    0x07, 0x00,    // 27 Ctrl-G       deleteChar
    0x08, 0x00,    // 28 Backspace    deleteCharLeft
    0x09, 0x00,    // 29 Tab          insertTab
    0x0A, 0x00,    // 30 Ctrl-J       lineStartOrEnd
    0x0C, 0x00,    // 31 Ctrl-L       repeatSearch
    0x0D, 0x00,    // 32 Enter        newLine
    0x0E, 0x00,    // 33 Ctrl-N       splitLine
    0x10, 0x00,    // 34 Ctrl-P       insertControlChar
    0x12, 0x00,    // 35 Ctrl-R       pageUp
    0x13, 0x00,    // 36 Ctrl-S       cursorLeft
    0x14, 0x00,    // 37 Ctrl-T       deleteWord
    0x16, 0x00,    // 38 Ctrl-V       toggleInsert
    0x17, 0x00,    // 39 Ctrl-W       scrollUp
    0x18, 0x00,    // 40 Ctrl-X       cursorDown
    0x19, 0x00,    // 41 Ctrl-Y       deleteLine
    0x1A, 0x00,    // 42 Ctrl-Z       scrollDown
    UNUSED, 0x00,  // 43
    // 44-68: Ctrl-K sequences
    CTRL_K, 0x02,  // 44 B            markBlockBegin
    CTRL_K, 0x03,  // 45 C            copyBlock
    CTRL_K, 0x04,  // 46 D            saveAndClose
    CTRL_K, 0x05,  // 47 E            exitWindow
    CTRL_K, 0x08,  // 48 H            hideBlock
    CTRL_K, 0x0B,  // 49 K            markBlockEnd
    CTRL_K, 0x16,  // 50 V            moveBlock
    CTRL_K, 0x19,  // 51 Y            deleteBlock
    CTRL_K, 0x0D,  // 52 M            setMarkerPrompt
    CTRL_K, 0x0E,  // 53 N            cycleBlockMode
    CTRL_K, 0x11,  // 54 Q            closeWindow
    CTRL_K, 0x12,  // 55 R            readFile
    CTRL_K, 0x13,  // 56 S            saveFile
    CTRL_K, 0x14,  // 57 T            setTabWidth
    CTRL_K, 0x17,  // 58 W            writeBlock
    CTRL_K, 0x18,  // 59 X            saveAndExit
    CTRL_K, '1', CTRL_K, '2', CTRL_K, '3',  // 60-68 setMarker 1-9
    CTRL_K, '4', CTRL_K, '5', CTRL_K, '6',
    CTRL_K, '7', CTRL_K, '8', CTRL_K, '9',
    // 69-93: Ctrl-O sequences
    CTRL_O, 0x03,  // 69 C            centreLine
    CTRL_O, 0x05,  // 70 E            previousWindow
    CTRL_O, 0x07,  // 71 G            gotoWindowPrompt
    CTRL_O, 0x09,  // 72 I            gotoColumn
    CTRL_O, 0x0A,  // 73 J            joinWindow
    CTRL_O, 0x0B,  // 74 K            toggleCase
    CTRL_O, 0x0C,  // 75 L            setLeftMargin
    CTRL_O, 0x0D,  // 76 M            toggleMarginRelease
    CTRL_O, 0x0E,  // 77 N            gotoLine
    CTRL_O, 0x0F,  // 78 O            createWindow
    UNUSED, 0x00,  // 79
    CTRL_O, 0x12,  // 80 R            setRightMargin
    CTRL_O, 0x14,  // 81 T            setUndoSize
    CTRL_O, 0x17,  // 82 W            toggleWrap
    CTRL_O, 0x18,  // 83 X            nextWindow
    CTRL_O, 0x19,  // 84 Y            closeWindow
    CTRL_O, '1', CTRL_O, '2', CTRL_O, '3',  // 85-93 gotoWindow 1-9
    CTRL_O, '4', CTRL_O, '5', CTRL_O, '6',
    CTRL_O, '7', CTRL_O, '8', CTRL_O, '9',
    // 94-115: Ctrl-Q sequences
    CTRL_Q, 0x01,  // 94 A            findReplace
    CTRL_Q, 0x02,  // 95 B            gotoBlockBegin
    CTRL_Q, 0x03,  // 96 C            textEnd
    CTRL_Q, 0x04,  // 97 D            lineEnd
    CTRL_Q, 0x06,  // 98 F            find
    CTRL_Q, 0x09,  // 99 I            toggleIndent
    CTRL_Q, 0x0A,  // 100 J           jumpToMarkerPrompt
    CTRL_Q, 0x0B,  // 101 K           gotoBlockEnd
    CTRL_Q, 0x12,  // 102 R           textStart
    CTRL_Q, 0x13,  // 103 S           lineStart
    CTRL_Q, 0x19,  // 104 Y           deleteToLineEnd
    CTRL_Q, '1', CTRL_Q, '2', CTRL_Q, '3',  // 105-113 jumpToMarker 1-9
    CTRL_Q, '4', CTRL_Q, '5', CTRL_Q, '6',
    CTRL_Q, '7', CTRL_Q, '8', CTRL_Q, '9',
    CTRL_Q, 0x05,  // 114 E           windowTop
    CTRL_Q, 0x18,  // 115 X           windowBottom
    // 116: a Ctrl-K sequence, kept behind the Ctrl-Q block
    CTRL_K, 0x01,  // 116 A           writeFile
    EXT, 0x3B,     // 117 F1          showHelp
};
// A missing or extra pair would shift every entry behind it.
static_assert(sizeof(KEY_LIST) == LIST_LENGTH);

}  // namespace

void loadCommandTable(Editor& ed) {
  const auto* bytes = reinterpret_cast<const char*>(KEY_LIST);
  ed.screen.keys.abortSequence.assign(bytes, 2);
  ed.shell.commandTable.assign(bytes + 2, 2 * COMMAND_COUNT);
}

}  // namespace brim
