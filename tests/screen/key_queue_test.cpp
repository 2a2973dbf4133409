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

// Each message waits for Esc; answer every wait with one.
void answerWaitsWithEsc(HeadlessEditor& h, int& waits) {
  h.machine->onStarved = [&waits](HeadlessMachine& m) {
    ++waits;
    m.pushKey({0x1B, 0x01});
  };
}

TEST(KeyQueue, HoldsAtMost511BytesThenRefusesWithAMessage) {
  HeadlessEditor h;
  h.start();
  flushKeyQueue(*h.ed);
  int waits = 0;
  answerWaitsWithEsc(h, waits);
  typeKeys(*h.ed, std::string(511, 'x'));
  EXPECT_EQ(waits, 0);
  int count = 0;
  for (int i = h.ed->screen.keys.readIndex; i != h.ed->screen.keys.writeIndex; i = (i + 1) % KEY_QUEUE_SIZE) ++count;
  EXPECT_EQ(count, 511);
  // One byte more is refused: the message shows, and showing it empties the queue.
  typeKeys(*h.ed, "y");
  EXPECT_EQ(waits, 1);
  EXPECT_FALSE(keyQueued(*h.ed));
}

TEST(KeyQueue, EnqueueingReturnsItsRefusalWithoutShowingIt) {
  HeadlessEditor h;
  h.start();
  flushKeyQueue(*h.ed);
  int waits = 0;
  answerWaitsWithEsc(h, waits);
  EXPECT_EQ(enqueueKeys(*h.ed, std::string(511, 'x')), Msg::None);
  EXPECT_EQ(enqueueKeys(*h.ed, "y"), Msg::KeyQueueFull);
  EXPECT_TRUE(keyQueued(*h.ed)) << "nothing was shown, so the queue stays";
  flushKeyQueue(*h.ed);
  EXPECT_EQ(enqueueKeys(*h.ed, "\x15"), Msg::AbortKey);
  EXPECT_FALSE(keyQueued(*h.ed));
  EXPECT_FALSE(h.ed->control.abortRequested) << "the abort is the typist's to request";
  EXPECT_EQ(waits, 0);
}

TEST(KeyQueue, ExtendedKeyOneByteShortKeepsOnlyItsFirstByte) {
  HeadlessEditor h;
  h.start();
  flushKeyQueue(*h.ed);
  int waits = 0;
  answerWaitsWithEsc(h, waits);
  typeKeys(*h.ed, std::string(510, 'x'));
  KeyQueue before = h.ed->screen.keys;
  typeKeys(*h.ed, std::string("\0\x48", 2));
  // The 00h went in at the last free place before the message emptied the queue.
  EXPECT_EQ(h.ed->screen.keys.buffer[static_cast<size_t>(before.writeIndex)], 0x00);
  EXPECT_EQ(waits, 1);
}

TEST(KeyQueue, AbortKeyIsNeverQueuedAndRequestsAbort) {
  HeadlessEditor h;
  h.start();
  flushKeyQueue(*h.ed);
  int waits = 0;
  answerWaitsWithEsc(h, waits);
  h.keys("a<Ctrl-U>b");
  ASSERT_TRUE(keyAvailable(*h.ed));
  EXPECT_EQ(nextKeyByte(*h.ed), 'a');
  EXPECT_FALSE(keyAvailable(*h.ed));  // Ctrl-U: message, abort, nothing queued
  EXPECT_TRUE(h.ed->control.abortRequested);
  EXPECT_EQ(waits, 1);
  // The message discards what was typed ahead of it.
  EXPECT_EQ(h.machine->keysWaiting(), 0u);
  // Ctrl-U inside a longer run of bytes is ordinary text.
  typeKeys(*h.ed, "\x15z");
  EXPECT_EQ(nextKeyByte(*h.ed), 0x15);
}

TEST(KeyQueue, FlushDropsEverythingAndDirectReadBypassesTheQueue) {
  HeadlessEditor h;
  typeKeys(*h.ed, "abc");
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
