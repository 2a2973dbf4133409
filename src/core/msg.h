// Every numbered message the editor shows, by the number it has in the
// message file (data/BRIMLOCK.MSG). The numbers below 100 are the file
// errors; the help box's own lines (2101 and up) are read by page, not
// named here.
#pragma once

#include <cstdint>

namespace brim {

enum class Msg : int16_t {
  None = 0,  // nothing to show: the operation succeeded

  // ---- File errors, one per DOS error class
  OutOfMemory = 7,
  OutOfPaper = 27,
  FileError = 51,  // any DOS error without a number of its own
  FileNotFound = 53,
  DeviceError = 57,
  DiskFull = 61,  // a write that came back short
  TooManyFiles = 67,
  WriteProtected = 70,
  DiskNotReady = 71,
  MediaError = 72,
  RenameAcrossDisks = 74,
  AccessError = 75,
  PathNotFound = 76,

  // ---- The editor's own messages
  KeyQueueFull = 2021,
  NoRoomForWindow = 2022,
  OnlyWindow = 2023,
  SameText = 2024,
  WordTooLong = 2025,
  NoBlock = 2026,  // also: a save of a text without lines
  BlockNotInWindow = 2027,
  BadMarkerNumber = 2028,
  MarkerNotSet = 2029,
  MarkedLineNotInWindow = 2030,
  BadMargin = 2031,
  LineCannotGrow = 2035,  // 255 characters or no text memory left
  AbortKey = 2037,
  NotFound = 2038,
  LoadStopped = 2040,  // a line over 255 characters, or no line or memory left
  LineTooLong = 2041,
  JoinCut = 2042,
  LoadIncomplete = 2043,  // the window was named NONAME instead
  ChangedOnDisk = 2044,
  NewerRecoveryFile = 2045,
  CaseTwins = 2046,      // a name matches several host names differing in case only
  NotWritable = 2048,    // this user may read the file but not write it
  CannotKeepOld = 2049,  // a save refused: the old bytes could not be kept
  KeptAsBytes = 2050,    // a UTF-8 file with characters the code page lacks
  ReadAsBytes = 2051,    // a file read into a text of another encoding
  HelpFooter = 2053,     // how to turn the help box's pages and close it
  NotUndoable = 2054,
  CopyTooLong = 2055,
  NotPlainFile = 2056,
  BlockInOtherText = 2058,
  DisplayTooSmall = 2059,  // below 80 columns or 4 rows
  NoSuchWindow = 2060,
  StartWithLarge = 2061,    // after a full store's report, without /L
  TooLowForWindows = 2063,  // fewer rows than the open windows need
};

// The number the message file gives the message.
constexpr int16_t messageNumber(Msg m) { return static_cast<int16_t>(m); }

}  // namespace brim
