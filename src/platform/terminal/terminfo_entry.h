// The terminfo entry of the terminal named by TERM, loaded without curses'
// screens: the terminal machine makes its own frames and needs only the
// capabilities (tigetstr, tigetnum, tiparm) and the size in LINES and COLS.
#pragma once

struct term;  // terminfo's TERMINAL

namespace brim {

// Loads the entry for standard output's terminal and makes it the current
// one; LINES and COLS become the terminal's size. Null when there is none.
::term* loadTerminfoEntry();
void freeTerminfoEntry(::term* entry);

}  // namespace brim
