// Window records: allocation of slots, the ring of open windows, text
// serial numbers, linked windows and their shared name and modified flag.
#pragma once

#include <string>

#include "window/window_state.h"

namespace brim {

struct Editor;

// Size the per-slot arrays (0 .. maxWindowIndex + 9) and build the free list:
// maxWindowIndex first, slot 0 last; spare slots link to themselves.
void createWindowSlots(Editor& ed);
// The first window over rows 2 .. screenRows, current and first, alone in
// the ring; and an empty text in every spare slot.
void createFirstWindow(Editor& ed);
void createSpareTexts(Editor& ed);

WindowSlot allocWindow(Editor& ed, int topRow, int height, const std::string& fileName, int cursorRow, int cursorCol);
void initWindowRecord(Editor& ed, WindowSlot w);
int16_t newTextId(Editor& ed);
bool isLinked(const Editor& ed, WindowSlot w);
void markModified(Editor& ed, WindowSlot w);
void clearModified(Editor& ed, WindowSlot w);
int windowNumber(const Editor& ed, WindowSlot w);
WindowSlot findWindowByNumber(const Editor& ed, int number);
// -1 shows message 2060 and changes nothing.
void selectWindow(Editor& ed, WindowSlot w);
// Name the current window's text (resolved to a full path unless "NONAME")
// in every window showing it, tied to the host file the name reaches now.
void setWindowFileName(Editor& ed, const std::string& name);
// The host file of window w's text, in every window showing it.
void setFileIdentity(Editor& ed, WindowSlot w, const FileIdentity& identity);
// The encoding (TEXT_*) of window w's text, in every window showing it.
void setTextEncoding(Editor& ed, WindowSlot w, int16_t encoding);
// The encoding a text starts with before any file is loaded into it:
// UTF-8 where the locale's character set is UTF-8, bytes elsewhere.
int16_t newTextEncoding(const Editor& ed);

}  // namespace brim
