/*
 * Turns the loaded name into a host path series, asks for a newer recovery file there, and shows
 * its name unless the shell's rescue state already lists it.
 */
#include "shell/recovery_notice.h"

#include <algorithm>

#include "core/editor.h"
#include "core/msg.h"
#include "platform/cp437.h"
#include "platform/dos_files.h"
#include "platform/recovery_files.h"
#include "prompt/messages.h"
#include "screen/file_names.h"
#include "shell/emergency_save.h"

namespace brim {
void noticeRecoveryFile(Editor& ed, const std::string& name) {
  std::string trimmed = name;
  trimBlanks(trimmed);
  if (trimmed.empty()) return;
  const std::string series = recoverySeriesOf(ed, trimmed);
  if (series.empty() || series[0] != '/') return;  // its directory is not there
  const std::string found = newerRecoveryFile(series);
  std::vector<std::string>& noticed = ed.shell.rescue.noticed;
  // Compared as found, before the directory is cut off for the message, so equal names in two
  // directories are each announced.
  if (found.empty() || std::find(noticed.begin(), noticed.end(), found) != noticed.end()) return;
  noticed.push_back(found);
  // It lies beside the file: its own name says enough.
  showMessageNaming(ed, Msg::NewerRecoveryFile, utf8ToCp437(found.substr(found.rfind('/') + 1)));
}

}  // namespace brim
