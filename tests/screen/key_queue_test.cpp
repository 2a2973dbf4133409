#include "screen/key_queue.h"

#include <gtest/gtest.h>

#include "support/harness.h"

namespace brim {
namespace {

using test::HeadlessEditor;

TEST(KeyQueue, ExtendedKeysArriveAsTwoBytesInOrder) {
  HeadlessEditor h;
  h.keys("a<Up><Ctrl-K>");
  std::string got;
  while (keyAvailable(*h.ed)) got += static_cast<char>(nextKeyByte(*h.ed));
  EXPECT_EQ(got, std::string("a\0\x48\x0b", 4));
  EXPECT_EQ(nextKeyByte(*h.ed), NO_KEY);
}

TEST(KeyQueue, HoldsAtMost511BytesAndDropsTheRest) {
  HeadlessEditor h;
  enqueueKeys(*h.ed, std::string(510, 'x'));
  // An extended key with room for one byte keeps only its 00h.
  enqueueKeys(*h.ed, std::string("\0\x48", 2));
  enqueueKeys(*h.ed, "y");
  int count = 0;
  uint8_t last = 0;
  while (keyQueued(*h.ed)) {
    last = nextKeyByte(*h.ed);
    ++count;
  }
  EXPECT_EQ(count, 511);
  EXPECT_EQ(last, 0x00);
}

TEST(KeyQueue, AbortKeyIsNeverQueuedAndRequestsAbort) {
  HeadlessEditor h;
  h.keys("a<Ctrl-U>b");
  std::string got;
  // One keyboard key moves per call; the abort key leaves the queue empty.
  while (h.machine->keysWaiting() > 0) {
    if (keyAvailable(*h.ed)) got += static_cast<char>(nextKeyByte(*h.ed));
  }
  EXPECT_EQ(got, "ab");
  EXPECT_TRUE(h.ed->shell.control.abortRequested);
  // Ctrl-U as part of a longer typed run is ordinary text.
  enqueueKeys(*h.ed, "\x15z");
  EXPECT_EQ(nextKeyByte(*h.ed), 0x15);
}

TEST(KeyQueue, FlushDropsEverythingAndDirectReadBypassesTheQueue) {
  HeadlessEditor h;
  enqueueKeys(*h.ed, "abc");
  flushKeyQueue(*h.ed);
  EXPECT_FALSE(keyQueued(*h.ed));
  h.keys("<F1>q");
  EXPECT_EQ(readKeyDirect(*h.ed), std::string("\0\x3b", 2));
  EXPECT_EQ(readKeyDirect(*h.ed), "q");
  EXPECT_EQ(readKeyDirect(*h.ed), "");
  EXPECT_FALSE(keyQueued(*h.ed));
}

TEST(KeyQueue, KeyArrivingLaterIsSeenOnlyAfterItsPolls) {
  HeadlessEditor h;
  h.machine->pushKey({'k', 0}, 3);
  EXPECT_FALSE(keyAvailable(*h.ed));
  EXPECT_FALSE(keyAvailable(*h.ed));
  EXPECT_FALSE(keyAvailable(*h.ed));
  EXPECT_TRUE(keyAvailable(*h.ed));
  EXPECT_EQ(nextKeyByte(*h.ed), 'k');
}

}  // namespace
}  // namespace brim
