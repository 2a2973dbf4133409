// A file loaded beside a recovery file newer than itself: the user is told,
// with the recovery file's name, so that a text rescued earlier is not
// overlooked. Each recovery file is pointed out once per run.
#pragma once

#include <string>

namespace brim {

struct Editor;

// After name (as typed) was loaded: show the notice when there is news.
void noticeRecoveryFile(Editor& ed, const std::string& name);

}  // namespace brim
