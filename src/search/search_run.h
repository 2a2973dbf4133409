// What find and replace share when they run; used inside this folder only.
#pragma once

#include <string>

#include "search/search.h"

namespace brim {

inline constexpr const char* SEARCH_FOR_QUESTION = "<Search for>:";
inline constexpr const char* OPTIONS_QUESTION = "<Options (G,B,U,W,N,M,no)>:";

// Ask one question on the cleared prompt line, the answer starting as
// given; false on Esc (the answer is then unchanged).
bool askSearchQuestion(Editor& ed, const char* question, std::string& answer);

// The start of a run: G moves the cursor to the start (with B the end) of
// the text; M checks that a block is shown in this text, showing 2026 or
// 2058 when not, and marks its lines at once. False when the run must end.
bool prepareSearchRun(Editor& ed, const SearchOptions& options);

}  // namespace brim
